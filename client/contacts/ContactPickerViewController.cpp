#include "contacts/ContactPickerViewController.h"

#include "contacts/ContactListTableViewController.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>

ContactPickerViewController::ContactPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ContactPickerViewController::~ContactPickerViewController() = default;

void ContactPickerViewController::loadView()
{
    m_contactList = create<ContactListTableViewController>(this);
    m_contactList->setShowAddButton(false);
    loadPickerView(m_contactList, QStringLiteral("ContactPickerViewController"), QSize(380, 400));
    // The names fill the popover rather than scroll sideways. The big name
    // (a company's or location's whole name, which often shares a long
    // start with its neighbours) takes all that the small name (a first
    // name, empty for companies) leaves.
    QHeaderView *header = m_contactList->tableView()->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

quint64 ContactPickerViewController::contactType() const
{
    return m_contactList ? m_contactList->contactType() : 0;
}

void ContactPickerViewController::setContactType(quint64 type)
{
    if (m_contactList)
        m_contactList->setContactType(type);
}

std::shared_ptr<const CorvanContact> ContactPickerViewController::selectedContact() const
{
    return m_contactList ? m_contactList->selectedContact() : nullptr;
}

QList<std::shared_ptr<const CorvanContact>> ContactPickerViewController::selectedCorvanContacts() const
{
    return m_contactList ? m_contactList->selectedCorvanContacts()
                         : QList<std::shared_ptr<const CorvanContact>>();
}
