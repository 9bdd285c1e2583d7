#include "scheduling/AppointmentEditorViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "records/RecordMerge.h"
#include "scheduling/AppointmentConfirmation.h"
#include "scheduling/DateSchedules.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/CalendarColors.h"
#include "ui/StaffPicking.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/Email_sent_image.h"
#include "uiimages/Sms_send_image.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString appointmentEditorText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

bool appointmentEditorIsBlank(const std::optional<QString> &text)
{
    return !CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}

// The confirmation marks, drawn: the symbol green once a confirmation was
// recorded, grey before.
QIcon appointmentEditorStatusIcon(bool email, bool sent, const QPalette &palette)
{
    QPixmap pixmap(QSize(44, 44));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = palette.color(QPalette::WindowText);
    const QColor background = sent ? QColor(0x2e, 0xa0, 0x43) : palette.color(QPalette::Mid);
    if (email)
        Email_sent_image::drawImageWithFrame(painter, QRectF(2, 2, 40, 40), 0,
                                             sent ? Email_sent_image::symbolColorDefault() : background, fill,
                                             palette.color(QPalette::Base));
    else
        Sms_send_image::drawImageWithFrame(painter, QRectF(2, 2, 40, 40), 0, sent ? background : fill,
                                           palette.color(QPalette::Base));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

AppointmentEditorViewController::AppointmentEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

AppointmentEditorViewController::~AppointmentEditorViewController() = default;

void AppointmentEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("AppointmentEditorViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);

    // The patient: shown only for an appointment that has one; the patient of
    // a stored appointment is not changed here.
    m_headerViewSpace = new QWidget(root);
    auto *headerLayout = new QVBoxLayout(m_headerViewSpace);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_contactPane = create<PersonSmallContactViewController>(this);
    m_contactPane->setShowPersonPickerButton(false);
    headerLayout->addWidget(m_contactPane->view());
    const auto fitHeader = [this] {
        const int height = int(m_contactPane->bestHeight());
        if (height > 0)
            m_contactPane->view()->setFixedHeight(
                qMin(height, m_contactPane->view()->minimumSizeHint().height() + 8));
    };
    connect(m_contactPane, &ContactInfoViewController::bestHeightChanged, m_contactPane->view(), fitHeader);
    fitHeader();
    connect(m_contactPane, &ContactInfoViewController::contactChanged, this, [this] {
        if (m_emailButton)
            showAppointment();
    });
    layout->addWidget(m_headerViewSpace);
    m_headerViewSpace->hide();

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    int row = 0;
    const auto label = [root](QLabel *&slot) {
        slot = new QLabel(root);
        slot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return slot;
    };

    grid->addWidget(label(m_staffLabel), row, 0);
    m_staffButton = new QPushButton(root);
    m_staffButton->setObjectName(QStringLiteral("staff"));
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    grid->addWidget(m_staffButton, row++, 1, 1, 2);

    grid->addWidget(label(m_dateLabel), row, 0);
    m_dateButton = new QPushButton(root);
    m_dateButton->setObjectName(QStringLiteral("date"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePickerPopover(m_dateButton); });
    grid->addWidget(m_dateButton, row++, 1, 1, 2);

    grid->addWidget(label(m_durationLabel), row, 0);
    m_durationField = new QSpinBox(root);
    m_durationField->setObjectName(QStringLiteral("duration"));
    m_durationField->setSingleStep(5);
    connect(m_durationField, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_showing)
            setDuration(value);
    });
    grid->addWidget(m_durationField, row, 1);
    m_durationText = new QLabel(root);
    m_durationText->setTextFormat(Qt::PlainText);
    grid->addWidget(m_durationText, row++, 2);

    grid->addWidget(label(m_reasonLabel), row, 0);
    auto *reasonRow = new QHBoxLayout;
    m_reasonField = new QLineEdit(root);
    m_reasonField->setObjectName(QStringLiteral("reason"));
    connect(m_reasonField, &QLineEdit::textEdited, this, &AppointmentEditorViewController::setReason);
    reasonRow->addWidget(m_reasonField, 1);
    m_templateButton = new QPushButton(root);
    m_templateButton->setObjectName(QStringLiteral("templates"));
    m_templateMenu = new QMenu(m_templateButton);
    connect(m_templateMenu, &QMenu::aboutToShow, this,
            &AppointmentEditorViewController::validateTemplateItems);
    m_templateButton->setMenu(m_templateMenu);
    reasonRow->addWidget(m_templateButton);
    grid->addLayout(reasonRow, row++, 1, 1, 2);

    grid->addWidget(label(m_statusLabel), row, 0);
    m_statusButton = create<KRPopUpButton>(root);
    m_statusButton->setObjectName(QStringLiteral("status"));
    m_statusButton->loadAppointmentStatusTypeItems();
    m_statusButton->bindSelectedTag(this, "editedStatus");
    grid->addWidget(m_statusButton, row, 1);
    auto *colorRow = new QHBoxLayout;
    m_colorCheckBox = new QCheckBox(root);
    m_colorCheckBox->setObjectName(QStringLiteral("colorToggle"));
    connect(m_colorCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setColorButtonState(on);
    });
    colorRow->addWidget(m_colorCheckBox);
    m_colorButton = new QToolButton(root);
    m_colorButton->setObjectName(QStringLiteral("color"));
    m_colorButton->setFixedSize(32, 22);
    connect(m_colorButton, &QToolButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(appointmentColor(), view());
        if (chosen.isValid())
            setAppointmentColor(chosen);
    });
    colorRow->addWidget(m_colorButton);
    colorRow->addStretch(1);
    grid->addLayout(colorRow, row++, 2);

    grid->addWidget(label(m_notesLabel), row, 0, Qt::AlignRight | Qt::AlignTop);
    m_notesField = new QPlainTextEdit(root);
    m_notesField->setObjectName(QStringLiteral("notes"));
    m_notesField->setTabChangesFocus(true);
    m_notesField->setFixedHeight(80);
    connect(m_notesField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            setCommentString(m_notesField->toPlainText());
    });
    grid->addWidget(m_notesField, row++, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto *footer = new QHBoxLayout;
    m_emailButton = new QToolButton(root);
    m_emailButton->setObjectName(QStringLiteral("email"));
    m_emailButton->setIconSize(QSize(22, 22));
    m_emailButton->setAutoRaise(true);
    connect(m_emailButton, &QToolButton::clicked, this, [this] { showEmailSenderPopover(m_emailButton); });
    footer->addWidget(m_emailButton);
    m_smsButton = new QToolButton(root);
    m_smsButton->setObjectName(QStringLiteral("sms"));
    m_smsButton->setIconSize(QSize(22, 22));
    m_smsButton->setAutoRaise(true);
    connect(m_smsButton, &QToolButton::clicked, this, [this] { showSMSSenderPopover(m_smsButton); });
    footer->addWidget(m_smsButton);
    m_createdModifiedLabel = new QLabel(root);
    m_createdModifiedLabel->setTextFormat(Qt::PlainText);
    m_createdModifiedLabel->setObjectName(QStringLiteral("createdModified"));
    QFont small = m_createdModifiedLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_createdModifiedLabel->setFont(small);
    m_createdModifiedLabel->setForegroundRole(QPalette::PlaceholderText);
    footer->addWidget(m_createdModifiedLabel, 1);
    layout->addLayout(footer);

    auto *buttons = new QDialogButtonBox(root);
    m_cancelButton = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    m_acceptButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this, &AppointmentEditorViewController::acceptPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    layout->addWidget(buttons);
    connect(this, &KRViewController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
    root->resize(root->sizeHint().expandedTo(QSize(460, 0)));
    showAppointment();
}

// Queries.

void AppointmentEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    m_appointmentTemplateQuery = queries ? queries->typedAllAppointmentTemplateRows()
                                         : QDTypedQuery<CorvanAppointmentTemplateResult>();
    m_appointmentTemplateQuery.onUpdate(
        this, [this](const auto &, const QDError &) { loadAppointmentTemplatePopUp(); });
    m_appointmentTemplateQuery.start();
    loadAppointmentTemplatePopUp();
    const std::optional<CorvanAppointment> edited = m_editedAppointment;
    setCurrentAppointment(m_currentAppointment);
    if (edited && m_currentAppointment && edited->rowID == m_currentAppointment->rowID)
        setEditedAppointment(edited);
}

void AppointmentEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    m_currentAppointment.reset();
    m_fetchedAppointment.reset();
    m_editedAppointment.reset();
    refreshInterface();
}

void AppointmentEditorViewController::setCurrentAppointment(
    const std::optional<CorvanAppointment> &appointment)
{
    const bool same = appointment && m_currentAppointment && *appointment == *m_currentAppointment;
    m_currentAppointment = appointment;
    if (!same) {
        m_fetchedAppointment.reset();
        m_editedAppointment.reset();
        startStaffQuery(std::nullopt);
    }
    startAppointmentQueries();
    showAppointment();
}

void AppointmentEditorViewController::startAppointmentQueries()
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<qint32> rowID = m_currentAppointment ? m_currentAppointment->rowID : std::nullopt;
    // A replaced handle lets its query go: what it still delivers is not heard.
    m_viewQuery = queries && rowID ? queries->typedAppointmentWithRowID(rowID, false)
                                   : QDTypedQuery<CorvanAppointmentResult>();
    m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) { takeStoredRow(); });
    m_viewQuery.start();
    m_appointmentEmailQuery = queries && rowID
                                  ? queries->typedAppointmentEmailRowsWithAppointmentID(rowID)
                                  : QDTypedQuery<CorvanAppointmentEmailRowsWithAppointmentIDResult>();
    m_appointmentEmailQuery.onUpdate(this, [this](const auto &, const QDError &) { showAppointment(); });
    m_appointmentEmailQuery.start();
    m_scheduleQueryQueries = nullptr; // a new appointment reads its schedule afresh
    startScheduleQuery();
}

void AppointmentEditorViewController::startScheduleQuery()
{
    // The schedule of the working copy's date (of the appointment handed in
    // before the row arrives), read again when the user picks another date.
    std::optional<QDate> date = m_editedAppointment ? m_editedAppointment->date : std::nullopt;
    if (!m_editedAppointment && m_currentAppointment)
        date = m_currentAppointment->date;
    CorvanQueries *queries = queriesInstance();
    if (date == m_scheduleQueryDate && !m_scheduleDateInfoQuery.isNull() && queries == m_scheduleQueryQueries)
        return;
    m_scheduleQueryDate = date;
    m_scheduleQueryQueries = queries;
    m_scheduleDateInfoQuery = queries && date ? queries->typedScheduleDateInfoWithDate(date)
                                              : QDTypedQuery<CorvanScheduleDateInfoResult>();
    m_scheduleDateInfoQuery.onUpdate(this, [this, date](const auto &rows, const QDError &error) {
        // A date first seen here gets its schedule; the query then brings it.
        if (error.isNull() && rows.isEmpty() && queriesInstance())
            DateSchedules::createScheduleDateInfoForDate(*queriesInstance(), date);
        showAppointment();
    });
    m_scheduleDateInfoQuery.start();
}

void AppointmentEditorViewController::startStaffQuery(std::optional<qint32> staffID)
{
    CorvanQueries *queries = queriesInstance();
    m_staffQueryStaffID = staffID;
    m_staffQuery =
        queries && staffID ? queries->typedStaffWithRowID(staffID, false) : QDTypedQuery<CorvanStaffResult>();
    m_staffQuery.onUpdate(this, [this](const auto &, const QDError &) { showAppointment(); });
    m_staffQuery.start();
}

void AppointmentEditorViewController::takeStoredRow()
{
    const auto rows = m_viewQuery.rows();
    if (!rows)
        return; // a failed run keeps what is shown
    if (rows->size() != 1 || !rows->first()->appointment()) {
        // The appointment is gone.
        m_fetchedAppointment.reset();
        m_editedAppointment.reset();
        startStaffQuery(std::nullopt);
        showAppointment();
        return;
    }
    QWidget *focus = view() ? view()->focusWidget() : nullptr;
    const CorvanAppointment stored = *rows->first()->appointment();
    CorvanAppointment edited = stored;
    if (m_fetchedAppointment && m_editedAppointment) {
        // A change made elsewhere while the editor is open: what the user
        // changed here of the reason, duration, colour and notes stays on top
        // of the new row. A field the user left alone follows the row, so
        // another workstation's change to it is not written back over.
        const CorvanAppointment &before = *m_fetchedAppointment;
        const CorvanAppointment &mine = *m_editedAppointment;
        keepChangedColumns(edited, before, mine, &CorvanAppointment::reason, &CorvanAppointment::duration,
                           &CorvanAppointment::notes);
        // The colour is one choice: a change to it brings all three parts.
        if (!(mine.colorRed == before.colorRed) || !(mine.colorGreen == before.colorGreen)
            || !(mine.colorBlue == before.colorBlue)) {
            edited.colorRed = mine.colorRed;
            edited.colorGreen = mine.colorGreen;
            edited.colorBlue = mine.colorBlue;
        }
    }
    m_fetchedAppointment = stored;
    setEditedAppointment(edited);
    if (focus && view() && view()->isAncestorOf(focus))
        focus->setFocus();
}

void AppointmentEditorViewController::setEditedAppointment(
    const std::optional<CorvanAppointment> &appointment)
{
    m_editedAppointment = appointment;
    if (m_contactPane) {
        if (appointment && appointment->patientID) {
            CorvanPerson person;
            person.rowID = appointment->patientID;
            const auto *shown = dynamic_cast<const CorvanPerson *>(m_contactPane->currentContact());
            if (!shown || shown->rowID != person.rowID)
                m_contactPane->setCurrentContact(&person);
        } else if (m_contactPane->currentContact()) {
            m_contactPane->setCurrentContact(nullptr);
        }
    }
    const std::optional<qint32> staffID = appointment ? appointment->staffID : std::nullopt;
    if (staffID != m_staffQueryStaffID || (staffID && m_staffQuery.isNull()))
        startStaffQuery(staffID);
    m_colorButtonState = appointment && ColorForAppointment(&*appointment).has_value();
    startScheduleQuery();
    showAppointment();
}

// Derived values.

bool AppointmentEditorViewController::hasUnsavedChanges() const
{
    if (!m_editedAppointment || !m_fetchedAppointment)
        return false;
    // A colour switched off is dropped only at the save.
    const bool colourDropped = !m_colorButtonState && ColorForAppointment(&*m_editedAppointment).has_value();
    return colourDropped || !(*m_editedAppointment == *m_fetchedAppointment);
}

void AppointmentEditorViewController::discardChanges()
{
    if (m_fetchedAppointment)
        setEditedAppointment(m_fetchedAppointment);
}

const CorvanPerson *AppointmentEditorViewController::currentPerson() const
{
    return m_contactPane ? m_contactPane->fetchedPerson() : nullptr;
}

std::optional<CorvanStaff> AppointmentEditorViewController::currentStaff() const
{
    const auto rows = m_staffQuery.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->staff();
}

std::optional<CorvanScheduleDateInfo> AppointmentEditorViewController::scheduleDateInfo() const
{
    const auto rows = m_scheduleDateInfoQuery.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->scheduleDateInfo();
}

int AppointmentEditorViewController::maxDuration() const
{
    const std::optional<CorvanScheduleDateInfo> schedule = scheduleDateInfo();
    if (schedule && schedule->closeTime && m_editedAppointment && m_editedAppointment->date
        && m_editedAppointment->startTime)
        return *schedule->closeTime - *m_editedAppointment->startTime;
    return 1440;
}

std::optional<QString> AppointmentEditorViewController::staffButtonTitle() const
{
    if (!m_editedAppointment)
        return std::nullopt;
    const std::optional<CorvanStaff> staff = currentStaff();
    if (!staff)
        return appointmentEditorText("selectStaffTitle");
    if (appointmentEditorIsBlank(staff->label))
        return appointmentEditorText("nameNotSet");
    return *staff->label;
}

QString AppointmentEditorViewController::timestampString() const
{
    const QString timestamp =
        m_editedAppointment
            ? KRDataToString::timestampStringForAppointment(*m_editedAppointment, currentLanguageCode())
            : QString();
    return timestamp.isEmpty() ? appointmentEditorText("selectDateTitle") : timestamp;
}

QString AppointmentEditorViewController::durationString() const
{
    const std::optional<qint32> duration = m_editedAppointment ? m_editedAppointment->duration : std::nullopt;
    if (!duration)
        return appointmentEditorText("durationNotSet");
    return KRDataToString::stringFromDurationInMinutes(qint64(*duration), false, currentLanguageCode())
        .value_or(QString());
}

QString AppointmentEditorViewController::createdModifiedString() const
{
    if (!m_fetchedAppointment)
        return QString();
    const CorvanAppointment &row = *m_fetchedAppointment;
    const QList<CorvanStaff> staff = Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>());
    QStringList lines;
    const std::optional<QString> created = KRDataToString::createdOnCreatedByStringForCreationDate(
        row.dateCreated ? row.dateCreated->toLocalDateTime() : QDateTime(), row.createdBy, row.rowID,
        currentLanguageCode(), staff);
    if (created && !created->isEmpty())
        lines.append(*created);
    if (row.dateModified && row.modifiedBy) {
        const std::optional<QString> modified = KRDataToString::modifiedOnModifiedByStringForModificationDate(
            row.dateModified->toLocalDateTime(), row.modifiedBy, row.rowID, currentLanguageCode(), staff);
        if (modified && !modified->isEmpty())
            lines.append(*modified);
    }
    if (lines.size() == 1)
        lines.prepend(QString());
    return lines.join(QLatin1Char('\n'));
}

QString AppointmentEditorViewController::commentString() const
{
    return m_editedAppointment ? m_editedAppointment->notes.value_or(QString()) : QString();
}

void AppointmentEditorViewController::setCommentString(const QString &text)
{
    editWorkingCopy([&](CorvanAppointment &appointment) {
        appointment.notes = CorvanStringAdditions::corvanNomalizedStringFromString(text);
    });
}

QColor AppointmentEditorViewController::appointmentColor() const
{
    const std::optional<QColor> color =
        m_editedAppointment ? ColorForAppointment(&*m_editedAppointment) : std::nullopt;
    return color.value_or(QColor(Qt::transparent));
}

void AppointmentEditorViewController::setAppointmentColor(const QColor &color)
{
    editWorkingCopy([&](CorvanAppointment &appointment) {
        SetColorForAppointment(color.alpha() == 0 ? std::nullopt : std::optional<QColor>(color),
                               &appointment);
    });
}

void AppointmentEditorViewController::setColorButtonState(bool on)
{
    m_colorButtonState = on;
    showAppointment();
}

QVariant AppointmentEditorViewController::editedStatus() const
{
    return m_editedAppointment && m_editedAppointment->status ? QVariant(qint64(*m_editedAppointment->status))
                                                              : QVariant();
}

void AppointmentEditorViewController::setEditedStatus(const QVariant &status)
{
    if (m_showing || !m_editedAppointment)
        return;
    const std::optional<qint32> value =
        status.isValid() && !status.isNull() ? std::optional<qint32>(status.toInt()) : std::nullopt;
    if (value == m_editedAppointment->status)
        return;
    editWorkingCopy([&](CorvanAppointment &appointment) { appointment.status = value; });
}

void AppointmentEditorViewController::setReason(const QString &reason)
{
    editWorkingCopy([&](CorvanAppointment &appointment) {
        appointment.reason = reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
    });
}

void AppointmentEditorViewController::setDuration(std::optional<qint32> minutes)
{
    editWorkingCopy([&](CorvanAppointment &appointment) { appointment.duration = minutes; });
}

void AppointmentEditorViewController::setDateAndStartTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return;
    editWorkingCopy([&](CorvanAppointment &appointment) {
        appointment.date = moment.date();
        appointment.startTime = moment.time().hour() * 60 + moment.time().minute();
    });
    startScheduleQuery();
}

void AppointmentEditorViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    if (!m_editedAppointment)
        return;
    m_editedAppointment->staffID = staff ? staff->rowID : std::nullopt;
    startStaffQuery(m_editedAppointment->staffID);
    showAppointment();
}

bool AppointmentEditorViewController::hasConfirmationRecords() const
{
    const auto rows = m_appointmentEmailQuery.rows();
    return rows && !rows->isEmpty();
}

QString AppointmentEditorViewController::appointmentEmailStatusImageName() const
{
    return hasConfirmationRecords() ? QStringLiteral("email_sent_green_image")
                                    : QStringLiteral("email_send_template");
}

QString AppointmentEditorViewController::appointmentSMSStatusImageName() const
{
    return hasConfirmationRecords() ? QStringLiteral("sms_sent_green") : QStringLiteral("sms_template");
}

bool AppointmentEditorViewController::emailAddressAvailable() const
{
    return m_editedAppointment && m_editedAppointment->patientID && m_contactPane
           && m_contactPane->contactHasEmailAddresses();
}

bool AppointmentEditorViewController::smsNumberAvailable() const
{
    return m_editedAppointment && m_editedAppointment->patientID && m_contactPane
           && m_contactPane->contactHasSMSNumber();
}

QColor AppointmentEditorViewController::reasonLabelColor() const
{
    if (m_editedAppointment && appointmentEditorIsBlank(m_editedAppointment->reason))
        return CorvanColors::corvanLabelMissingEssentialDataColor();
    return QColor();
}

bool AppointmentEditorViewController::canAccept() const
{
    if (!m_editedAppointment || !currentStaff())
        return false;
    const CorvanAppointment &appointment = *m_editedAppointment;
    return appointment.date && appointment.startTime && appointment.duration && *appointment.duration > 4
           && !appointmentEditorIsBlank(appointment.reason);
}

// Templates.

void AppointmentEditorViewController::loadAppointmentTemplatePopUp()
{
    if (!m_templateMenu)
        return;
    m_templateMenu->clear();
    QList<CorvanAppointmentTemplate> templates;
    for (const auto &row :
         m_appointmentTemplateQuery.rows().value_or(QDTypedQuery<CorvanAppointmentTemplateResult>::Rows())) {
        if (row->appointmentTemplate())
            templates.append(*row->appointmentTemplate());
    }
    std::stable_sort(templates.begin(), templates.end(), [](const auto &a, const auto &b) {
        return a.orderNum.value_or(0) < b.orderNum.value_or(0);
    });
    for (const CorvanAppointmentTemplate &appointmentTemplate : std::as_const(templates)) {
        QAction *action = m_templateMenu->addAction(
            CorvanStringAdditions::menuTitleFromString(appointmentTemplate.reason.value_or(QString())));
        action->setData(QVariant::fromValue(appointmentTemplate.rowID.value_or(0)));
        connect(action, &QAction::triggered, this,
                [this, appointmentTemplate] { chooseAppointmentTemplate(appointmentTemplate); });
    }
    m_templates = templates;
    validateTemplateItems();
}

QList<QAction *> AppointmentEditorViewController::templateActions() const
{
    return m_templateMenu ? m_templateMenu->actions() : QList<QAction *>();
}

bool AppointmentEditorViewController::templateIsEnabled(
    const CorvanAppointmentTemplate &appointmentTemplate) const
{
    return std::max(appointmentTemplate.duration.value_or(0), minDuration()) <= maxDuration();
}

void AppointmentEditorViewController::validateTemplateItems()
{
    if (!m_templateMenu)
        return;
    const QList<QAction *> actions = m_templateMenu->actions();
    for (int i = 0; i < actions.size() && i < m_templates.size(); ++i)
        actions.at(i)->setEnabled(m_editedAppointment && templateIsEnabled(m_templates.at(i)));
}

void AppointmentEditorViewController::chooseAppointmentTemplate(
    const CorvanAppointmentTemplate &appointmentTemplate)
{
    if (!m_editedAppointment)
        return;
    // The template's own components, so that its colour is stored exactly.
    const bool hasColor = ColorForAppointmentTemplate(&appointmentTemplate).has_value();
    m_colorButtonState = hasColor;
    editWorkingCopy([&](CorvanAppointment &appointment) {
        appointment.reason = appointmentTemplate.reason;
        appointment.duration = appointmentTemplate.duration;
        appointment.colorRed = hasColor ? appointmentTemplate.colorRed : std::nullopt;
        appointment.colorGreen = hasColor ? appointmentTemplate.colorGreen : std::nullopt;
        appointment.colorBlue = hasColor ? appointmentTemplate.colorBlue : std::nullopt;
    });
}

// Pickers and composers.

DatePopoverController *AppointmentEditorViewController::datePopoverController() const
{
    return m_datePopover;
}

EmailSenderPopoverController *AppointmentEditorViewController::emailSenderPopoverController() const
{
    return m_emailPopover;
}

SMSSenderPopoverController *AppointmentEditorViewController::smsSenderPopoverController() const
{
    return m_smsPopover;
}

void AppointmentEditorViewController::showDatePickerPopover(QWidget *sender)
{
    if (!sender || !m_editedAppointment)
        return;
    if (!m_datePopover) {
        m_datePopover = new DatePopoverController(this);
        m_datePopover->setCanCancelValue(true);
        m_datePopover->setCanSelectNilValue(false);
        m_datePopover->setCanSelectTimeValue(true);
    }
    const CorvanAppointment &appointment = *m_editedAppointment;
    QDateTime preset =
        appointment.date ? QDateTime(*appointment.date, QTime(0, 0)) : QDateTime::currentDateTime();
    if (appointment.date && appointment.startTime)
        preset = preset.addSecs(qint64(*appointment.startTime) * 60);
    m_datePopover->setDateValue(preset);
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code == 1 && m_datePopover)
            setDateAndStartTime(m_datePopover->selectedDate());
    });
}

void AppointmentEditorViewController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender || !m_editedAppointment)
        return;
    StaffPicking::Options options;
    options.onlyActiveStaff = true;
    const std::optional<qint64> selected =
        m_editedAppointment->staffID ? std::optional<qint64>(*m_editedAppointment->staffID) : std::nullopt;
    StaffPicking::pick(sender, selected, options, [this](const std::optional<CorvanStaff> &staff) {
        if (staff)
            setCurrentStaff(staff);
    });
}

void AppointmentEditorViewController::showEmailSenderPopover(QWidget *sender)
{
    if (!sender || !m_editedAppointment || !m_editedAppointment->rowID || !currentPerson())
        return;
    if (!m_emailPopover)
        m_emailPopover = new EmailSenderPopoverController(this);
    AppointmentConfirmation::loadEmailComposer(m_emailPopover->popoverEmailSenderViewController(),
                                               currentPerson(), m_fetchedAppointment, currentStaff());
    m_emailPopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code == 1 && m_emailPopover && m_fetchedAppointment && m_fetchedAppointment->rowID)
            AppointmentConfirmation::recordSent(m_emailPopover->popoverEmailSenderViewController(),
                                                *m_fetchedAppointment->rowID, true);
    });
}

void AppointmentEditorViewController::showSMSSenderPopover(QWidget *sender)
{
    if (!sender || !m_editedAppointment || !m_editedAppointment->rowID || !currentPerson())
        return;
    if (!m_smsPopover)
        m_smsPopover = new SMSSenderPopoverController(this);
    AppointmentConfirmation::loadSMSComposer(m_smsPopover->popoverSMSSenderViewController(), currentPerson(),
                                             m_fetchedAppointment, currentStaff());
    m_smsPopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code == 1 && m_smsPopover && m_fetchedAppointment && m_fetchedAppointment->rowID)
            AppointmentConfirmation::recordSent(m_smsPopover->popoverSMSSenderViewController(),
                                                *m_fetchedAppointment->rowID, false);
    });
}

// Saving.

bool AppointmentEditorViewController::saveChangesToDatabase()
{
    if (!m_editedAppointment || !m_fetchedAppointment)
        return false;
    CorvanAppointment &edited = *m_editedAppointment;
    const std::optional<CorvanStaff> staff = currentStaff();
    edited.staffID = staff ? staff->rowID : std::nullopt;
    if (!m_colorButtonState)
        SetColorForAppointment(std::nullopt, &edited);
    showAppointment();
    if (!RecordValidation::validate(edited))
        return false;
    if (edited == *m_fetchedAppointment)
        return true;
    if (m_fetchedAppointment->trash.value_or(false)) {
        AlertPresenter::Alert alert;
        alert.buttonTitles = {appointmentEditorText("ok")};
        alert.messageText = appointmentEditorText("trashedAppointmentTitle");
        alert.informativeText = appointmentEditorText("cannotEditTrashedAppointmentsAlert");
        AlertPresenter::shared().runModal(alert);
        return false;
    }
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanAppointment> stored =
        queries ? queries->updateExistingAppointment(*m_fetchedAppointment, edited) : std::nullopt;
    if (!stored) {
        ContactAlerts::showExecutionError();
        return false;
    }
    // The live query brings the row back as well; taking it now keeps the
    // editor without unsaved changes in between.
    m_fetchedAppointment = stored;
    m_editedAppointment = stored;
    showAppointment();
    return true;
}

void AppointmentEditorViewController::acceptPressed()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

// The view.

void AppointmentEditorViewController::editWorkingCopy(const std::function<void(CorvanAppointment &)> &edit)
{
    if (!m_editedAppointment || m_showing)
        return;
    edit(*m_editedAppointment);
    showAppointment();
}

void AppointmentEditorViewController::showAppointment()
{
    if (!m_acceptButton || m_showing)
        return;
    m_showing = true;
    const bool has = m_editedAppointment.has_value();
    const CorvanAppointment appointment = m_editedAppointment.value_or(CorvanAppointment());

    const bool showPatient = has && appointment.patientID.has_value();
    m_headerViewSpace->setVisible(showPatient);

    m_staffButton->setText(
        CorvanStringAdditions::menuTitleFromString(staffButtonTitle().value_or(QString())));
    m_dateButton->setText(has ? timestampString() : QString());
    const int maximum = maxDuration();
    const int duration = appointment.duration.value_or(minDuration());
    m_durationField->setRange(std::min(minDuration(), duration),
                              std::max({maximum, duration, minDuration()}));
    m_durationField->setValue(duration);
    m_durationText->setText(has ? durationString() : QString());
    if (m_reasonField->text() != appointment.reason.value_or(QString()))
        m_reasonField->setText(appointment.reason.value_or(QString()));
    // The missing-data colour, else the window's own (also after a change of
    // appearance).
    const QColor missing = reasonLabelColor();
    QPalette reasonPalette;
    if (missing.isValid())
        reasonPalette.setColor(QPalette::WindowText, missing);
    m_reasonLabel->setPalette(reasonPalette);
    const QVariant status = editedStatus();
    m_statusButton->selectItemWithTag(status.isValid() ? status.toLongLong() : KRPopUpButton::NullItemTag);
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
    const bool sent = hasConfirmationRecords();
    m_emailButton->setIcon(appointmentEditorStatusIcon(true, sent, view()->palette()));
    m_smsButton->setIcon(appointmentEditorStatusIcon(false, sent, view()->palette()));
    m_emailButton->setEnabled(has && appointment.rowID && emailAddressAvailable());
    m_smsButton->setEnabled(has && appointment.rowID && smsNumberAvailable());
    m_createdModifiedLabel->setText(createdModifiedString());
    for (QWidget *control :
         std::initializer_list<QWidget *> {m_staffButton, m_dateButton, m_durationField, m_reasonField,
                                           m_templateButton, m_statusButton, m_colorCheckBox, m_notesField})
        control->setEnabled(has);
    m_showing = false;
    validateTemplateItems();
    emit editedAppointmentChanged();
    // The Accept button follows this signal.
    emit canAcceptChanged();
}

void AppointmentEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
    loadAppointmentTemplatePopUp();
    showAppointment();
}

void AppointmentEditorViewController::retranslate()
{
    if (!m_acceptButton)
        return;
    m_staffLabel->setText(appointmentEditorText("staffLabel"));
    m_dateLabel->setText(appointmentEditorText("dateLabel"));
    m_durationLabel->setText(appointmentEditorText("durationLabel"));
    m_durationField->setSuffix(QLatin1Char(' ') + appointmentEditorText("abbreviatedMinuteSuffix"));
    m_reasonLabel->setText(appointmentEditorText("reasonLabel"));
    m_templateButton->setText(appointmentEditorText("templatesLabel"));
    m_statusLabel->setText(appointmentEditorText("statusTitle"));
    // The statuses are named in the new language (the bound status stays).
    m_showing = true;
    m_statusButton->loadAppointmentStatusTypeItems();
    m_showing = false;
    m_colorCheckBox->setText(appointmentEditorText("colorsLabel"));
    m_notesLabel->setText(appointmentEditorText("commentLabel"));
    m_emailButton->setToolTip(appointmentEditorText("defaultAppointmentEmailConfirmationTitle"));
    m_acceptButton->setText(appointmentEditorText("ok"));
    m_cancelButton->setText(appointmentEditorText("cancel"));
}
