#include "scheduling/ScheduleTemplateViewController.h"

#include "access/CorvanQueries.h"
#include "scheduling/DateSchedules.h"
#include "scheduling/ScheduleColumnMembershipTableViewController.h"
#include "scheduling/ScheduleTimePicking.h"
#include "scheduling/SchedulingPreferences.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/DateAdditions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using ScheduleTimePicking::scheduleText;

} // namespace

ScheduleTemplateViewController::ScheduleTemplateViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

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
    connect(m_dayOfWeekPopUp, &QComboBox::activated, this,
            [this](int index) { setCurrentDayOfWeek(m_dayOfWeekPopUp->itemData(index).toInt()); });
    layout->addWidget(m_dayOfWeekPopUp, 0, Qt::AlignHCenter);

    m_hours = ScheduleTimePicking::HoursBox::make(root);
    QFormLayout *form = m_hours.form;
    connect(m_hours.openTimeBox, &QComboBox::activated, this,
            [this](int index) { setOpenTime(m_hours.openTimeBox->itemData(index).toInt()); });
    connect(m_hours.closeTimeBox, &QComboBox::activated, this,
            [this](int index) { setCloseTime(m_hours.closeTimeBox->itemData(index).toInt()); });
    connect(m_hours.closedCheckBox, &QCheckBox::clicked, this,
            &ScheduleTemplateViewController::setIsClosedValue);
    m_columnsLabel = new QLabel(m_hours.box);
    m_columnList = create<ScheduleColumnTemplateTableViewController>(this);
    m_columnList->view()->setMinimumHeight(140);
    form->addRow(m_columnsLabel, m_columnList->view());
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

    setCurrentLanguageCode(LocalizedStrings::sharedInstance()->currentLanguageCode());
    root->resize(root->sizeHint().expandedTo(QSize(420, 300)));
}

void ScheduleTemplateViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentDayOfWeek(m_currentDayOfWeek);
}

void ScheduleTemplateViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentDayOfWeek(m_currentDayOfWeek);
}

void ScheduleTemplateViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_hours.box)
        return;
    fillDayOfWeekPopUp();
    fillAppointmentIntervalPopUp();
    m_intervalLabel->setText(scheduleText("timeIntervalLabel"));
    m_hours.retitle();
    m_columnsLabel->setText(scheduleText("visibleColumnsLabel"));
    m_clearCacheButton->setText(scheduleText("resetCacheTitle"));
    showScheduleTemplate();
}

void ScheduleTemplateViewController::fillDayOfWeekPopUp()
{
    // The workstation's locale decides the first weekday; every item carries
    // its number, 1 Sunday ... 7 Saturday.
    const QSignalBlocker blocker(m_dayOfWeekPopUp);
    m_dayOfWeekPopUp->clear();
    const int first = QLocale().firstDayOfWeek();
    for (int step = 0; step < 7; ++step) {
        const int qtDay = (first - 1 + step) % 7 + 1;
        const int weekday = qtDay % 7 + 1;
        m_dayOfWeekPopUp->addItem(DateAdditions::corvanLocalizedDayOfTheWeek(weekday), weekday);
    }
    m_dayOfWeekPopUp->setCurrentIndex(m_dayOfWeekPopUp->findData(m_currentDayOfWeek));
}

void ScheduleTemplateViewController::fillAppointmentIntervalPopUp()
{
    if (!m_appointmentIntervalPopUp)
        return;
    const QSignalBlocker blocker(m_appointmentIntervalPopUp);
    m_appointmentIntervalPopUp->clear();
    for (int minutes : {5, 10, 15})
        m_appointmentIntervalPopUp->addItem(
            QStringLiteral("%1 %2").arg(minutes).arg(scheduleText("minutesLabel")), minutes);
    m_appointmentIntervalPopUp->setCurrentIndex(
        m_appointmentIntervalPopUp->findData(SchedulingPreferences::shared().scheduleTimeInterval()));
}

void ScheduleTemplateViewController::setCurrentDayOfWeek(std::optional<qint32> dayOfWeek)
{
    const qint32 day =
        std::clamp(dayOfWeek.value_or(1), 1, DateAdditions::numberOfDaysPerWeekForCurrentCalendar());
    if (day != m_currentDayOfWeek) {
        m_scheduleTemplate.reset();
        m_insertedDayOfWeek.reset();
    }
    m_currentDayOfWeek = day;
    startQuery();
    if (m_dayOfWeekPopUp) {
        const QSignalBlocker blocker(m_dayOfWeekPopUp);
        m_dayOfWeekPopUp->setCurrentIndex(m_dayOfWeekPopUp->findData(day));
    }
    showScheduleTemplate();
    emit scheduleTemplateChanged();
}

void ScheduleTemplateViewController::startQuery()
{
    CorvanQueries *queries = queriesInstance();
    m_viewQuery = queries ? queries->typedScheduleTemplateRowsWithDayOfWeek(m_currentDayOfWeek)
                          : QDTypedQuery<CorvanScheduleTemplateResult>();
    m_viewQuery.onUpdate(this, [this](const auto &rows, const QDError &error) { takeRows(rows, error); });
    m_viewQuery.start();
}

void ScheduleTemplateViewController::takeRows(
    const QList<std::shared_ptr<const CorvanScheduleTemplateResult>> &rows, const QDError &error)
{
    if (!error.isNull())
        return;
    std::optional<CorvanScheduleTemplate> stored;
    // Where several rows carry the weekday, the lowest row ID is its schedule.
    for (const auto &row : rows)
        if (row->scheduleTemplate()
            && (!stored || row->scheduleTemplate()->rowID.value_or(0) < stored->rowID.value_or(0)))
            stored = row->scheduleTemplate();
    m_scheduleTemplate = stored;
    if (!stored && m_insertedDayOfWeek != m_currentDayOfWeek && queriesInstance()) {
        // The weekday's first showing: its row, which the query then brings.
        m_insertedDayOfWeek = m_currentDayOfWeek;
        CorvanScheduleTemplate fresh;
        fresh.dayOfWeek = m_currentDayOfWeek;
        fresh.openTime = 420;
        fresh.closeTime = 1080;
        fresh.isClosed = false;
        if (!queriesInstance()->insertRowForScheduleTemplate(fresh))
            qWarning().noquote() << QStringLiteral(
                                        "Corvan Developer Alert: Failed to create schedule_template row for "
                                        "day_of_week %1")
                                        .arg(m_currentDayOfWeek);
    }
    showScheduleTemplate();
    emit scheduleTemplateChanged();
}

void ScheduleTemplateViewController::showScheduleTemplate()
{
    if (!m_hours.box)
        return;
    const std::optional<CorvanScheduleTemplate> &stored = m_scheduleTemplate;
    m_hours.show(stored ? stored->openTime : std::nullopt, stored ? stored->closeTime : std::nullopt,
                 stored && stored->isClosed.value_or(false), stored.has_value(), boxTitleString());
    m_columnList->setCurrentScheduleTemplate(m_scheduleTemplate);
    m_clearCacheButton->setEnabled(stored.has_value());
}

QString ScheduleTemplateViewController::boxTitleString() const
{
    if (!m_scheduleTemplate)
        return QString();
    const QString name = DateAdditions::corvanLocalizedDayOfTheWeek(m_currentDayOfWeek);
    if (!m_scheduleTemplate->isClosed.value_or(false))
        return name;
    return QStringLiteral("%1: %2").arg(name, scheduleText("closedLabel"));
}

void ScheduleTemplateViewController::setOpenTime(int minutes)
{
    const int open = ScheduleTimePicking::roundedToNearestHalfHour(minutes);
    if (m_scheduleTemplate)
        update(&CorvanScheduleTemplate::openTime, std::optional<qint32>(open), open,
               m_scheduleTemplate->closeTime);
}

void ScheduleTemplateViewController::setCloseTime(int minutes)
{
    const int close = ScheduleTimePicking::roundedToNearestHalfHour(minutes);
    if (m_scheduleTemplate)
        update(&CorvanScheduleTemplate::closeTime, std::optional<qint32>(close), m_scheduleTemplate->openTime,
               close);
}

void ScheduleTemplateViewController::setIsClosedValue(bool closed)
{
    if (m_scheduleTemplate)
        update(&CorvanScheduleTemplate::isClosed, std::optional<bool>(closed), std::nullopt, std::nullopt);
}

template<class Value>
void ScheduleTemplateViewController::update(Value CorvanScheduleTemplate::*column, Value value,
                                            std::optional<qint32> openTime, std::optional<qint32> closeTime)
{
    if (ScheduleTimePicking::refusesTimes(openTime, closeTime))
        return showScheduleTemplate();
    CorvanQueries *queries = queriesInstance();
    const auto [before, after] = ScheduleTimePicking::singleColumnChange(
        *m_scheduleTemplate, &CorvanScheduleTemplate::rowID, column, value);
    const std::optional<CorvanScheduleTemplate> stored =
        queries ? queries->updateExistingScheduleTemplate(before, after) : std::nullopt;
    if (!stored) {
        // The controls show the stored row again; the live query brings the
        // other workstation's values.
        ScheduleTimePicking::reportNotStored();
        return showScheduleTemplate();
    }
    m_scheduleTemplate = stored;
    showScheduleTemplate();
    emit scheduleTemplateChanged();
}

void ScheduleTemplateViewController::clearCacheForCurrentDayOfWeek()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    const int answer = AlertPresenter::shared().runModal(
        {scheduleText("resetCacheTitle"),
         scheduleText("resetSchedulerCacheForDayOfWeekFormatConfirmationAlert")
             .replace(QLatin1String("%@"),
                      m_dayOfWeekPopUp ? m_dayOfWeekPopUp->currentText()
                                       : DateAdditions::corvanLocalizedDayOfTheWeek(m_currentDayOfWeek)),
         {scheduleText("cancel"), scheduleText("continueString")},
         AlertPresenter::Style::Warning});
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
