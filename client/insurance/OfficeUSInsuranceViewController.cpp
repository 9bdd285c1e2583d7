/*
 * Shows the office's US claims above its batches and keeps the surrounding controls in step with
 * the upper claim list. That list, m_claims, holds the date range and the totals: the date
 * buttons, presets and year arrows change it, and its signals bring the result back into labels
 * and buttons. The claim kind works the other way round, since this view owns it and puts it back
 * when the list reports a different one. Picking a batch hands it to a second claim list beside
 * the batches. Setters called before loadView() only store their value, which loadView() applies
 * at its end.
 */
#include "insurance/OfficeUSInsuranceViewController.h"

#include "insurance/InsuranceListTexts.h"
#include "insurance/USInsuranceBatchTableViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "ui/WrappingRowLayout.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/DateRangePresets.h"
#include "uicontrols/KRDatePicker.h"
#include "uistrings/KRDataToString.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

using namespace InsuranceListTexts;

namespace {

// The position is the claim type code: the button at index 3 gets group id 3, and a click on it
// calls setTargetedClaimType(3). Reordering the keys therefore changes what each button filters.
// Each key also serves as the button's object name and as the key of its text.
const char *const TypeKeys[] = {"allTitle",     "unprocessedTitle", "hcfaTitle",
                                "eclaimsTitle", "unpaidTitle",      "paidTitle"};
// Same order as the fixed indexes in showTotals(), which pairs label and amount by position alone.
const char *const TotalKeys[] = {"totalClaimsTitle", "printedClaimsTitle", "electronicClaimsTitle",
                                 "unsentClaimsTitle"};

QString language()
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

} // namespace

OfficeUSInsuranceViewController::OfficeUSInsuranceViewController(QObject *parent)
    : USInsuranceModuleViewController("officeUSInsuranceToolbarPaletteLabel", parent)
{ }

OfficeUSInsuranceViewController::~OfficeUSInsuranceViewController() = default;

void OfficeUSInsuranceViewController::loadView()
{
    // On: states, range, claims, totals, batches.
    QWidget *enabledView = loadModuleSwitch(QStringLiteral("OfficeUSInsuranceViewController"));
    auto *layout = new QVBoxLayout(enabledView);
    layout->setContentsMargins(6, 6, 6, 6);

    // The claim kinds, the range and its stepper: in more than one line
    // where the window is narrow.
    auto *bar = new WrappingRowLayout;
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int code = 0; code < int(std::size(TypeKeys)); ++code) {
        auto *button = new QPushButton(enabledView);
        button->setObjectName(QString::fromLatin1(TypeKeys[code]));
        button->setCheckable(true);
        group->addButton(button, code);
        bar->addWidget(button);
        m_typeButtons << button;
    }
    // idClicked comes from clicks, not from setChecked(), so setTargetedClaimType() can set the
    // buttons without calling itself again.
    connect(group, &QButtonGroup::idClicked, this, [this](int code) { setTargetedClaimType(quint32(code)); });
    // The callback uses m_claims without a test, and loadClaims() runs only further down, so no
    // preset may be applied before that.
    m_presets = DateRangePresets::makeButton(
        enabledView, QStringLiteral("claimPresets"), DateRangePresets::Today, this,
        [this](DateRangePresets::Preset preset) { m_claims->applyPreset(preset); });
    bar->addWidget(m_presets);
    m_startLabel = plainLabel(enabledView);
    m_startLabel->setObjectName(QStringLiteral("startDateString"));
    m_startButton = new DatePickerButton(enabledView);
    m_startButton->setObjectName(QStringLiteral("startDateButton"));
    m_endLabel = plainLabel(enabledView);
    m_endLabel->setObjectName(QStringLiteral("endDateString"));
    m_endButton = new DatePickerButton(enabledView);
    m_endButton->setObjectName(QStringLiteral("endDateButton"));
    // Both ends of the range must hold a day, so neither button lets the user pick an empty value,
    // and a time of day is not offered.
    for (DatePickerButton *button : {m_startButton, m_endButton}) {
        button->setCanSelectNilValue(false);
        button->setCanSelectTimeValue(false);
        button->setCanCancelValue(true);
    }
    // The year stepper: only the direction of a step counts.
    m_yearBack = new QToolButton(enabledView);
    m_yearBack->setObjectName(QStringLiteral("yearBackButton"));
    m_yearBack->setArrowType(Qt::LeftArrow);
    m_yearAhead = new QToolButton(enabledView);
    m_yearAhead->setObjectName(QStringLiteral("yearAheadButton"));
    m_yearAhead->setArrowType(Qt::RightArrow);
    bar->addWidget(m_startLabel);
    bar->addWidget(m_startButton);
    bar->addWidget(m_endLabel);
    bar->addWidget(m_endButton);
    bar->addWidget(m_yearBack);
    bar->addWidget(m_yearAhead);
    layout->addLayout(bar);

    auto *claimArea = new QWidget(enabledView);
    auto *claimLayout = new QVBoxLayout(claimArea);
    claimLayout->setContentsMargins(0, 0, 0, 0);
    auto *totals = new QHBoxLayout;
    auto *claims = create<USInsuranceClaimTableViewController>(this);
    // The mode is set before the signals are connected, so a filter reset it causes goes unheard
    // here; setTargetedClaimType() at the end of this method gives the list its type.
    claims->setControllerMode(USInsuranceClaimTableViewController::DateRangeClaims);
    loadClaims(claims, claimArea, totals);
    // The identifiers the claim files carry, beside the claims' own buttons.
    m_staffIdentifiersButton = new QPushButton(claimArea);
    m_staffIdentifiersButton->setObjectName(QStringLiteral("staffIdentifiersButton"));
    connect(m_staffIdentifiersButton, &QPushButton::clicked, this,
            [this] { m_claims->showInsuranceCompanyStaffPanel(); });
    totals->addWidget(m_staffIdentifiersButton);
    // The chosen claim's attachments beside the claims.
    claimLayout->addWidget(loadAttachmentsBeside(m_claims->view(), claimArea), 1);
    // The labels join the row after the staff button, and their equal stretch shares the remaining
    // width among them.
    for (int i = 0; i < int(std::size(TotalKeys)); ++i) {
        QLabel *label = plainLabel(claimArea);
        label->setObjectName(QString::fromLatin1(TotalKeys[i]));
        label->setAlignment(Qt::AlignCenter);
        totals->addWidget(label, 1);
        m_totals << label;
    }
    claimLayout->addLayout(totals);

    m_batches = create<USInsuranceBatchTableViewController>(this);
    m_batchClaims = create<USInsuranceClaimTableViewController>(this);
    m_batchClaims->setControllerMode(USInsuranceClaimTableViewController::BatchClaims);
    m_batchSplitView = new QSplitter(Qt::Horizontal, enabledView);
    m_batchSplitView->setObjectName(QStringLiteral("batchSplitView"));
    m_batchSplitView->addWidget(m_batches->view());
    m_batchSplitView->addWidget(m_batchClaims->view());
    m_batchSplitView->setStretchFactor(0, 1);
    m_batchSplitView->setStretchFactor(1, 2);

    // A holder for the lower half: setProcessedViewType() hides the batch splitter inside it,
    // while the holder itself keeps its place in the vertical splitter.
    m_processedViewSpace = new QWidget(enabledView);
    m_processedViewSpace->setObjectName(QStringLiteral("processedViewSpace"));
    auto *processedLayout = new QVBoxLayout(m_processedViewSpace);
    processedLayout->setContentsMargins(0, 0, 0, 0);
    processedLayout->addWidget(m_batchSplitView);

    auto *split = new QSplitter(Qt::Vertical, enabledView);
    split->addWidget(claimArea);
    split->addWidget(m_processedViewSpace);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    // Three tests keep this from looping or writing needlessly: showDates() is not the one setting
    // the button, the value is valid, and it differs from the list's. If the list starts on 1
    // March and the user picks 5 March, the list gets 5 March; when it then reports datesChanged,
    // showDates() sets the button under m_showingDates and nothing is written back.
    connect(m_startButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (!m_showingDates && m_startButton->dateValue().isValid()
            && m_startButton->dateValue() != m_claims->startDate())
            m_claims->setStartDate(m_startButton->dateValue());
    });
    connect(m_endButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (!m_showingDates && m_endButton->dateValue().isValid()
            && m_endButton->dateValue() != m_claims->endDate())
            m_claims->setEndDate(m_endButton->dateValue());
    });
    // The arrows only move a counter by one; setYearStepperValue() turns the direction of the move
    // into a step of the list.
    connect(m_yearBack, &QToolButton::clicked, this, [this] { setYearStepperValue(m_yearStepperValue - 1); });
    connect(m_yearAhead, &QToolButton::clicked, this,
            [this] { setYearStepperValue(m_yearStepperValue + 1); });
    connect(m_claims, &USInsuranceClaimTableViewController::datesChanged, this,
            &OfficeUSInsuranceViewController::showDates);
    connect(m_claims, &USInsuranceClaimTableViewController::totalsChanged, this,
            &OfficeUSInsuranceViewController::showTotals);
    // The list resets its filter when its mode changes; the buttons stay
    // what the view says.
    connect(m_claims, &USInsuranceClaimTableViewController::targetedClaimTypeChanged, this,
            [this](quint32 type) {
                // The test also ends the exchange. If the view holds 4 and the list reports 0, the
                // list is set to 4; its report of 4 then matches and nothing more is sent.
                if (type != m_targetedClaimType)
                    m_claims->setTargetedClaimType(m_targetedClaimType);
            });
    // The batch is read from the table when the signal arrives, so the lower claim list follows
    // the selection as it stands then.
    connect(m_batches, &USInsuranceBatchTableViewController::selectedBatchChanged, this,
            [this] { m_batchClaims->setCurrentBatch(m_batches->selectedBatch()); });

    // The setters are passed their own members on purpose: a value given before the view existed
    // was only stored, and this carries it to the buttons, the list and the batch splitter.
    setTargetedClaimType(m_targetedClaimType);
    setProcessedViewType(m_processedViewType);
    // The button was made with Today. The month is chosen only here, once m_claims exists and its
    // datesChanged signal is connected.
    m_presets->setCurrentIndex(DateRangePresets::ThisMonth);
    retranslate();
    showDates();
    showTotals();
}

void OfficeUSInsuranceViewController::setTargetedClaimType(quint32 type)
{
    // Stored before the list is told. The list's targetedClaimTypeChanged is compared with this
    // member, so with the old value still in it the handler in loadView() would set the list back
    // to the old type.
    m_targetedClaimType = type;
    // In an exclusive group Qt ignores setChecked(false) on the checked button. Going from 1 to 4,
    // button 1 stays down until the loop checks button 4, which releases it. The type must
    // therefore be a position in TypeKeys, 0 to 5, for the buttons to follow it.
    for (int code = 0; code < m_typeButtons.size(); ++code)
        m_typeButtons[code]->setChecked(quint32(code) == type);
    if (m_claims)
        m_claims->setTargetedClaimType(type);
}

void OfficeUSInsuranceViewController::setProcessedViewType(quint32 type)
{
    m_processedViewType = type;
    // Any type other than BatchProcessedView leaves the lower half without the batches.
    if (m_batchSplitView)
        m_batchSplitView->setVisible(type == BatchProcessedView);
}

QWidget *OfficeUSInsuranceViewController::batchSplitView() const
{
    return m_batchSplitView;
}

// The value is a running count, not a year, and its distance from the old one does not matter: 0
// to 1 and 1 to 5 each step the range ahead by one year, 5 to 4 steps it back by one, and 4 to 4
// does nothing.
void OfficeUSInsuranceViewController::setYearStepperValue(int value)
{
    const int old = m_yearStepperValue;
    // Stored even while there is no list, so a later step is measured from this value and earlier
    // ones are not made up for.
    m_yearStepperValue = value;
    if (!m_claims || value == old)
        return;
    if (value < old)
        m_claims->stepBackOneYear();
    else
        m_claims->stepAheadOneYear();
}

QString OfficeUSInsuranceViewController::startDateString() const
{
    // Without a list an invalid QDateTime stands in, so the title can be asked for before the view
    // is loaded.
    return DateRangePresets::startTitle(m_claims ? m_claims->startDate() : QDateTime(), language());
}

QString OfficeUSInsuranceViewController::endDateString() const
{
    return DateRangePresets::endTitle(m_claims ? m_claims->endDate() : QDateTime(), language());
}

namespace {

// No amount means there is no claim list yet and gives a bare dash without a title; a total of
// zero is still an amount and is formatted as money. If the key's text is "Total", the prefix
// becomes "Total: " and the amount follows it.
QString totalText(const char *key, const std::optional<Decimal> &amount)
{
    if (!amount)
        return QStringLiteral("-");
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(PlaceholderFormatter::format(QStringLiteral("%@: "), {text(key)}), amount)
        .string();
}

} // namespace

QString OfficeUSInsuranceViewController::totalClaimsString() const
{
    return totalText("totalClaimsTitle", m_claims ? std::optional(m_claims->totalClaims()) : std::nullopt);
}

QString OfficeUSInsuranceViewController::totalPrintedClaimsString() const
{
    return totalText("printedClaimsTitle",
                     m_claims ? std::optional(m_claims->totalPrintedClaims()) : std::nullopt);
}

QString OfficeUSInsuranceViewController::totalElectronicClaimsString() const
{
    return totalText("electronicClaimsTitle",
                     m_claims ? std::optional(m_claims->totalElectronicClaims()) : std::nullopt);
}

QString OfficeUSInsuranceViewController::totalUnsentClaimsString() const
{
    return totalText("unsentClaimsTitle",
                     m_claims ? std::optional(m_claims->totalUnsentClaims()) : std::nullopt);
}

void OfficeUSInsuranceViewController::showDates()
{
    if (!m_startLabel)
        return;
    m_startLabel->setText(startDateString());
    m_endLabel->setText(endDateString());
    // The buttons show the list's range without setting it again.
    m_showingDates = true;
    // The flag has to cover both calls, since either may emit dateValueChanged, whose handler
    // would otherwise write to the list while it is only being shown.
    m_startButton->setDateValue(m_claims->startDate());
    m_endButton->setDateValue(m_claims->endDate());
    m_showingDates = false;
}

void OfficeUSInsuranceViewController::showTotals()
{
    // The list of labels is empty until loadView() has filled it. The test also ties this method
    // to TotalKeys: with a fifth key it would return here and leave the labels blank, so both must
    // change together.
    if (m_totals.size() != 4)
        return;
    m_totals[0]->setText(totalClaimsString());
    m_totals[1]->setText(totalPrintedClaimsString());
    m_totals[2]->setText(totalElectronicClaimsString());
    m_totals[3]->setText(totalUnsentClaimsString());
}

void OfficeUSInsuranceViewController::retranslate()
{
    USInsuranceModuleViewController::retranslate();
    // m_presets is made in loadView(), so a language set earlier stops here; loadView() calls this
    // method itself once the controls exist.
    if (!m_presets)
        return;
    for (int code = 0; code < m_typeButtons.size(); ++code)
        m_typeButtons[code]->setText(text(TypeKeys[code]));
    m_staffIdentifiersButton->setText(text("insuranceCompanyStaffSettingsPanelTitle"));
    DateRangePresets::retitle(m_presets, language());
    // The date and total labels hold translated words together with values, so they are composed
    // again in the new language.
    showDates();
    showTotals();
}

void OfficeUSInsuranceViewController::refreshInterface()
{
    // Refreshing is passed to the upper claim list and does nothing before the view is loaded.
    if (m_claims)
        m_claims->refreshInterface();
}

void OfficeUSInsuranceViewController::resetPanel()
{
    // A reset clears nothing held by this view: the claim kind, the processed view type and the
    // year count stay as they are.
    refreshInterface();
}
