/*
 * Runs the sheet that enters one new reminder: date, staff, person, note and whether it is
 * personal. The date is kept in m_reminder, the other choices in members of their own, and the
 * note just in its text field, until saveToDatabase gathers them into the record, validates and
 * inserts it. The setters end in showValues, which repaints the titles and label colours and
 * announces that canAccept may have changed. m_showing marks changes that the code makes to the
 * controls, so that their signals aren't taken for input. resetPanel must come before each new
 * entry, or the last one is still there.
 */
#include "scheduling/ReminderEntryPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/PersonPickerPanelController.h"
#include "scheduling/ScheduleSetupForms.h"
#include "scheduling/SchedulingPreferences.h"
#include "support/PlaceholderFormatter.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uicontrols/DatePopoverController.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ReminderEntry = ReminderEntryPanelController;

namespace {

QString reminderEntryText(const char *key)
{
    return ScheduleSetupForms::text(key);
}

QString reminderEntryLanguage()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->currentLanguageCode() : QString();
}

QLabel *reminderEntryLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void reminderEntryColorLabel(QLabel *label, bool missing)
{
    QPalette palette = label->palette();
    // The normal colour is taken from the parent, because the label's own palette may still hold
    // the missing-data colour from an earlier call.
    palette.setColor(QPalette::WindowText,
                     missing ? CorvanColors::corvanLabelMissingEssentialDataColor(palette)
                             : label->parentWidget()->palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

} // namespace

ReminderEntry::ReminderEntryPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ReminderEntry::~ReminderEntryPanelController() = default;

void ReminderEntry::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ReminderEntryPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    m_remindOnLabel = reminderEntryLabel(panel);
    m_dateButton = new QPushButton(panel);
    m_dateButton->setObjectName(QStringLiteral("reminderDateButton"));
    m_staffLabel = reminderEntryLabel(panel);
    m_staffButton = new QPushButton(panel);
    m_staffButton->setObjectName(QStringLiteral("reminderStaffButton"));
    m_personLabel = reminderEntryLabel(panel);
    m_personButton = new QPushButton(panel);
    m_personButton->setObjectName(QStringLiteral("reminderPersonButton"));
    m_noteLabel = reminderEntryLabel(panel);
    // The note field is several lines high, so its label lines up with the first line and not with
    // the middle.
    m_noteLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_noteField = new QPlainTextEdit(panel);
    m_noteField->setObjectName(QStringLiteral("reminderNoteField"));
    // Tab goes on to the next control, as in the rest of the sheet, and can't be typed into the
    // note.
    m_noteField->setTabChangesFocus(true);
    m_noteField->setMinimumSize(320, 120);
    m_personalCheckBox = new QCheckBox(panel);
    m_personalCheckBox->setObjectName(QStringLiteral("reminderPersonalCheckBox"));
    grid->addWidget(m_remindOnLabel, 0, 0);
    grid->addWidget(m_dateButton, 0, 1);
    grid->addWidget(m_staffLabel, 1, 0);
    grid->addWidget(m_staffButton, 1, 1);
    grid->addWidget(m_personLabel, 2, 0);
    grid->addWidget(m_personButton, 2, 1);
    grid->addWidget(m_noteLabel, 3, 0);
    grid->addWidget(m_noteField, 3, 1);
    grid->addWidget(m_personalCheckBox, 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // A save that is refused or fails leaves the sheet open with the entries in place; code 1
    // tells the opener that a row was inserted.
    addSheetButtons(layout, [this] {
        if (saveToDatabase())
            closeWithCode(1);
    });

    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePickerPopover(m_dateButton); });
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    connect(m_personButton, &QPushButton::clicked, this, &ReminderEntry::showPersonPickerPanel);
    // Typing changes the colour of the note label and whether the sheet can be accepted. The text
    // itself isn't copied; stringValue reads it from the field.
    connect(m_noteField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            showValues();
    });
    // showValues sets the check box too, which also emits toggled. Without the guard that would
    // call setIsPrivateReminder and replace the selected staff member with the current user.
    connect(m_personalCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setIsPrivateReminder(on);
    });
    // Comes after the controls and connections are made, since it fills them, and before the size
    // is taken, since the button titles count in the size hint.
    resetPanel();
    // At least 460 wide; the height is the one the layout asks for.
    panel->resize(panel->sizeHint().expandedTo(QSize(460, 0)));
}

std::optional<CorvanStaff> ReminderEntry::currentUserStaff() const
{
    return SchedulingPreferences::shared().currentUserStaff();
}

void ReminderEntry::resetPanel()
{
    KRWindowController::resetPanel();
    m_reminder = CorvanReminder();
    // A new reminder starts out for the current user. If there is none, the selection is empty,
    // which stands for all staff.
    m_selectedStaff = currentUserStaff();
    m_selectedPerson.reset();
    m_isPrivateReminder = false;
    // The sheet can be reset before its window is loaded; then there is no field to clear.
    if (m_noteField) {
        // clear() emits textChanged; the mark holds back that repaint, and the one below shows the
        // finished state once.
        m_showing = true;
        m_noteField->clear();
        m_showing = false;
    }
    showValues();
}

void ReminderEntry::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!m_remindOnLabel)
        return;
    window()->setWindowTitle(reminderEntryText("createNewReminderTitle"));
    m_remindOnLabel->setText(reminderEntryText("remindOnLabel"));
    m_staffLabel->setText(reminderEntryText("staffLabel"));
    m_personLabel->setText(reminderEntryText("associatedChartLabel"));
    m_noteLabel->setText(reminderEntryText("noteLabel"));
    // The button titles and the check box title are made from translated texts, and the date is
    // written in the current language, so they have to be built again.
    showValues();
}

void ReminderEntry::setRemindOn(const std::optional<QDateTime> &remindOn)
{
    if (!m_reminder)
        return;
    // A missing or invalid date both become no date, which colours the label as missing and stops
    // canAccept.
    m_reminder->remindOn = remindOn && remindOn->isValid()
                               ? std::optional<Timestamp>(Timestamp::fromDateTime(*remindOn))
                               : std::nullopt;
    showValues();
}

void ReminderEntry::setSelectedStaff(const std::optional<CorvanStaff> &staff)
{
    m_selectedStaff = staff;
    showValues();
}

void ReminderEntry::setSelectedPerson(const std::optional<CorvanPerson> &person)
{
    m_selectedPerson = person;
    showValues();
}

QString ReminderEntry::stringValue() const
{
    // Empty before the window is loaded, so canAccept is false until then.
    return m_noteField ? m_noteField->toPlainText() : QString();
}

void ReminderEntry::setStringValue(const QString &value)
{
    if (m_noteField)
        m_noteField->setPlainText(value);
    showValues();
}

void ReminderEntry::setIsPrivateReminder(bool isPrivate)
{
    m_isPrivateReminder = isPrivate;
    // Ticking or unticking the box puts the staff back to the current user, whoever was picked
    // before. A member picked afterwards stays until the next toggle.
    m_selectedStaff = currentUserStaff();
    showValues();
}

QString ReminderEntry::dateButtonTitle() const
{
    if (!m_reminder || !m_reminder->remindOn)
        return reminderEntryText("selectDateTitle");
    // The date is stored as a Timestamp and turned into local time for display.
    return KRDataToString::mediumStyleDateAndTimeStringForDate(m_reminder->remindOn->toLocalDateTime(),
                                                               reminderEntryLanguage());
}

QString ReminderEntry::staffButtonTitle() const
{
    // No selection is a choice of its own, not a gap: the reminder is for all staff and is saved
    // without a staff ID.
    if (!m_selectedStaff)
        return reminderEntryText("remindAllStaffLabel");
    // The label comes first, then the user name. An empty string counts as missing, so a member
    // with the label "" and the user name "anna" is shown as "anna".
    if (m_selectedStaff->label && !m_selectedStaff->label->isEmpty())
        return *m_selectedStaff->label;
    if (m_selectedStaff->userName && !m_selectedStaff->userName->isEmpty())
        return *m_selectedStaff->userName;
    return reminderEntryText("staffUnknown");
}

QString ReminderEntry::personButtonTitle() const
{
    if (!m_selectedPerson)
        return reminderEntryText("selectPatientTitle");
    return KRDataToString::fullNameStringOrCompanyNameForCorvanContact(*m_selectedPerson);
}

QString ReminderEntry::personalReminderCheckboxTitle() const
{
    // This is the name of the current user, the one setIsPrivateReminder selects, and not that of
    // the staff button.
    const std::optional<CorvanStaff> me = currentUserStaff();
    QString name = reminderEntryText("staffUnknown");
    if (me && me->label && !me->label->isEmpty())
        name = *me->label;
    else if (me && me->userName && !me->userName->isEmpty())
        name = *me->userName;
    return PlaceholderFormatter::format(reminderEntryText("personalReminderOnlyForTargetStaffTitle"), {name});
}

bool ReminderEntry::canAccept() const
{
    // The date and the note are required. Staff and person may be left out.
    return m_reminder && m_reminder->remindOn && !stringValue().isEmpty();
}

void ReminderEntry::showValues()
{
    // The setters may be called before loadWindow; their values are kept and shown once the
    // controls exist.
    if (!m_dateButton)
        return;
    // The note field is read here but not written, so the cursor and the undo history survive the
    // repaint after each typed character.
    m_showing = true;
    m_dateButton->setText(dateButtonTitle());
    m_staffButton->setText(staffButtonTitle());
    m_personButton->setText(personButtonTitle());
    m_personalCheckBox->setText(personalReminderCheckboxTitle());
    m_personalCheckBox->setChecked(m_isPrivateReminder);
    reminderEntryColorLabel(m_remindOnLabel, !m_reminder || !m_reminder->remindOn);
    reminderEntryColorLabel(m_noteLabel, stringValue().isEmpty());
    // Cleared before the signal, so that whoever reacts to it finds the sheet ready for input
    // again.
    m_showing = false;
    emit canAcceptChanged();
}

void ReminderEntry::showDatePickerPopover(QWidget *sender)
{
    if (!m_reminder || !sender)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, true);
    // Without a date the popover gets an invalid QDateTime as its value.
    m_datePopover->setDateValue(m_reminder->remindOn ? m_reminder->remindOn->toLocalDateTime() : QDateTime());
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        // Closing the popover in another way leaves the date as it was.
        if (code == KRPopoverController::Accept && m_datePopover)
            setRemindOn(m_datePopover->selectedDate());
    });
}

void ReminderEntry::showStaffPickerPopover(QWidget *sender)
{
    if (!m_reminder || !sender)
        return;
    const std::optional<qint64> selected =
        m_reminder->remindStaffID ? std::optional<qint64>(*m_reminder->remindStaffID) : std::nullopt;
    // An empty result is passed on as well and sets the reminder to all staff.
    StaffPicking::pickActive(sender, selected,
                             [this](const std::optional<CorvanStaff> &staff) { setSelectedStaff(staff); });
}

void ReminderEntry::showPersonPickerPanel()
{
    PersonPickerPanelController::pickPerson(
        window(), [this](const std::optional<CorvanPerson> &person) { setSelectedPerson(person); });
}

bool ReminderEntry::saveToDatabase()
{
    if (!m_reminder)
        return false;
    // A reference, so the entries are written into m_reminder itself. After a failed attempt they
    // stay there, and the next one overwrites them from the controls and selections.
    CorvanReminder &reminder = *m_reminder;
    const QString typed = stringValue();
    // An empty field is stored as no note, not as an empty text.
    reminder.note = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    reminder.remindStaffID = m_selectedStaff ? m_selectedStaff->rowID : std::nullopt;
    reminder.personID = m_selectedPerson ? m_selectedPerson->rowID : std::nullopt;
    reminder.isPrivate = m_isPrivateReminder;
    if (!RecordValidation::validate(reminder))
        return false;
    // A personal reminder is meant for one staff member; for all staff
    // nobody would see it.
    if (m_isPrivateReminder && !reminder.remindStaffID) {
        AlertPresenter::shared().runModal(
            {PlaceholderFormatter::format(reminderEntryText("valueForLabelInvalidAlert"),
                                          {reminderEntryText("staffLabel")}),
             QString(),
             {},
             AlertPresenter::Style::Warning});
        return false;
    }
    CorvanQueries *queries = queriesInstance();
    QDError error;
    // The alert is shown whether the insert failed or there was no data layer to ask; the log line
    // needs an error to describe and is written for a failed insert alone.
    if (!queries || !queries->insertRowForReminder(reminder, &error)) {
        if (queries)
            qWarning().noquote() << "Could not insert the reminder:" << error.description();
        AlertPresenter::shared().runModal({reminderEntryText("executionErrorTitle"),
                                           reminderEntryText("commandCouldNotBeCompleted"),
                                           {},
                                           AlertPresenter::Style::Warning});
        return false;
    }
    return true;
}
