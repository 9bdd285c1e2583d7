#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class ContactDataObject;
class ContactInfoViewController;
class PersonSearchTableViewController;
class QStackedLayout;

// The header of the patient search screen: the contact information of the
// person selected in the search list, one page per person shown, with the
// pages forming a browsing history the user swipes back and forward through
// (a horizontal two-finger swipe). Each page is a contact view model shown by the big or the small contact
// info view; only the page on screen runs its queries. Swiping to a page selects that person in the search
// list and makes him the current person.
//
// The shell keeps one, feeds it the search list's selection
// (setSelectedSearchViewPerson), hands it the search list
// (setPersonSearchTableViewController), follows currentPersonChanged and
// selectedSearchViewPersonCleared, sizes the header to bestHeight, and
// builds a new one with the other view type when sizeActionButtonPressed
// arrives.
class ContactInfoSwipingViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(double bestHeight READ bestHeight NOTIFY bestHeightChanged)
    Q_PROPERTY(quint32 contactViewType READ contactViewType WRITE setContactViewType)
    Q_PROPERTY(bool canChangeContactViewType READ canChangeContactViewType WRITE setCanChangeContactViewType)

public:
    // The view types.
    enum ContactViewType : quint32 { BigContactView = 0, SmallContactView = 1 };

    explicit ContactInfoSwipingViewController(QObject *parent = nullptr);
    ~ContactInfoSwipingViewController() override;

    // "ContactInfoSwipingViewController".
    static QString viewNibIdentifier();

    bool isDoingTransition() const { return m_isDoingTransition; }
    // The pages show the button that switches between big and small.
    bool canChangeContactViewType() const { return m_canChangeContactViewType; }
    void setCanChangeContactViewType(bool can);
    // 0 big, 1 small; the page on screen is rebuilt in that size.
    quint32 contactViewType() const { return m_contactViewType; }
    void setContactViewType(quint32 type);

    // The person of the page on screen.
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // The height the header needs (the page's; 128 before the first page
    // has laid out).
    double bestHeight() const { return m_bestHeight; }

    // The person selected in the search list: outside a swipe, the page of
    // that person (the one already in the history, else a new one) is
    // appended after the page on screen and shown.
    const std::optional<CorvanPerson> &selectedSearchViewPerson() const { return m_selectedSearchViewPerson; }
    void setSelectedSearchViewPerson(const std::optional<CorvanPerson> &person);
    // The list the pages select their person in; not owned.
    void setPersonSearchTableViewController(PersonSearchTableViewController *list);

    // The history: its view models in order and the one on screen.
    const QList<ContactDataObject *> &arrangedObjects() const { return m_arrangedObjects; }
    qsizetype selectedIndex() const { return m_selectedIndex; }
    ContactDataObject *selectedObject() const;
    // The contact info view on screen; null before the first page.
    ContactInfoViewController *currentViewController() const;
    // A page's identifier: its person's row ID in decimal, or "NULL_ROW_ID".
    static QString identifierForObject(const ContactDataObject *dataObject);

    // The user's swipe to the previous or next page of the history, as one
    // live transition; false when there is no page that way.
    bool swipeBack();
    bool swipeForward();

    // Pauses the queries of every view model given.
    static void pauseQueryFetchesForContactDataObjects(const QList<ContactDataObject *> &dataObjects);

    // Ends the header's links before it is replaced: it no longer follows
    // the search list's selection or its page's height, and tells nobody of
    // its person.
    void stopBindings();
    bool isStopped() const { return m_stopped; }

signals:
    void bestHeightChanged(double bestHeight);
    // The page on screen shows another person (none for the empty page): the
    // application's current person follows it.
    void currentPersonChanged(const std::optional<CorvanPerson> &person);
    // The user swiped to the empty first page: the application's selected
    // search person becomes none.
    void selectedSearchViewPersonCleared();
    // A page's big/small button was pressed.
    void sizeActionButtonPressed(ContactInfoSwipingViewController *controller);

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void navigateForwardToObject(ContactDataObject *dataObject);
    bool swipeTo(qsizetype index);
    void showPage();
    void didTransitionToObject(ContactDataObject *dataObject);
    void setBestHeight(double height);
    void followPageHeight();

    bool m_isDoingTransition = false;
    bool m_stopped = false;
    bool m_canChangeContactViewType = true;
    quint32 m_contactViewType = BigContactView;
    double m_bestHeight = 0;
    double m_horizontalSwipe = 0;
    std::optional<CorvanPerson> m_currentPerson;
    std::optional<CorvanPerson> m_selectedSearchViewPerson;
    QPointer<PersonSearchTableViewController> m_personSearchTableViewController;
    QList<ContactDataObject *> m_arrangedObjects;
    qsizetype m_selectedIndex = -1;
    QPointer<ContactInfoViewController> m_currentViewController;
    QMetaObject::Connection m_bestHeightBinding;
    QWidget *m_pageHolder = nullptr;
    QStackedLayout *m_pageLayout = nullptr;
};
