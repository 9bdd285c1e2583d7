/*
 * Wraps one picker, made in the constructor and set as the popover's content. The kind and the
 * selection are passed straight to it and read from it, so this class holds no copy that could
 * differ from what the list shows.
 */
#include "contacts/ContactPickerPopoverController.h"

#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPickerViewController.h"

ContactPickerPopoverController::ContactPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<ContactPickerViewController>(this);
    setPopoverViewController(m_picker);
}

ContactPickerPopoverController::~ContactPickerPopoverController()
{
    setPopoverViewController(nullptr);
}

quint64 ContactPickerPopoverController::contactType() const
{
    return m_picker->contactType();
}

void ContactPickerPopoverController::setContactType(quint64 type)
{
    m_picker->setContactType(type);
}

std::shared_ptr<const CorvanContact> ContactPickerPopoverController::selectedContact() const
{
    return m_picker->selectedContact();
}

QList<std::shared_ptr<const CorvanContact>> ContactPickerPopoverController::selectedCorvanContacts() const
{
    return m_picker->selectedCorvanContacts();
}

void ContactPickerPopoverController::selectItemWithRowID(std::optional<qint64> rowID)
{
    // Goes past the picker to the list it creates in loadView, because the selection lives there.
    m_picker->contactListTableViewController()->selectContactWithRowID(rowID);
}
