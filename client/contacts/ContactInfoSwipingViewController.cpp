/*
 * Keeps a history of contact view models, like a browser's pages, and shows the selected one in a
 * freshly made contact pane. A person chosen in the search reuses or gets a page and goes forward
 * to it; a swipe moves the index along the history without changing it. Both ways run showPage,
 * which swaps the pane, and then didTransitionToObject, which lets the new page alone run its
 * queries and tells the host and the search list. The view models belong to this controller and
 * not to the panes, so they outlive a pane's replacement.
 */
#include "contacts/ContactInfoSwipingViewController.h"
#include "contacts/PersonBigContactViewController.h"
#include "contacts/PersonSmallContactViewController.h"

#include "contacts/ContactDataObject.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonSearchTableViewController.h"
#include "records/CorvanContact.h"

#include <QStackedLayout>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

// How far a horizontal swipe (in wheel angle units, 120 per notch) must
// travel before the page turns.
constexpr double swipeDistance = 240;

// None for a null view model, for one without a person and for a person without a row ID alike;
// callers cannot tell these apart.
std::optional<qint32> personRowID(const ContactDataObject *dataObject)
{
    const CorvanPerson *person = dataObject ? dataObject->currentPerson() : nullptr;
    return person ? person->rowID : std::nullopt;
}

} // namespace

ContactInfoSwipingViewController::ContactInfoSwipingViewController(QObject *parent)
    : KRViewController(parent)
{ }

ContactInfoSwipingViewController::~ContactInfoSwipingViewController()
{
    // The connected lambda reads this object's members, which are gone by the time the base class
    // is torn down.
    disconnect(m_bestHeightBinding);
}

QString ContactInfoSwipingViewController::viewNibIdentifier()
{
    return QStringLiteral("ContactInfoSwipingViewController");
}

ContactInfoViewController *ContactInfoSwipingViewController::currentViewController() const
{
    return m_currentViewController;
}

void ContactInfoSwipingViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(viewNibIdentifier());
    m_pageLayout = new QStackedLayout(root);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    root->installEventFilter(this);
    // A starting height, so that there is one before the first page reports its own.
    setBestHeight(128.0);
    // The first page: a view model without a contact.
    navigateForwardToObject(create<ContactDataObject>(this));
}

void ContactInfoSwipingViewController::setContactViewType(quint32 type)
{
    // Before the first page exists the type is just remembered; showPage reads it later.
    // Afterwards the current page is rebuilt at once on the same view model.
    m_contactViewType = type;
    if (m_selectedIndex >= 0)
        showPage();
}

void ContactInfoSwipingViewController::setCanChangeContactViewType(bool can)
{
    m_canChangeContactViewType = can;
    if (m_selectedIndex >= 0)
        showPage();
}

ContactDataObject *ContactInfoSwipingViewController::selectedObject() const
{
    return m_selectedIndex >= 0 && m_selectedIndex < m_arrangedObjects.size()
               ? m_arrangedObjects.at(m_selectedIndex)
               : nullptr;
}

QString ContactInfoSwipingViewController::identifierForObject(const ContactDataObject *dataObject)
{
    // Row 42 gives "42"; a page without a person, or with one not yet stored, gives the fixed
    // text.
    const std::optional<qint32> rowID = personRowID(dataObject);
    return rowID ? QString::number(*rowID) : QStringLiteral("NULL_ROW_ID");
}

void ContactInfoSwipingViewController::pauseQueryFetchesForContactDataObjects(
    const QList<ContactDataObject *> &dataObjects)
{
    for (ContactDataObject *dataObject : dataObjects) {
        if (dataObject)
            dataObject->setQueryFetchesPaused(true);
    }
}

void ContactInfoSwipingViewController::setPersonSearchTableViewController(
    PersonSearchTableViewController *list)
{
    m_personSearchTableViewController = list;
}

void ContactInfoSwipingViewController::setSelectedSearchViewPerson(const std::optional<CorvanPerson> &person)
{
    m_selectedSearchViewPerson = person;
    // The person is remembered even when no page is shown. During a swipe this guard stops a
    // selection made in the search list from starting a second navigation inside the first.
    if (m_isDoingTransition || m_stopped || !view())
        return;
    // The person's page of the history, when there is one (no person finds
    // the empty first page): its view model and queries are reused.
    // Row IDs are positive: -1 stands for none.
    const qint64 rowID = person && person->rowID ? *person->rowID : -1;
    ContactDataObject *page = nullptr;
    for (ContactDataObject *dataObject : std::as_const(m_arrangedObjects)) {
        if (personRowID(dataObject).value_or(-1) == rowID) {
            page = dataObject;
            break;
        }
    }
    if (!page) {
        // Created without a person when none is given.
        page = create<ContactDataObject>(this);
        page->setCurrentContact(person ? &*person : nullptr, false);
    }
    page->setQueryFetchesPaused(false);
    navigateForwardToObject(page);
}

// With pages A, B, C and B selected, going to A drops C, takes A from the front and appends it: B,
// A, with A selected. Going to C instead gives A, B, C, and C is kept alive. A view model thus
// never stands in the history twice.
void ContactInfoSwipingViewController::navigateForwardToObject(ContactDataObject *dataObject)
{
    // Going forward from an earlier page drops the later ones, except the
    // page gone to when it was one of them.
    const qsizetype existing = m_arrangedObjects.indexOf(dataObject);
    // Only pages behind the selected one go, so an index found at or before it stays valid.
    while (m_arrangedObjects.size() > m_selectedIndex + 1) {
        ContactDataObject *dropped = m_arrangedObjects.takeLast();
        if (dropped != dataObject)
            dropped->deleteLater();
    }
    // Removing a page at or before the selected one shifts the rest down, so the index moves with
    // them.
    if (existing >= 0 && existing <= m_selectedIndex)
        m_arrangedObjects.removeAt(existing), --m_selectedIndex;
    m_arrangedObjects.append(dataObject);
    m_selectedIndex = m_arrangedObjects.size() - 1;
    showPage();
    // Going forward is a transition too: the new page alone runs its
    // queries and its person becomes the current one.
    didTransitionToObject(dataObject);
}

// Rebuilds the pane even when the view model is the same, as a change of type needs another class.
// A type that is neither big nor small leaves no pane, and followPageHeight then falls back to a
// fixed height. The selected index must be set before the call.
void ContactInfoSwipingViewController::showPage()
{
    ContactDataObject *dataObject = selectedObject();
    // A new contact info view of the current type for the page; the type
    // alone chooses its class.
    ContactInfoViewController *page = nullptr;
    if (m_contactViewType == BigContactView)
        page = create<PersonBigContactViewController>(this);
    else if (m_contactViewType == SmallContactView)
        page = create<PersonSmallContactViewController>(this);
    if (page) {
        page->setShowPersonPickerButton(false);
        page->setShowSizeActionButton(m_canChangeContactViewType);
        connect(page, &ContactInfoViewController::sizeActionButtonClicked, this,
                [this] { emit sizeActionButtonPressed(this); });
        // Given after the buttons are configured and before the view enters the layout, so the
        // pane comes up already set for its contact.
        page->setContactDataObject(dataObject);
        m_pageLayout->addWidget(page->view());
        m_pageLayout->setCurrentWidget(page->view());
    }
    if (m_currentViewController) {
        m_pageLayout->removeWidget(m_currentViewController->view());
        m_currentViewController->view()->hide();
        // Deleted later and not at once: a receiver of sizeActionButtonPressed may change the view
        // type, which leads here while the old pane is still emitting its signal.
        m_currentViewController->deleteLater();
    }
    m_currentViewController = page;
    followPageHeight();
}

void ContactInfoSwipingViewController::stopBindings()
{
    // Set first; from here on heights are no longer followed and the person signals of a
    // transition are held back.
    m_stopped = true;
    disconnect(m_bestHeightBinding);
    m_personSearchTableViewController = nullptr;
    // A replaced header's pages keep no queries running.
    pauseQueryFetchesForContactDataObjects(m_arrangedObjects);
}

void ContactInfoSwipingViewController::followPageHeight()
{
    // Dropped before anything else, so that at most one pane, the current one, drives the height.
    disconnect(m_bestHeightBinding);
    if (m_stopped)
        return;
    if (!m_currentViewController) {
        setBestHeight(130.0);
        return;
    }
    m_bestHeightBinding = connect(m_currentViewController, &ContactInfoViewController::bestHeightChanged,
                                  this, [this] { setBestHeight(m_currentViewController->bestHeight()); });
    // A pane that has not measured itself yet reports nothing useful, so the previous height
    // stands until its signal comes.
    if (m_currentViewController->bestHeight() > 0)
        setBestHeight(m_currentViewController->bestHeight());
}

void ContactInfoSwipingViewController::setBestHeight(double height)
{
    // Equal heights are not announced again, which spares the host a needless layout and stops a
    // height from echoing back and forth.
    if (qFuzzyCompare(m_bestHeight, height))
        return;
    m_bestHeight = height;
    emit bestHeightChanged(height);
}

bool ContactInfoSwipingViewController::swipeBack()
{
    return swipeTo(m_selectedIndex - 1);
}

bool ContactInfoSwipingViewController::swipeForward()
{
    return swipeTo(m_selectedIndex + 1);
}

bool ContactInfoSwipingViewController::swipeTo(qsizetype index)
{
    // Swiping back on page 0 asks for index -1 and is refused, as is going past the last page; the
    // caller learns it from the false. A swipe within a swipe is refused too.
    if (index < 0 || index >= m_arrangedObjects.size() || m_isDoingTransition)
        return false;
    // While the pages move, none of them runs its queries.
    m_isDoingTransition = true;
    pauseQueryFetchesForContactDataObjects(m_arrangedObjects);
    m_selectedIndex = index;
    // The pane is swapped while all queries are paused; didTransitionToObject then resumes those
    // of the new page.
    showPage();
    didTransitionToObject(selectedObject());
    m_isDoingTransition = false;
    return true;
}

void ContactInfoSwipingViewController::didTransitionToObject(ContactDataObject *dataObject)
{
    // Everything is paused first and one page resumed after, so the page just left cannot go on
    // fetching.
    pauseQueryFetchesForContactDataObjects(m_arrangedObjects);
    if (dataObject)
        dataObject->setQueryFetchesPaused(false);
    const CorvanPerson *person = dataObject ? dataObject->currentPerson() : nullptr;
    const std::optional<CorvanPerson> current = person ? std::optional<CorvanPerson>(*person) : std::nullopt;
    // Changed means a person appeared, went away or has another row ID. Row 7 with an edited name
    // replaces the stored copy below but sends no signal.
    const bool changed = bool(current) != bool(m_currentPerson)
                         || (current && m_currentPerson && current->rowID != m_currentPerson->rowID);
    m_currentPerson = current;
    if (changed && !m_stopped)
        emit currentPersonChanged(m_currentPerson);

    // The search list selects the page's person, or nothing for the empty
    // page.
    if (PersonSearchTableViewController *list = m_personSearchTableViewController) {
        if (current && current->rowID) {
            const std::optional<CorvanPerson> &selected = list->selectedPerson();
            // Left alone when the list already has this row selected, as it does when the
            // selection there started the navigation.
            if (!selected || selected->rowID != current->rowID)
                list->selectItemsWithRowIDs({qint64(*current->rowID)}, false);
        } else if (!current && list->onlySelectedDataObject()) {
            list->selectItemsWithRowIDs({}, false);
        }
    }
    if (!current && m_selectedSearchViewPerson && !m_stopped) {
        // Cleared before the signal, so that a receiver asking for the search person already finds
        // none. This happens, for example, on swiping back to the empty first page.
        m_selectedSearchViewPerson.reset();
        emit selectedSearchViewPersonCleared();
    }
    m_isDoingTransition = false;
}

bool ContactInfoSwipingViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view() || event->type() != QEvent::Wheel)
        return KRViewController::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    const int dx = wheel->angleDelta().x();
    // Mostly vertical scrolling, and an exact tie, goes on to the view; a page turns on clearly
    // sideways movement.
    if (std::abs(dx) <= std::abs(wheel->angleDelta().y()))
        return KRViewController::eventFilter(watched, event);
    // A touchpad's two-finger swipe arrives as a gesture of horizontal
    // scrolling: the page turns once it has gone far enough, once per
    // gesture. A mouse's sideways wheel turns a page per notch.
    if (wheel->phase() == Qt::NoScrollPhase) {
        // Positive movement goes back and negative forward. The event is consumed even when there
        // is no page to turn to.
        dx > 0 ? swipeBack() : swipeForward();
        return true;
    }
    if (wheel->phase() == Qt::ScrollBegin)
        m_horizontalSwipe = 0;
    // Infinity marks a swipe that has already turned its page; while it stands, further movement
    // is swallowed without effect.
    if (m_horizontalSwipe != std::numeric_limits<double>::infinity()) {
        m_horizontalSwipe += dx;
        // Steps of 90 add up to 90, 180 and 270, so the third one passes 240 and turns the page.
        // Movement the other way is subtracted, so a swipe taken back in time turns nothing.
        if (std::abs(m_horizontalSwipe) >= swipeDistance) {
            m_horizontalSwipe > 0 ? swipeBack() : swipeForward();
            m_horizontalSwipe = std::numeric_limits<double>::infinity();
        }
    }
    if (wheel->phase() == Qt::ScrollEnd)
        m_horizontalSwipe = 0;
    return true;
}
