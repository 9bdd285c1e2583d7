/*
 * Runs the panel in which a new appointment is entered, and stores it. The entry is held in
 * m_appointment; the edits change it, or the state beside it, and then call showAppointment(),
 * which redraws the controls and signals the change. The chosen patient lives in the contact pane
 * and the staff member in a live query, and both are copied into the record only in
 * saveToDatabase(). While m_showing is set the controls are being filled by the program, and their
 * signals must not be taken for the user's edits. resetPanel() begins a fresh entry, and
 * setAppointment() then replaces it with a prepared one.
 */
#include "scheduling/AppointmentInsertPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/NewPersonPanelController.h"
#include "contacts/PersonSearchHost.h"
#include "contacts/PersonSmallContactViewController.h"
#include "database/QDSession_ParamObjectValue.h"
#include "database/QDTransactionScope.h"
#include "scheduling/AppointmentFormRows.h"
#include "scheduling/AppointmentTemplateInsertPanelController.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/CalendarColors.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The PostgreSQL type of a four-byte integer, sent along with the patient's row ID that fills $1
// above the recall deletion.
constexpr quint32 EntryInt4Oid = 23;

// Every recall of the patient goes once the patient has an appointment.
const QString DeletePatientRecallsSQL =
    QStringLiteral("DELETE FROM appointment_recall WHERE patient_id = $1");

QString entryText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

// Judges the normalized text, so a text that normalizes to nothing counts as blank just like a
// missing one.
bool entryIsBlank(const std::optional<QString> &text)
{
    return !CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}

} // namespace

AppointmentInsertPanelController::AppointmentInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

AppointmentInsertPanelController::~AppointmentInsertPanelController() = default;

void AppointmentInsertPanelController::setUp()
{
    // Only the first set-up resets the panel, so a repeated call leaves an entry under way as it
    // is.
    if (!setUpOnce())
        return;
    resetPanel();
}

QWidget *AppointmentInsertPanelController::sheetParent() const
{
    return window();
}

// Builds the patient row, the sliding contact pane, the shared form rows and the sheet buttons, in
// the order they stand from top to bottom. The form gets the address of m_showing, so it works
// with the same flag as the handlers here.
void AppointmentInsertPanelController::loadWindow()
{
    Window *panel = window();
    QVBoxLayout *layout =
        AppointmentFormRows::formLayout(panel, QStringLiteral("AppointmentInsertPanelController"), 16);

    // The patient toggle and the new-patient button above the sliding pane.
    auto *patientRow = new QHBoxLayout;
    m_patientCheckBox = new QCheckBox(panel);
    m_patientCheckBox->setObjectName(QStringLiteral("patientToggle"));
    // toggled is also emitted when showAppointment() sets the box. Without the test, a redraw
    // would be taken for a click and start the slide.
    connect(m_patientCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setPatientButtonState(on);
    });
    patientRow->addWidget(m_patientCheckBox);
    patientRow->addStretch(1);
    m_newPatientButton = new QPushButton(panel);
    m_newPatientButton->setObjectName(QStringLiteral("newPatient"));
    connect(m_newPatientButton, &QPushButton::clicked, this,
            &AppointmentInsertPanelController::showNewPatientPanel);
    patientRow->addWidget(m_newPatientButton);
    layout->addLayout(patientRow);

    m_contactPane = AppointmentFormRows::addContactHeader(this, panel, layout, true, &m_headerViewSpace);
    connect(m_contactPane, &ContactInfoViewController::personPicked, this,
            [this](const CorvanPerson &person) { setCurrentPerson(person); });
    // Whether the appointment can be accepted depends on the pane's fetched person, so a change
    // there needs a redraw.
    connect(m_contactPane, &ContactInfoViewController::contactChanged, this, [this] { showAppointment(); });
    connect(m_contactPane, &ContactInfoViewController::bestHeightChanged, this,
            [this] { slideHeader(false); });
    m_headerAnimation = new QPropertyAnimation(m_headerViewSpace, "maximumHeight", this);
    m_headerAnimation->setDuration(150);
    // A closing pane stays visible until its height has shrunk, and is hidden only here. The state
    // is read when the slide ends, so the latest choice counts.
    connect(m_headerAnimation, &QPropertyAnimation::finished, this,
            [this] { m_headerViewSpace->setVisible(m_patientButtonState); });

    AppointmentFormRows::Options options;
    options.templates = true;
    options.statusAndColor = true;
    AppointmentFormRows::Handlers handlers = AppointmentFormRows::appointmentHandlers(this);
    handlers.notesChanged = [this](const QString &text) { setNotes(text); };
    handlers.templateEnabled = [this](const CorvanAppointmentTemplate &appointmentTemplate) {
        return templateIsEnabled(appointmentTemplate);
    };
    handlers.extendTemplateMenu = [this](QMenu *menu) {
        menu->addSeparator();
        connect(menu->addAction(entryText("saveAsNewTemplateTitle")), &QAction::triggered, this,
                &AppointmentInsertPanelController::saveAppointmentTemplate);
    };
    m_form.build(panel, layout, this, &m_showing, options, handlers);
    // A positive tag is the status itself, so tag 3 stores status 3; any other tag, such as that
    // of the empty item, clears the status.
    connect(m_form.statusButton, &KRPopUpButton::itemPicked, this, [this](qint64 tag) {
        if (!m_showing)
            setStatus(tag > 0 ? std::optional<qint32>(qint32(tag)) : std::nullopt);
    });

    addSheetButtons(layout, [this] { acceptWithSave(); });
    // As high as the contents ask for, and at least 480 wide.
    panel->resize(panel->sizeHint().expandedTo(QSize(480, 0)));
}

// --- Queries -------------------------------------------------------------------------------------------

void AppointmentInsertPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    m_form.followTemplates(queriesInstance());
    // Every live query is made again on the new connection.
    if (m_appointment) {
        const std::optional<CorvanStaff> staff = m_currentStaff;
        startScheduleQuery();
        m_currentStaff = staff;
        // Reads m_currentStaff for its row ID, so the staff member must be in place before this
        // call.
        startStaffQuery();
    }
    showAppointment();
}

// Also clears the quote, so a quote to be linked has to be handed in after the reset.
void AppointmentInsertPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Starts with today and five minutes but sets no start time, so the date label stays marked
    // until a time is picked.
    CorvanAppointment fresh;
    fresh.date = QDate::currentDate();
    fresh.duration = 5;
    m_appointment = fresh;
    m_quote.reset();
    m_currentStaff.reset();
    m_patientButtonState = false;
    m_colorButtonState = false;
    if (m_contactPane)
        m_contactPane->setCurrentContact(nullptr);
    // Drops the previous entry's queries, so that fetchedStaff() and scheduleDateInfo() cannot
    // answer with its data; refreshInterface() below starts new ones.
    m_staffQuery = QDTypedQuery<CorvanStaffResult>();
    m_scheduleDateInfoQuery = QDTypedQuery<CorvanScheduleDateInfoResult>();
    // The button is null until the window is built. Refilling it must not look like a pick by the
    // user, hence the flag around it.
    if (m_form.statusButton) {
        m_showing = true;
        m_form.statusButton->loadAppointmentStatusTypeItems();
        m_form.statusButton->selectItemWithTag(KRPopUpButton::NullItemTag);
        // Must be cleared before refreshInterface(), because showAppointment() returns at once
        // while the flag is set.
        m_showing = false;
    }
    refreshInterface();
    slideHeader(false);
}

// Replaces the running query with one for the present staff member, or for no row ID when none is
// chosen. The redraw on arrival is what lets the accept button follow, since canAccept() needs the
// fetched record.
void AppointmentInsertPanelController::startStaffQuery()
{
    m_staffQuery = AppointmentFormRows::staffQuery(queriesInstance(),
                                                   m_currentStaff ? m_currentStaff->rowID : std::nullopt,
                                                   this, [this] { showAppointment(); });
}

// Has to run whenever the date may have changed, because the query is bound to the date it was
// started with.
void AppointmentInsertPanelController::startScheduleQuery()
{
    // A date first booked here gets its schedule; the query then brings it
    // and the duration is bounded by its close.
    m_scheduleDateInfoQuery = AppointmentFormRows::scheduleQuery(
        queriesInstance(), m_appointment ? m_appointment->date : std::nullopt, this,
        [this] { showAppointment(); });
}

// --- The appointment handed in --------------------------------------------------------------------------

void AppointmentInsertPanelController::setAppointment(const std::optional<CorvanAppointment> &appointment)
{
    // The window must be built by now: the person is kept in the contact pane, and without it
    // setCurrentPerson() would have nowhere to put one.
    window();
    m_appointment = appointment;
    std::optional<CorvanPerson> person;
    // If the patient cannot be read, person stays empty while the toggle below is still turned on.
    // needsToSelectPatient() then holds back the saving until a patient is picked.
    if (appointment && appointment->patientID)
        if (CorvanQueries *queries = queriesInstance())
            person = CorvanQueryAdditions(*queries).personRowWithRowID(appointment->patientID);
    // Cleared first, because setCurrentPerson() fills in the patient's doctor only where no staff
    // member is set, and the previous entry's must not linger.
    m_currentStaff.reset();
    setCurrentPerson(person);
    m_patientButtonState = appointment && appointment->patientID.has_value();
    // The appointment's own staff member goes before the patient's doctor: with staff 7 and doctor
    // 4 the choice is 7, and without a staff member it is 4. With neither, the staff member is
    // cleared.
    std::optional<qint64> staffID;
    if (appointment && appointment->staffID)
        staffID = *appointment->staffID;
    else if (person && person->doctorID)
        staffID = *person->doctorID;
    std::optional<CorvanStaff> staff = Globals::sharedInstance().staffWithRowID(staffID);
    if (!staff && staffID) {
        // The program's staff list has not arrived yet: the row ID alone;
        // the staff query brings the rest.
        staff = CorvanStaff();
        staff->rowID = qint32(*staffID);
    }
    setCurrentStaff(staff);
    startScheduleQuery();
    slideHeader(false);
    showAppointment();
}

// The record the pane has fetched, not the one handed to it; null before the window is built and
// while the pane has none.
const CorvanPerson *AppointmentInsertPanelController::currentPerson() const
{
    return m_contactPane ? m_contactPane->fetchedPerson() : nullptr;
}

// Leaves the patient toggle alone. The person is stored with the appointment only while the toggle
// is on.
void AppointmentInsertPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_contactPane) {
        // A synchronous fetch lets currentPerson() answer already in the redraw at the end of this
        // method.
        m_contactPane->setFetchContactSynchronously(true);
        m_contactPane->setCurrentContact(person ? &*person : nullptr);
    }
    // Picking a patient never replaces a staff member already chosen. The doctor is known by row
    // ID only, and the staff query brings the rest.
    if (person && person->doctorID && !(m_currentStaff && m_currentStaff->rowID)) {
        CorvanStaff doctor;
        doctor.rowID = person->doctorID;
        setCurrentStaff(doctor);
    }
    showAppointment();
}

// Does not touch the staff ID in m_appointment; that is written on saving, from the fetched
// record. Until the new query has delivered, the appointment cannot be accepted.
void AppointmentInsertPanelController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    startStaffQuery();
    showAppointment();
}

// The record as the query last brought it, unlike m_currentStaff, which may hold no more than a
// row ID.
std::optional<CorvanStaff> AppointmentInsertPanelController::fetchedStaff() const
{
    return AppointmentFormRows::lastStaff(m_staffQuery);
}

std::optional<CorvanScheduleDateInfo> AppointmentInsertPanelController::scheduleDateInfo() const
{
    return AppointmentFormRows::lastSchedule(m_scheduleDateInfoQuery);
}

// --- Derived values -------------------------------------------------------------------------------------

int AppointmentInsertPanelController::maxDuration() const
{
    // Depends on both the day's schedule and the start time, so it changes when either does; the
    // duration field and the choice of templates follow it at the next redraw.
    return AppointmentFormRows::maxDuration(scheduleDateInfo(),
                                            m_appointment ? m_appointment->startTime : std::nullopt);
}

// True only while the toggle is on and the pane has no person with a row ID. With the toggle off,
// an appointment without a patient is allowed.
bool AppointmentInsertPanelController::needsToSelectPatient() const
{
    const CorvanPerson *person = currentPerson();
    return m_patientButtonState && !(person && person->rowID);
}

std::optional<QString> AppointmentInsertPanelController::staffButtonTitle() const
{
    return AppointmentFormRows::staffTitle(m_appointment.has_value(), fetchedStaff());
}

// Uses the chosen staff member while the query has not delivered yet. Transparent means no colour,
// and showAppointment() then draws no border.
QColor AppointmentInsertPanelController::staffColor() const
{
    std::optional<QColor> color;
    if (const std::optional<CorvanStaff> staff = fetchedStaff())
        color = ColorForStaff(&*staff);
    else if (m_currentStaff)
        color = ColorForStaff(&*m_currentStaff);
    return color.value_or(QColor(Qt::transparent));
}

// An empty timestamp gives way to the prompt to select a date, so the date button has a text to
// click on.
QString AppointmentInsertPanelController::timestampString() const
{
    const QString timestamp =
        m_appointment ? KRDataToString::timestampStringForAppointment(*m_appointment, currentLanguageCode())
                      : QString();
    return timestamp.isEmpty() ? entryText("selectDateTitle") : timestamp;
}

QString AppointmentInsertPanelController::durationString() const
{
    return AppointmentFormRows::durationString(m_appointment ? m_appointment->duration : std::nullopt,
                                               currentLanguageCode());
}

QColor AppointmentInsertPanelController::appointmentColor() const
{
    const std::optional<QColor> color = m_appointment ? ColorForAppointment(&*m_appointment) : std::nullopt;
    return color.value_or(QColor(Qt::transparent));
}

// Asks for the fetched staff member, not just a chosen one, because saveToDatabase() takes the
// staff ID from it.
bool AppointmentInsertPanelController::canAccept() const
{
    return m_appointment && !needsToSelectPatient() && fetchedStaff()
           && AppointmentFormRows::isComplete(*m_appointment);
}

// --- Edits ------------------------------------------------------------------------------------------------

void AppointmentInsertPanelController::setPatientButtonState(bool on)
{
    // Turning the toggle off keeps the person in the pane, so turning it on again brings the same
    // patient back. The patient ID is settled on saving.
    m_patientButtonState = on;
    slideHeader(true);
    showAppointment();
}

// Turning the colour off leaves it in the record until the saving drops it, so it returns if the
// button is turned on again before that.
void AppointmentInsertPanelController::setColorButtonState(bool on)
{
    m_colorButtonState = on;
    showAppointment();
}

void AppointmentInsertPanelController::setAppointmentColor(const QColor &color)
{
    if (!m_appointment)
        return;
    // A fully transparent colour means no colour and clears the stored one.
    SetColorForAppointment(color.alpha() == 0 ? std::nullopt : std::optional<QColor>(color), &*m_appointment);
    showAppointment();
}

void AppointmentInsertPanelController::setReason(const QString &reason)
{
    if (!m_appointment)
        return;
    // Only an empty text becomes null; unlike the notes, the reason is not normalized here.
    m_appointment->reason = reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
    showAppointment();
}

void AppointmentInsertPanelController::setNotes(const QString &text)
{
    if (!m_appointment)
        return;
    m_appointment->notes = CorvanStringAdditions::corvanNomalizedStringFromString(text);
    showAppointment();
}

void AppointmentInsertPanelController::setDuration(std::optional<qint32> minutes)
{
    if (!m_appointment)
        return;
    // Stored without a check against maxDuration(), whose value is given to the field in
    // showAppointment(). Null is accepted and marks the date label.
    m_appointment->duration = minutes;
    showAppointment();
}

void AppointmentInsertPanelController::setStatus(std::optional<qint32> status)
{
    if (!m_appointment)
        return;
    m_appointment->status = status;
    showAppointment();
}

// Gives the minutes after midnight for a picked time, moved forward if the clocks skip that time
// on the day. Where 2:00 jumps to 3:00, a pick of 2:30 gives 210, which is 3:30, and not 150.
qint32 AppointmentInsertPanelController::startTimeForWallClock(const QDate &day, const QTime &wallClock,
                                                               const QTimeZone &zone)
{
    const qint32 asWritten = wallClock.hour() * 60 + wallClock.minute();
    if (!day.isValid() || !wallClock.isValid() || !zone.isValid())
        return asWritten;
    // Seconds are dropped, as the result counts whole minutes and the comparison below must not
    // fail because of them.
    const QTime minute(wallClock.hour(), wallClock.minute());
    const QDateTime local(day, minute, zone);
    // An ordinary time comes back unchanged from the zone, and so does one that occurs twice when
    // the clocks go back.
    if (local.isValid() && local.date() == day && local.time() == minute)
        return asWritten;
    // A time the clocks skip, read with the offset in force before the
    // change: it lands where the clocks moved it.
    const QDateTime naive(day, QTime(wallClock.hour(), wallClock.minute()), QTimeZone::utc());
    // The offset is taken one day earlier, ahead of the change. With +1 hour before and +2 after,
    // 2:30 becomes 1:30 UTC, which the zone shows as 3:30.
    const int offsetBefore = zone.offsetFromUtc(naive.addDays(-1));
    const QDateTime moment = naive.addSecs(-offsetBefore).toTimeZone(zone);
    // A skipped time that would land on another day is kept as written, since the caller stores
    // the picked day beside it.
    if (moment.date() != day)
        return asWritten;
    return moment.time().hour() * 60 + moment.time().minute();
}

void AppointmentInsertPanelController::setDateAndStartTime(const QDate &day, const QTime &wallClock)
{
    if (!m_appointment || !day.isValid())
        return;
    // Compared before the date is overwritten. A first date also counts as another day; a new time
    // on the same day needs no new schedule.
    const bool otherDay = m_appointment->date != day;
    m_appointment->date = day;
    m_appointment->startTime = startTimeForWallClock(day, wallClock);
    if (otherDay)
        startScheduleQuery();
    showAppointment();
}

// --- Templates --------------------------------------------------------------------------------------------

QList<QAction *> AppointmentInsertPanelController::templateActions() const
{
    return m_form.templateActions();
}

// Measured against the present longest duration, so whether a template is enabled can change with
// the date and the start time; each redraw ends by enabling them anew.
bool AppointmentInsertPanelController::templateIsEnabled(
    const CorvanAppointmentTemplate &appointmentTemplate) const
{
    return AppointmentFormRows::templateFits(appointmentTemplate, maxDuration());
}

void AppointmentInsertPanelController::chooseAppointmentTemplate(
    const CorvanAppointmentTemplate &appointmentTemplate)
{
    if (!m_appointment)
        return;
    // The answer of applyTemplate() becomes the state of the colour button; left off, the saving
    // would drop a colour the template brought.
    m_colorButtonState = AppointmentFormRows::applyTemplate(*m_appointment, appointmentTemplate);
    showAppointment();
}

void AppointmentInsertPanelController::saveAppointmentTemplate()
{
    if (!m_appointment)
        return;
    // The sheet is shared between uses, so it is reset before anything is put in, or it would open
    // with the last entry.
    auto *sheet = KRWindowController::sharedInstance<AppointmentTemplateInsertPanelController>();
    sheet->window();
    sheet->resetPanel();
    // Starting from the sheet's own fresh record keeps its other values; only the reason, the
    // duration and the colour come from the appointment.
    CorvanAppointmentTemplate record = sheet->appointmentTemplate();
    record.reason = m_appointment->reason;
    record.duration = m_appointment->duration;
    SetColorForAppointmentTemplate(ColorForAppointment(&*m_appointment), &record);
    sheet->setAppointmentTemplate(record);
    sheet->runSheetForWindow(sheetParent(), [](int) {});
}

// --- Pickers and the new patient
// ----------------------------------------------------------------------------

DatePopoverController *AppointmentInsertPanelController::datePopoverController() const
{
    return m_datePopover;
}

void AppointmentInsertPanelController::showDatePickerPopover(QWidget *sender)
{
    if (!sender || !m_appointment)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, true);
    QDateTime preset(m_appointment->date.value_or(QDate::currentDate()), QTime(0, 0));
    // A start of 870 gives 14:30. The remainder by 24 turns 1440 into 0:00, where an hour of 24
    // would make an invalid time. Without a start the picker opens at midnight.
    if (m_appointment->date && m_appointment->startTime)
        preset = QDateTime(*m_appointment->date,
                           QTime(*m_appointment->startTime / 60 % 24, *m_appointment->startTime % 60));
    m_datePopover->setDateValue(preset);
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        // Any code but 1 leaves the date and time as they were.
        if (code != 1 || !m_datePopover)
            return;
        const QDateTime chosen = m_datePopover->selectedDate();
        if (chosen.isValid())
            setDateAndStartTime(chosen.date(), chosen.time());
    });
}

void AppointmentInsertPanelController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    std::optional<qint64> selected;
    if (m_appointment && m_appointment->staffID)
        selected = *m_appointment->staffID;
    else if (m_currentStaff && m_currentStaff->rowID)
        selected = *m_currentStaff->rowID;
    // Ending the picker without a choice keeps the present staff member.
    StaffPicking::pickActive(sender, selected, [this](const std::optional<CorvanStaff> &staff) {
        if (staff)
            setCurrentStaff(staff);
    });
}

void AppointmentInsertPanelController::showNewPatientPanel()
{
    // Whatever the new chart's card ends with, the new person becomes the
    // appointment's patient.
    NewPersonPanelController::runNewPersonSheets(
        this, [this] { return sheetParent(); },
        [this](const CorvanPerson &person) { setCurrentPerson(person); });
}

// --- Saving -----------------------------------------------------------------------------------------------

bool AppointmentInsertPanelController::saveToDatabase()
{
    // Settles the patient, staff member and colour in the record, validates it, then inserts it,
    // links the quote and clears the recalls in one transaction. It returns true only after the
    // commit. A failure in the database steps shows an alert, except for the recalls, which are
    // only logged.
    if (!m_appointment)
        return false;
    CorvanAppointment &appointment = *m_appointment;
    if (m_patientButtonState) {
        const CorvanPerson *person = currentPerson();
        if (!person || !person->rowID)
            return false;
        appointment.patientID = person->rowID;
    } else {
        // Also removes a patient ID that came in with setAppointment(), if the toggle has been
        // turned off since.
        appointment.patientID.reset();
    }
    const std::optional<CorvanStaff> staff = fetchedStaff();
    appointment.staffID = staff ? staff->rowID : std::nullopt;
    if (!m_colorButtonState)
        SetColorForAppointment(std::nullopt, &appointment);
    // Shows the record as it is about to be stored; these changes stay in the panel even if the
    // saving fails.
    showAppointment();
    if (!RecordValidation::validate(appointment))
        return false;

    CorvanQueries *queries = queriesInstance();
    // Rolls back before the alert opens, so that no transaction stays open while the alert waits
    // for an answer. A null scope means there is nothing to roll back.
    const auto fail = [this](QDTransactionScope *scope) {
        if (scope && scope->isActive())
            scope->rollback();
        AlertPresenter::shared().runModal({entryText("executionErrorTitle"),
                                           entryText("commandCouldNotBeCompleted"),
                                           {},
                                           AlertPresenter::Style::Warning});
        return false;
    };
    if (!queries)
        return fail(nullptr);
    // Begins the transaction when none is in progress, else a savepoint in
    // the caller's: a failure here never ends someone else's transaction.
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return fail(nullptr);
    QDError error;
    const std::optional<CorvanAppointment> inserted = queries->insertRowForAppointment(appointment, &error);
    if (!inserted || !inserted->rowID) {
        qWarning().noquote() << "Could not insert the appointment:" << error.description();
        return fail(&scope);
    }
    // The link needs the row ID that the insertion returned, so it comes second. If it fails, the
    // appointment is undone with it, and the two are stored together or not at all.
    if (m_quote && m_quote->rowID) {
        CorvanQuote linked = *m_quote;
        linked.appointmentID = inserted->rowID;
        if (!queries->updateExistingQuote(*m_quote, linked, &error)) {
            qWarning().noquote() << "Could not link the quote to the appointment:" << error.description();
            return fail(&scope);
        }
    }
    if (inserted->patientID) {
        // The recalls go under their own savepoint: a refusal undoes only
        // them, and the appointment is stored all the same.
        QDTransactionScope recalls(*queries);
        // Each step runs only if the one before it succeeded, and the commit comes last.
        const bool deleted =
            recalls.isActive()
            && queries->executeCommandSQL(DeletePatientRecallsSQL,
                                          {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(
                                              *inserted->patientID, EntryInt4Oid)})
            && recalls.commit();
        if (!deleted) {
            // After a failed statement PostgreSQL refuses everything more until a rollback; going
            // back to the savepoint is what allows the outer commit below.
            if (recalls.isActive())
                recalls.rollback();
            qWarning().noquote() << QStringLiteral("Could not delete inserted person %1 from recall list")
                                        .arg(*inserted->patientID);
        }
    }
    if (!scope.commit(&error)) {
        qWarning().noquote() << "The new appointment was not committed:" << error.description();
        return fail(nullptr);
    }
    return true;
}

// Checks again at the moment of the click. When the saving fails the panel stays open with the
// entry in it, and only a stored appointment closes it with code 1.
void AppointmentInsertPanelController::acceptWithSave()
{
    if (canAccept() && saveToDatabase())
        closeWithCode(1);
}

// --- The view
// -----------------------------------------------------------------------------------------------

void AppointmentInsertPanelController::slideHeader(bool animated)
{
    // Both are null until the window is built, and resetPanel() may come earlier.
    if (!m_headerViewSpace || !m_contactPane)
        return;
    // The open height is at least 60: a hint of 45 gives 60, one of 120 stays 120.
    const int height = std::max(m_contactPane->view()->sizeHint().height(), 60);
    const int target = m_patientButtonState ? height : 0;
    // A slide still running would go on changing the height that is set below.
    m_headerAnimation->stop();
    // A hidden pane must be shown before it grows. For closing, the hiding is left to the end of
    // the slide.
    if (m_patientButtonState)
        m_headerViewSpace->setVisible(true);
    // While the window is not visible the final state is set at once, so the panel opens with the
    // pane already in place.
    if (!animated || !window()->isVisible()) {
        m_headerViewSpace->setMaximumHeight(target);
        m_headerViewSpace->setVisible(m_patientButtonState);
        return;
    }
    // Starting from the present height lets a slide that is reversed halfway carry on without a
    // jump.
    m_headerAnimation->setStartValue(m_headerViewSpace->height());
    m_headerAnimation->setEndValue(target);
    m_headerAnimation->start();
}

// Redraws every control from the present state, and is the common end of the edits. It does
// nothing before the form is built or when called from within itself, as can happen when filling a
// control sets off a signal.
void AppointmentInsertPanelController::showAppointment()
{
    if (!m_form.staffButton || m_showing)
        return;
    m_showing = true;
    const bool has = m_appointment.has_value();
    // Without an appointment an empty record stands in, so the controls are cleared and do not
    // keep old values.
    const CorvanAppointment appointment = m_appointment.value_or(CorvanAppointment());

    m_patientCheckBox->setChecked(m_patientButtonState);
    m_newPatientButton->setEnabled(canCreateNewPatient());
    // A fresh palette is set on each redraw, so the missing-data colour goes away once a patient
    // is there.
    QPalette patientPalette;
    if (needsToSelectPatient())
        patientPalette.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor());
    m_patientCheckBox->setPalette(patientPalette);

    m_form.showStaffTitle(staffButtonTitle());
    const QColor staff = staffColor();
    m_form.staffButton->setStyleSheet(
        staff.alpha() > 0 ? QStringLiteral("QPushButton { border-left: 6px solid %1; }").arg(staff.name())
                          : QString());
    m_form.dateButton->setText(has ? timestampString() : QString());
    // The bound goes in together with the value, since a new date, start or schedule can change
    // it.
    m_form.showDuration(appointment.duration, maxDuration(), has ? durationString() : QString());
    m_form.showReason(appointment.reason);
    AppointmentFormRows::markMissing(m_form.reasonLabel, has && entryIsBlank(appointment.reason));
    // One label stands for the date, the start and the duration, and is marked if any of the three
    // is missing.
    AppointmentFormRows::markMissing(m_form.dateLabel,
                                     !appointment.date || !appointment.startTime || !appointment.duration);
    m_form.statusButton->selectItemWithTag(appointment.status ? qint64(*appointment.status)
                                                              : KRPopUpButton::NullItemTag);
    m_form.showColor(m_colorButtonState, has, ColorForAppointment(&appointment));
    m_form.showNotes(appointment.notes);
    // Cleared before the templates and the signals, so that a listener that edits the appointment
    // gets a redraw of its own.
    m_showing = false;
    m_form.enableTemplates();
    emit appointmentChanged();
    // Sent on every redraw, whether or not the answer has changed; listeners have to ask
    // canAccept() for it.
    emit canAcceptChanged();
}

void AppointmentInsertPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the code first, because the timestamp and duration texts drawn at the
    // end are made with currentLanguageCode().
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
    m_form.reloadTemplates();
    showAppointment();
}

// Sets only the fixed texts, and nothing before the form is built. Texts that depend on the entry
// come from showAppointment(), which therefore has to follow a change of language.
void AppointmentInsertPanelController::retranslate()
{
    if (!m_form.staffButton)
        return;
    window()->setWindowTitle(entryText("newAppointmentLabel"));
    m_patientCheckBox->setText(entryText("patientLabel"));
    m_newPatientButton->setText(entryText("newPatientTitle"));
    m_form.retranslate("dateLabel");
}
