#pragma once

#include "ui/KRWindowController.h"

#include <memory>

class ContactBrowserViewController;
class CorvanContact;
class KRPopUpButton;
class QPushButton;

// The window in which the office keeps its locations, insurance companies,
// suppliers and referrers: a kind pop-up over the contact browser. Shown
// without blocking (showWindow) from the menu commands, or run as a sheet
// by the referrer and location pop-ups, which read currentContact when it
// closes with 1. One shared instance.
class ContactPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(quint64 contactType READ contactType WRITE setContactType NOTIFY contactTypeChanged)
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY panelTitleChanged)

public:
    explicit ContactPanelController(QObject *parent = nullptr);
    ~ContactPanelController() override;

    // The kind shown (2 location, 3 insurance company, 4 supplier, 5
    // referrer; 1 persons when a caller asks for them).
    quint64 contactType() const { return m_contactType; }
    void setContactType(quint64 type);
    // "Patients", "Locations", "Insurance Companies", "Suppliers" or
    // "Referrers" by kind; empty for any other.
    QString panelTitle() const;
    // The selected contact of the list.
    std::shared_ptr<const CorvanContact> currentContact() const;

    ContactBrowserViewController *contactBrowserViewController() const { return m_browser; }
    KRPopUpButton *contactTypePopUpButton() const { return m_contactTypePopUpButton; }
    // Edits the selected contact's card in place (checked while editing).
    QPushButton *editButton() const { return m_editButton; }

    void setUp() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void contactTypeChanged();
    void panelTitleChanged();
    void currentContactChanged();

protected:
    void loadWindow() override;

private:
    void retranslate();

    quint64 m_contactType = 0;
    KRPopUpButton *m_contactTypePopUpButton = nullptr;
    ContactBrowserViewController *m_browser = nullptr;
    QPushButton *m_editButton = nullptr;
};
