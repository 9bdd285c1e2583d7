#include "uicontrols/DatePickerViewController.h"

#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/KRDatePicker.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// A row of the picker: its own margins, so that rows stack without gaps and
// a hidden row gives back exactly its height.
QWidget *makeRow(QWidget *parent, QBoxLayout *&layout, QBoxLayout::Direction direction)
{
    auto *row = new QWidget(parent);
    layout = new QBoxLayout(direction, row);
    layout->setContentsMargins(8, 4, 8, 4);
    return row;
}

// The moment a day and a time of the local wall clock stand for. A time that
// the clocks skip (a daylight-saving gap) is moved forward by the gap, as
// every other wall-clock conversion of the client does, so that it names a
// real moment of the chosen day.
QDateTime wallClock(QDate date, QTime time)
{
    return Timestamp(date, time).toLocalDateTime();
}

} // namespace

DatePickerViewController::DatePickerViewController(QObject *parent)
    : KRViewController(parent)
    , m_dateValue(QDateTime::currentDateTime())
{ }

DatePickerViewController::~DatePickerViewController() = default;

void DatePickerViewController::loadView()
{
    auto *stack = new QVBoxLayout(view());
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->setSizeConstraint(QLayout::SetMinimumSize);

    QBoxLayout *layout = nullptr;
    m_dateValueView = makeRow(view(), layout, QBoxLayout::TopToBottom);
    m_calendar = new QCalendarWidget(m_dateValueView);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(m_calendar);
    m_acceptButton = new QPushButton(m_dateValueView);
    m_acceptButton->setDefault(true);
    layout->addWidget(m_acceptButton, 0, Qt::AlignRight);
    stack->addWidget(m_dateValueView);

    m_timeValueView = makeRow(view(), layout, QBoxLayout::LeftToRight);
    auto *timeLabel = new QLabel(m_timeValueView);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    layout->addWidget(timeLabel);
    m_timeEdit = new QTimeEdit(m_timeValueView);
    layout->addWidget(m_timeEdit, 1);
    stack->addWidget(m_timeValueView);

    m_nilValueView = makeRow(view(), layout, QBoxLayout::LeftToRight);
    m_noDateButton = new QPushButton(m_nilValueView);
    layout->addWidget(m_noDateButton);
    stack->addWidget(m_nilValueView);

    m_cancelView = makeRow(view(), layout, QBoxLayout::LeftToRight);
    m_cancelButton = new QPushButton(m_cancelView);
    layout->addWidget(m_cancelButton);
    stack->addWidget(m_cancelView);

    // A day or a time changes only its own part of the date.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_showingDateValue)
            setDateValue(wallClock(m_calendar->selectedDate(), m_dateValue.time()));
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { accept(m_calendar); });
    connect(m_timeEdit, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (!m_showingDateValue)
            setDateValue(wallClock(m_dateValue.date(), time));
    });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { accept(m_acceptButton); });
    connect(m_noDateButton, &QPushButton::clicked, this, [this] {
        setSelectNoDateState(1);
        accept(m_noDateButton);
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });

    showDateValue();
    tile();
}

void DatePickerViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (m_calendar == nullptr)
        return;
    KRDatePicker::applyLanguageToCalendar(m_calendar, languageCode);
    const QLocale locale = KRDatePicker::localeForLanguageCode(languageCode);
    m_timeEdit->setLocale(locale);
    // Times are picked to the minute: the short format of some locales (C,
    // POSIX) carries seconds, which are left out.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}"));
    m_timeEdit->setDisplayFormat(locale.timeFormat(QLocale::ShortFormat).remove(seconds).trimmed());
    if (const LocalizedStrings *strings = sharedLocalizedStrings(); strings != nullptr) {
        m_acceptButton->setText(strings->textForKey(QStringLiteral("ok")));
        m_noDateButton->setText(strings->textForKey(QStringLiteral("noDateTitle")));
        m_cancelButton->setText(strings->textForKey(QStringLiteral("cancel")));
        m_timeValueView->findChild<QLabel *>(QStringLiteral("timeLabel"))
            ->setText(strings->textForKey(QStringLiteral("timeLabel")));
    }
}

void DatePickerViewController::setDateValue(const QDateTime &date)
{
    // Only no date at all stands for now; a day and time that the local zone
    // skips still name the day chosen.
    QDateTime value = date;
    if (date.isNull() || !date.date().isValid())
        value = QDateTime::currentDateTime();
    else if (!date.isValid())
        value = wallClock(date.date(), date.time());
    if (value == m_dateValue)
        return;
    m_dateValue = value;
    showDateValue();
    emit dateValueChanged();
    emit selectedDateChanged();
}

void DatePickerViewController::showDateValue()
{
    if (m_calendar == nullptr)
        return;
    m_showingDateValue = true;
    m_calendar->setSelectedDate(m_dateValue.date());
    m_timeEdit->setTime(m_dateValue.time());
    m_showingDateValue = false;
}

void DatePickerViewController::setSelectNoDateState(int state)
{
    if (state == m_selectNoDateState)
        return;
    m_selectNoDateState = state;
    emit selectNoDateStateChanged();
    emit selectedDateChanged();
}

QDateTime DatePickerViewController::selectedDate() const
{
    return m_selectNoDateState == 1 ? QDateTime() : m_dateValue;
}

void DatePickerViewController::setCanSelectNilValue(bool can)
{
    m_canSelectNilValue = can;
    tile();
}

void DatePickerViewController::setCanSelectTimeValue(bool can)
{
    m_canSelectTimeValue = can;
    tile();
}

void DatePickerViewController::setCanCancelValue(bool can)
{
    m_canCancelValue = can;
    tile();
}

void DatePickerViewController::tile()
{
    if (m_dateValueView == nullptr)
        return;
    m_timeValueView->setVisible(m_canSelectTimeValue);
    m_nilValueView->setVisible(m_canSelectNilValue);
    m_cancelView->setVisible(m_canCancelValue);
    view()->layout()->activate();
}
