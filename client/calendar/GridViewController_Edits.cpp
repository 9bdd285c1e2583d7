// What the grid's gestures and the appointment well mean for the practice
// database: moves and resizes written guarded by the row as read, status
// writes and the status menu, deletion through the media store, the editor
// sheet, the staff filter and the entry points the rest of the program uses.
// The grid only changes boxes; every write is made here, and the live
// queries bring the grid up to date afterwards.

#include "calendar/GridViewController.h"

#include "access/CorvanQueries.h"
#include "calendar/GridContentView.h"
#include "calendar/GridObject.h"
#include "contacts/ContactAlerts.h"
#include "media/KRMetablobManager.h"
#include "records/CorvanQuote.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/Window.h"
#include "uistrings/CorvanQueryAdditions.h"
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
        // A box drawn in empty space is completed by the new-appointment
        // sheet; until the program has it the grid returns to what is stored.
        updateGridView();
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
    if (!object || isTrashed(object->appointment()))
        return nullptr;
    const QList<QDString> *entries =
        CorvanStrings::sharedInstance().stringsForKey(CorvanStrings_AppointmentStatus);
    if (!entries || entries->isEmpty())
        return nullptr;
    auto *menu = new QMenu;
    const QString languageCode = LocalizedStrings::sharedInstance()->currentLanguageCode();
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
    return menu;
}

QString GridViewController::gridViewToolTipForGridObject(GridView *, GridObject *)
{
    return QString();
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
