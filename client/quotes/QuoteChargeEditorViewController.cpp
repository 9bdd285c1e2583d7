/*
 * Keeps the rebate, collect flag, duration and followed product of one charge beside the values
 * the base editor holds. Typing goes through the setters, which store a value and call
 * changedValues, and showOwnValues writes the stored values to the widgets. Loading also records
 * the charge's total at that moment, the baseline from which the quote's edited total is worked
 * out. The edits leave only through the two loadValuesTo methods, which copy them into a row or a
 * charge.
 */
#include "quotes/QuoteChargeEditorViewController.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "money/MoneyCalculator.h"
#include "quotes/QuoteChargeEntryTableViewController_DataObject.h"
#include "quotes/QuoteScreensHost.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyField.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

using Editor = QuoteChargeEditorViewController;

Editor::QuoteChargeEditorViewController(QObject *parent)
    : ChargeEditorViewController(parent)
{ }

Editor::~QuoteChargeEditorViewController() = default;

void Editor::addRowsAfterUnitCharge(QFormLayout *form, QWidget *root)
{
    m_unitRebateField = new QLineEdit(root);
    m_unitRebateField->setObjectName(QStringLiteral("unitRebateField"));
    MoneyField::install(m_unitRebateField, MoneyField::MoneyDecimals, true);
    addFormRow(
        form, [this] { return text("unitRebateLabel"); }, m_unitRebateField);
    m_toCollectSwitch = new QCheckBox(root);
    m_toCollectSwitch->setObjectName(QStringLiteral("toCollectSwitch"));
    m_toCollectLabel = addFormRow(
        form, [this] { return text("officeToCollect"); }, m_toCollectSwitch);
}

void Editor::addRowsAfterUnits(QFormLayout *form, QWidget *root)
{
    auto *durationRow = new QHBoxLayout;
    m_durationField = new QLineEdit(root);
    m_durationField->setObjectName(QStringLiteral("durationField"));
    // The lower bound keeps a minus sign from being typed, and the upper one is the largest value
    // m_duration can hold.
    m_durationField->setValidator(new QIntValidator(0, std::numeric_limits<qint32>::max(), m_durationField));
    m_durationField->setMaximumWidth(90);
    m_durationText = new QLabel(root);
    m_durationText->setObjectName(QStringLiteral("durationText"));
    m_durationText->setTextFormat(Qt::PlainText);
    durationRow->addWidget(m_durationField);
    durationRow->addWidget(m_durationText, 1);
    m_durationLabel = addFormRow(
        form, [this] { return text("durationLabel"); }, durationRow);
}

void Editor::addLinesBelowForm(QVBoxLayout *layout, QWidget *root)
{
    m_editedTotalLabel = new QLabel(root);
    m_editedTotalLabel->setObjectName(QStringLiteral("editedQuoteTotalLabel"));
    m_editedTotalLabel->setTextFormat(Qt::PlainText);
    m_editedTotalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_editedTotalLabel);
}

// The base must load first: the fields connected here are created by the addRows methods during
// that call.
void Editor::loadView()
{
    ChargeEditorViewController::loadView();
    connect(m_unitRebateField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { setUnitRebate(MoneyField::value(typed)); });
    // Unlike textEdited, toggled also fires when code sets the switch. Without the showingValues()
    // check, showing an unset flag as off could store it as a chosen false.
    connect(m_toCollectSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!showingValues())
            setToCollect(on);
    });
    // An emptied field fails the conversion and so clears the duration, which canAccept then
    // refuses.
    connect(m_durationField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        bool ok = false;
        const int minutes = typed.toInt(&ok);
        setDuration(ok ? std::optional<qint32>(minutes) : std::nullopt);
    });
    // A cleared total clears the unit charge.
    connect(totalField(), &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses focus; asking for a unit charge
        // first keeps leaving an already empty field from setting anything.
        if (totalField()->text().trimmed().isEmpty() && unitCharge())
            setTotalAmount(std::nullopt);
    });
    view()->setMinimumWidth(440);
    // Brings values that were loaded before the widgets existed onto the screen.
    showValues();
}

void Editor::loadCommon(const CorvanQuoteCharge &source, qint64 units,
                        const std::optional<Decimal> &quoteTotal)
{
    setProductRowID(source.productID);
    loadChargeValues(source.unitCharge, source.tax1Rate, source.tax2Rate, units, source.comment,
                     source.transactionType);
    m_unitRebate = source.unitRebate;
    // A stored 0 means not collected and any other number collected; a charge that says nothing
    // starts as collected.
    m_toCollect = source.toCollect ? std::optional<bool>(*source.toCollect != 0) : std::optional<bool>(true);
    m_duration = source.duration;
    m_currentQuoteTotal = quoteTotal;
    // The baseline is taken only after unit charge, rates, units and rebate are all in place,
    // because totalAmount() reads every one of them. Taken earlier, it would make the quote's
    // total appear changed before any edit.
    m_currentQuoteChargeTotal = totalAmount();
    changedValues();
}

void Editor::loadWithValuesFromChargeEntryDataObject(
    const QuoteChargeEntryTableViewController_DataObject &row,
    const std::optional<Decimal> &currentQuoteTotalCharge)
{
    loadCommon(row.quoteCharge(), row.units(), currentQuoteTotalCharge);
}

void Editor::loadWithValuesFromQuoteCharge(const CorvanQuoteCharge &charge,
                                           const std::optional<Decimal> &currentQuoteTotalCharge)
{
    // A stored charge without units is one unit.
    loadCommon(charge, charge.units.value_or(1), currentQuoteTotalCharge);
}

// An unset collect flag is written as none, not as 0, so that "not chosen" stays distinct from
// "not collected".
void Editor::loadValuesToChargeEntryDataObject(QuoteChargeEntryTableViewController_DataObject &row) const
{
    row.setUnitCharge(unitCharge());
    row.setUnitRebate(m_unitRebate);
    row.setToCollect(m_toCollect ? std::optional<qint32>(*m_toCollect ? 1 : 0) : std::nullopt);
    row.setTax1Rate(rate1());
    row.setTax2Rate(rate2());
    row.setUnits(units());
    row.setDuration(m_duration);
    row.setComment(comment());
    row.setTransactionType(transactionType());
}

// Overwrites only the edited values; the product and the charge's other fields stay as the caller
// had them.
void Editor::loadValuesToQuoteCharge(CorvanQuoteCharge &charge) const
{
    charge.unitCharge = unitCharge();
    charge.unitRebate = m_unitRebate;
    charge.toCollect = m_toCollect ? std::optional<qint32>(*m_toCollect ? 1 : 0) : std::nullopt;
    charge.tax1Rate = rate1();
    charge.tax2Rate = rate2();
    charge.units = qint32(units());
    charge.duration = m_duration;
    charge.comment = comment();
    charge.transactionType = transactionType();
}

QString Editor::taxName(int tax) const
{
    return QuoteScreensHost::shared().taxName(tax);
}

void Editor::setProductRowID(const std::optional<qint32> &rowID)
{
    m_productRowID = rowID;
    // Resetting the pointer alone would not end the signals if the query is still held elsewhere,
    // and the former product's changes would go on refreshing this editor.
    if (m_productQuery)
        disconnect(m_productQuery.get(), nullptr, this, nullptr);
    m_productQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (rowID && queries) {
        m_productQuery = queries->typedProductWithRowID(*rowID, false).query();
        if (m_productQuery) {
            // Connected before the start, so that the first results are not missed.
            connect(m_productQuery.get(), &QDQuery::resultsChanged, this, &Editor::changedValues);
            m_productQuery->registerForTableChanges();
            m_productQuery->start();
        }
    }
    changedValues();
}

// None as long as no product is followed, its results have not come or the row is not a product's.
std::optional<QString> Editor::productName() const
{
    const std::optional<QDResultList> results = m_productQuery ? m_productQuery->results() : std::nullopt;
    if (!results || results->isEmpty())
        return std::nullopt;
    const auto *result = dynamic_cast<const CorvanProductResult *>(results->last().get());
    const std::optional<CorvanProduct> product = result ? result->product() : std::nullopt;
    return product ? product->name : std::nullopt;
}

void Editor::setUnitRebate(const std::optional<Decimal> &unitRebate)
{
    m_unitRebate = unitRebate;
    changedValues();
}

void Editor::setToCollect(const std::optional<bool> &toCollect)
{
    m_toCollect = toCollect;
    changedValues();
}

// 0 is a duration like any other and lets the edit be accepted, while -5 is stored as none and
// blocks it.
void Editor::setDuration(const std::optional<qint32> &duration)
{
    // Minutes: a negative duration means nothing.
    m_duration = duration && *duration < 0 ? std::nullopt : duration;
    changedValues();
}

std::optional<Decimal> Editor::totalAmount() const
{
    return MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitRebate(
        unitCharge(), rate1(), rate2(), qint32(units()), m_unitRebate);
}

bool Editor::setTotalAmount(const std::optional<Decimal> &total)
{
    if (!total) {
        setUnitCharge(std::nullopt);
        return true;
    }
    return searchUnitChargeForTotal(*total);
}

// A missing rate counts as 0. Rates of -60 and -40 leave 100 - 60 - 40 = 0 and are refused, while
// -60 and -30 leave 10 and the search goes ahead. The refusal is written only when no unit charge
// is returned, and may be null for a caller that needs no reason.
std::optional<Decimal> Editor::unitChargeForTypedTotal(const Decimal &total, QString *refusal) const
{
    // Rates that cancel the charge or more make every total but one
    // meaningless; no unit charge is looked for.
    if (Decimal(100) + rate1().value_or(Decimal(0)) + rate2().value_or(Decimal(0)) <= Decimal(0)) {
        if (refusal)
            *refusal =
                QStringLiteral("Tax rates that add up to -100 or less leave no charge to reach the total.");
        return std::nullopt;
    }
    QDError error;
    const std::optional<Decimal> found =
        MoneyCalculator::sharedMoneyCalculator().closestUnitChargeValueForTotalAmountUnitRebate(
            total, rate1(), rate2(), qint32(units()), m_unitRebate, &error);
    if (!found && refusal)
        *refusal = error.description();
    return found;
}

std::optional<QString> Editor::durationString() const
{
    return KRDataToString::stringFromDurationInMinutes(
        m_duration ? std::optional<qint64>(*m_duration) : std::nullopt, true,
        LocalizedStrings::sharedInstance()->currentLanguageCode());
}

// With a quote total of 500 and a charge that was 120 at loading and is 150 now, the result is 500
// - 120 + 150 = 530. If the charge had no total at loading there is no baseline, and the result
// stays none even after a unit charge is typed.
std::optional<Decimal> Editor::editedQuoteTotal() const
{
    const std::optional<Decimal> total = totalAmount();
    if (!m_currentQuoteTotal || !m_currentQuoteChargeTotal || !total)
        return std::nullopt;
    return *m_currentQuoteTotal - *m_currentQuoteChargeTotal + *total;
}

std::optional<QString> Editor::editedQuoteTotalString() const
{
    const std::optional<Decimal> total = editedQuoteTotal();
    if (!total)
        return std::nullopt;
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(PlaceholderFormatter::format(QStringLiteral("%@: "), {text("quote")}), total)
        .string();
}

// Only presence counts: a unit charge of 0, a collect flag of false and a duration of 0 are all
// accepted.
bool Editor::canAccept() const
{
    return unitCharge() && m_toCollect && m_duration;
}

void Editor::refreshInterface()
{
    ChargeEditorViewController::refreshInterface();
    // Setting the same product again drops its query and starts a new one on the current
    // queriesInstance().
    setProductRowID(std::optional<qint32>(m_productRowID));
}

void Editor::resetPanel()
{
    ChargeEditorViewController::resetPanel();
    // Also ends the following of the product, so later changes to its row no longer reach this
    // editor.
    setProductRowID(std::nullopt);
}

void Editor::showOwnValues()
{
    // Setters and loads may run before loadView, when none of these widgets exist; this label
    // stands for all of them.
    if (!m_editedTotalLabel)
        return;
    MoneyField::show(m_unitRebateField, m_unitRebate);
    // An unset flag looks the same as false on the switch; the essential mark on its label, set
    // below, is what tells them apart.
    m_toCollectSwitch->setChecked(m_toCollect.value_or(false));
    const QString durationText = m_duration ? QString::number(*m_duration) : QString();
    // Typing "05" stores 5; without the focus check the field would be rewritten to "5" under the
    // user's cursor. The text beside it follows the stored value in either case.
    if (m_durationField->text() != durationText && !m_durationField->hasFocus())
        m_durationField->setText(durationText);
    m_durationText->setText(durationString().value_or(QString()));
    m_editedTotalLabel->setText(editedQuoteTotalString().value_or(QString()));
    markEssential(m_toCollectLabel, m_toCollect.has_value());
    markEssential(m_durationLabel, m_duration.has_value());
}
