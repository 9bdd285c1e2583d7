#include "scheduling/AppointmentRecallEditorViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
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
    root->setObjectName(QStringLiteral("AppointmentRecallEditorViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);

    // The patient is shown, never changed here: the pane has no picker.
    m_headerViewSpace = new QWidget(root);
    m_headerViewSpace->setObjectName(QStringLiteral("headerViewSpace"));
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
        // The popover holds the editor at a fixed size: a pane grown by its
        // patient grows the editor with it, so nothing below is covered.
        QWidget *root = view();
        const int wanted = std::max(root->sizeHint().height(), root->minimumSizeHint().height());
        if (root->minimumHeight() == root->maximumHeight() && wanted > root->height())
            root->setFixedHeight(wanted);
    };
    connect(m_contactPane, &ContactInfoViewController::bestHeightChanged, m_contactPane->view(), fitHeader);
    // The popover fixes the editor at its first size: the pane has its full
    // height from the start, before its patient is read.
    m_contactPane->view()->setFixedHeight(m_contactPane->view()->minimumSizeHint().height() + 8);
    fitHeader();
    connect(m_contactPane, &ContactInfoViewController::contactChanged, this,
            &AppointmentRecallEditorViewController::takeFetchedPerson);
    layout->addWidget(m_headerViewSpace);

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
    m_dateButton->setObjectName(QStringLiteral("recallDate"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePickerPopover(m_dateButton); });
    grid->addWidget(m_dateButton, row++, 1, 1, 2);

    grid->addWidget(label(m_durationLabel), row, 0);
    m_durationField = new QSpinBox(root);
    m_durationField->setObjectName(QStringLiteral("duration"));
    m_durationField->setSingleStep(5);
    m_durationField->setRange(minDuration(), maxDuration());
    connect(m_durationField, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_showing)
            setDuration(value);
    });
    grid->addWidget(m_durationField, row, 1);
    m_durationText = new QLabel(root);
    m_durationText->setTextFormat(Qt::PlainText);
    grid->addWidget(m_durationText, row++, 2);

    grid->addWidget(label(m_reasonLabel), row, 0);
    m_reasonField = new QLineEdit(root);
    m_reasonField->setObjectName(QStringLiteral("reason"));
    connect(m_reasonField, &QLineEdit::textEdited, this, &AppointmentRecallEditorViewController::setReason);
    grid->addWidget(m_reasonField, row++, 1, 1, 2);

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

    ScheduleSetupForms::addAcceptButtons(root, layout, &m_acceptButton, &m_cancelButton);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { accept(m_acceptButton); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    retranslate();
    // Wide enough for the contact pane's row of buttons.
    root->resize(root->sizeHint().expandedTo(root->minimumSizeHint()).expandedTo(QSize(700, 0)));
    showRecall();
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
    m_staffLabel->setText(ScheduleSetupForms::text("staffLabel"));
    m_dateLabel->setText(ScheduleSetupForms::text("recallLabel"));
    m_durationLabel->setText(ScheduleSetupForms::text("durationLabel"));
    m_reasonLabel->setText(ScheduleSetupForms::text("reasonLabel"));
    m_notesLabel->setText(ScheduleSetupForms::text("commentLabel"));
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
    CorvanQueries *queries = queriesInstance();
    m_staffQueryStaffID = staffID;
    m_staffQuery =
        queries && staffID ? queries->typedStaffWithRowID(staffID, false) : QDTypedQuery<CorvanStaffResult>();
    m_staffQuery.onUpdate(this, [this](const auto &, const QDError &) { takeFetchedStaff(); });
    m_staffQuery.start();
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
    const auto rows = m_staffQuery.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->staff();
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
    if (!m_editedRecall || !m_editedRecall->duration)
        return ScheduleSetupForms::text("durationNotSet");
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return KRDataToString::stringFromDurationInMinutes(*m_editedRecall->duration, false,
                                                       strings->currentLanguageCode())
        .value_or(QString());
}

std::optional<QString> AppointmentRecallEditorViewController::staffButtonTitle() const
{
    if (!m_editedRecall)
        return std::nullopt;
    const std::optional<CorvanStaff> staff = currentStaff();
    if (!staff)
        return ScheduleSetupForms::text("selectStaffTitle");
    if (!ScheduleSetupForms::isFilled(staff->label))
        return ScheduleSetupForms::text("nameNotSet");
    return *staff->label;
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
    StaffPicking::Options options;
    options.onlyActiveStaff = true;
    const std::optional<CorvanStaff> staff = currentStaff();
    const std::optional<qint64> selected =
        staff && staff->rowID ? std::optional<qint64>(*staff->rowID) : std::nullopt;
    StaffPicking::pick(sender, selected, options,
                       [this](const std::optional<CorvanStaff> &chosen) { setCurrentStaff(chosen); });
}

void AppointmentRecallEditorViewController::showDatePickerPopover(QWidget *sender)
{
    if (!sender || !m_editedRecall)
        return;
    if (!m_datePopover) {
        m_datePopover = new DatePopoverController(this);
        m_datePopover->setCanCancelValue(true);
        m_datePopover->setCanSelectNilValue(false);
        m_datePopover->setCanSelectTimeValue(false);
    }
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
    m_staffButton->setText(
        CorvanStringAdditions::menuTitleFromString(staffButtonTitle().value_or(QString())));
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    m_dateButton->setText(
        recall.recallDate ? KRDataToString::mediumStyleDateStringForDate(
            DateAdditions::corvanNoonOfDay(recall.recallDate->date()), strings->currentLanguageCode())
                          : QString());
    m_durationField->setValue(recall.duration.value_or(defaultDuration()));
    m_durationText->setText(has ? durationString() : QString());
    if (m_reasonField->text() != recall.reason.value_or(QString()))
        m_reasonField->setText(recall.reason.value_or(QString()));
    if (CorvanStringAdditions::corvanNomalizedStringFromString(m_notesField->toPlainText()) != recall.notes)
        m_notesField->setPlainText(recall.notes.value_or(QString()));
    for (QWidget *control : std::initializer_list<QWidget *> {m_staffButton, m_dateButton, m_durationField,
                                                              m_reasonField, m_notesField, m_acceptButton})
        control->setEnabled(has);
    m_showing = false;
}
