/*
 * Builds the date controls and money lines around a list that the subclass supplies, and keeps
 * them in step with it. A quick range, a picked date or a year step goes to the list from
 * dateRangeList(), and then refreshHeader reads the dates and moneyLines() back. The range itself
 * is not held here, only the stepper's value. The controls are null until loadView has run, so
 * refreshHeader does nothing before then.
 */
#include "billing/screens/OfficeSummaryViewController.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/DatePopoverController.h"
#include "uicontrols/DateRangePresets.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

OfficeSummaryViewController::OfficeSummaryViewController(QObject *parent)
    : KRViewController(parent)
{ }

OfficeSummaryViewController::~OfficeSummaryViewController() = default;

QString OfficeSummaryViewController::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Without the shared strings the key itself is shown.
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode())
                   : QString::fromLatin1(key);
}

void OfficeSummaryViewController::loadView()
{
    QWidget *root = view();
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    // The range: quick ranges, the two dates, the year stepper.
    auto *range = new QHBoxLayout;
    // startingPreset() is virtual and is read here rather than in the constructor, where a
    // subclass's override would not yet apply.
    m_presets = DateRangePresets::makeButton(root, QStringLiteral("officeSummaryPresets"), startingPreset(),
                                             this, [this](Preset preset) { applyPreset(preset); });
    m_startButton = new QPushButton(root);
    m_startButton->setObjectName(QStringLiteral("officeSummaryStartDate"));
    m_endButton = new QPushButton(root);
    m_endButton->setObjectName(QStringLiteral("officeSummaryEndDate"));
    m_stepBackButton = new QPushButton(QStringLiteral("\u2212"), root);
    m_stepBackButton->setObjectName(QStringLiteral("officeSummaryStepBack"));
    m_stepAheadButton = new QPushButton(QStringLiteral("+"), root);
    m_stepAheadButton->setObjectName(QStringLiteral("officeSummaryStepAhead"));
    m_stepperLabel = new QLabel(root);
    m_stepperLabel->setTextFormat(Qt::PlainText);
    for (QPushButton *button : {m_stepBackButton, m_stepAheadButton})
        button->setFixedWidth(32);
    range->addWidget(m_presets);
    range->addWidget(m_startButton);
    range->addWidget(m_endButton);
    range->addWidget(m_stepperLabel);
    range->addWidget(m_stepBackButton);
    range->addWidget(m_stepAheadButton);
    m_extraControls = new QHBoxLayout;
    range->addLayout(m_extraControls);
    range->addStretch(1);
    layout->addLayout(range);

    m_content = new QHBoxLayout;
    // The stretch gives spare height to the list, not to the money lines below it.
    layout->addLayout(m_content, 1);

    m_moneyLayout = new QVBoxLayout;
    m_moneyLayout->setSpacing(2);
    layout->addLayout(m_moneyLayout);

    connect(m_startButton, &QPushButton::clicked, this,
            [this] { showStartDatePickerPopover(m_startButton); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { showEndDatePickerPopover(m_endButton); });
    connect(m_stepBackButton, &QPushButton::clicked, this,
            [this] { setYearStepperValue(m_yearStepperValue - 1); });
    connect(m_stepAheadButton, &QPushButton::clicked, this,
            [this] { setYearStepperValue(m_yearStepperValue + 1); });
}

void OfficeSummaryViewController::setYearStepperValue(int value)
{
    // Bounding comes before the comparison: at 200 a request for 201 becomes 200, equals the old
    // value and sends no step.
    const int bounded = std::clamp(value, YearStepperMinimum, YearStepperMaximum);
    // Only the direction of the change counts: going from 100 to 103 moves the list one year, not
    // three.
    const int old = std::exchange(m_yearStepperValue, bounded);
    DateRangeList *list = dateRangeList();
    if (list && old > bounded)
        list->stepBackOneYear();
    else if (list && old < bounded)
        list->stepAheadOneYear();
    // One test covers both step buttons, as loadView makes them together.
    if (m_stepBackButton) {
        m_stepBackButton->setEnabled(bounded > YearStepperMinimum);
        m_stepAheadButton->setEnabled(bounded < YearStepperMaximum);
    }
    refreshHeader();
}

QString OfficeSummaryViewController::startDateString() const
{
    return DateRangePresets::startTitle(listDate(true), currentLanguageCode());
}

QString OfficeSummaryViewController::endDateString() const
{
    return DateRangePresets::endTitle(listDate(false), currentLanguageCode());
}

void OfficeSummaryViewController::applyPreset(Preset preset)
{
    if (DateRangeList *list = dateRangeList())
        list->applyPreset(preset);
    // A range picked in the menu already matches and is left alone; one applied from code moves
    // the menu. The cast needs the Preset values to follow the order of the menu's items.
    if (m_presets && m_presets->currentIndex() != int(preset))
        m_presets->setCurrentIndex(int(preset));
    refreshHeader();
}

void OfficeSummaryViewController::showStartDatePickerPopover(QWidget *sender)
{
    showDatePicker(sender, true);
}

void OfficeSummaryViewController::showEndDatePickerPopover(QWidget *sender)
{
    showDatePicker(sender, false);
}

QDateTime OfficeSummaryViewController::listDate(bool start) const
{
    const DateRangeList *list = dateRangeList();
    if (!list)
        return {};
    return start ? list->startDate() : list->endDate();
}

void OfficeSummaryViewController::showDatePicker(QWidget *sender, bool start)
{
    if (!sender)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, false);
    m_datePopover->setDateValue(listDate(start));
    // The lambda holds a QPointer instead of this, so an answer that comes after the controller is
    // destroyed finds null and stops.
    QPointer<OfficeSummaryViewController> self(this);
    m_datePopover->popInAttachedToCenterOfView(sender, [self, start](int code) {
        if (!self || code == 0)
            return;
        const QDateTime chosen = self->m_datePopover->selectedDate();
        // The list is asked for again when the answer comes, so no pointer to it is kept while the
        // popover is open.
        if (DateRangeList *list = self->dateRangeList())
            start ? list->setStartDate(chosen) : list->setEndDate(chosen);
        self->refreshHeader();
    });
}

QString OfficeSummaryViewController::moneyLineText(const QString &title, const std::optional<Decimal> &amount)
{
    // A missing amount is not zero: it gives the dash alone, without the title, while 0 is
    // formatted as money.
    if (!amount)
        return QStringLiteral("-");
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(PlaceholderFormatter::format(QStringLiteral("%@: "), {title}), amount)
        .string();
}

QStringList OfficeSummaryViewController::moneyLineTexts() const
{
    QStringList texts;
    for (const MoneyLine &line : moneyLines())
        texts << moneyLineText(line.title, line.amount);
    return texts;
}

void OfficeSummaryViewController::refreshHeader()
{
    // Reached before loadView when the stepper or a preset is set early; there is nothing to fill
    // yet.
    if (!m_startButton)
        return;
    m_startButton->setText(startDateString());
    m_endButton->setText(endDateString());
    const QList<MoneyLine> lines = moneyLines();
    // Labels are added but not removed. Going from eight lines to three hides five of them below,
    // and they are used again when the lines return.
    while (m_moneyLabels.size() < lines.size()) {
        auto *label = new QLabel(view());
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        label->setObjectName(QStringLiteral("officeSummaryMoneyLine%1").arg(m_moneyLabels.size()));
        m_moneyLayout->addWidget(label);
        m_moneyLabels << label;
    }
    for (qsizetype i = 0; i < m_moneyLabels.size(); ++i) {
        QLabel *label = m_moneyLabels[i];
        label->setVisible(i < lines.size());
        if (i >= lines.size())
            continue;
        label->setText(moneyLineText(lines[i].title, lines[i].amount));
        // Red below zero, as every amount.
        QPalette palette = view()->palette();
        // The palette starts afresh from the view's each time, so a label loses its red once its
        // amount is back at zero or above.
        if (lines[i].amount && *lines[i].amount < Decimal(0))
            palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }
}

void OfficeSummaryViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base goes first, because the titles below are read with currentLanguageCode().
    KRViewController::setCurrentLanguageCode(languageCode);
    DateRangePresets::retitle(m_presets, currentLanguageCode());
    refreshHeader();
}
