#pragma once

#include "ui/KRWindowController.h"

#include <memory>

class ContactDuplicatesTableViewController;
class CorvanContact;
class QLabel;
class QPushButton;

// The panel shown before a new contact is stored when stored contacts
// resemble it: it lists them (the duplicates list) and asks whether to store
// the new one anyway (accept, 1) or to keep the contact selected in the list
// instead (cancel or a double-click on a row, 0).
class ContactDuplicatesConfirmationPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ContactDuplicatesConfirmationPanelController(QObject *parent = nullptr);
    ~ContactDuplicatesConfirmationPanelController() override;

    void setUp() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // With a contact: lists its duplicates, runs the panel
    // application-modally, writes the code it closed with and answers true.
    // Without one (or while the panel already runs): false, nothing shown.
    bool showModalPanelWithCorvanContact(const CorvanContact *contact, int *returnCode);

    // The contact of the selected row (any kind); the same only when it is a
    // person.
    std::shared_ptr<const CorvanContact> selectedContact() const;
    std::shared_ptr<const CorvanContact> selectedPerson() const;

    ContactDuplicatesTableViewController *duplicatesTableViewController() const { return m_list; }

protected:
    void loadWindow() override;

private:
    void retranslate();

    ContactDuplicatesTableViewController *m_list = nullptr;
    QLabel *m_messageLabel = nullptr;
};
