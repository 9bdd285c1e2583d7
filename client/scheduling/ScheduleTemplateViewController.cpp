/*
 * Shows the schedule of one weekday at a time and edits it, with the office's appointment step and
 * a command that clears stored dates beside it. setCurrentDayOfWeek is the hub: it clamps the
 * number, starts the query for that weekday and redraws. Each usable delivery reaches takeRows,
 * which replaces m_record, inserts a row when the weekday has none, and redraws. Language, refresh
 * and reset calls also end in showRecord, so widgets are filled from m_record in one place. The
 * weekday can be set before loadView has built the widgets, so the code on that path tests for
 * them first.
 */
#include "scheduling/ScheduleTemplateViewController.h"

#include "access/CorvanQueries.h"
#include "scheduling/DateSchedules.h"
#include "scheduling/ScheduleColumnMembershipTableViewController.h"
#include "scheduling/ScheduleTimePicking.h"
#include "scheduling/SchedulingPreferences.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/DateAdditions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

namespace {

using ScheduleTimePicking::scheduleText;

// The pop-up takes the shared menu's items in their order, each with its
// tag, and selects the tag again; nothing it does meanwhile counts as a pick.
void fillPopUpFromMenu(QComboBox *popUp, const QMenu &menu, const QVariant &selectedTag)
{
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    for (const QAction *item : menu.actions())
        popUp->addItem(item->text(), item->data());
    // findData answers -1 for a tag that no item carries, and the pop-up then shows no selection
    // rather than a wrong one.
    popUp->setCurrentIndex(popUp->findData(selectedTag));
}

} // namespace

ScheduleTemplateViewController::ScheduleTemplateViewController(QObject *parent)
    : ScheduleHoursViewOf(parent)
{ }

ScheduleTemplateViewController::~ScheduleTemplateViewController() = default;

void ScheduleTemplateViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("ScheduleTemplateViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);

    m_dayOfWeekPopUp = new QComboBox(root);
    m_dayOfWeekPopUp->setObjectName(QStringLiteral("dayOfWeekPopUp"));
    // activated comes from the user's choice alone, not from setCurrentIndex, so selecting the
    // weekday in code does not start another round. The number is read from the item's data, since
    // the index starts at 0 and the weekdays at 1.
    connect(m_dayOfWeekPopUp, &QComboBox::activated, this,
            [this](int index) { setCurrentDayOfWeek(m_dayOfWeekPopUp->itemData(index).toInt()); });
    layout->addWidget(m_dayOfWeekPopUp, 0, Qt::AlignHCenter);

    loadHoursBox(root);
    QFormLayout *form = m_hours.form;
    m_columnsLabel = new QLabel(m_hours.box);
    m_columnList = create<ScheduleColumnTemplateTableViewController>(this);
    m_columnList->view()->setMinimumHeight(140);
    // The list takes the box's whole width under its title: column and
    // location names need it more than the form's label column does.
    form->addRow(m_columnsLabel);
    form->addRow(m_columnList->view());
    layout->addWidget(m_hours.box);

    // The step of the calendar's times, for the whole office.
    auto *intervalRow = new QHBoxLayout;
    m_intervalLabel = new QLabel(root);
    m_appointmentIntervalPopUp = new QComboBox(root);
    m_appointmentIntervalPopUp->setObjectName(QStringLiteral("appointmentIntervalPopUp"));
    connect(m_appointmentIntervalPopUp, &QComboBox::activated, this, [this](int index) {
        SchedulingPreferences::shared().setScheduleTimeInterval(
            m_appointmentIntervalPopUp->itemData(index).toInt());
    });
    // This connects to the object that shared() gives now, so the program's preferences have to be
    // installed before the view is loaded. A change from elsewhere then refills the pop-up.
    connect(&SchedulingPreferences::shared(), &SchedulingPreferences::preferencesChanged, this,
            &ScheduleTemplateViewController::fillAppointmentIntervalPopUp);
    intervalRow->addWidget(m_intervalLabel);
    intervalRow->addWidget(m_appointmentIntervalPopUp);
    intervalRow->addStretch(1);
    layout->addLayout(intervalRow);

    // The stored dates of the weekday keep their own schedule until cleared.
    auto *cacheRow = new QHBoxLayout;
    m_clearCacheButton = new QPushButton(root);
    m_clearCacheButton->setObjectName(QStringLiteral("clearCacheButton"));
    connect(m_clearCacheButton, &QPushButton::clicked, this,
            &ScheduleTemplateViewController::clearCacheForCurrentDayOfWeek);
    cacheRow->addStretch(1);
    cacheRow->addWidget(m_clearCacheButton);
    layout->addLayout(cacheRow);
    layout->addStretch(1);

    // Gives the widgets their first texts, items and record. It has to stay after the last widget
    // is made, because setCurrentLanguageCode tests the hours box alone and then uses the labels
    // and the button too.
    setCurrentLanguageCode(LocalizedStrings::sharedInstance()->currentLanguageCode());
    // Measured after the texts are set, since the size hint depends on them; the view starts at
    // least 420 by 300.
    root->resize(root->sizeHint().expandedTo(QSize(420, 300)));
}

void ScheduleTemplateViewController::refreshInterface()
{
    ScheduleHoursViewOf::refreshInterface();
    // Passing the weekday already shown starts its query again but keeps m_record, so the row
    // stays on view until the new delivery.
    setCurrentDayOfWeek(m_currentDayOfWeek);
}

void ScheduleTemplateViewController::resetPanel()
{
    ScheduleHoursViewOf::resetPanel();
    setCurrentDayOfWeek(m_currentDayOfWeek);
}

void ScheduleTemplateViewController::setCurrentLanguageCode(const QString &languageCode)
{
    ScheduleHoursViewOf::setCurrentLanguageCode(languageCode);
    // Before loadView there is nothing to title; loadView makes this call again once the widgets
    // exist.
    if (!m_hours.box)
        return;
    // The weekday names depend on the language, so the items are made again; the selection is
    // found by its number, not by its text.
    fillDayOfWeekPopUp();
    fillAppointmentIntervalPopUp();
    m_intervalLabel->setText(scheduleText("timeIntervalLabel"));
    m_hours.retitle();
    m_columnsLabel->setText(scheduleText("visibleColumnsLabel"));
    m_clearCacheButton->setText(scheduleText("resetCacheTitle"));
    showRecord();
}

void ScheduleTemplateViewController::fillDayOfWeekPopUp()
{
    // Sunday first whatever the locale's first weekday, in the locale's
    // names; every item carries its number, 1 Sunday ... 7 Saturday.
    fillPopUpFromMenu(m_dayOfWeekPopUp, *DateAdditions::corvanLocalizedAllDaysOfTheWeekMenu(),
                      m_currentDayOfWeek);
}

void ScheduleTemplateViewController::fillAppointmentIntervalPopUp()
{
    if (!m_appointmentIntervalPopUp)
        return;
    fillPopUpFromMenu(m_appointmentIntervalPopUp, *DateAdditions::corvanLocalizedAppointmentIntervalMenu(),
                      SchedulingPreferences::shared().scheduleTimeInterval());
}

void ScheduleTemplateViewController::setCurrentDayOfWeek(std::optional<qint32> dayOfWeek)
{
    // None and 0 both give 1, and 9 gives the last weekday, so the query and the insert below
    // never get a number outside the week.
    const qint32 day =
        std::clamp(dayOfWeek.value_or(1), 1, DateAdditions::numberOfDaysPerWeekForCurrentCalendar());
    // The old weekday's row is dropped at once, so it is not shown or edited under the new
    // weekday's name while the query runs. Forgetting the insert mark lets a weekday that is
    // picked again later have a missing row inserted; a mere refresh keeps the mark.
    if (day != m_currentDayOfWeek) {
        m_record.reset();
        m_insertedDayOfWeek.reset();
    }
    // Set before startQuery and showRecord, which both read the member.
    m_currentDayOfWeek = day;
    startQuery();
    if (m_dayOfWeekPopUp) {
        const QSignalBlocker blocker(m_dayOfWeekPopUp);
        m_dayOfWeekPopUp->setCurrentIndex(m_dayOfWeekPopUp->findData(day));
    }
    showRecord();
    emit scheduleTemplateChanged();
}

void ScheduleTemplateViewController::startQuery()
{
    CorvanQueries *queries = queriesInstance();
    m_viewQuery = queries ? queries->typedScheduleTemplateRowsWithDayOfWeek(m_currentDayOfWeek)
                          : QDTypedQuery<CorvanScheduleTemplateResult>();
    // The handler is set before start, so that the first delivery is not missed. When currentRows
    // gives nothing for a delivery, the present row stays as it is.
    m_viewQuery.onUpdate(this, [this](const auto &delivered, const QDError &error) {
        if (const auto rows = currentRows(m_viewQuery, delivered, error))
            takeRows(*rows);
    });
    m_viewQuery.start();
}

// Takes a delivery as the full state of the weekday: an empty one also clears m_record, for
// instance after the row was deleted elsewhere. With row IDs 12 and 7 the row 7 is taken, whatever
// their order.
void ScheduleTemplateViewController::takeRows(
    const QList<std::shared_ptr<const CorvanScheduleTemplateResult>> &rows)
{
    std::optional<CorvanScheduleTemplate> stored;
    // Where several rows carry the weekday, the lowest row ID is its schedule.
    for (const auto &row : rows)
        if (row->scheduleTemplate()
            && (!stored || row->scheduleTemplate()->rowID.value_or(0) < stored->rowID.value_or(0)))
            stored = row->scheduleTemplate();
    m_record = stored;
    // The mark is set before the insert and stays when the insert fails, so repeated empty
    // deliveries do not add a second row or try again each time. Picking another weekday and
    // coming back allows a new attempt.
    if (!stored && m_insertedDayOfWeek != m_currentDayOfWeek && queriesInstance()) {
        // The weekday's first showing: its row, which the query then brings.
        m_insertedDayOfWeek = m_currentDayOfWeek;
        CorvanScheduleTemplate fresh;
        fresh.dayOfWeek = m_currentDayOfWeek;
        // Minutes after midnight: 7 * 60 = 420 and, for the close, 18 * 60 = 1080.
        fresh.openTime = 420;
        fresh.closeTime = 1080;
        fresh.isClosed = false;
        // The inserted record is not put into m_record here; the row with its ID comes through the
        // query, and until then the view shows no row.
        const bool inserted = queriesInstance()->insertRowForScheduleTemplate(fresh).has_value();
        noteOwnWrite();
        if (!inserted)
            qWarning().noquote() << QStringLiteral(
                                        "Corvan Developer Alert: Failed to create schedule_template row for "
                                        "day_of_week %1")
                                        .arg(m_currentDayOfWeek);
    }
    showRecord();
    // Sent for each delivery, even one that changed nothing, so receivers must cope with repeats.
    emit scheduleTemplateChanged();
}

void ScheduleTemplateViewController::showRecord()
{
    // A delivery can come before the view is loaded; m_record then waits for the showRecord at the
    // end of loadView.
    if (!m_hours.box)
        return;
    showHours(boxTitleString());
    m_columnList->setCurrentScheduleTemplate(m_record);
    // There is nothing for the dates to follow until the weekday's row has arrived.
    m_clearCacheButton->setEnabled(m_record.has_value());
}

QString ScheduleTemplateViewController::boxTitleString() const
{
    return hoursTitle(m_currentDayOfWeek);
}

void ScheduleTemplateViewController::clearCacheForCurrentDayOfWeek()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    // The question names the weekday as the pop-up shows it, or by its localized name when the
    // view is not loaded.
    const int answer = AlertPresenter::shared().runModal(
        {scheduleText("resetCacheTitle"),
         PlaceholderFormatter::format(scheduleText("resetSchedulerCacheForDayOfWeekFormatConfirmationAlert"),
                                      {m_dayOfWeekPopUp
                                           ? m_dayOfWeekPopUp->currentText()
                                           : DateAdditions::corvanLocalizedDayOfTheWeek(m_currentDayOfWeek)}),
         {scheduleText("cancel"), scheduleText("continueString")},
         AlertPresenter::Style::Warning});
    // The first button in the list above is the cancelling one, so the order of the two texts and
    // this test belong together.
    if (answer == AlertPresenter::FirstButtonReturn)
        return;
    if (DateSchedules::clearFutureScheduleDateInfoCacheForDayOfWeek(*queries, m_currentDayOfWeek))
        AlertPresenter::shared().runModal({scheduleText("success"),
                                           scheduleText("settingsSuccessfullyClearedAlert"),
                                           {},
                                           AlertPresenter::Style::Informational});
    else
        ScheduleTimePicking::reportNotStored();
}
