// What the grid's gestures and the appointment well mean for the practice
// database: moves and resizes written guarded by the row as read, status
// writes and the status menu, deletion through the media store, the editor
// sheet, the staff filter and the entry points the rest of the program uses.
// The grid only changes boxes; every write is made here, and the live
// queries bring the grid up to date afterwards.

#include "calendar/GridViewController.h"

#include "access/CorvanQueries.h"
#include "calendar/CalendarHost.h"
#include "calendar/GridContentView.h"
#include "calendar/GridObject.h"
#include "contacts/ContactAlerts.h"
#include "contacts/PersonSearchHost.h"
#include "media/KRMetablobManager.h"
#include "records/CorvanQuote.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentInsertPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/Window.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"
#include "vocabulary/CorvanStrings.h"

#include <QDebug>
#include <QMenu>

namespace {

QString editText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

bool isTrashed(const std::optional<CorvanAppointment> &appointment)
{
    return appointment && appointment->trash.value_or(false);
}

std::optional<qint32> scheduleColumnIDOf(const GridColumn *column)
{
    const QVariant id = column ? column->userInfo.value(QStringLiteral("schedule_column_id")) : QVariant();
    return id.isValid() ? std::optional<qint32>(id.toInt()) : std::nullopt;
}

// The grid's own handle of one of its columns.
std::shared_ptr<GridColumn> sharedGridColumn(const GridView &grid, const GridColumn *column)
{
    for (const std::shared_ptr<GridColumnGroup> &group : grid.gridColumnGroups())
        for (const std::shared_ptr<GridColumn> &candidate : group->gridColumns)
            if (candidate.get() == column)
                return candidate;
    return nullptr;
}

// A sheet that refuses to open (its panel already on screen) drops its
// block without calling it. The last copy of the block going unanswered
// then ends the placing just as a cancel would, so the grid never waits.
struct EntrySheetAnswer
{
    std::function<void(int)> finish;
    bool answered = false;
    ~EntrySheetAnswer()
    {
        if (!answered && finish)
            finish(0);
    }
};

// The numbers a tool tip lists from the summary row's phones ("rowID:type:
// custom name:number" entries joined by CR LF; the number follows the last
// colon): iPhone, mobile, home and work, each when the patient has a phone
// of exactly that type.
QStringList phoneNumbersForToolTip(const std::optional<QString> &aggregate)
{
    QStringList numbers;
    if (!aggregate)
        return numbers;
    const QStringList entries = aggregate->split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const int type : {3, 4, 2, 1}) {
        for (const QString &entry : entries) {
            const qsizetype firstColon = entry.indexOf(QLatin1Char(':'));
            const qsizetype secondColon =
                firstColon < 0 ? -1 : entry.indexOf(QLatin1Char(':'), firstColon + 1);
            if (secondColon < 0)
                continue;
            bool isNumber = false;
            const int entryType = entry.mid(firstColon + 1, secondColon - firstColon - 1).toInt(&isNumber);
            if (!isNumber || entryType != type)
                continue;
            const QString number = entry.mid(entry.lastIndexOf(QLatin1Char(':')) + 1).trimmed();
            if (!number.isEmpty())
                numbers.append(number);
            break;
        }
    }
    return numbers;
}

} // namespace

// --- Edits of boxes ----------------------------------------------------------------------------------

void GridViewController::alertAndRebuild(const char *titleKey, const char *textKey)
{
    AlertPresenter::shared().runModal(
        {editText(titleKey), editText(textKey), {}, AlertPresenter::Style::Warning});
    // The rebuild puts the box back where its appointment is stored.
    if (m_gridView)
        m_gridView->setSelectedObject(nullptr);
    updateGridView();
}

void GridViewController::gridViewEditedGridObject(GridView *gridView, GridObject *object)
{
    if (!object || !gridView)
        return;
    if (object->duration() < 1) {
        qWarning() << "Duration <= 0";
        return;
    }
    const std::optional<CorvanAppointment> &appointment = object->appointment();
    if (isTrashed(appointment)) {
        alertAndRebuild("trashedAppointmentTitle", "cannotEditTrashedAppointmentsAlert");
        return;
    }
    const GridColumn *column = object->gridColumn().get();
    const std::optional<qint32> columnID = scheduleColumnIDOf(column);
    const bool saved = appointment && appointment->rowID;
    // The orphan column takes only a saved orphan moved or resized within it.
    if (!columnID && !(saved && !appointment->scheduleColumnID)) {
        alertAndRebuild("orphanedAppointmentTitle", "cannotCreateOrphanedAppointmentsAlert");
        return;
    }
    if (!saved) {
        runEntrySheetForGridObject(object, std::nullopt, columnID, column);
        return;
    }
    CorvanAppointment moved = *appointment;
    moved.startTime = qint32(object->startTime());
    moved.duration = qint32(object->duration());
    moved.scheduleColumnID = columnID;
    const QDate date = column ? column->userInfo.value(QStringLiteral("date")).toDate() : QDate();
    if (date.isValid())
        moved.date = date;
    if (gridView->gridContentView()->isBusy())
        qWarning() << "busy gridView and trying to update the appointment";
    // A gesture that ends where it began writes nothing.
    if (moved == *appointment)
        return;
    CorvanQueries *queries = queriesInstance();
    m_didMoveAppointment = true;
    // Only the changed columns, and only while the row still holds every
    // value read: a change made meanwhile elsewhere wins.
    const std::optional<CorvanAppointment> stored =
        queries ? queries->updateExistingAppointment(*appointment, moved) : std::nullopt;
    if (stored) {
        object->loadWithAppointment(stored);
        gridView->refreshGridObject(object);
        return;
    }
    // The row changed or went meanwhile: the box returns to the stored state
    // without a word.
    m_didMoveAppointment = false;
    gridView->setSelectedObject(nullptr);
    updateGridView();
}

void GridViewController::gridViewDeleteGridObject(GridView *gridView, GridObject *object)
{
    if (!object || !gridView)
        return;
    if (!object->appointment() || !object->appointment()->rowID) {
        gridView->removeGridObject(object);
        return;
    }
    const CorvanAppointment appointment = *object->appointment();
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    const std::optional<QList<CorvanQuote>> quotes =
        CorvanQueryAdditions(*queries).corvanQuoteRowsWithAppointmentID(appointment.rowID);
    if (!quotes)
        return;
    const bool linkedToQuote = !quotes->isEmpty();
    const AlertPresenter::Alert alert {
        editText(linkedToQuote ? "deleteQuoteAppointmentTitle" : "deleteAppointmentTitle"),
        editText(linkedToQuote ? "deleteAppointmentLinkedWithQuoteConfirmationAlert"
                               : "deleteAppointmentConfirmationAlert"),
        {editText("deleteString"), editText("cancel")},
        AlertPresenter::Style::Warning};
    AlertPresenter::shared().beginSheetModal(
        alert, view() ? view()->window() : nullptr, [appointment, linkedToQuote](int response) {
            if (response != AlertPresenter::FirstButtonReturn)
                return;
            KRMetablobManager &media = KRMetablobManager::sharedInstance();
            // An appointment of a quote goes for good at once; any other goes
            // to the trash, or out of it for good after the media store's own
            // check and question.
            if (linkedToQuote) {
                // A refused delete must not pass for done.
                if (!media.permanentlyDeleteAppointment(appointment))
                    ContactAlerts::showExecutionError();
            } else
                media.smartDeleteAppointment(appointment, [](bool) {});
        });
}

AppointmentEditorPanelController *GridViewController::appointmentEditorPanelController()
{
    if (!m_editorPanel)
        m_editorPanel = create<AppointmentEditorPanelController>(this);
    return m_editorPanel;
}

void GridViewController::gridViewInspectGridObject(GridView *, GridObject *object)
{
    if (!object || !object->appointment() || !object->appointment()->rowID)
        return;
    AppointmentEditorPanelController *panel = appointmentEditorPanelController();
    setIsBusyEditing(true);
    panel->window();
    panel->setCurrentAppointment(object->appointment());
    // The main window follows to the appointment's patient.
    if (object->patient() && object->patient()->rowID)
        PersonSearchHost::shared().updateMainViewPersonSelectionTo(object->patient());
    // A sheet that cannot open (its panel already on screen) drops its
    // block without calling it: the grid must not wait for it. The block's
    // last copy going unanswered clears the busy state just the same.
    struct Unanswered
    {
        QPointer<GridViewController> controller;
        bool answered = false;
        ~Unanswered()
        {
            if (!answered && controller)
                controller->setIsBusyEditing(false);
        }
    };
    auto pending = std::make_shared<Unanswered>();
    pending->controller = this;
    panel->runSheetForWindow(view() ? view()->window() : nullptr, [pending](int) {
        pending->answered = true;
        if (pending->controller)
            pending->controller->setIsBusyEditing(false);
    });
}

// --- Statuses ----------------------------------------------------------------------------------------

void GridViewController::writeStatus(const CorvanAppointment &appointment, qint64 status)
{
    if (!appointment.rowID || appointment.trash.value_or(false))
        return;
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    CorvanAppointment changed = appointment;
    changed.status = qint32(status);
    queries->updateExistingAppointment(appointment, changed);
}

void GridViewController::gridViewCycleStatusForGridObject(GridView *, GridObject *object)
{
    if (!object || !object->appointment())
        return;
    const QList<QDString> *entries =
        CorvanStrings::sharedInstance().stringsForKey(CorvanStrings_AppointmentStatus);
    if (!entries || entries->isEmpty())
        return;
    const qint64 last = entries->last().tag();
    const qint64 status = object->appointment()->status.value_or(last);
    std::optional<qint64> next;
    if (status == last)
        next = entries->first().tag();
    else
        for (const QDString &entry : *entries)
            if (entry.tag() > status) {
                next = entry.tag();
                break;
            }
    if (next)
        writeStatus(*object->appointment(), *next);
}

void GridViewController::changeSelectedAppointmentStatus(qint64 status)
{
    if (const GridObject *selected = m_gridView ? m_gridView->selectedObject() : nullptr)
        if (selected->appointment())
            writeStatus(*selected->appointment(), status);
}

QMenu *GridViewController::gridViewStatusMenuForGridObject(GridView *, GridObject *object)
{
    if (!object)
        return nullptr;
    const QList<QDString> *entries =
        CorvanStrings::sharedInstance().stringsForKey(CorvanStrings_AppointmentStatus);
    auto *menu = new QMenu;
    const QString languageCode = LocalizedStrings::sharedInstance()->currentLanguageCode();
    QPointer<GridViewController> controller(this);
    const auto addNewAppointmentItem = [menu, controller] {
        QAction *item = menu->addAction(editText("newAppointmentTruncatedLabel"));
        item->setObjectName(QStringLiteral("newAppointment"));
        QObject::connect(item, &QAction::triggered, menu, [controller] {
            if (controller)
                controller->newAppointment();
        });
    };
    // A trashed appointment's menu offers only the new appointment.
    if (isTrashed(object->appointment()) || !entries || entries->isEmpty()) {
        addNewAppointmentItem();
        return menu;
    }
    for (const QDString &entry : *entries) {
        const qint64 tag = entry.tag();
        QAction *item = menu->addAction(LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
            CorvanStrings_AppointmentStatus, tag, languageCode));
        item->setData(tag);
        QPointer<GridViewController> self(this);
        QObject::connect(item, &QAction::triggered, menu, [self, tag] {
            if (self)
                self->changeSelectedAppointmentStatus(tag);
        });
    }
    menu->addSeparator();
    addNewAppointmentItem();
    return menu;
}

void GridViewController::newAppointment()
{
    GridObject *selected = m_gridView ? m_gridView->selectedObject() : nullptr;
    if (!selected || !selected->appointment())
        return;
    CorvanAppointment copy = *selected->appointment();
    copy.rowID.reset();
    copy.trash.reset();
    // A new booking for the same patient, not a second record of the visit
    // under way: it starts unconfirmed like every new appointment (a copy of
    // "In Progress" or "Completed" would count a visit that never was).
    copy.status = 1;
    auto object = std::make_shared<GridObject>();
    object->loadWithAppointment(copy);
    object->setGridColumn(selected->gridColumn());
    GridObject *placed = object.get();
    m_gridView->addGridObject(std::move(object));
    m_gridView->refreshGridObject(placed);
    gridViewEditedGridObject(m_gridView, placed);
}

void GridViewController::runEntrySheetForGridObject(GridObject *object,
                                                    const std::optional<CorvanQuote> &quote,
                                                    std::optional<qint32> columnID, const GridColumn *column)
{
    if (!object || !m_gridView)
        return;
    const QDate date = column ? column->userInfo.value(QStringLiteral("date")).toDate() : QDate();
    if (!object->appointment()) {
        // A box drawn with the pointer: booked for the patient shown in the
        // main window, with his doctor, unconfirmed.
        CorvanAppointment appointment;
        const std::optional<CorvanPerson> person = CalendarHost::shared().currentPerson();
        if (person) {
            appointment.patientID = person->rowID;
            appointment.staffID = person->doctorID;
        }
        appointment.status = 1;
        object->loadWithAppointment(appointment);
    }
    CorvanAppointment appointment = *object->appointment();
    appointment.startTime = qint32(object->startTime());
    appointment.duration = qint32(object->duration());
    appointment.scheduleColumnID = columnID;
    if (date.isValid())
        appointment.date = date;
    object->setAppointment(appointment);
    m_gridView->refreshGridObject(object);

    setIsBusyEditing(true);
    auto *sheet = KRWindowController::sharedInstance<AppointmentInsertPanelController>();
    auto answer = std::make_shared<EntrySheetAnswer>();
    QPointer<GridViewController> self(this);
    const QPointer<GridObject> placed(object);
    answer->finish = [self, placed](int) {
        if (!self)
            return;
        // The box only stood for the sheet's appointment while it was
        // entered: a cancelled (or refused) sheet takes it away, and so does
        // an accepted one, whose appointment the rebuild shows from the
        // database where it was stored (perhaps another day, where no
        // change of the shown days would ever replace the box).
        if (placed && self->m_gridView)
            self->m_gridView->removeGridObject(placed);
        self->setIsBusyEditing(false);
    };
    // A sheet already on screen keeps what it holds; this box is refused
    // (the answer left unanswered ends the placing).
    if (sheet->window()->isVisible()) {
        qWarning() << "The appointment entry sheet is already open";
        Beeper::shared().beep();
        return;
    }
    sheet->setAppointment(appointment);
    sheet->setQuote(quote);
    sheet->runSheetForWindow(view() ? view()->window() : nullptr, [answer](int code) {
        answer->answered = true;
        if (answer->finish)
            answer->finish(code);
    });
}

void GridViewController::addAndShowEntryPanelNewAppointment(
    const std::optional<CorvanAppointment> &appointment, const std::optional<CorvanQuote> &quote)
{
    if (!appointment)
        return;
    const auto refuse = [](const char *why) {
        qWarning() << why;
        Beeper::shared().beep();
    };
    if (appointment->rowID)
        return refuse("Appointment is already saved, so can't open entry panel for it");
    if (!appointment->date)
        return refuse("Appointment has no date");
    if (!appointment->duration)
        return refuse("Appointment has no duration");
    if (!appointment->startTime)
        return refuse("Appointment has no startTime");
    if (!appointment->scheduleColumnID)
        return refuse("Appointment has no scheduleColumnID");
    CorvanAppointment placed = *appointment;
    if (!placed.status)
        placed.status = 1;
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return;
    }
    const CorvanQueryAdditions additions(*queries);
    QDError error;
    const std::optional<CorvanScheduleColumn> column =
        additions.scheduleColumnWithRowID(placed.scheduleColumnID, &error);
    if (!error.isNull()) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return;
    }
    if (!column)
        return refuse("No scheduleColumn was found");
    if (!additions.setScheduleColumn(*column, true, placed.date, &error)) {
        // Any failure of the switch is told as the missing connection; only
        // a switch the server answered with no row is a beep.
        if (!error.isNull()) {
            CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
            return;
        }
        qWarning().noquote() << QStringLiteral("Could not enable scheduleColumn %1 for date %2")
                                    .arg(*placed.scheduleColumnID)
                                    .arg(placed.date->toString(Qt::ISODate));
        Beeper::shared().beep();
        return;
    }
    setCurrentDate(placed.date, true);
    GridColumn *gridColumn =
        m_gridView ? m_gridView->gridColumnWithDate(*placed.date, *placed.scheduleColumnID) : nullptr;
    std::shared_ptr<GridColumn> shared = gridColumn ? sharedGridColumn(*m_gridView, gridColumn) : nullptr;
    if (!shared)
        return refuse("No gridColumn was found");
    auto object = std::make_shared<GridObject>();
    object->loadWithAppointment(placed);
    object->setGridColumn(shared);
    GridObject *box = object.get();
    m_gridView->addGridObject(std::move(object));
    m_gridView->refreshGridObject(box);
    m_gridView->gridContentView()->scrollGridObjectToVisible(box);
    runEntrySheetForGridObject(box, quote, placed.scheduleColumnID, gridColumn);
}

QString GridViewController::gridViewToolTipForGridObject(GridView *, GridObject *object)
{
    if (!object || !object->appointment())
        return QString();
    const CorvanAppointment &appointment = *object->appointment();
    // Everything comes from rows already held: the box's summary row (name,
    // phones) and the addresses read in the background.
    if (!m_patientAddressesQuery.error().isNull())
        return editText("connectionFailedLabel");
    QStringList lines;
    const QString name = object->patientName();
    if (!name.isEmpty())
        lines.append(name);
    const std::optional<qint32> patientID = object->patient() ? object->patient()->rowID : std::nullopt;
    if (patientID)
        if (const std::optional<CorvanPersonAddress> address = patientAddress(*patientID)) {
            const QString text = KRDataToString::fullParagraphAddressStringForCorvanAddress(*address);
            if (!text.isEmpty())
                lines.append(text);
        }
    if (patientID && object->summarizedAppointmentRowResult())
        for (const QString &number :
             phoneNumbersForToolTip(object->summarizedAppointmentRowResult()->patientPhoneAggString))
            lines.append(number);
    if (lines.isEmpty())
        lines.append(QStringLiteral("\n"));
    if (appointment.reason && !appointment.reason->isEmpty())
        lines.append(*appointment.reason);
    if (appointment.notes && !appointment.notes->isEmpty())
        lines.append(*appointment.notes);
    return lines.join(QLatin1Char('\n'));
}

// --- Well ----------------------------------------------------------------------------------------------

void GridViewController::selectedGridObjectDidChangeForGridView(GridView *gridView)
{
    if (!m_appointmentWell)
        return;
    const GridObject *selected = gridView ? gridView->selectedObject() : nullptr;
    m_appointmentWell->setAppointment(selected ? selected->appointment() : std::nullopt);
}

QPixmap GridViewController::imageForAppointmentWellDragOperation(AppointmentWell *well)
{
    if (!well || !m_gridView)
        return QPixmap();
    return QPixmap::fromImage(m_gridView->gridContentView()->imageForAppointment(well->appointment(), true));
}

void GridViewController::appointmentWellClicked(AppointmentWell *well)
{
    if (!well || well->appointment() || !m_gridView)
        return;
    if (const GridObject *selected = m_gridView->selectedObject())
        well->setAppointment(selected->appointment());
}

void GridViewController::appointmentWellDoubleClicked(AppointmentWell *well)
{
    if (!well || !well->appointment() || !well->appointment()->date)
        return;
    const QDate date = *well->appointment()->date;
    if (m_currentDate && *m_currentDate == date) {
        if (!m_gridView)
            return;
        if (GridObject *object = m_gridView->gridObjectWithAppointment(*well->appointment())) {
            m_gridView->gridContentView()->scrollGridObjectToVisible(object);
            m_gridView->setSelectedObject(object);
        }
        return;
    }
    // The grid follows when the queries answer.
    setCurrentDate(date);
}

// --- Entry points --------------------------------------------------------------------------------------

void GridViewController::setCurrentDate(const std::optional<QDate> &date, bool updateSynchronously)
{
    setCurrentDate(date ? date : std::optional<QDate>(QDate::currentDate()));
    if (updateSynchronously)
        updateGridViewSynchronously();
}

void GridViewController::showAppointment(const CorvanAppointment &appointment)
{
    if (!appointment.rowID) {
        qWarning() << "Appointment has no rowID";
        Beeper::shared().beep();
        return;
    }
    if (!appointment.date) {
        qWarning() << "Appointment has no date";
        Beeper::shared().beep();
        return;
    }
    if (appointment.trash.value_or(false))
        setShowTrashedAppointments(true);
    setCurrentDate(appointment.date, true);
    if (m_gridView)
        if (GridObject *object = m_gridView->gridObjectWithAppointment(appointment))
            m_gridView->gridContentView()->scrollGridObjectToVisible(object);
}
