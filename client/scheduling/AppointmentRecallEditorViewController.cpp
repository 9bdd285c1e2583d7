#include "scheduling/AppointmentRecallEditorViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "scheduling/AppointmentFormRows.h"
#include "scheduling/ScheduleSetupForms.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "ui/StaffPicking.h"
#include "uicontrols/DatePopoverController.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

AppointmentRecallEditorViewController::AppointmentRecallEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    // The popover holding the editor stays open until OK or Cancel.
    setRespondsToDatabaseUpdates(true);
}

AppointmentRecallEditorViewController::~AppointmentRecallEditorViewController() = default;

void AppointmentRecallEditorViewController::loadView()
{
    QWidget *root = view();
    QVBoxLayout *layout =
        AppointmentFormRows::formLayout(root, QStringLiteral("AppointmentRecallEditorViewController"), 14);

    // The patient is shown, never changed here: the pane has no picker.
    m_contactPane = AppointmentFormRows::addContactHeader(this, root, layout, false, &m_headerViewSpace);
    connect(m_contactPane, &ContactInfoViewController::bestHeightChanged, m_contactPane->view(), [this] {
        AppointmentFormRows::fitContactPane(m_contactPane);
        // Measured once the pane's space has laid out its new height.
        QMetaObject::invokeMethod(this, &AppointmentRecallEditorViewController::fitHeight,
                                  Qt::QueuedConnection);
    });
    // The popover fixes the editor at its first size: the pane has its full
    // height from the start, before its patient is read.
    m_contactPane->view()->setFixedHeight(m_contactPane->view()->minimumSizeHint().height() + 8);
    AppointmentFormRows::fitContactPane(m_contactPane);
    connect(m_contactPane, &ContactInfoViewController::contactChanged, this,
            &AppointmentRecallEditorViewController::takeFetchedPerson);

    AppointmentFormRows::Options options;
    options.dateObjectName = QStringLiteral("recallDate");
    options.minuteSuffix = false;
    AppointmentFormRows::Handlers handlers;
    handlers.pickStaff = [this](QWidget *sender) { showStaffPickerPopover(sender); };
    handlers.pickDate = [this](QWidget *sender) { showDatePickerPopover(sender); };
    handlers.durationChanged = [this](int value) { setDuration(value); };
    handlers.reasonEdited = [this](const QString &reason) { setReason(reason); };
    handlers.notesChanged = [this](const QString &text) { setCommentString(text); };
    m_form.build(root, layout, this, &m_showing, options, handlers);
    m_form.durationField->setRange(minDuration(), maxDuration());

    ScheduleSetupForms::addAcceptButtons(root, layout, &m_acceptButton, &m_cancelButton);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { accept(m_acceptButton); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    retranslate();
    // Wide enough for the contact pane's row of buttons.
    root->resize(root->sizeHint()
                     .expandedTo(root->minimumSizeHint())
                     .expandedTo(QSize(AppointmentFormRows::ContactPaneFormWidth, 0)));
    showRecall();
    fitHeight();
}

void AppointmentRecallEditorViewController::fitHeight()
{
    AppointmentFormRows::fitHeight(view(), m_headerViewSpace);
}

void AppointmentRecallEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // The staff member's row is read again on this connection.
    startStaffQuery(m_staffQueryStaffID);
}

void AppointmentRecallEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    loadWithValuesFromAppointmentRecall(std::nullopt);
}

void AppointmentRecallEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (m_acceptButton) {
        retranslate();
        showRecall();
    }
}

void AppointmentRecallEditorViewController::retranslate()
{
    m_form.retranslate("recallLabel");
    m_acceptButton->setText(ScheduleSetupForms::text("ok"));
    m_cancelButton->setText(ScheduleSetupForms::text("cancel"));
}

void AppointmentRecallEditorViewController::loadWithValuesFromAppointmentRecall(
    const std::optional<CorvanAppointmentRecall> &recall)
{
    const CorvanAppointmentRecall given = recall.value_or(CorvanAppointmentRecall());
    CorvanAppointmentRecall edited;
    edited.rowID = given.rowID;
    edited.patientID = given.patientID;
    edited.staffID = given.staffID;
    edited.recallDate = given.recallDate;
    if (!edited.recallDate)
        edited.recallDate = Timestamp(DateAdditions::corvanSixMonthsAheadFromToday().date(), 0);
    edited.duration =
        std::clamp<qint32>(given.duration.value_or(defaultDuration()), minDuration(), maxDuration());
    edited.reason = given.reason;
    edited.notes = given.notes;
    m_editedRecall = edited;

    if (m_contactPane) {
        if (edited.patientID) {
            CorvanPerson person;
            person.rowID = edited.patientID;
            m_contactPane->setCurrentContact(&person);
        } else {
            m_contactPane->setCurrentContact(nullptr);
        }
    }
    startStaffQuery(edited.staffID);
    showRecall();
}

const CorvanPerson *AppointmentRecallEditorViewController::fetchedPerson() const
{
    return m_contactPane ? m_contactPane->fetchedPerson() : nullptr;
}

void AppointmentRecallEditorViewController::takeFetchedPerson()
{
    const CorvanPerson *person = fetchedPerson();
    if (m_editedRecall && person && person->rowID && m_editedRecall->patientID != person->rowID) {
        m_editedRecall->patientID = person->rowID;
        emit editedRecallChanged();
    }
    showRecall();
}

void AppointmentRecallEditorViewController::startStaffQuery(std::optional<qint32> staffID)
{
    m_staffQueryStaffID = staffID;
    m_staffQuery =
        AppointmentFormRows::staffQuery(queriesInstance(), staffID, this, [this] { takeFetchedStaff(); });
}

void AppointmentRecallEditorViewController::takeFetchedStaff()
{
    const std::optional<CorvanStaff> staff = currentStaff();
    if (m_editedRecall && staff && staff->rowID && m_editedRecall->staffID != staff->rowID) {
        m_editedRecall->staffID = staff->rowID;
        emit editedRecallChanged();
    }
    showRecall();
}

std::optional<CorvanStaff> AppointmentRecallEditorViewController::currentStaff() const
{
    return AppointmentFormRows::lastStaff(m_staffQuery);
}

void AppointmentRecallEditorViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    if (!m_editedRecall)
        return;
    m_editedRecall->staffID = staff ? staff->rowID : std::nullopt;
    startStaffQuery(m_editedRecall->staffID);
    emit editedRecallChanged();
    showRecall();
}

QString AppointmentRecallEditorViewController::durationString() const
{
    return AppointmentFormRows::durationString(m_editedRecall ? m_editedRecall->duration : std::nullopt,
                                               LocalizedStrings::sharedInstance()->currentLanguageCode());
}

std::optional<QString> AppointmentRecallEditorViewController::staffButtonTitle() const
{
    return AppointmentFormRows::staffTitle(m_editedRecall.has_value(), currentStaff());
}

QString AppointmentRecallEditorViewController::commentString() const
{
    return m_editedRecall ? m_editedRecall->notes.value_or(QString()) : QString();
}

void AppointmentRecallEditorViewController::setCommentString(const QString &text)
{
    if (!m_editedRecall)
        return;
    m_editedRecall->notes = CorvanStringAdditions::corvanNomalizedStringFromString(text);
    emit editedRecallChanged();
}

void AppointmentRecallEditorViewController::setRecallDate(const std::optional<QDate> &date)
{
    if (!m_editedRecall)
        return;
    // A recall names a day: it is stored at its midnight.
    m_editedRecall->recallDate =
        date && date->isValid() ? std::optional<Timestamp>(Timestamp(*date, 0)) : std::nullopt;
    emit editedRecallChanged();
    showRecall();
}

void AppointmentRecallEditorViewController::setDuration(int minutes)
{
    if (!m_editedRecall)
        return;
    m_editedRecall->duration = std::clamp(minutes, minDuration(), maxDuration());
    emit editedRecallChanged();
    showRecall();
}

void AppointmentRecallEditorViewController::setReason(const QString &reason)
{
    if (!m_editedRecall)
        return;
    m_editedRecall->reason = reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
    emit editedRecallChanged();
}

void AppointmentRecallEditorViewController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender || !m_editedRecall)
        return;
    const std::optional<CorvanStaff> staff = currentStaff();
    const std::optional<qint64> selected =
        staff && staff->rowID ? std::optional<qint64>(*staff->rowID) : std::nullopt;
    StaffPicking::pickActive(sender, selected,
                             [this](const std::optional<CorvanStaff> &chosen) { setCurrentStaff(chosen); });
}

void AppointmentRecallEditorViewController::showDatePickerPopover(QWidget *sender)
{
    if (!sender || !m_editedRecall)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, false);
    const QDate date = m_editedRecall->recallDate ? m_editedRecall->recallDate->date() : QDate::currentDate();
    m_datePopover->setDateValue(DateAdditions::corvanNoonOfDay(date));
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code == 1 && m_datePopover && m_datePopover->selectedDate().isValid())
            setRecallDate(m_datePopover->selectedDate().date());
    });
}

void AppointmentRecallEditorViewController::showRecall()
{
    if (!m_acceptButton || m_showing)
        return;
    m_showing = true;
    const bool has = m_editedRecall.has_value();
    const CorvanAppointmentRecall recall = m_editedRecall.value_or(CorvanAppointmentRecall());
    m_headerViewSpace->setVisible(has && recall.patientID.has_value());
    m_form.showStaffTitle(staffButtonTitle());
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    m_form.dateButton->setText(
        recall.recallDate ? KRDataToString::mediumStyleDateStringForDate(
            DateAdditions::corvanNoonOfDay(recall.recallDate->date()), strings->currentLanguageCode())
                          : QString());
    m_form.durationField->setValue(recall.duration.value_or(defaultDuration()));
    m_form.durationText->setText(has ? durationString() : QString());
    m_form.showReason(recall.reason);
    m_form.showNotes(recall.notes);
    for (QWidget *control :
         std::initializer_list<QWidget *> {m_form.staffButton, m_form.dateButton, m_form.durationField,
                                           m_form.reasonField, m_form.notesField, m_acceptButton})
        control->setEnabled(has);
    m_showing = false;
}
