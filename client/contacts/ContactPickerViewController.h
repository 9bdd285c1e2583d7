#pragma once

#include "uilists/KRListPickerViewController.h"

#include <QList>

#include <memory>
#include <optional>

class ContactListTableViewController;
class CorvanContact;

// Picks one contact of one kind from the contact list, optionally no
// contact at all (the none row), optionally with a cancel row; its holder
// reads selectedContact. It follows the database while shown, so a click
// outside does not close its popover.
class ContactPickerViewController : public KRListPickerViewController
{
    Q_OBJECT
    Q_PROPERTY(quint64 contactType READ contactType WRITE setContactType)

public:
    explicit ContactPickerViewController(QObject *parent = nullptr);
    ~ContactPickerViewController() override;

    ContactListTableViewController *contactListTableViewController() const { return m_contactList; }
    // The kind listed, passed on to the list.
    quint64 contactType() const;
    void setContactType(quint64 type);

    std::shared_ptr<const CorvanContact> selectedContact() const;
    QList<std::shared_ptr<const CorvanContact>> selectedCorvanContacts() const;

protected:
    void loadView() override;

private:
    ContactListTableViewController *m_contactList = nullptr;
};
