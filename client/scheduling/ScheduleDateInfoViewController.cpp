#include "scheduling/ScheduleDateInfoViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/TextEditorPopoverController.h"
#include "scheduling/DateSchedules.h"
#include "scheduling/ScheduleColumnMembershipTableViewController.h"
#include "scheduling/ScheduleTimePicking.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uicontrols/DatePopoverController.h"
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

QString scheduleDateText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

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

    m_box = new QGroupBox(root);
    auto *form = new QFormLayout(m_box);
    form->setContentsMargins(14, 12, 14, 12);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    m_openLabel = new QLabel(m_box);
    m_closeLabel = new QLabel(m_box);
    m_openTimeBox = new QComboBox(m_box);
    m_openTimeBox->setObjectName(QStringLiteral("openTimeBox"));
    m_closeTimeBox = new QComboBox(m_box);
    m_closeTimeBox->setObjectName(QStringLiteral("closeTimeBox"));
    connect(m_openTimeBox, &QComboBox::activated, this,
            [this](int index) { setOpenTime(m_openTimeBox->itemData(index).toInt()); });
    connect(m_closeTimeBox, &QComboBox::activated, this,
            [this](int index) { setCloseTime(m_closeTimeBox->itemData(index).toInt()); });
    m_closedCheckBox = new QCheckBox(m_box);
    m_closedCheckBox->setObjectName(QStringLiteral("closedCheckBox"));
    connect(m_closedCheckBox, &QCheckBox::clicked, this, &ScheduleDateInfoViewController::setIsClosedValue);
    form->addRow(m_openLabel, m_openTimeBox);
    form->addRow(m_closeLabel, m_closeTimeBox);
    form->addRow(QString(), m_closedCheckBox);

    m_commentTitle = new QLabel(m_box);
    auto *notesRow = new QHBoxLayout;
    m_commentLabel = new QLabel(m_box);
    m_commentLabel->setObjectName(QStringLiteral("commentLabel"));
    m_commentLabel->setWordWrap(true);
    m_commentLabel->setTextFormat(Qt::PlainText);
    m_notesButton = new QPushButton(m_box);
    m_notesButton->setObjectName(QStringLiteral("notesButton"));
    connect(m_notesButton, &QPushButton::clicked, this, [this] { showNotesEditorPopover(m_notesButton); });
    notesRow->addWidget(m_commentLabel, 1);
    notesRow->addWidget(m_notesButton, 0, Qt::AlignTop);
    form->addRow(m_commentTitle, notesRow);
    m_columnsLabel = new QLabel(m_box);
    m_columnList = create<ScheduleColumnDateTableViewController>(this);
    m_columnList->view()->setMinimumHeight(140);
    form->addRow(m_columnsLabel, m_columnList->view());
    layout->addWidget(m_box);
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
    if (!m_box)
        return;
    m_openLabel->setText(scheduleDateText("openTimeLabel"));
    m_closeLabel->setText(scheduleDateText("closeTimeLabel"));
    m_closedCheckBox->setText(scheduleDateText("closedLabel"));
    m_commentTitle->setText(scheduleDateText("commentLabel"));
    m_columnsLabel->setText(scheduleDateText("visibleColumnsLabel"));
    m_notesButton->setText(scheduleDateText("editLabel"));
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
    if (!m_box)
        return;
    const std::optional<qint32> open = m_scheduleDateInfo ? m_scheduleDateInfo->openTime : std::nullopt;
    const std::optional<qint32> close = m_scheduleDateInfo ? m_scheduleDateInfo->closeTime : std::nullopt;
    using namespace ScheduleTimePicking;
    fillTimeComboBox(m_openTimeBox, minOpenTime(open), maxOpenTime(close), open);
    fillTimeComboBox(m_closeTimeBox, minCloseTime(open), maxCloseTime(close), close);
    {
        const QSignalBlocker blocker(m_closedCheckBox);
        m_closedCheckBox->setChecked(m_scheduleDateInfo && m_scheduleDateInfo->isClosed.value_or(false));
    }
    m_box->setTitle(boxTitleString());
    m_columnList->setCurrentScheduleDateInfo(m_scheduleDateInfo);
    m_dateButton->setText(dateButtonString());
    m_commentLabel->setText(commentString());
    m_commentLabel->setForegroundRole(commentStringIsDimmed() ? QPalette::PlaceholderText
                                                              : QPalette::WindowText);
    for (QWidget *each : {static_cast<QWidget *>(m_openTimeBox), static_cast<QWidget *>(m_closeTimeBox),
                          static_cast<QWidget *>(m_closedCheckBox), static_cast<QWidget *>(m_notesButton)})
        each->setEnabled(m_scheduleDateInfo.has_value());
}

QString ScheduleDateInfoViewController::boxTitleString() const
{
    if (!m_scheduleDateInfo || !m_currentDate)
        return QString();
    const QString name =
        DateAdditions::corvanLocalizedDayOfTheWeek(DateSchedules::dayOfWeekForDate(*m_currentDate));
    if (!m_scheduleDateInfo->isClosed.value_or(false))
        return name;
    return QStringLiteral("%1: %2").arg(name, scheduleDateText("closedLabel"));
}

QString ScheduleDateInfoViewController::dateButtonString() const
{
    const QString text =
        m_currentDate ? KRDataToString::fullStyleDateStringForDate(
            m_currentDate->startOfDay(), LocalizedStrings::sharedInstance()->currentLanguageCode())
                      : QString();
    return text.isEmpty() ? scheduleDateText("selectDateTitle") : text;
}

QString ScheduleDateInfoViewController::commentString() const
{
    if (m_scheduleDateInfo)
        return m_scheduleDateInfo->notes.value_or(scheduleDateText("noNotesFound"));
    return m_currentDate ? QString() : scheduleDateText("dateUnknownTitle");
}

bool ScheduleDateInfoViewController::commentStringIsDimmed() const
{
    return !(m_currentDate && m_scheduleDateInfo && m_scheduleDateInfo->notes);
}

void ScheduleDateInfoViewController::setOpenTime(int minutes)
{
    const int open = ScheduleTimePicking::roundedToNearestHalfHour(minutes);
    if (!m_scheduleDateInfo)
        return;
    if (m_scheduleDateInfo->closeTime && open >= *m_scheduleDateInfo->closeTime)
        return refuseTimes();
    CorvanScheduleDateInfo before;
    before.date = m_scheduleDateInfo->date;
    before.openTime = m_scheduleDateInfo->openTime;
    CorvanScheduleDateInfo after = before;
    after.openTime = open;
    update(before, after);
}

void ScheduleDateInfoViewController::setCloseTime(int minutes)
{
    const int close = ScheduleTimePicking::roundedToNearestHalfHour(minutes);
    if (!m_scheduleDateInfo)
        return;
    if (m_scheduleDateInfo->openTime && *m_scheduleDateInfo->openTime >= close)
        return refuseTimes();
    CorvanScheduleDateInfo before;
    before.date = m_scheduleDateInfo->date;
    before.closeTime = m_scheduleDateInfo->closeTime;
    CorvanScheduleDateInfo after = before;
    after.closeTime = close;
    update(before, after);
}

void ScheduleDateInfoViewController::setIsClosedValue(bool closed)
{
    if (!m_scheduleDateInfo)
        return;
    CorvanScheduleDateInfo before;
    before.date = m_scheduleDateInfo->date;
    before.isClosed = m_scheduleDateInfo->isClosed;
    CorvanScheduleDateInfo after = before;
    after.isClosed = closed;
    update(before, after);
}

void ScheduleDateInfoViewController::setNotes(const QString &notes)
{
    if (!m_scheduleDateInfo)
        return;
    CorvanScheduleDateInfo before;
    before.date = m_scheduleDateInfo->date;
    before.notes = m_scheduleDateInfo->notes;
    CorvanScheduleDateInfo after = before;
    after.notes = CorvanStringAdditions::corvanNomalizedStringFromString(notes);
    update(before, after);
}

bool ScheduleDateInfoViewController::update(const CorvanScheduleDateInfo &before,
                                            const CorvanScheduleDateInfo &after)
{
    // The row as far as this change goes (its date and the one column), so
    // the guarded update writes and checks that column alone.
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanScheduleDateInfo> stored =
        queries ? queries->updateExistingScheduleDateInfo(before, after) : std::nullopt;
    if (!stored) {
        AlertPresenter::shared().runModal({scheduleDateText("executionErrorTitle"),
                                           scheduleDateText("commandCouldNotBeCompleted"),
                                           {},
                                           AlertPresenter::Style::Warning});
        showScheduleDateInfo();
        return false;
    }
    m_scheduleDateInfo = stored;
    showScheduleDateInfo();
    emit scheduleDateInfoChanged();
    return true;
}

void ScheduleDateInfoViewController::refuseTimes()
{
    AlertPresenter::shared().runModal({scheduleDateText("invalidTimeValuesTitle"),
                                       scheduleDateText("openTimeIsGreaterThanCloseTimeAlert"),
                                       {},
                                       AlertPresenter::Style::Warning});
    showScheduleDateInfo();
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
