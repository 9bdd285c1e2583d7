#include "scheduling/ScheduleDateInfoViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/TextEditorPopoverController.h"
#include "scheduling/DateSchedules.h"
#include "scheduling/ScheduleColumnMembershipTableViewController.h"
#include "scheduling/ScheduleTimePicking.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uicontrols/DatePopoverController.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using ScheduleTimePicking::scheduleText;

} // namespace

ScheduleDateInfoViewController::ScheduleDateInfoViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ScheduleDateInfoViewController::~ScheduleDateInfoViewController() = default;

void ScheduleDateInfoViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("ScheduleDateInfoViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);

    m_dateButton = new QPushButton(root);
    m_dateButton->setObjectName(QStringLiteral("dateButton"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePickerPopover(m_dateButton); });
    layout->addWidget(m_dateButton, 0, Qt::AlignHCenter);

    m_hours = ScheduleTimePicking::HoursBox::make(root);
    QFormLayout *form = m_hours.form;
    connect(m_hours.openTimeBox, &QComboBox::activated, this,
            [this](int index) { setOpenTime(m_hours.openTimeBox->itemData(index).toInt()); });
    connect(m_hours.closeTimeBox, &QComboBox::activated, this,
            [this](int index) { setCloseTime(m_hours.closeTimeBox->itemData(index).toInt()); });
    connect(m_hours.closedCheckBox, &QCheckBox::clicked, this,
            &ScheduleDateInfoViewController::setIsClosedValue);

    m_commentTitle = new QLabel(m_hours.box);
    auto *notesRow = new QHBoxLayout;
    m_commentLabel = new QLabel(m_hours.box);
    m_commentLabel->setObjectName(QStringLiteral("commentLabel"));
    m_commentLabel->setWordWrap(true);
    m_commentLabel->setTextFormat(Qt::PlainText);
    m_notesButton = new QPushButton(m_hours.box);
    m_notesButton->setObjectName(QStringLiteral("notesButton"));
    connect(m_notesButton, &QPushButton::clicked, this, [this] { showNotesEditorPopover(m_notesButton); });
    notesRow->addWidget(m_commentLabel, 1);
    notesRow->addWidget(m_notesButton, 0, Qt::AlignTop);
    form->addRow(m_commentTitle, notesRow);
    m_columnsLabel = new QLabel(m_hours.box);
    m_columnList = create<ScheduleColumnDateTableViewController>(this);
    m_columnList->view()->setMinimumHeight(140);
    form->addRow(m_columnsLabel, m_columnList->view());
    layout->addWidget(m_hours.box);
    layout->addStretch(1);

    setCurrentLanguageCode(LocalizedStrings::sharedInstance()->currentLanguageCode());
    root->resize(root->sizeHint().expandedTo(QSize(420, 300)));
    setCurrentDate(QDate::currentDate());
}

void ScheduleDateInfoViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentDate(m_currentDate);
}

void ScheduleDateInfoViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentDate(m_currentDate);
}

void ScheduleDateInfoViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_hours.box)
        return;
    m_hours.retitle();
    m_commentTitle->setText(scheduleText("commentLabel"));
    m_columnsLabel->setText(scheduleText("visibleColumnsLabel"));
    m_notesButton->setText(scheduleText("editLabel"));
    showScheduleDateInfo();
}

void ScheduleDateInfoViewController::setCurrentDate(const std::optional<QDate> &date)
{
    if (date != m_currentDate)
        m_scheduleDateInfo.reset();
    m_currentDate = date && date->isValid() ? date : std::nullopt;
    startQuery();
    showScheduleDateInfo();
    emit scheduleDateInfoChanged();
}

void ScheduleDateInfoViewController::startQuery()
{
    CorvanQueries *queries = queriesInstance();
    m_viewQuery = queries && m_currentDate ? queries->typedScheduleDateInfoWithDate(m_currentDate, false)
                                           : QDTypedQuery<CorvanScheduleDateInfoResult>();
    m_viewQuery.onUpdate(this, [this](const auto &rows, const QDError &error) {
        if (!error.isNull())
            return;
        m_scheduleDateInfo = rows.isEmpty() ? std::nullopt : rows.constLast()->scheduleDateInfo();
        // A date first shown here gets its schedule (or the one another
        // workstation stored meanwhile).
        if (!m_scheduleDateInfo && m_currentDate && queriesInstance())
            m_scheduleDateInfo =
                DateSchedules::createScheduleDateInfoForDate(*queriesInstance(), m_currentDate);
        showScheduleDateInfo();
        emit scheduleDateInfoChanged();
    });
    m_viewQuery.start();
}

void ScheduleDateInfoViewController::showScheduleDateInfo()
{
    if (!m_hours.box)
        return;
    const std::optional<CorvanScheduleDateInfo> &stored = m_scheduleDateInfo;
    m_hours.show(stored ? stored->openTime : std::nullopt, stored ? stored->closeTime : std::nullopt,
                 stored && stored->isClosed.value_or(false), stored.has_value(), boxTitleString());
    m_columnList->setCurrentScheduleDateInfo(m_scheduleDateInfo);
    m_dateButton->setText(dateButtonString());
    m_commentLabel->setText(commentString());
    m_commentLabel->setForegroundRole(commentStringIsDimmed() ? QPalette::PlaceholderText
                                                              : QPalette::WindowText);
    m_notesButton->setEnabled(stored.has_value());
}

QString ScheduleDateInfoViewController::boxTitleString() const
{
    if (!m_scheduleDateInfo || !m_currentDate)
        return QString();
    const QString name =
        DateAdditions::corvanLocalizedDayOfTheWeek(DateSchedules::dayOfWeekForDate(*m_currentDate));
    if (!m_scheduleDateInfo->isClosed.value_or(false))
        return name;
    return QStringLiteral("%1: %2").arg(name, scheduleText("closedLabel"));
}

QString ScheduleDateInfoViewController::dateButtonString() const
{
    const QString text =
        m_currentDate ? KRDataToString::fullStyleDateStringForDate(
            m_currentDate->startOfDay(), LocalizedStrings::sharedInstance()->currentLanguageCode())
                      : QString();
    return text.isEmpty() ? scheduleText("selectDateTitle") : text;
}

QString ScheduleDateInfoViewController::commentString() const
{
    if (m_scheduleDateInfo)
        return m_scheduleDateInfo->notes.value_or(scheduleText("noNotesFound"));
    return m_currentDate ? QString() : scheduleText("dateUnknownTitle");
}

bool ScheduleDateInfoViewController::commentStringIsDimmed() const
{
    return !(m_currentDate && m_scheduleDateInfo && m_scheduleDateInfo->notes);
}

void ScheduleDateInfoViewController::setOpenTime(int minutes)
{
    const int open = ScheduleTimePicking::roundedToNearestHalfHour(minutes);
    if (m_scheduleDateInfo)
        update(&CorvanScheduleDateInfo::openTime, std::optional<qint32>(open), open,
               m_scheduleDateInfo->closeTime);
}

void ScheduleDateInfoViewController::setCloseTime(int minutes)
{
    const int close = ScheduleTimePicking::roundedToNearestHalfHour(minutes);
    if (m_scheduleDateInfo)
        update(&CorvanScheduleDateInfo::closeTime, std::optional<qint32>(close), m_scheduleDateInfo->openTime,
               close);
}

void ScheduleDateInfoViewController::setIsClosedValue(bool closed)
{
    if (m_scheduleDateInfo)
        update(&CorvanScheduleDateInfo::isClosed, std::optional<bool>(closed), std::nullopt, std::nullopt);
}

void ScheduleDateInfoViewController::setNotes(const QString &notes)
{
    if (m_scheduleDateInfo)
        update(&CorvanScheduleDateInfo::notes, CorvanStringAdditions::corvanNomalizedStringFromString(notes),
               std::nullopt, std::nullopt);
}

template<class Value>
void ScheduleDateInfoViewController::update(Value CorvanScheduleDateInfo::*column, Value value,
                                            std::optional<qint32> openTime, std::optional<qint32> closeTime)
{
    if (ScheduleTimePicking::refusesTimes(openTime, closeTime))
        return showScheduleDateInfo();
    CorvanQueries *queries = queriesInstance();
    const auto [before, after] = ScheduleTimePicking::singleColumnChange(
        *m_scheduleDateInfo, &CorvanScheduleDateInfo::date, column, value);
    const std::optional<CorvanScheduleDateInfo> stored =
        queries ? queries->updateExistingScheduleDateInfo(before, after) : std::nullopt;
    if (!stored) {
        ScheduleTimePicking::reportNotStored();
        return showScheduleDateInfo();
    }
    m_scheduleDateInfo = stored;
    showScheduleDateInfo();
    emit scheduleDateInfoChanged();
}

void ScheduleDateInfoViewController::showDatePickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    if (!m_datePopover) {
        m_datePopover = new DatePopoverController(this);
        m_datePopover->setCanCancelValue(true);
        m_datePopover->setCanSelectNilValue(false);
        m_datePopover->setCanSelectTimeValue(false);
    }
    m_datePopover->setDateValue((m_currentDate ? *m_currentDate : QDate::currentDate()).startOfDay());
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code != 0 && m_datePopover && m_datePopover->selectedDate().isValid())
            setCurrentDate(m_datePopover->selectedDate().date());
    });
}

void ScheduleDateInfoViewController::showNotesEditorPopover(QWidget *sender)
{
    if (!sender || !m_scheduleDateInfo)
        return;
    if (!m_notesPopover)
        m_notesPopover = new TextEditorPopoverController(this);
    m_notesPopover->setTitleString(dateButtonString());
    m_notesPopover->setStringValue(m_scheduleDateInfo->notes.value_or(QString()));
    m_notesPopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code != 0 && m_notesPopover)
            setNotes(m_notesPopover->stringValue());
    });
}
