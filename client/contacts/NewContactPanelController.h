#pragma once

#include "ui/KRWindowController.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

class CorvanContact;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The panel that creates a bare contact of one kind (a person, location,
// insurance company, supplier or referrer): its names and whether it is a
// company. Accepting checks the rights and the record, asks about resembling
// stored contacts of all five kinds (the duplicates confirmation panel) and
// stores the one row, or keeps the contact chosen there. A failure says so
// and leaves the panel open with the entries as typed.
class NewContactPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(quint64 contactType READ contactType WRITE setContactType NOTIFY contactTypeChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY canAcceptChanged)

public:
    explicit NewContactPanelController(QObject *parent = nullptr);
    ~NewContactPanelController() override;

    void setUp() override;
    // A new blank record of the kind with the kind's first company switch
    // (persons and referrers as individuals, the others as companies).
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    quint64 contactType() const { return m_contactType; }
    // Stores the kind and resets the panel.
    void setContactType(quint64 type);

    // The record being entered; null for a kind outside 1 to 5.
    const CorvanContact *contact() const { return m_contact.get(); }
    void setNameFirst(const std::optional<QString> &name);
    void setNameLast(const std::optional<QString> &name);
    void setNameCompany(const std::optional<QString> &name);
    // The company switch: 0 an individual, 1 a company.
    void setType(std::optional<qint32> type);

    // The kind's window title and subtitle; empty for an unknown kind.
    QString panelTitle() const;
    QString panelSubtitle() const;

    // A type, and a company name for a company or both first and last name
    // for an individual.
    bool canAccept() const override;
    QColor nameFirstLabelColor() const;
    QColor nameLastLabelColor() const;

    // The stored contact the panel ended with; null until an accept
    // succeeded.
    const std::shared_ptr<const CorvanContact> &insertedContact() const { return m_insertedContact; }
    std::optional<qint64> newContactRowID() const;
    std::shared_ptr<const CorvanContact> newContact() const;

    // The accept action: true when the panel closed with 1.
    bool createContact();

    QLabel *subtitleLabel() const { return m_subtitleLabel; }
    QLineEdit *nameFirstField() const { return m_nameFirstField; }
    QLineEdit *nameLastField() const { return m_nameLastField; }
    QLineEdit *nameCompanyField() const { return m_nameCompanyField; }
    QCheckBox *companyBox() const { return m_companyBox; }
    QLabel *nameFirstLabel() const { return m_nameFirstLabel; }
    QLabel *nameLastLabel() const { return m_nameLastLabel; }

signals:
    void contactTypeChanged();
    void fieldsChanged();

protected:
    void loadWindow() override;

private:
    void retranslate();
    void updateInterface();
    QColor labelColor(const std::optional<QString> &name) const;

    quint64 m_contactType = 0;
    std::unique_ptr<CorvanContact> m_contact;
    std::shared_ptr<const CorvanContact> m_insertedContact;

    QLabel *m_subtitleLabel = nullptr;
    QLabel *m_nameFirstLabel = nullptr;
    QLabel *m_nameLastLabel = nullptr;
    QLabel *m_nameCompanyLabel = nullptr;
    QLineEdit *m_nameFirstField = nullptr;
    QLineEdit *m_nameLastField = nullptr;
    QLineEdit *m_nameCompanyField = nullptr;
    QCheckBox *m_companyBox = nullptr;
};
