/*
 * Keeps three versions of one appointment in step with a form: the one handed in, the row last
 * delivered by the database and the working copy. Setting an appointment starts live queries;
 * takeStoredRow merges a delivered row with the user's changes and passes the result to
 * setEditedAppointment, which updates the patient pane and the staff and schedule queries. Most
 * control changes go through editWorkingCopy. Both paths end in showAppointment, which fills the
 * form under the m_showing flag and then signals the change. Saving compares the working copy with
 * the delivered row and, on success, makes both the row the database returned.
 */
#include "scheduling/AppointmentEditorViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "records/RecordMerge.h"
#include "scheduling/AppointmentConfirmation.h"
#include "scheduling/AppointmentFormRows.h"
#include "scheduling/ScheduleSetupForms.h"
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

// Texts are looked up in the shared instance's current language at the time of the call, so text
// already placed on a widget stays in the old language until retranslate or showAppointment sets
// it again.
QString appointmentEditorText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

// Blank means that normalizing leaves no value, the same normalization that setCommentString
// applies to the notes.
bool appointmentEditorIsBlank(const std::optional<QString> &text)
{
    return !CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}

// The confirmation marks, drawn: the symbol green once a confirmation was
// recorded, grey before.
QIcon appointmentEditorStatusIcon(bool email, bool sent, const QPalette &palette)
{
    // Drawn at 44 pixels, twice the 22-pixel icon size set on the buttons in loadView. The
    // 40-pixel image starts at 2, which leaves a margin of 2 pixels on each side.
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
    // Painting has to be finished before the pixmap is handed to the icon.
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

// Builds the form from top to bottom and fills it once at the end. The accept button is created
// after the contact pane, the form rows and the footer, so showAppointment and retranslate can
// test that one pointer to know that the widgets they touch exist.
void AppointmentEditorViewController::loadView()
{
    QWidget *root = view();
    QVBoxLayout *layout =
        AppointmentFormRows::formLayout(root, QStringLiteral("AppointmentEditorViewController"), 14);

    // The patient: shown only for an appointment that has one; the patient of
    // a stored appointment is not changed here.
    m_contactPane = AppointmentFormRows::addContactHeader(this, root, layout, false, &m_headerViewSpace);
    // The pane's view is the context object, so the connection ends with that view. The pane is
    // fitted first and the whole form afterwards, because the form's height depends on the pane's.
    connect(m_contactPane, &ContactInfoViewController::bestHeightChanged, m_contactPane->view(), [this] {
        AppointmentFormRows::fitContactPane(m_contactPane);
        fitHeightSoon();
    });
    // The popover fixes the editor at its first size: the pane has its full
    // height from the start, before its patient is read.
    m_contactPane->view()->setFixedHeight(m_contactPane->view()->minimumSizeHint().height() + 8);
    AppointmentFormRows::fitContactPane(m_contactPane);
    // The e-mail and text message buttons depend on the patient's contact data, which arrives
    // after the appointment does. The form is shown again when it changes; before the footer
    // exists there is nothing to update.
    connect(m_contactPane, &ContactInfoViewController::contactChanged, this, [this] {
        if (m_emailButton)
            showAppointment();
    });
    m_headerViewSpace->hide();

    AppointmentFormRows::Options options;
    options.templates = true;
    options.statusAndColor = true;
    // The standard handlers are taken first and two are then replaced: notes go through
    // setCommentString, and a template is enabled only while there is a working copy and its
    // duration fits.
    AppointmentFormRows::Handlers handlers = AppointmentFormRows::appointmentHandlers(this);
    handlers.notesChanged = [this](const QString &text) { setCommentString(text); };
    handlers.templateEnabled = [this](const CorvanAppointmentTemplate &appointmentTemplate) {
        return m_editedAppointment && templateIsEnabled(appointmentTemplate);
    };
    // The form gets the address of m_showing, so it shares the flag that marks changes made by the
    // program rather than by the user.
    m_form.build(root, layout, this, &m_showing, options, handlers);
    // The status button is tied to the editedStatus property by name, so renaming the property
    // without changing this string breaks the link.
    m_form.statusButton->bindSelectedTag(this, "editedStatus");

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

    ScheduleSetupForms::addAcceptButtons(root, layout, &m_acceptButton, &m_cancelButton);
    connect(m_acceptButton, &QPushButton::clicked, this, &AppointmentEditorViewController::acceptPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    // canAccept is asked again on each signal. showAppointment emits it last, so the button
    // reflects the working copy just shown.
    connect(this, &KRViewController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
    // Wide enough for the patient pane's row of toggles and buttons.
    root->resize(root->sizeHint().expandedTo(QSize(AppointmentFormRows::ContactPaneFormWidth, 0)));
    showAppointment();
}

// The call is queued with this controller as its context, so it runs on a later turn of the event
// loop and is dropped if the controller is destroyed first.
void AppointmentEditorViewController::fitHeightSoon()
{
    // Measured once the pane's space has laid out its new height.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_headerViewSpace)
                AppointmentFormRows::fitHeight(view(), m_headerViewSpace);
        },
        Qt::QueuedConnection);
}

// Queries.

void AppointmentEditorViewController::refreshInterface()
{
    // Starts the queries again without losing the user's edits. The working copy is set aside, the
    // held appointment is set once more, and the copy is put back if it has the same row ID. After
    // resetPanel no appointment is held, so nothing is put back.
    KRViewController::refreshInterface();
    m_form.followTemplates(queriesInstance());
    const std::optional<CorvanAppointment> edited = m_editedAppointment;
    setCurrentAppointment(m_currentAppointment);
    if (edited && m_currentAppointment && edited->rowID == m_currentAppointment->rowID)
        setEditedAppointment(edited);
}

// The three copies are emptied before the refresh. Otherwise refreshInterface would find an
// appointment still held and restore its working copy.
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
    // Equality covers the whole record, not just the row ID: the same row handed in with a
    // different value also drops the working copy. Two empty values do not count as the same, so
    // setting none always clears the editor.
    const bool same = appointment && m_currentAppointment && *appointment == *m_currentAppointment;
    m_currentAppointment = appointment;
    if (!same) {
        m_fetchedAppointment.reset();
        m_editedAppointment.reset();
        startStaffQuery(std::nullopt);
    }
    // The queries start again even for the same appointment, which is what refreshInterface relies
    // on.
    startAppointmentQueries();
    showAppointment();
}

// Each handler is attached before its query starts, so the first delivery is heard as well.
// Without a queries object or a row ID the handles are replaced by empty ones, which also ends
// interest in the previous appointment.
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
    // Clearing the remembered queries object makes the comparison in startScheduleQuery fail when
    // one is available, so the schedule is read again even if the date is unchanged.
    m_scheduleQueryQueries = nullptr; // a new appointment reads its schedule afresh
    startScheduleQuery();
}

void AppointmentEditorViewController::startScheduleQuery()
{
    // The schedule of the working copy's date (of the appointment handed in
    // before the row arrives), read again when the user picks another date.
    std::optional<QDate> date = m_editedAppointment ? m_editedAppointment->date : std::nullopt;
    // An existing working copy decides alone, even when it has no date. The date of the
    // appointment handed in counts only while there is no working copy.
    if (!m_editedAppointment && m_currentAppointment)
        date = m_currentAppointment->date;
    CorvanQueries *queries = queriesInstance();
    // This method runs after each row delivery and each date edit. Moving an appointment from
    // 10:00 to 11:00 on the same day therefore keeps the running query; a new date or another
    // queries object replaces it.
    if (date == m_scheduleQueryDate && !m_scheduleDateInfoQuery.isNull() && queries == m_scheduleQueryQueries)
        return;
    m_scheduleQueryDate = date;
    m_scheduleQueryQueries = queries;
    m_scheduleDateInfoQuery =
        AppointmentFormRows::scheduleQuery(queries, date, this, [this] { showAppointment(); });
}

// The requested ID is remembered so that setEditedAppointment can tell whether the running query
// already serves the working copy's staff member. An empty ID replaces the query too, so the
// previous member is no longer shown.
void AppointmentEditorViewController::startStaffQuery(std::optional<qint32> staffID)
{
    m_staffQueryStaffID = staffID;
    m_staffQuery =
        AppointmentFormRows::staffQuery(queriesInstance(), staffID, this, [this] { showAppointment(); });
}

void AppointmentEditorViewController::takeStoredRow()
{
    const auto rows = m_viewQuery.rows();
    if (!rows)
        return; // a failed run keeps what is shown
    // Anything but exactly one row with an appointment in it counts as gone. m_currentAppointment
    // is kept, so a later refresh asks for the same row again.
    if (rows->size() != 1 || !rows->first()->appointment()) {
        // The appointment is gone.
        m_fetchedAppointment.reset();
        m_editedAppointment.reset();
        startStaffQuery(std::nullopt);
        // With the working copy empty this hides the patient pane and disables the fields.
        showAppointment();
        return;
    }
    QWidget *focus = view() ? view()->focusWidget() : nullptr;
    const CorvanAppointment stored = *rows->first()->appointment();
    // The merge starts from the new row and lays the user's changes over it. With a duration of 30
    // as read, 45 typed here and 60 stored elsewhere, 45 stays; had the user left it at 30, the
    // form would show 60.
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
    // The new row becomes the base of comparison before the merged copy is shown, because
    // showAppointment reads the created and modified text from it. Values kept from the user still
    // differ from this base, so they remain unsaved changes.
    m_fetchedAppointment = stored;
    setEditedAppointment(edited);
    if (focus && view() && view()->isAncestorOf(focus))
        focus->setFocus();
}

// Replaces the working copy together with what depends on it: patient pane, staff query, colour
// checkbox and schedule query. The copy is stored first because startScheduleQuery and
// showAppointment read it from the member.
void AppointmentEditorViewController::setEditedAppointment(
    const std::optional<CorvanAppointment> &appointment)
{
    m_editedAppointment = appointment;
    if (m_contactPane) {
        if (appointment && appointment->patientID) {
            // Only the row ID is filled in; the pane reads the person itself, and currentPerson
            // returns what it fetched.
            CorvanPerson person;
            person.rowID = appointment->patientID;
            // The patient already shown is not set again, so each new version of the appointment
            // row does not make the pane start over. The cast gives null when the pane shows no
            // person, which also leads to setting the patient.
            const auto *shown = dynamic_cast<const CorvanPerson *>(m_contactPane->currentContact());
            if (!shown || shown->rowID != person.rowID)
                m_contactPane->setCurrentContact(&person);
        } else if (m_contactPane->currentContact()) {
            m_contactPane->setCurrentContact(nullptr);
        }
    }
    const std::optional<qint32> staffID = appointment ? appointment->staffID : std::nullopt;
    // The query is restarted for another staff member, or when a member is set but no query exists
    // yet. An unchanged ID keeps the running query and the staff row it has delivered.
    if (staffID != m_staffQueryStaffID || (staffID && m_staffQuery.isNull()))
        startStaffQuery(staffID);
    // The checkbox state is kept apart from the colour columns. Here it is derived from the
    // record; afterwards the user can switch it without touching the colour.
    m_colorButtonState = appointment && ColorForAppointment(&*appointment).has_value();
    startScheduleQuery();
    showAppointment();
}

// Derived values.

bool AppointmentEditorViewController::hasUnsavedChanges() const
{
    // Until a row has been delivered there is nothing to compare with, so there are no unsaved
    // changes.
    if (!m_editedAppointment || !m_fetchedAppointment)
        return false;
    // A colour switched off is dropped only at the save.
    const bool colourDropped = !m_colorButtonState && ColorForAppointment(&*m_editedAppointment).has_value();
    return colourDropped || !(*m_editedAppointment == *m_fetchedAppointment);
}

// Going through setEditedAppointment also brings back the staff query, the schedule date and the
// colour checkbox that belong to the stored values. Without a delivered row nothing happens.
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
    return AppointmentFormRows::lastStaff(m_staffQuery);
}

std::optional<CorvanScheduleDateInfo> AppointmentEditorViewController::scheduleDateInfo() const
{
    return AppointmentFormRows::lastSchedule(m_scheduleDateInfoQuery);
}

// Minutes left for the appointment, with times counted from midnight. If the day closes at 18:00
// (1080) and the start is 17:15 (1035), 45 remain, and a 60-minute template is disabled. Without a
// date the limit is the whole day.
int AppointmentEditorViewController::maxDuration() const
{
    if (!m_editedAppointment || !m_editedAppointment->date)
        return AppointmentFormRows::wholeDay();
    return AppointmentFormRows::maxDuration(scheduleDateInfo(), m_editedAppointment->startTime);
}

std::optional<QString> AppointmentEditorViewController::staffButtonTitle() const
{
    return AppointmentFormRows::staffTitle(m_editedAppointment.has_value(), currentStaff());
}

// While there is no timestamp to show, the button carries the prompt to select a date instead of
// being empty.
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
    return AppointmentFormRows::durationString(
        m_editedAppointment ? m_editedAppointment->duration : std::nullopt, currentLanguageCode());
}

QString AppointmentEditorViewController::createdModifiedString() const
{
    if (!m_fetchedAppointment)
        return QString();
    const CorvanAppointment &row = *m_fetchedAppointment;
    // Staff rows that are not loaded count as an empty list; the text is still built.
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
    // A single line gets an empty one above it, so the text stands on the second of two lines
    // whether or not the row was modified. With no lines at all the result is empty.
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

// A fully transparent colour means no colour, matching what appointmentColor returns for an
// appointment without one. The checkbox state is not changed here: a colour set while it is off is
// removed at the save.
void AppointmentEditorViewController::setAppointmentColor(const QColor &color)
{
    editWorkingCopy([&](CorvanAppointment &appointment) {
        SetColorForAppointment(color.alpha() == 0 ? std::nullopt : std::optional<QColor>(color),
                               &appointment);
    });
}

// Only the flag changes. The colour columns keep their values, so switching the checkbox off and
// on again before saving brings the same colour back.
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
    // Selections made while showAppointment fills the status button come back through the property
    // and must not be taken as edits.
    if (m_showing || !m_editedAppointment)
        return;
    const std::optional<qint32> value =
        status.isValid() && !status.isNull() ? std::optional<qint32>(status.toInt()) : std::nullopt;
    // Stopping on an equal value keeps the binding from looping: an edit emits
    // editedAppointmentChanged, the property's notify signal, and a value written back in response
    // ends here.
    if (value == m_editedAppointment->status)
        return;
    editWorkingCopy([&](CorvanAppointment &appointment) { appointment.status = value; });
}

// An emptied field is stored as no value. Other text is kept exactly as typed, so a reason of
// spaces alone is stored but still marked as missing by reasonLabelColor.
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

// The start time is stored as minutes since midnight: 14:45 becomes 14 * 60 + 45 = 885, and
// seconds are dropped. An invalid moment changes nothing.
void AppointmentEditorViewController::setDateAndStartTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return;
    editWorkingCopy([&](CorvanAppointment &appointment) {
        appointment.date = moment.date();
        appointment.startTime = moment.time().hour() * 60 + moment.time().minute();
    });
    // The new date may have other opening hours, which maxDuration and the template menu depend
    // on.
    startScheduleQuery();
}

// The ID is set before the query starts. canAccept needs the staff row itself, so the appointment
// cannot be accepted until the new query has delivered it.
void AppointmentEditorViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    if (!m_editedAppointment)
        return;
    m_editedAppointment->staffID = staff ? staff->rowID : std::nullopt;
    startStaffQuery(m_editedAppointment->staffID);
    showAppointment();
}

// One set of records serves both buttons, so the e-mail and text message icons change together.
// Before the query has delivered, the answer is false.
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
    return m_editedAppointment && currentStaff() && AppointmentFormRows::isComplete(*m_editedAppointment);
}

// Templates.

QList<QAction *> AppointmentEditorViewController::templateActions() const
{
    return m_form.templateActions();
}

bool AppointmentEditorViewController::templateIsEnabled(
    const CorvanAppointmentTemplate &appointmentTemplate) const
{
    return AppointmentFormRows::templateFits(appointmentTemplate, maxDuration());
}

void AppointmentEditorViewController::chooseAppointmentTemplate(
    const CorvanAppointmentTemplate &appointmentTemplate)
{
    if (!m_editedAppointment)
        return;
    // Set before the edit, because editWorkingCopy shows the form at once and the checkbox is
    // drawn from this flag. A template without a colour switches it off.
    m_colorButtonState = ColorForAppointmentTemplate(&appointmentTemplate).has_value();
    editWorkingCopy([&](CorvanAppointment &appointment) {
        AppointmentFormRows::applyTemplate(appointment, appointmentTemplate);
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

// The picker opens at the appointment's date and start time, at midnight when only the date is
// known, and at the present moment when there is no date.
void AppointmentEditorViewController::showDatePickerPopover(QWidget *sender)
{
    if (!sender || !m_editedAppointment)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, true);
    const CorvanAppointment &appointment = *m_editedAppointment;
    QDateTime preset =
        appointment.date ? QDateTime(*appointment.date, QTime(0, 0)) : QDateTime::currentDateTime();
    if (appointment.date && appointment.startTime)
        preset = preset.addSecs(qint64(*appointment.startTime) * 60);
    m_datePopover->setDateValue(preset);
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        // Any code other than 1 leaves the appointment alone. The guarded pointer is tested again
        // because the popover may have been destroyed while it was open.
        if (code == 1 && m_datePopover)
            setDateAndStartTime(m_datePopover->selectedDate());
    });
}

void AppointmentEditorViewController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender || !m_editedAppointment)
        return;
    const std::optional<qint64> selected =
        m_editedAppointment->staffID ? std::optional<qint64>(*m_editedAppointment->staffID) : std::nullopt;
    // An empty result is ignored, so closing the picker without a choice does not remove the staff
    // member.
    StaffPicking::pickActive(sender, selected, [this](const std::optional<CorvanStaff> &staff) {
        if (staff)
            setCurrentStaff(staff);
    });
}

// Needs the patient as fetched by the pane, not just the patient ID. The composer is given the row
// as read rather than the working copy, so unsaved edits are not part of what it receives. The
// popover is created on first use and then kept.
void AppointmentEditorViewController::showEmailSenderPopover(QWidget *sender)
{
    if (!sender || !m_editedAppointment || !m_editedAppointment->rowID || !currentPerson())
        return;
    if (!m_emailPopover)
        m_emailPopover = new EmailSenderPopoverController(this);
    AppointmentConfirmation::popInSender(m_emailPopover, {}, sender, currentPerson(), m_fetchedAppointment,
                                         *m_editedAppointment->rowID);
}

void AppointmentEditorViewController::showSMSSenderPopover(QWidget *sender)
{
    if (!sender || !m_editedAppointment || !m_editedAppointment->rowID || !currentPerson())
        return;
    if (!m_smsPopover)
        m_smsPopover = new SMSSenderPopoverController(this);
    AppointmentConfirmation::popInSender(m_smsPopover, {}, sender, currentPerson(), m_fetchedAppointment,
                                         *m_editedAppointment->rowID);
}

// Saving.

bool AppointmentEditorViewController::saveChangesToDatabase()
{
    if (!m_editedAppointment || !m_fetchedAppointment)
        return false;
    CorvanAppointment &edited = *m_editedAppointment;
    const std::optional<CorvanStaff> staff = currentStaff();
    // The staff ID is taken from the staff row delivered by the query, so without such a row the
    // appointment has no staff member at this point.
    edited.staffID = staff ? staff->rowID : std::nullopt;
    if (!m_colorButtonState)
        SetColorForAppointment(std::nullopt, &edited);
    // The form is brought up to date before validation, so that the user sees the values being
    // checked.
    showAppointment();
    if (!RecordValidation::validate(edited))
        return false;
    // This comes before the trash check, so a trashed appointment that was not changed can still
    // be closed with the accept button.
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
    // No result means the update was refused or there is no queries object. The row as read is
    // left as it was, so another try compares against the same values.
    if (!stored) {
        ContactAlerts::showExecutionError();
        return false;
    }
    // The live query brings the row back as well; taking it now keeps the
    // editor without unsaved changes in between.
    m_fetchedAppointment = stored;
    // Assigned directly, not through setEditedAppointment, so the patient pane and the staff query
    // carry on undisturbed.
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
    // Filling the controls makes them report changes. While m_showing is set those reports are
    // dropped; otherwise showing a row would write half-filled values back into the working copy.
    if (!m_editedAppointment || m_showing)
        return;
    edit(*m_editedAppointment);
    showAppointment();
}

// The one place where the working copy is carried into the controls. It returns at once before the
// view is built and when called again during its own run.
void AppointmentEditorViewController::showAppointment()
{
    if (!m_acceptButton || m_showing)
        return;
    m_showing = true;
    const bool has = m_editedAppointment.has_value();
    // Without a working copy a default record stands in, which blanks the fields instead of
    // leaving the last appointment's values on show.
    const CorvanAppointment appointment = m_editedAppointment.value_or(CorvanAppointment());

    const bool showPatient = has && appointment.patientID.has_value();
    // isVisibleTo tells whether the pane would be visible if the view were, so the comparison also
    // works before the window is on screen. The height is fitted only when this changes.
    if (showPatient != m_headerViewSpace->isVisibleTo(view())) {
        m_headerViewSpace->setVisible(showPatient);
        fitHeightSoon();
    }

    m_form.showStaffTitle(staffButtonTitle());
    m_form.dateButton->setText(has ? timestampString() : QString());
    m_form.showDuration(appointment.duration, maxDuration(), has ? durationString() : QString());
    m_form.showReason(appointment.reason);
    AppointmentFormRows::markMissing(m_form.reasonLabel, reasonLabelColor().isValid());
    const QVariant status = editedStatus();
    m_form.statusButton->selectItemWithTag(status.isValid() ? status.toLongLong()
                                                            : KRPopUpButton::NullItemTag);
    m_form.showColor(m_colorButtonState, has, ColorForAppointment(&appointment));
    m_form.showNotes(appointment.notes);
    const bool sent = hasConfirmationRecords();
    m_emailButton->setIcon(appointmentEditorStatusIcon(true, sent, view()->palette()));
    m_smsButton->setIcon(appointmentEditorStatusIcon(false, sent, view()->palette()));
    m_emailButton->setEnabled(has && appointment.rowID && emailAddressAvailable());
    m_smsButton->setEnabled(has && appointment.rowID && smsNumberAvailable());
    m_createdModifiedLabel->setText(createdModifiedString());
    for (QWidget *control : std::initializer_list<QWidget *> {
             m_form.staffButton, m_form.dateButton, m_form.durationField, m_form.reasonField,
             m_form.templateButton, m_form.statusButton, m_form.colorCheckBox, m_form.notesField})
        control->setEnabled(has);
    // Cleared before the signals go out, so that a listener calling a setter in response is not
    // ignored.
    m_showing = false;
    m_form.enableTemplates();
    emit editedAppointmentChanged();
    // The Accept button follows this signal.
    emit canAcceptChanged();
}

// The base class takes the new language first, since the texts below are made from it. The final
// showAppointment is needed because dates, durations and the created and modified lines contain
// translated text too.
void AppointmentEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
    m_form.reloadTemplates();
    showAppointment();
}

void AppointmentEditorViewController::retranslate()
{
    // The language can be set before the view exists, when there are no widgets to label.
    if (!m_acceptButton)
        return;
    m_form.retranslate("dateLabel");
    m_emailButton->setToolTip(appointmentEditorText("defaultAppointmentEmailConfirmationTitle"));
    m_acceptButton->setText(appointmentEditorText("ok"));
    m_cancelButton->setText(appointmentEditorText("cancel"));
}
