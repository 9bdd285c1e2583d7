/*
 * Puts a contact list and a person card side by side and keeps the card on the list's selection. A
 * selection change runs showCurrentContact, which first ends an edit in progress and moves the
 * card on only if that succeeds. The edit state is shared both ways: setEditState drives the card,
 * and the card's editingChanged updates m_editState. The contact type flows one way, from the
 * browser to the list. Both children can be replaced, and each setter drops the old one's
 * connections and view before taking the new one.
 */
#include "contacts/ContactBrowserViewController.h"

#include "contacts/ContactListTableViewController.h"
#include "contacts/KRPersonViewController.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRContactManager.h"

#include <QSplitter>
#include <QVBoxLayout>

ContactBrowserViewController::ContactBrowserViewController(QObject *parent)
    : KRViewController(parent)
{ }

namespace {

constexpr int CardMinimumWidth = 540;

} // namespace

ContactBrowserViewController::~ContactBrowserViewController()
{
    // The card goes first: with the window gone, a card still held would be
    // handed the list's empty selection on views that no longer exist.
    setPersonViewController(nullptr);
    setContactListTableViewController(nullptr);
}

void ContactBrowserViewController::loadView()
{
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, view());
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);
    // The splitter must exist by now, as both setters add their view only when it does. The list
    // comes first so that the card finds its selection.
    setContactListTableViewController(create<ContactListTableViewController>(this));
    setPersonViewController(create<KRPersonViewController>(this));
    // Stretch factors go by index, so they can be set only once both views are in the splitter.
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
}

void ContactBrowserViewController::setContactListTableViewController(ContactListTableViewController *list)
{
    if (list == m_list)
        return;
    // The old connections go before m_list changes, because their lambdas read m_list and would
    // otherwise act on the new list, or on null.
    for (const QMetaObject::Connection &connection : std::as_const(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    // Without a parent the old view leaves the splitter and is no longer deleted along with it.
    if (m_list && m_list->view())
        m_list->view()->setParent(nullptr);
    m_list = list;
    if (m_list) {
        // Set before the selection is connected, so a selection change this causes is not
        // forwarded; the calls at the end of the method cover it.
        m_list->setContactType(m_contactType);
        m_listConnections << connect(this, &ContactBrowserViewController::contactTypeChanged, m_list,
                                     [this] { m_list->setContactType(m_contactType); });
        m_listConnections << connect(m_list, &ContactListTableViewController::selectedContactChanged, this,
                                     [this] {
                                         showCurrentContact();
                                         emit currentContactChanged();
                                     });
        if (m_splitter)
            m_splitter->insertWidget(0, m_list->view());
    }
    showCurrentContact();
    emit currentContactChanged();
}

void ContactBrowserViewController::setPersonViewController(KRPersonViewController *card)
{
    if (card == m_card)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_cardConnections))
        disconnect(connection);
    m_cardConnections.clear();
    if (m_card && m_card->view())
        m_card->view()->setParent(nullptr);
    m_card = card;
    if (!m_card)
        return;
    if (m_splitter) {
        // The card keeps the width its editing form needs (a type pop-up
        // beside readable fields); the list takes what is left.
        m_card->view()->setMinimumWidth(CardMinimumWidth);
        m_splitter->addWidget(m_card->view());
    }
    // The card's edit state follows the browser's, and a save that failed
    // keeps both on.
    m_card->setEditing(m_editState);
    // Connected after setEditing above, so that call does not come back through this handler.
    m_cardConnections << connect(m_card, &KRPersonViewController::editingChanged, this, [this] {
        if (m_card->editing() == m_editState)
            return;
        m_editState = m_card->editing();
        emit editStateChanged();
    });
    showCurrentContact();
}

std::shared_ptr<const CorvanContact> ContactBrowserViewController::currentContact() const
{
    return m_list ? m_list->selectedContact() : nullptr;
}

void ContactBrowserViewController::showCurrentContact()
{
    if (!m_card)
        return;
    // Holds the contact alive while its raw pointer is compared and handed to the card.
    const std::shared_ptr<const CorvanContact> contact = currentContact();
    const auto same = [](const CorvanContact *a, const CorvanContact *b) {
        if (!a || !b)
            return a == b;
        // Compares identity, not content: a fresh copy of the same row does not disturb the card.
        // The kind counts too, since row 7 of one kind is not row 7 of another.
        return ContactKinds::kindNumberOf(a) == ContactKinds::kindNumberOf(b)
               && KRContactManager::rowIDForCorvanContact(a) == KRContactManager::rowIDForCorvanContact(b);
    };
    if (same(contact.get(), m_card->currentContact()))
        return;
    // Another contact: what the user typed for the previous one is saved
    // first (it stays on screen when that fails).
    if (m_card->editing() && m_card->currentContact()) {
        m_card->setEditing(false);
        // After a failed save the card stays on the old contact while the list already selects the
        // new one, so currentContact() and the card can differ.
        if (m_card->editing())
            return;
        m_card->setEditing(m_editState);
    }
    m_card->setCurrentContact(contact.get());
}

void ContactBrowserViewController::setContactType(quint64 type)
{
    if (type == m_contactType)
        return;
    m_contactType = type;
    // The list takes the new type through this signal; a list set later gets it from m_contactType
    // in its setter.
    emit contactTypeChanged();
}

void ContactBrowserViewController::setEditState(bool editState)
{
    if (editState == m_editState)
        return;
    if (m_card) {
        m_card->setEditing(editState);
        // A save that failed leaves the card editing.
        editState = m_card->editing();
    }
    // Equal either because a save failed (false was asked, the card stayed true) or because the
    // card's handler has already stored the new state. The signal goes out in both cases, so a
    // control that switched early can fall back.
    if (editState == m_editState) {
        emit editStateChanged();
        return;
    }
    m_editState = editState;
    emit editStateChanged();
}
