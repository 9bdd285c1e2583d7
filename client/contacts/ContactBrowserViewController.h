#pragma once

#include "ui/KRViewController.h"

#include <memory>

class ContactListTableViewController;
class CorvanContact;
class KRPersonViewController;
class QSplitter;

// The contacts of one kind beside the card of the selected one: the list
// (ContactListTableViewController) follows contactType, the card
// (KRPersonViewController) shows the list's selected contact and follows
// editState. Turning editState off ends the card's editing, which saves;
// when that save fails the card, and so editState, stay on.
class ContactBrowserViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(quint64 contactType READ contactType WRITE setContactType NOTIFY contactTypeChanged)
    Q_PROPERTY(bool editState READ editState WRITE setEditState NOTIFY editStateChanged)

public:
    explicit ContactBrowserViewController(QObject *parent = nullptr);
    ~ContactBrowserViewController() override;

    // 1 person, 2 location, 3 insurance company, 4 supplier, 5 referrer.
    quint64 contactType() const { return m_contactType; }
    void setContactType(quint64 type);
    bool editState() const { return m_editState; }
    void setEditState(bool editState);

    // The list's selected contact; null without one.
    std::shared_ptr<const CorvanContact> currentContact() const;

    ContactListTableViewController *contactListTableViewController() const { return m_list; }
    // Replaces the list (null removes it): its kind follows the browser's.
    void setContactListTableViewController(ContactListTableViewController *list);
    KRPersonViewController *personViewController() const { return m_card; }
    // Replaces the card (null removes it): it shows currentContact and
    // follows editState.
    void setPersonViewController(KRPersonViewController *card);

signals:
    void contactTypeChanged();
    void editStateChanged();
    void currentContactChanged();

protected:
    void loadView() override;

private:
    void showCurrentContact();

    quint64 m_contactType = 0;
    bool m_editState = false;
    ContactListTableViewController *m_list = nullptr;
    KRPersonViewController *m_card = nullptr;
    QSplitter *m_splitter = nullptr;
    QList<QMetaObject::Connection> m_listConnections;
    QList<QMetaObject::Connection> m_cardConnections;
};
