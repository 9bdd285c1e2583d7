#include "scheduling/AppointmentInsertPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/NewPersonPanelController.h"
#include "contacts/PersonSearchHost.h"
#include "database/QDSession_ParamObjectValue.h"
#include "database/QDTransactionScope.h"
#include "scheduling/AppointmentTemplateEditors.h"
#include "scheduling/DateSchedules.h"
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

constexpr quint32 EntryInt4Oid = 23;

// Every recall of the patient goes once the patient has an appointment.
const QString DeletePatientRecallsSQL =
    QStringLiteral("DELETE FROM appointment_recall WHERE patient_id = $1");

QString entryText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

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
    if (!setUpOnce())
        return;
    resetPanel();
}

QWidget *AppointmentInsertPanelController::sheetParent() const
{
    return window();
}

void AppointmentInsertPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("AppointmentInsertPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);

    // The patient toggle and the new-patient button above the sliding pane.
    auto *patientRow = new QHBoxLayout;
    m_patientCheckBox = new QCheckBox(panel);
    m_patientCheckBox->setObjectName(QStringLiteral("patientToggle"));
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

    m_headerViewSpace = new QWidget(panel);
    m_headerViewSpace->setObjectName(QStringLiteral("headerViewSpace"));
    auto *headerLayout = new QVBoxLayout(m_headerViewSpace);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_contactPane = create<PersonSmallContactViewController>(this);
    m_contactPane->setShowPersonPickerButton(true);
    headerLayout->addWidget(m_contactPane->view());
    connect(m_contactPane, &ContactInfoViewController::personPicked, this,
            [this](const CorvanPerson &person) { setCurrentPerson(person); });
    connect(m_contactPane, &ContactInfoViewController::contactChanged, this, [this] { showAppointment(); });
    connect(m_contactPane, &ContactInfoViewController::bestHeightChanged, this,
            [this] { slideHeader(false); });
    m_headerAnimation = new QPropertyAnimation(m_headerViewSpace, "maximumHeight", this);
    m_headerAnimation->setDuration(150);
    connect(m_headerAnimation, &QPropertyAnimation::finished, this,
            [this] { m_headerViewSpace->setVisible(m_patientButtonState); });
    layout->addWidget(m_headerViewSpace);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    int row = 0;
    const auto label = [panel](QLabel *&slot) {
        slot = new QLabel(panel);
        slot->setTextFormat(Qt::PlainText);
        slot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return slot;
    };

    grid->addWidget(label(m_staffLabel), row, 0);
    m_staffButton = new QPushButton(panel);
    m_staffButton->setObjectName(QStringLiteral("staff"));
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    grid->addWidget(m_staffButton, row++, 1, 1, 2);

    grid->addWidget(label(m_dateLabel), row, 0);
    m_dateButton = new QPushButton(panel);
    m_dateButton->setObjectName(QStringLiteral("date"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePickerPopover(m_dateButton); });
    grid->addWidget(m_dateButton, row++, 1, 1, 2);

    grid->addWidget(label(m_durationLabel), row, 0);
    m_durationField = new QSpinBox(panel);
    m_durationField->setObjectName(QStringLiteral("duration"));
    m_durationField->setSingleStep(5);
    connect(m_durationField, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_showing)
            setDuration(value);
    });
    grid->addWidget(m_durationField, row, 1);
    m_durationText = new QLabel(panel);
    m_durationText->setTextFormat(Qt::PlainText);
    grid->addWidget(m_durationText, row++, 2);

    grid->addWidget(label(m_reasonLabel), row, 0);
    auto *reasonRow = new QHBoxLayout;
    m_reasonField = new QLineEdit(panel);
    m_reasonField->setObjectName(QStringLiteral("reason"));
    connect(m_reasonField, &QLineEdit::textEdited, this, &AppointmentInsertPanelController::setReason);
    reasonRow->addWidget(m_reasonField, 1);
    m_templateButton = new QPushButton(panel);
    m_templateButton->setObjectName(QStringLiteral("templates"));
    m_templateMenu = new QMenu(m_templateButton);
    connect(m_templateMenu, &QMenu::aboutToShow, this,
            &AppointmentInsertPanelController::validateTemplateItems);
    m_templateButton->setMenu(m_templateMenu);
    reasonRow->addWidget(m_templateButton);
    grid->addLayout(reasonRow, row++, 1, 1, 2);

    grid->addWidget(label(m_statusLabel), row, 0);
    m_statusButton = create<KRPopUpButton>(panel);
    m_statusButton->setObjectName(QStringLiteral("status"));
    m_statusButton->loadAppointmentStatusTypeItems();
    connect(m_statusButton, &KRPopUpButton::itemPicked, this, [this](qint64 tag) {
        if (!m_showing)
            setStatus(tag > 0 ? std::optional<qint32>(qint32(tag)) : std::nullopt);
    });
    grid->addWidget(m_statusButton, row, 1);
    auto *colorRow = new QHBoxLayout;
    m_colorCheckBox = new QCheckBox(panel);
    m_colorCheckBox->setObjectName(QStringLiteral("colorToggle"));
    connect(m_colorCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setColorButtonState(on);
    });
    colorRow->addWidget(m_colorCheckBox);
    m_colorButton = new QToolButton(panel);
    m_colorButton->setObjectName(QStringLiteral("color"));
    m_colorButton->setFixedSize(32, 22);
    connect(m_colorButton, &QToolButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(appointmentColor(), window());
        if (chosen.isValid())
            setAppointmentColor(chosen);
    });
    colorRow->addWidget(m_colorButton);
    colorRow->addStretch(1);
    grid->addLayout(colorRow, row++, 2);

    grid->addWidget(label(m_notesLabel), row, 0, Qt::AlignRight | Qt::AlignTop);
    m_notesField = new QPlainTextEdit(panel);
    m_notesField->setObjectName(QStringLiteral("notes"));
    m_notesField->setTabChangesFocus(true);
    m_notesField->setFixedHeight(80);
    connect(m_notesField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            setNotes(m_notesField->toPlainText());
    });
    grid->addWidget(m_notesField, row++, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    addSheetButtons(layout, [this] { acceptWithSave(); });
    panel->resize(panel->sizeHint().expandedTo(QSize(480, 0)));
}

// --- Queries -------------------------------------------------------------------------------------------

void AppointmentInsertPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    m_appointmentTemplateQuery = queries ? queries->typedAllAppointmentTemplateRows()
                                         : QDTypedQuery<CorvanAppointmentTemplateResult>();
    m_appointmentTemplateQuery.onUpdate(
        this, [this](const auto &, const QDError &) { loadAppointmentTemplatePopUp(); });
    m_appointmentTemplateQuery.start();
    loadAppointmentTemplatePopUp();
    // Every live query is made again on the new connection.
    if (m_appointment) {
        const std::optional<CorvanStaff> staff = m_currentStaff;
        startScheduleQuery();
        m_currentStaff = staff;
        startStaffQuery();
    }
    showAppointment();
}

void AppointmentInsertPanelController::resetPanel()
{
    KRWindowController::resetPanel();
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
    m_staffQuery = QDTypedQuery<CorvanStaffResult>();
    m_scheduleDateInfoQuery = QDTypedQuery<CorvanScheduleDateInfoResult>();
    if (m_statusButton) {
        m_showing = true;
        m_statusButton->loadAppointmentStatusTypeItems();
        m_statusButton->selectItemWithTag(KRPopUpButton::NullItemTag);
        m_showing = false;
    }
    refreshInterface();
    slideHeader(false);
}

void AppointmentInsertPanelController::startStaffQuery()
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<qint32> rowID = m_currentStaff ? m_currentStaff->rowID : std::nullopt;
    m_staffQuery =
        queries && rowID ? queries->typedStaffWithRowID(rowID, false) : QDTypedQuery<CorvanStaffResult>();
    m_staffQuery.onUpdate(this, [this](const auto &, const QDError &) { showAppointment(); });
    m_staffQuery.start();
}

void AppointmentInsertPanelController::startScheduleQuery()
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<QDate> date = m_appointment ? m_appointment->date : std::nullopt;
    m_scheduleDateInfoQuery = queries && date ? queries->typedScheduleDateInfoWithDate(date)
                                              : QDTypedQuery<CorvanScheduleDateInfoResult>();
    m_scheduleDateInfoQuery.onUpdate(this, [this, date](const auto &rows, const QDError &error) {
        // A date first booked here gets its schedule; the query then brings
        // it and the duration is bounded by its close.
        if (error.isNull() && rows.isEmpty() && queriesInstance())
            DateSchedules::createScheduleDateInfoForDate(*queriesInstance(), date);
        showAppointment();
    });
    m_scheduleDateInfoQuery.start();
}

// --- The appointment handed in --------------------------------------------------------------------------

void AppointmentInsertPanelController::setAppointment(const std::optional<CorvanAppointment> &appointment)
{
    window();
    m_appointment = appointment;
    std::optional<CorvanPerson> person;
    if (appointment && appointment->patientID)
        if (CorvanQueries *queries = queriesInstance())
            person = CorvanQueryAdditions(*queries).personRowWithRowID(appointment->patientID);
    m_currentStaff.reset();
    setCurrentPerson(person);
    m_patientButtonState = appointment && appointment->patientID.has_value();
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

const CorvanPerson *AppointmentInsertPanelController::currentPerson() const
{
    return m_contactPane ? m_contactPane->fetchedPerson() : nullptr;
}

void AppointmentInsertPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_contactPane) {
        m_contactPane->setFetchContactSynchronously(true);
        m_contactPane->setCurrentContact(person ? &*person : nullptr);
    }
    if (person && person->doctorID && !(m_currentStaff && m_currentStaff->rowID)) {
        CorvanStaff doctor;
        doctor.rowID = person->doctorID;
        setCurrentStaff(doctor);
    }
    showAppointment();
}

void AppointmentInsertPanelController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    startStaffQuery();
    showAppointment();
}

std::optional<CorvanStaff> AppointmentInsertPanelController::fetchedStaff() const
{
    const auto rows = m_staffQuery.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->staff();
}

std::optional<CorvanScheduleDateInfo> AppointmentInsertPanelController::scheduleDateInfo() const
{
    const auto rows = m_scheduleDateInfoQuery.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->scheduleDateInfo();
}

// --- Derived values -------------------------------------------------------------------------------------

int AppointmentInsertPanelController::maxDuration() const
{
    const std::optional<CorvanScheduleDateInfo> schedule = scheduleDateInfo();
    if (schedule && schedule->closeTime && m_appointment && m_appointment->startTime)
        return *schedule->closeTime - *m_appointment->startTime;
    return 1440;
}

bool AppointmentInsertPanelController::needsToSelectPatient() const
{
    const CorvanPerson *person = currentPerson();
    return m_patientButtonState && !(person && person->rowID);
}

std::optional<QString> AppointmentInsertPanelController::staffButtonTitle() const
{
    if (!m_appointment)
        return std::nullopt;
    const std::optional<CorvanStaff> staff = fetchedStaff();
    if (!staff)
        return entryText("selectStaffTitle");
    if (entryIsBlank(staff->label))
        return entryText("nameNotSet");
    return *staff->label;
}

QColor AppointmentInsertPanelController::staffColor() const
{
    std::optional<QColor> color;
    if (const std::optional<CorvanStaff> staff = fetchedStaff())
        color = ColorForStaff(&*staff);
    else if (m_currentStaff)
        color = ColorForStaff(&*m_currentStaff);
    return color.value_or(QColor(Qt::transparent));
}

QString AppointmentInsertPanelController::timestampString() const
{
    const QString timestamp =
        m_appointment ? KRDataToString::timestampStringForAppointment(*m_appointment, currentLanguageCode())
                      : QString();
    return timestamp.isEmpty() ? entryText("selectDateTitle") : timestamp;
}

QString AppointmentInsertPanelController::durationString() const
{
    const std::optional<qint32> duration = m_appointment ? m_appointment->duration : std::nullopt;
    if (!duration)
        return entryText("durationNotSet");
    return KRDataToString::stringFromDurationInMinutes(qint64(*duration), false, currentLanguageCode())
        .value_or(QString());
}

QColor AppointmentInsertPanelController::appointmentColor() const
{
    const std::optional<QColor> color = m_appointment ? ColorForAppointment(&*m_appointment) : std::nullopt;
    return color.value_or(QColor(Qt::transparent));
}

bool AppointmentInsertPanelController::canAccept() const
{
    if (!m_appointment || needsToSelectPatient() || !fetchedStaff())
        return false;
    const CorvanAppointment &appointment = *m_appointment;
    return appointment.date && appointment.startTime && appointment.duration && *appointment.duration > 4
           && !entryIsBlank(appointment.reason);
}

// --- Edits ------------------------------------------------------------------------------------------------

void AppointmentInsertPanelController::setPatientButtonState(bool on)
{
    m_patientButtonState = on;
    slideHeader(true);
    showAppointment();
}

void AppointmentInsertPanelController::setColorButtonState(bool on)
{
    m_colorButtonState = on;
    showAppointment();
}

void AppointmentInsertPanelController::setAppointmentColor(const QColor &color)
{
    if (!m_appointment)
        return;
    SetColorForAppointment(color.alpha() == 0 ? std::nullopt : std::optional<QColor>(color), &*m_appointment);
    showAppointment();
}

void AppointmentInsertPanelController::setReason(const QString &reason)
{
    if (!m_appointment)
        return;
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

qint32 AppointmentInsertPanelController::startTimeForWallClock(const QDate &day, const QTime &wallClock,
                                                               const QTimeZone &zone)
{
    const qint32 asWritten = wallClock.hour() * 60 + wallClock.minute();
    if (!day.isValid() || !wallClock.isValid() || !zone.isValid())
        return asWritten;
    const QTime minute(wallClock.hour(), wallClock.minute());
    const QDateTime local(day, minute, zone);
    if (local.isValid() && local.date() == day && local.time() == minute)
        return asWritten;
    // A time the clocks skip, read with the offset in force before the
    // change: it lands where the clocks moved it.
    const QDateTime naive(day, QTime(wallClock.hour(), wallClock.minute()), QTimeZone::utc());
    const int offsetBefore = zone.offsetFromUtc(naive.addDays(-1));
    const QDateTime moment = naive.addSecs(-offsetBefore).toTimeZone(zone);
    if (moment.date() != day)
        return asWritten;
    return moment.time().hour() * 60 + moment.time().minute();
}

void AppointmentInsertPanelController::setDateAndStartTime(const QDate &day, const QTime &wallClock)
{
    if (!m_appointment || !day.isValid())
        return;
    const bool otherDay = m_appointment->date != day;
    m_appointment->date = day;
    m_appointment->startTime = startTimeForWallClock(day, wallClock);
    if (otherDay)
        startScheduleQuery();
    showAppointment();
}

// --- Templates --------------------------------------------------------------------------------------------

void AppointmentInsertPanelController::loadAppointmentTemplatePopUp()
{
    if (!m_templateMenu)
        return;
    m_templateMenu->clear();
    QList<CorvanAppointmentTemplate> templates;
    for (const auto &row :
         m_appointmentTemplateQuery.rows().value_or(QDTypedQuery<CorvanAppointmentTemplateResult>::Rows()))
        if (row->appointmentTemplate())
            templates.append(*row->appointmentTemplate());
    std::stable_sort(templates.begin(), templates.end(), [](const auto &a, const auto &b) {
        return a.orderNum.value_or(0) < b.orderNum.value_or(0);
    });
    for (const CorvanAppointmentTemplate &appointmentTemplate : std::as_const(templates)) {
        QAction *action = m_templateMenu->addAction(
            CorvanStringAdditions::menuTitleFromString(appointmentTemplate.reason.value_or(QString())));
        connect(action, &QAction::triggered, this,
                [this, appointmentTemplate] { chooseAppointmentTemplate(appointmentTemplate); });
    }
    m_templates = templates;
    m_templateMenu->addSeparator();
    connect(m_templateMenu->addAction(entryText("saveAsNewTemplateTitle")), &QAction::triggered, this,
            &AppointmentInsertPanelController::saveAppointmentTemplate);
    validateTemplateItems();
}

QList<QAction *> AppointmentInsertPanelController::templateActions() const
{
    return m_templateMenu ? m_templateMenu->actions().mid(0, m_templates.size()) : QList<QAction *>();
}

bool AppointmentInsertPanelController::templateIsEnabled(
    const CorvanAppointmentTemplate &appointmentTemplate) const
{
    return std::max(appointmentTemplate.duration.value_or(0), minDuration()) <= maxDuration();
}

void AppointmentInsertPanelController::validateTemplateItems()
{
    const QList<QAction *> actions = templateActions();
    for (int i = 0; i < actions.size(); ++i)
        actions.at(i)->setEnabled(templateIsEnabled(m_templates.at(i)));
}

void AppointmentInsertPanelController::chooseAppointmentTemplate(
    const CorvanAppointmentTemplate &appointmentTemplate)
{
    if (!m_appointment)
        return;
    const bool hasColor = ColorForAppointmentTemplate(&appointmentTemplate).has_value();
    m_appointment->reason = appointmentTemplate.reason;
    m_appointment->duration = appointmentTemplate.duration;
    // The template's own components, so that its colour is stored exactly.
    m_appointment->colorRed = hasColor ? appointmentTemplate.colorRed : std::nullopt;
    m_appointment->colorGreen = hasColor ? appointmentTemplate.colorGreen : std::nullopt;
    m_appointment->colorBlue = hasColor ? appointmentTemplate.colorBlue : std::nullopt;
    m_colorButtonState = hasColor;
    showAppointment();
}

void AppointmentInsertPanelController::saveAppointmentTemplate()
{
    if (!m_appointment)
        return;
    auto *sheet = KRWindowController::sharedInstance<AppointmentTemplateInsertPanelController>();
    sheet->window();
    sheet->resetPanel();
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
    if (!m_datePopover) {
        m_datePopover = new DatePopoverController(this);
        m_datePopover->setCanCancelValue(true);
        m_datePopover->setCanSelectNilValue(false);
        m_datePopover->setCanSelectTimeValue(true);
    }
    QDateTime preset(m_appointment->date.value_or(QDate::currentDate()), QTime(0, 0));
    if (m_appointment->date && m_appointment->startTime)
        preset = QDateTime(*m_appointment->date,
                           QTime(*m_appointment->startTime / 60 % 24, *m_appointment->startTime % 60));
    m_datePopover->setDateValue(preset);
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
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
    StaffPicking::Options options;
    options.onlyActiveStaff = true;
    std::optional<qint64> selected;
    if (m_appointment && m_appointment->staffID)
        selected = *m_appointment->staffID;
    else if (m_currentStaff && m_currentStaff->rowID)
        selected = *m_currentStaff->rowID;
    StaffPicking::pick(sender, selected, options, [this](const std::optional<CorvanStaff> &staff) {
        if (staff)
            setCurrentStaff(staff);
    });
}

void AppointmentInsertPanelController::showNewPatientPanel()
{
    auto *panel = KRWindowController::sharedInstance<NewPersonPanelController>();
    panel->window();
    panel->resetPanel();
    QPointer<AppointmentInsertPanelController> self(this);
    panel->runSheetForWindow(sheetParent(), [self, panel](int code) {
        const std::optional<CorvanPerson> person = code != 0 ? panel->newPerson() : std::nullopt;
        if (!self || !person)
            return;
        // The card follows once the first sheet has gone; whatever it ends
        // with, the new person becomes the appointment's patient.
        QMetaObject::invokeMethod(
            self.data(),
            [self, person] {
                if (!self)
                    return;
                KRPersonViewPanelController::runEditingSheet(
                    self->sheetParent(), &*person, [self, person](int) {
                        if (!self)
                            return;
                        self->setCurrentPerson(person);
                        if (PersonSearchHost::shared().enableUSInsurancePreference())
                            QMetaObject::invokeMethod(
                                self.data(),
                                [self, person] {
                                    if (self)
                                        PersonSearchHost::shared().runInsuranceSettingsSheet(
                                            self->sheetParent(), *person);
                                },
                                Qt::QueuedConnection);
                    });
            },
            Qt::QueuedConnection);
    });
}

// --- Saving -----------------------------------------------------------------------------------------------

bool AppointmentInsertPanelController::saveToDatabase()
{
    if (!m_appointment)
        return false;
    CorvanAppointment &appointment = *m_appointment;
    if (m_patientButtonState) {
        const CorvanPerson *person = currentPerson();
        if (!person || !person->rowID)
            return false;
        appointment.patientID = person->rowID;
    } else {
        appointment.patientID.reset();
    }
    const std::optional<CorvanStaff> staff = fetchedStaff();
    appointment.staffID = staff ? staff->rowID : std::nullopt;
    if (!m_colorButtonState)
        SetColorForAppointment(std::nullopt, &appointment);
    showAppointment();
    if (!RecordValidation::validate(appointment))
        return false;

    CorvanQueries *queries = queriesInstance();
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
        const bool deleted =
            recalls.isActive()
            && queries->executeCommandSQL(DeletePatientRecallsSQL,
                                          {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(
                                              *inserted->patientID, EntryInt4Oid)})
            && recalls.commit();
        if (!deleted) {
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

void AppointmentInsertPanelController::acceptWithSave()
{
    if (canAccept() && saveToDatabase())
        closeWithCode(1);
}

// --- The view
// -----------------------------------------------------------------------------------------------

void AppointmentInsertPanelController::slideHeader(bool animated)
{
    if (!m_headerViewSpace || !m_contactPane)
        return;
    const int height = std::max(m_contactPane->view()->sizeHint().height(), 60);
    const int target = m_patientButtonState ? height : 0;
    m_headerAnimation->stop();
    if (m_patientButtonState)
        m_headerViewSpace->setVisible(true);
    if (!animated || !window()->isVisible()) {
        m_headerViewSpace->setMaximumHeight(target);
        m_headerViewSpace->setVisible(m_patientButtonState);
        return;
    }
    m_headerAnimation->setStartValue(m_headerViewSpace->height());
    m_headerAnimation->setEndValue(target);
    m_headerAnimation->start();
}

void AppointmentInsertPanelController::showAppointment()
{
    if (!m_staffButton || m_showing)
        return;
    m_showing = true;
    const bool has = m_appointment.has_value();
    const CorvanAppointment appointment = m_appointment.value_or(CorvanAppointment());

    m_patientCheckBox->setChecked(m_patientButtonState);
    m_newPatientButton->setEnabled(canCreateNewPatient());
    QPalette patientPalette;
    if (needsToSelectPatient())
        patientPalette.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor());
    m_patientCheckBox->setPalette(patientPalette);

    m_staffButton->setText(
        CorvanStringAdditions::menuTitleFromString(staffButtonTitle().value_or(QString())));
    const QColor staff = staffColor();
    m_staffButton->setStyleSheet(
        staff.alpha() > 0 ? QStringLiteral("QPushButton { border-left: 6px solid %1; }").arg(staff.name())
                          : QString());
    m_dateButton->setText(has ? timestampString() : QString());
    const int maximum = maxDuration();
    const int duration = appointment.duration.value_or(minDuration());
    m_durationField->setRange(std::min(minDuration(), duration),
                              std::max({maximum, duration, minDuration()}));
    m_durationField->setValue(duration);
    m_durationText->setText(has ? durationString() : QString());
    if (m_reasonField->text() != appointment.reason.value_or(QString()))
        m_reasonField->setText(appointment.reason.value_or(QString()));
    const auto missing = [](QLabel *label, bool isMissing) {
        QPalette palette;
        if (isMissing)
            palette.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor());
        label->setPalette(palette);
    };
    missing(m_reasonLabel, has && entryIsBlank(appointment.reason));
    missing(m_dateLabel, !appointment.date || !appointment.startTime || !appointment.duration);
    m_statusButton->selectItemWithTag(appointment.status ? qint64(*appointment.status)
                                                         : KRPopUpButton::NullItemTag);
    m_colorCheckBox->setChecked(m_colorButtonState);
    m_colorButton->setEnabled(has && m_colorButtonState);
    const std::optional<QColor> color = ColorForAppointment(&appointment);
    m_colorButton->setStyleSheet(
        color && m_colorButtonState
            ? QStringLiteral("QToolButton { background: %1; border: 1px solid palette(mid); }")
                  .arg(color->name())
            : QStringLiteral("QToolButton { border: 1px solid palette(mid); }"));
    if (CorvanStringAdditions::corvanNomalizedStringFromString(m_notesField->toPlainText())
        != appointment.notes)
        m_notesField->setPlainText(appointment.notes.value_or(QString()));
    m_showing = false;
    validateTemplateItems();
    emit appointmentChanged();
    emit canAcceptChanged();
}

void AppointmentInsertPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
    loadAppointmentTemplatePopUp();
    showAppointment();
}

void AppointmentInsertPanelController::retranslate()
{
    if (!m_staffButton)
        return;
    window()->setWindowTitle(entryText("newAppointmentLabel"));
    m_patientCheckBox->setText(entryText("patientLabel"));
    m_newPatientButton->setText(entryText("newPatientTitle"));
    m_staffLabel->setText(entryText("staffLabel"));
    m_dateLabel->setText(entryText("dateLabel"));
    m_durationLabel->setText(entryText("durationLabel"));
    m_durationField->setSuffix(QLatin1Char(' ') + entryText("abbreviatedMinuteSuffix"));
    m_reasonLabel->setText(entryText("reasonLabel"));
    m_templateButton->setText(entryText("templatesLabel"));
    m_statusLabel->setText(entryText("statusTitle"));
    m_showing = true;
    m_statusButton->loadAppointmentStatusTypeItems();
    m_showing = false;
    m_colorCheckBox->setText(entryText("colorsLabel"));
    m_notesLabel->setText(entryText("commentLabel"));
}
