/*
 * Joins the history table, the source list of groupings, a page strip, a calendar and a trash view
 * into one screen. setUp creates the table and the source list, wires them to each other through
 * signals and then copies their state across once by hand. loadView builds nested empty spaces,
 * and the setter methods put views into them through place(). A new patient reaches both lists
 * through personToDisplayMayHaveChanged, which holds the patient back until the view has a window.
 * The spaces and the views placed in them are held in QPointers, so a widget destroyed elsewhere
 * reads as null here.
 */
#include "chart/PatientEventViewController.h"

#include "chart/EventGroupOutlineViewController.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventThumbnailTableViewController.h"
#include "mediabrowser/MetablobDatePickerViewController.h"
#include "mediabrowser/MetablobTrashViewController.h"
#include "text/LocalizedStrings.h"
#include "uiimages/ImageResources.h"
#include "uilists/KRTableView.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The closed calendar keeps a sliver of width, never none.
constexpr int ClosedCalendarWidth = 10;

// Moves the view into the space and makes it fill it. The margin-free layout is made on first use
// and reused afterwards, so a space that already has a vertical layout gets the view appended
// below its present content. A null view or space leaves everything as it is.
void place(QWidget *view, QWidget *space)
{
    if (!view || !space)
        return;
    auto *layout = qobject_cast<QVBoxLayout *>(space->layout());
    if (!layout) {
        layout = new QVBoxLayout(space);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    view->setParent(space);
    layout->addWidget(view, 1);
    // Qt hides a widget when its parent changes, so it has to be shown again after the move.
    view->show();
}

} // namespace

PatientEventViewController::PatientEventViewController(QObject *parent)
    : KRViewController(parent)
{ }

PatientEventViewController::~PatientEventViewController() = default;

void PatientEventViewController::setUp()
{
    // Both children must exist before anything loads this view, because loadView uses them without
    // a null check.
    m_table = create<PatientEventTableViewController>(this);
    m_outline = create<EventGroupOutlineViewController>(this);
    KRViewController::setUp();

    // The source list filters the table and the table feeds the source list.
    connect(m_outline, &EventGroupOutlineViewController::generatedPatientEventViewPredicateChanged, this,
            [this] { m_table->setAuxiliaryPredicate(m_outline->generatedPatientEventViewPredicate()); });
    connect(m_table, &KRTableViewController::sortDescriptorsChanged, this,
            [this] { m_outline->setPatientEventSortDescriptors(m_table->sortDescriptors()); });
    connect(m_table, &PatientEventTableViewController::trashResultsChanged, this,
            [this] { m_outline->setNumberOfTrashItems(m_table->numberOfTrashResults()); });
    connect(m_outline, &EventGroupOutlineViewController::selectionChanged, this,
            [this] { setShowTrash(m_outline->trashSelected()); });
    // Entering a window is what releases a patient that was set while the view was off screen.
    connect(this, &KRViewController::viewHasWindowChanged, this, [this] { personToDisplayMayHaveChanged(); });
    // The media browser's trash lists the trashed events while the source
    // list's trash is selected.
    auto *trash = create<MetablobTrashViewController>(this);
    connect(m_table, &PatientEventTableViewController::trashResultsChanged, trash,
            [this, trash] { trash->setQueryDesignerResultsArray(m_table->trashResults()); });
    setTrashView(trash->view());
    // The connections above report only later changes, so the filter and the sort order are handed
    // over once here to start both sides in agreement.
    m_table->setAuxiliaryPredicate(m_outline->generatedPatientEventViewPredicate());
    m_outline->setPatientEventSortDescriptors(m_table->sortDescriptors());
    // The flag is already false, so no signal goes out; the call only settles which of the two
    // views is visible.
    setShowTrash(false);
    updateConstraintsForCalendarState(false);
}

void PatientEventViewController::loadView()
{
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, view());
    layout->addWidget(splitter);

    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    m_outlineViewSpace = new QWidget(left);
    m_metablobDatePickerSpace = new QWidget(left);
    leftLayout->addWidget(m_outlineViewSpace, 1);
    leftLayout->addWidget(m_metablobDatePickerSpace, 0);
    // The calendar that re-dates the events dropped on it, opened and closed
    // by the button below it, as in the media tab.
    m_calendarButton = new QToolButton(left);
    m_calendarButton->setObjectName(QStringLiteral("calendarButton"));
    m_calendarButton->setCheckable(true);
    m_calendarButton->setAutoRaise(true);
    m_calendarButton->setIcon(ImageResources::iconNamed(QStringLiteral("clock_image")));
    if (LocalizedStrings *strings = sharedLocalizedStrings())
        m_calendarButton->setToolTip(strings->textForKey(QStringLiteral("dateLabel")));
    // A click has already flipped the button's checked state, and setCalendarOpened sets the same
    // state again. This does not loop, since setChecked does not emit clicked.
    connect(m_calendarButton, &QToolButton::clicked, this, [this] { toggleCalendarView(); });
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_calendarButton);
    buttons->addStretch(1);
    leftLayout->addLayout(buttons);

    m_eventAndTrashSpace = new QWidget(splitter);
    auto *shared = new QVBoxLayout(m_eventAndTrashSpace);
    shared->setContentsMargins(0, 0, 0, 0);
    m_patientEventSuperSpace = new QWidget(m_eventAndTrashSpace);
    shared->addWidget(m_patientEventSuperSpace, 1);
    auto *history = new QHBoxLayout(m_patientEventSuperSpace);
    history->setContentsMargins(0, 0, 0, 0);
    history->setSpacing(0);
    m_patientEventThumbnailTableSpace = new QWidget(m_patientEventSuperSpace);
    auto *tableSpace = new QWidget(m_patientEventSuperSpace);
    history->addWidget(tableSpace, 1);
    history->addWidget(m_patientEventThumbnailTableSpace, 0);
    // The strip's space stays hidden until setThumbnailView receives a view, so an empty column
    // takes no width.
    m_patientEventThumbnailTableSpace->hide();

    splitter->addWidget(left);
    splitter->addWidget(m_eventAndTrashSpace);
    // Extra width goes to the history side; the source list keeps its width when the window grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});

    place(m_table->view(), tableSpace);
    place(m_outline->view(), m_outlineViewSpace);
    // The page strip beside the table follows the table itself.
    auto *strip = create<PatientEventThumbnailTableViewController>(this);
    strip->setPatientEventTableViewController(m_table);
    m_patientEventThumbnailTableSpace->setFixedWidth(120);
    setThumbnailView(strip->view());
    m_datePicker = create<MetablobDatePickerViewController>(this);
    setCalendarView(m_datePicker->view(), m_datePicker->initialSize());
    m_table->tableViewLiveResizeDidEnd();
}

// --- Person ---------------------------------------------------------------------

void PatientEventViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    if (m_outline)
        m_outline->deselectTrash();
    // Cleared before the update below, so a patient set while the view has no window is withheld.
    // Example: A is loaded and the view leaves its window, so A stays; B is then set and both
    // lists get none; when the view is in a window again they get B.
    m_didAlreadyDisplayForCurrentPerson = false;
    personToDisplayMayHaveChanged();
}

// More than a getter: the first call made with a window sets the flag, and from then on the
// patient is returned with or without one, until setCurrentPerson clears the flag.
std::optional<CorvanPerson> PatientEventViewController::personToDisplay()
{
    if (!viewHasWindow() && !m_didAlreadyDisplayForCurrentPerson)
        return std::nullopt;
    m_didAlreadyDisplayForCurrentPerson = true;
    return m_currentPerson;
}

void PatientEventViewController::personToDisplayMayHaveChanged()
{
    // Before setUp there is nothing to update. The source list is created right after the table,
    // so this check covers both.
    if (!m_table)
        return;
    // Asked once and passed to both lists, so that the table and the source list cannot receive
    // different answers.
    const std::optional<CorvanPerson> person = personToDisplay();
    m_table->setCurrentPerson(person);
    m_outline->setCurrentPerson(person);
    emit personToDisplayChanged();
}

// --- History or trash ---------------------------------------------------------------

void PatientEventViewController::setShowTrash(bool show)
{
    // Only the signal depends on a real change. The visibility code below runs each time, because
    // setTrashView calls this with an unchanged flag to bring a new view into place.
    const bool changed = m_showTrash != show;
    m_showTrash = show;
    // Without a trash view of the media browser the table itself lists the
    // trashed events (the source list's filter chooses them).
    const bool trashView = show && m_trashView;
    if (m_patientEventSuperSpace)
        m_patientEventSuperSpace->setVisible(!trashView);
    if (m_trashView) {
        if (!show) {
            m_trashView->hide();
        } else if (m_trashView->parentWidget() != m_eventAndTrashSpace.data()) {
            place(m_trashView, m_eventAndTrashSpace);
        } else {
            m_trashView->show();
        }
    }
    if (changed)
        emit showTrashChanged(show);
}

void PatientEventViewController::setTrashView(QWidget *view)
{
    if (m_trashView && m_trashView != view)
        m_trashView->hide();
    m_trashView = view;
    if (view)
        view->hide();
    // Applies the current state to the new view: it appears at once if the trash is being shown.
    // With null, the history space becomes visible again.
    setShowTrash(m_showTrash);
}

void PatientEventViewController::setThumbnailView(QWidget *view)
{
    if (m_thumbnailView && m_thumbnailView != view)
        m_thumbnailView->setParent(nullptr);
    m_thumbnailView = view;
    if (!m_patientEventThumbnailTableSpace)
        return;
    place(view, m_patientEventThumbnailTableSpace);
    // With null, place() did nothing and the empty space is hidden.
    m_patientEventThumbnailTableSpace->setVisible(view != nullptr);
}

// --- Calendar --------------------------------------------------------------------------

void PatientEventViewController::setCalendarView(QWidget *view, const QSize &initialSize)
{
    if (m_calendarView && m_calendarView != view)
        m_calendarView->setParent(nullptr);
    m_calendarView = view;
    // The size must be stored before the update below, which reads it.
    m_calendarSize = initialSize;
    place(view, m_metablobDatePickerSpace);
    updateConstraintsForCalendarState(false);
}

void PatientEventViewController::setCalendarOpened(bool opened)
{
    if (m_calendarOpened == opened)
        return;
    m_calendarOpened = opened;
    // Needed when the calendar is opened from code and not by the button, so that the button shows
    // the same state.
    if (m_calendarButton)
        m_calendarButton->setChecked(opened);
    updateConstraintsForCalendarState(true);
    emit calendarOpenedChanged(opened);
}

// Reads the limits set by updateConstraintsForCalendarState and not the laid-out size: a 200 by
// 180 calendar gives 200 by 180 when open and 10 by 0 when closed. The size is invalid before the
// view is loaded.
QSize PatientEventViewController::calendarSpaceSize() const
{
    if (!m_metablobDatePickerSpace)
        return QSize();
    return QSize(m_metablobDatePickerSpace->minimumWidth(), m_metablobDatePickerSpace->maximumHeight());
}

void PatientEventViewController::updateConstraintsForCalendarState(bool animate)
{
    QWidget *space = m_metablobDatePickerSpace;
    if (!space)
        return;
    const int height = m_calendarOpened ? m_calendarSize.height() : 0;
    const int width = m_calendarOpened ? m_calendarSize.width() : ClosedCalendarWidth;
    // The width changes at once in both cases; only the height is animated.
    space->setMinimumWidth(width);
    if (!animate) {
        space->setMaximumHeight(height);
        space->setMinimumHeight(height);
        return;
    }
    // An open calendar has its minimum height equal to its maximum. Left in place, that minimum
    // would hold the space open while the maximum shrinks.
    space->setMinimumHeight(0);
    auto *animation = new QPropertyAnimation(space, "maximumHeight", space);
    animation->setDuration(200);
    animation->setStartValue(space->height());
    animation->setEndValue(height);
    // Pins both limits at the end, so the layout can neither squeeze nor stretch the space. The
    // space is parent of the animation and context of the connection, so neither outlives it.
    connect(animation, &QPropertyAnimation::finished, space, [space, height] {
        space->setMaximumHeight(height);
        space->setMinimumHeight(height);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
