/*
 * Builds the reminders screen and keeps its controls in step with one ReminderTableViewController,
 * which holds the reminder type, date range and selection. User actions call into that list; its
 * change signals come back to showEndDate, showPrivacyControl and the selection handler, which set
 * the widgets from the list's state. The background takes a longer way round: menu, list, stored
 * preference, and back through preferencesChanged. Widgets and child controllers exist only once
 * loadView has run, and the other methods cope with being called earlier. Type buttons and menu
 * items are created without text; setCurrentLanguageCode labels them by position from the tables
 * that built them.
 */
#include "scheduling/ReminderViewController.h"

#include "scheduling/ReminderAttachmentViewController.h"
#include "scheduling/ReminderTableViewController.h"
#include "scheduling/ReminderThumbnailTableViewController.h"
#include "scheduling/ScheduleSetupForms.h"
#include "scheduling/SchedulingPreferences.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/DatePopoverController.h"
#include "uistrings/KRDataToString.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using RemindersPane = ReminderViewController;

namespace {

QString remindersPaneText(const char *key)
{
    return ScheduleSetupForms::text(key);
}

// The index is the tag passed to the list as its reminder type, so a changed order changes what
// each button selects.
constexpr const char *ReminderTypeKeys[] = {"allTitle", "mineAndAllStaffTitle", "mineTitle",
                                            "expiredRemindersTitle"};
// The index is also the number stored as the background preference, 0 to 6; reordering would put
// another label on a choice already stored.
constexpr const char *ReminderBackgroundKeys[RemindersPane::BackgroundCount] = {
    "defaultLabel", "corkLabel", "paperLabel", "metalLabel", "woodLabel", "stoneLabel", "fabricLabel"};
struct ReminderRange
{
    const char *key;
    // A member function without arguments, so connect can attach it straight to an action; the
    // checked flag that triggered carries is dropped.
    void (ReminderTableViewController::*set)();
};
// The range menu is filled in this order and labelled by the same index, so it must hold these
// entries and no others.
const ReminderRange ReminderRanges[] = {
    {"todayTitle", &ReminderTableViewController::setToToday},
    {"tomorrowTitle", &ReminderTableViewController::setToTomorrow},
    {"nextSevenDaysTitle", &ReminderTableViewController::setToNextSevenDays},
    {"nextThirtyDaysTitle", &ReminderTableViewController::setToNextThirtyDays},
    {"nextSixtyDaysTitle", &ReminderTableViewController::setToNextSixtyDays},
    {"nextNinetyDaysTitle", &ReminderTableViewController::setToNextNinetyDays},
    {"thisYearTitle", &ReminderTableViewController::setToThisYear},
};

} // namespace

RemindersPane::ReminderViewController(QObject *parent)
    : KRViewController(parent)
{ }

RemindersPane::~ReminderViewController()
{
    // The child controllers are deleted by QObject's destructor, after this body, so both can
    // still be called here. Unlinking the compact list first means it no longer refers to the
    // reminder list when the children go, whichever is deleted first. Both pointers are null if
    // loadView never ran.
    if (m_thumbnails)
        m_thumbnails->setReminderTableViewController(nullptr);
    if (m_attachments)
        m_attachments->setCurrentReminder(std::nullopt);
}

void RemindersPane::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("ReminderViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    m_newButton = new QToolButton(root);
    m_newButton->setObjectName(QStringLiteral("newReminderButton"));
    m_newButton->setText(QStringLiteral("+"));
    m_deleteButton = new QToolButton(root);
    m_deleteButton->setObjectName(QStringLiteral("deleteReminderButton"));
    m_deleteButton->setText(QStringLiteral("\u2212"));
    bar->addWidget(m_newButton);
    bar->addWidget(m_deleteButton);
    bar->addSpacing(8);
    auto *typeGroup = new QButtonGroup(root);
    typeGroup->setExclusive(true);
    for (int tag = 0; tag < int(std::size(ReminderTypeKeys)); ++tag) {
        auto *button = new QToolButton(root);
        button->setObjectName(QString::fromLatin1(ReminderTypeKeys[tag]));
        button->setCheckable(true);
        button->setChecked(tag == 0);
        typeGroup->addButton(button, tag);
        bar->addWidget(button);
        m_typeButtons << button;
        // clicked is not emitted by setChecked, so the handler can set the check marks without
        // calling itself again.
        connect(button, &QToolButton::clicked, this, [this, tag] { reminderTypeSelectionDidChange(tag); });
    }
    m_showPrivateBox = new QCheckBox(root);
    m_showPrivateBox->setObjectName(QStringLiteral("showAllPersonalReminders"));
    bar->addWidget(m_showPrivateBox);
    bar->addStretch(1);
    m_allDatesBox = new QCheckBox(root);
    m_allDatesBox->setObjectName(QStringLiteral("allDatesCheckBox"));
    bar->addWidget(m_allDatesBox);
    m_dayStepper = new QSpinBox(root);
    m_dayStepper->setObjectName(QStringLiteral("dayStepper"));
    // QSpinBox stops at 99 by default, so the range has to be widened before the starting value of
    // 100 is set. The wide range leaves room for steps in both directions.
    m_dayStepper->setRange(-1000000, 1000000);
    m_dayStepper->setValue(m_dayStepperValue);
    // Only its arrows count: the number means nothing to the user.
    if (auto *number = m_dayStepper->findChild<QLineEdit *>())
        number->setVisible(false);
    m_dayStepper->setFixedWidth(m_dayStepper->sizeHint().height() + 4);
    m_dayStepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    bar->addWidget(m_dayStepper);
    m_endDateButton = new QToolButton(root);
    m_endDateButton->setObjectName(QStringLiteral("endDateButton"));
    bar->addWidget(m_endDateButton);
    m_rangeButton = new QPushButton(root);
    m_rangeButton->setObjectName(QStringLiteral("rangeButton"));
    m_rangeMenu = new QMenu(m_rangeButton);
    m_rangeButton->setMenu(m_rangeMenu);
    bar->addWidget(m_rangeButton);
    m_backgroundButton = new QPushButton(root);
    m_backgroundButton->setObjectName(QStringLiteral("backgroundButton"));
    m_backgroundMenu = new QMenu(m_backgroundButton);
    auto *backgrounds = new QActionGroup(m_backgroundMenu);
    for (int tag = 0; tag < BackgroundCount; ++tag) {
        QAction *item = m_backgroundMenu->addAction(QString());
        item->setData(tag);
        item->setCheckable(true);
        backgrounds->addAction(item);
        // triggered, unlike toggled, stays silent when backgroundSelectionDidChange checks an item
        // from code.
        connect(item, &QAction::triggered, this, [this, tag] { backgroundSelectionDidChange(tag); });
    }
    m_backgroundButton->setMenu(m_backgroundMenu);
    bar->addWidget(m_backgroundButton);
    layout->addLayout(bar);

    // The notes, with the compact list beside them.
    auto *splitter = new QSplitter(Qt::Horizontal, root);
    splitter->setObjectName(QStringLiteral("reminderSplitter"));
    // The three controllers become children of this pane, which keeps the plain member pointers
    // valid for as long as the pane lives.
    m_list = create<ReminderTableViewController>();
    m_list->setParent(this);
    m_thumbnails = create<ReminderThumbnailTableViewController>();
    m_thumbnails->setParent(this);
    m_attachments = create<ReminderAttachmentViewController>();
    m_attachments->setParent(this);
    auto *side = new QSplitter(Qt::Vertical, splitter);
    side->addWidget(m_thumbnails->view());
    side->addWidget(m_attachments->view());
    side->setSizes({300, 200});
    splitter->addWidget(side);
    splitter->addWidget(m_list->view());
    // Index 0 is the side column, which keeps its width when the window grows; index 1, the notes,
    // takes the extra space.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 600});
    layout->addWidget(splitter, 1);
    // Set before ignoreDateRangeChanged is connected; the check box is brought to the same state
    // below, and showEndDate at the end catches up with the rest.
    m_list->setIgnoreDateRange(true);
    m_list->tableViewLiveResizeDidEnd();
    m_thumbnails->setReminderTableViewController(m_list);

    // The stored background, or the default one.
    const qint64 stored = SchedulingPreferences::shared().selectedReminderBackgroundType();
    // A stored number outside 0 to 6 falls back to 0. With 7 stored, the call also writes 0 over
    // it, because the preference then differs from the chosen tag.
    backgroundSelectionDidChange(stored >= 0 && stored < BackgroundCount ? int(stored) : 0);
    // The shared preferences are not owned by this pane; giving it as the context ends the
    // connection when the pane is destroyed.
    connect(&SchedulingPreferences::shared(), &SchedulingPreferences::preferencesChanged, this, [this] {
        setSelectedReminderBackgroundType(SchedulingPreferences::shared().selectedReminderBackgroundType());
    });

    connect(m_newButton, &QToolButton::clicked, m_list, &ReminderTableViewController::showReminderEntryPanel);
    connect(m_deleteButton, &QToolButton::clicked, m_list,
            &ReminderTableViewController::deleteSelectedReminders);
    // The attachments follow the one selected reminder (none for several).
    const auto followSelection = [this] {
        m_deleteButton->setEnabled(m_list->hasSelectedRows());
        const std::optional<CorvanReminder> only = m_list->onlySelectedReminder();
        // The handler runs on item changes as well as selection changes, so the attachments are
        // left alone when they already show this reminder.
        if (only != m_attachments->currentReminder())
            m_attachments->setCurrentReminder(only);
    };
    connect(m_list, &KRTableViewController::selectedDataObjectsChanged, this, followSelection);
    connect(m_list, &KRTableViewController::itemsChanged, this, followSelection);
    // Nothing has been selected yet, and the handler above first runs at the next change.
    m_deleteButton->setEnabled(false);
    connect(m_showPrivateBox, &QCheckBox::toggled, m_list,
            &ReminderTableViewController::setShowOtherPrivateReminders);
    connect(m_list, &ReminderTableViewController::showOtherPrivateRemindersChanged, this,
            &RemindersPane::showPrivacyControl);
    connect(m_list, &ReminderTableViewController::canShowAllPrivateRemindersChanged, this,
            &RemindersPane::showPrivacyControl);
    // Checked before toggled is connected, so that this starting state is not sent to the list as
    // a user's choice.
    m_allDatesBox->setChecked(true);
    connect(m_allDatesBox, &QCheckBox::toggled, m_list, &ReminderTableViewController::setIgnoreDateRange);
    connect(m_list, &ReminderTableViewController::endDateChanged, this, &RemindersPane::showEndDate);
    connect(m_list, &ReminderTableViewController::ignoreDateRangeChanged, this, &RemindersPane::showEndDate);
    // Connected after the starting value was set, which would otherwise move the end date by a
    // day.
    connect(m_dayStepper, &QSpinBox::valueChanged, this, &RemindersPane::setDayStepperValue);
    connect(m_endDateButton, &QToolButton::clicked, this,
            [this] { showEndDatePickerPopover(m_endDateButton); });
    connect(m_list, &ReminderTableViewController::goToPatientChartRequested, this,
            &RemindersPane::goToPatientChartRequested);
    for (const ReminderRange &range : ReminderRanges) {
        QAction *item = m_rangeMenu->addAction(QString());
        connect(item, &QAction::triggered, m_list, range.set);
    }
    // Signals sent by the list before the connections above were made went unheard, so both groups
    // of controls are read from it once here.
    showEndDate();
    showPrivacyControl();
}

void RemindersPane::refreshInterface()
{
    if (m_list)
        m_list->updateQueries();
}

void RemindersPane::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // loadView creates the list after the buttons and menus labelled here, so a set m_list means
    // that they exist too.
    if (!m_list)
        return;
    for (int tag = 0; tag < m_typeButtons.size(); ++tag)
        m_typeButtons.at(tag)->setText(remindersPaneText(ReminderTypeKeys[tag]));
    const QList<QAction *> backgroundItems = m_backgroundMenu->actions();
    for (int tag = 0; tag < backgroundItems.size(); ++tag)
        backgroundItems.at(tag)->setText(remindersPaneText(ReminderBackgroundKeys[tag]));
    m_backgroundButton->setText(remindersPaneText("backgroundLabel"));
    const QList<QAction *> rangeItems = m_rangeMenu->actions();
    for (int i = 0; i < rangeItems.size(); ++i)
        rangeItems.at(i)->setText(remindersPaneText(ReminderRanges[i].key));
    m_rangeButton->setText(remindersPaneText("endDateTitle"));
    m_showPrivateBox->setText(remindersPaneText("showAllPersonalRemindersTitle"));
    m_allDatesBox->setText(remindersPaneText("showAllMenuItemTitle"));
    m_newButton->setToolTip(remindersPaneText("createNewReminderTitle"));
    m_deleteButton->setToolTip(remindersPaneText("deleteMenuItemTitle"));
    // The end date button's text holds a translated label and a formatted date, so it is rebuilt
    // rather than looked up.
    showEndDate();
}

void RemindersPane::reminderTypeSelectionDidChange(int tag)
{
    // Going from tag 0 to 2, the exclusive group refuses to uncheck button 0 directly; checking
    // button 2 then clears it. Setting every button makes a call from code look the same as a
    // click.
    for (QAbstractButton *button : std::as_const(m_typeButtons))
        button->setChecked(m_typeButtons.indexOf(button) == tag);
    if (m_list)
        m_list->setSelectedReminderType(quint64(tag));
}

void RemindersPane::backgroundSelectionDidChange(int tag)
{
    // Without the menu there is nothing to check, and a tag outside 0 to 6 is dropped before it
    // can reach the list or the preference.
    if (!m_backgroundMenu || tag < 0 || tag >= BackgroundCount)
        return;
    for (QAction *item : m_backgroundMenu->actions())
        item->setChecked(item->data().toInt() == tag);
    if (m_list)
        m_list->setBackgroundImageType(quint64(tag));
    SchedulingPreferences &preferences = SchedulingPreferences::shared();
    // The menu item is checked before the preference is written, so a preferencesChanged caused by
    // this write finds the tag already shown and does not use up the one late preference. An
    // unchanged value is not written again.
    if (preferences.selectedReminderBackgroundType() != tag)
        preferences.setSelectedReminderBackgroundType(tag);
}

// Reads the choice back from the checked menu item, the only place it is kept in this class; 0,
// the default, stands in before the menu exists or when nothing is checked.
int RemindersPane::selectedBackgroundTag() const
{
    if (!m_backgroundMenu)
        return 0;
    for (QAction *item : m_backgroundMenu->actions()) {
        if (item->isChecked())
            return item->data().toInt();
    }
    return 0;
}

void RemindersPane::setSelectedReminderBackgroundType(qint64 type)
{
    // With 0 shown, an arriving 3 is applied and sets the flag, after which a 5 is ignored. A
    // value equal to the one shown, or out of range, leaves the flag unset, so a later one can
    // still be applied.
    if (m_didLoadSelectedReminderBackgroundType || !m_backgroundMenu)
        return;
    if (selectedBackgroundTag() != type && type >= 0 && type < BackgroundCount) {
        backgroundSelectionDidChange(int(type));
        m_didLoadSelectedReminderBackgroundType = true;
    }
}

void RemindersPane::showEndDatePickerPopover(QWidget *sender)
{
    if (!sender || !m_list)
        return;
    DatePopoverController::requiredDate(m_endDatePopover, this, false);
    // Without an end date the popover is given an invalid QDateTime.
    m_endDatePopover->setDateValue(m_list->endDate().value_or(QDateTime()));
    // The callback runs when the popover reports its result, so both pointers are tested again.
    // Any code but Accept leaves the end date as it was.
    m_endDatePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code == KRPopoverController::Accept && m_endDatePopover && m_list)
            m_list->setEndDate(m_endDatePopover->selectedDate());
    });
}

void RemindersPane::setDayStepperValue(int value)
{
    // The new value is stored even without a list, so the next change is compared with what the
    // stepper really shows.
    const int old = m_dayStepperValue;
    m_dayStepperValue = value;
    if (!m_list || value == old)
        return;
    // Only the direction is used: 100 to 101 moves one day ahead, 101 to 100 one day back.
    if (value > old)
        m_list->stepAheadOneDay();
    else
        m_list->stepBackOneDay();
}

// A list that does not exist yet and a list without an end date give the same "not set" text.
QString RemindersPane::endDateString() const
{
    const std::optional<QDateTime> end = m_list ? m_list->endDate() : std::nullopt;
    if (!end)
        return remindersPaneText("endDateNotSetTitle");
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The first placeholder takes the translated label, the second the date in the current
    // language.
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {remindersPaneText("until"), KRDataToString::mediumStyleDateStringForDate(
                                         *end, strings ? strings->currentLanguageCode() : QString())});
}

// Copies the list's date state to the controls. While the date range is ignored, the end date
// button, stepper and range menu are disabled, since they would have no visible effect.
void RemindersPane::showEndDate()
{
    if (!m_endDateButton || !m_list)
        return;
    m_endDateButton->setText(endDateString());
    const bool ranged = !m_list->ignoreDateRange();
    m_endDateButton->setEnabled(ranged);
    m_dayStepper->setEnabled(ranged);
    m_rangeButton->setEnabled(ranged);
    // setChecked emits toggled, which calls the list again; changing the box only when it differs
    // lets that round trip end.
    if (m_allDatesBox->isChecked() != m_list->ignoreDateRange())
        m_allDatesBox->setChecked(m_list->ignoreDateRange());
}

void RemindersPane::showPrivacyControl()
{
    if (!m_showPrivateBox || !m_list)
        return;
    // The control exists only for those allowed to use it.
    m_showPrivateBox->setVisible(m_list->canShowAllPrivateReminders());
    // Without the blocker, setChecked would emit toggled and send the list's own state back to it
    // as if the user had clicked.
    const QSignalBlocker blocker(m_showPrivateBox);
    m_showPrivateBox->setChecked(m_list->showOtherPrivateReminders());
}
