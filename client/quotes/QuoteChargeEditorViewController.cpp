#include "quotes/QuoteChargeEditorViewController.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "billing/DecimalAdditions.h"
#include "billing/MoneyCalculator.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeEntryTableViewController_DataObject.h"
#include "quotes/QuoteScreensHost.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyField.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

using Editor = QuoteChargeEditorViewController;

Editor::QuoteChargeEditorViewController(QObject *parent)
    : KRViewController(parent)
    , m_tax1Rate(MoneyCalculator::sharedMoneyCalculator().defaultTax1Rate())
    , m_tax2Rate(MoneyCalculator::sharedMoneyCalculator().defaultTax2Rate())
{
    // It edits a copy: it stays open whatever the database does meanwhile.
}

Editor::~QuoteChargeEditorViewController() = default;

QString Editor::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

void Editor::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("QuoteChargeEditorViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    m_productLabel = new QLabel(root);
    m_productLabel->setObjectName(QStringLiteral("productNameLabel"));
    m_productLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_productLabel->font();
    bold.setBold(true);
    m_productLabel->setFont(bold);
    layout->addWidget(m_productLabel);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    const auto label = [&] {
        auto *made = new QLabel(root);
        made->setTextFormat(Qt::PlainText);
        m_labels << made;
        return made;
    };
    m_typeButton = ::create<KRPopUpButton>(root);
    m_typeButton->setObjectName(QStringLiteral("transactionTypeButton"));
    m_typeButton->loadFeeTransactionTypeItems();
    form->addRow(label(), m_typeButton);

    m_unitChargeField = new QLineEdit(root);
    m_unitChargeField->setObjectName(QStringLiteral("unitChargeField"));
    MoneyField::install(m_unitChargeField, MoneyField::MoneyDecimals, true);
    m_unitChargeLabel = label();
    form->addRow(m_unitChargeLabel, m_unitChargeField);
    m_unitRebateField = new QLineEdit(root);
    m_unitRebateField->setObjectName(QStringLiteral("unitRebateField"));
    MoneyField::install(m_unitRebateField, MoneyField::MoneyDecimals, true);
    form->addRow(label(), m_unitRebateField);
    m_toCollectSwitch = new QCheckBox(root);
    m_toCollectSwitch->setObjectName(QStringLiteral("toCollectSwitch"));
    m_toCollectLabel = label();
    form->addRow(m_toCollectLabel, m_toCollectSwitch);

    const auto taxRow = [&](QCheckBox *&toggle, QLineEdit *&rate, QLabel *&amount, const char *name) {
        auto *row = new QHBoxLayout;
        toggle = new QCheckBox(root);
        toggle->setObjectName(QStringLiteral("%1Switch").arg(QLatin1String(name)));
        rate = new QLineEdit(root);
        rate->setObjectName(QStringLiteral("%1RateField").arg(QLatin1String(name)));
        MoneyField::install(rate, MoneyField::RateDecimals, true);
        rate->setMaximumWidth(90);
        auto *percent = new QLabel(QStringLiteral("%"), root);
        amount = new QLabel(root);
        amount->setObjectName(QStringLiteral("%1AmountLabel").arg(QLatin1String(name)));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setMinimumWidth(80);
        row->addWidget(toggle);
        row->addWidget(rate);
        row->addWidget(percent);
        row->addStretch(1);
        row->addWidget(amount);
        form->addRow(label(), row);
    };
    taxRow(m_tax1Switch, m_tax1RateField, m_tax1Amount, "tax1");
    taxRow(m_tax2Switch, m_tax2RateField, m_tax2Amount, "tax2");

    m_unitsField = new QSpinBox(root);
    m_unitsField->setObjectName(QStringLiteral("unitsField"));
    // A count: a step down stops at 0.
    m_unitsField->setRange(0, std::numeric_limits<qint32>::max());
    form->addRow(label(), m_unitsField);
    auto *durationRow = new QHBoxLayout;
    m_durationField = new QLineEdit(root);
    m_durationField->setObjectName(QStringLiteral("durationField"));
    m_durationField->setValidator(new QIntValidator(0, std::numeric_limits<qint32>::max(), m_durationField));
    m_durationField->setMaximumWidth(90);
    m_durationText = new QLabel(root);
    m_durationText->setObjectName(QStringLiteral("durationText"));
    m_durationText->setTextFormat(Qt::PlainText);
    durationRow->addWidget(m_durationField);
    durationRow->addWidget(m_durationText, 1);
    m_durationLabel = label();
    form->addRow(m_durationLabel, durationRow);
    m_totalField = new QLineEdit(root);
    m_totalField->setObjectName(QStringLiteral("totalField"));
    MoneyField::install(m_totalField, MoneyField::MoneyDecimals, true);
    form->addRow(label(), m_totalField);
    m_commentField = new QLineEdit(root);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    form->addRow(label(), m_commentField);
    layout->addLayout(form);

    m_editedTotalLabel = new QLabel(root);
    m_editedTotalLabel->setObjectName(QStringLiteral("editedQuoteTotalLabel"));
    m_editedTotalLabel->setTextFormat(Qt::PlainText);
    m_editedTotalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_editedTotalLabel);
    m_refusalLabel = new QLabel(root);
    m_refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    m_refusalLabel->setTextFormat(Qt::PlainText);
    m_refusalLabel->setWordWrap(true);
    m_refusalLabel->hide();
    layout->addWidget(m_refusalLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(root);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_acceptButton = new QPushButton(root);
    m_acceptButton->setObjectName(QStringLiteral("acceptButton"));
    m_acceptButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);

    connect(m_unitChargeField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { setUnitCharge(MoneyField::value(typed)); });
    connect(m_unitRebateField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { setUnitRebate(MoneyField::value(typed)); });
    connect(m_toCollectSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setToCollect(on);
    });
    connect(m_tax1Switch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setNeedsTax1(on);
    });
    connect(m_tax2Switch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setNeedsTax2(on);
    });
    connect(m_tax1RateField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { setTax1Rate(MoneyField::value(typed).value_or(Decimal(0))); });
    connect(m_tax2RateField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { setTax2Rate(MoneyField::value(typed).value_or(Decimal(0))); });
    connect(m_unitsField, &QSpinBox::valueChanged, this, [this](int units) {
        if (!m_showing)
            setUnits(units);
    });
    connect(m_durationField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        bool ok = false;
        const int minutes = typed.toInt(&ok);
        setDuration(ok ? std::optional<qint32>(minutes) : std::nullopt);
    });
    MoneyField::connectTypedTotal(
        m_totalField, this, [this](const Decimal &total) { setTotalAmount(total); },
        [this] { return totalAmount(); });
    // A cleared total clears the unit charge.
    connect(m_totalField, &QLineEdit::editingFinished, this, [this] {
        if (m_totalField->text().trimmed().isEmpty() && m_unitCharge)
            setTotalAmount(std::nullopt);
    });
    connect(m_commentField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        setComment(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] {
        if (canAccept())
            accept(m_acceptButton);
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    root->setMinimumWidth(440);
    setCurrentLanguageCode(currentLanguageCode());
}

void Editor::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_acceptButton)
        return;
    const QuoteScreensHost &host = QuoteScreensHost::shared();
    const QString texts[] = {text("transactionTypeLabel"),
                             text("unitChargeLabel"),
                             text("unitRebateLabel"),
                             text("officeToCollect"),
                             host.taxName(1),
                             host.taxName(2),
                             text("units"),
                             text("durationLabel"),
                             text("total"),
                             text("commentLabel")};
    for (qsizetype i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(texts[i] + QStringLiteral(":"));
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
    showValues();
}

void Editor::loadCommon(const CorvanQuoteCharge &source, qint64 units,
                        const std::optional<Decimal> &quoteTotal)
{
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    setProductRowID(source.productID);
    m_unitCharge = source.unitCharge;
    m_unitRebate = source.unitRebate;
    m_toCollect = source.toCollect ? std::optional<bool>(*source.toCollect != 0) : std::optional<bool>(true);
    // A tax the charge does not have shows the office's rate, ready to be
    // switched on.
    m_needsTax1 = source.tax1Rate.has_value();
    m_tax1Rate = source.tax1Rate.value_or(money.defaultTax1Rate());
    m_needsTax2 = source.tax2Rate.has_value();
    m_tax2Rate = source.tax2Rate.value_or(money.defaultTax2Rate());
    m_units = std::max<qint64>(units, 0);
    m_duration = source.duration;
    m_comment = source.comment;
    m_refusal.clear();
    if (m_typeButton) {
        const qint64 tag = source.transactionType.value_or(0);
        // The null item goes once a type is picked; a charge without a type
        // needs it back.
        if (!m_typeButton->selectItemWithTag(tag) && tag == 0) {
            m_typeButton->loadFeeTransactionTypeItems();
            m_typeButton->selectItemWithTag(0);
        }
    }
    m_currentQuoteTotal = quoteTotal;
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

void Editor::loadValuesToChargeEntryDataObject(QuoteChargeEntryTableViewController_DataObject &row) const
{
    row.setUnitCharge(m_unitCharge);
    row.setUnitRebate(m_unitRebate);
    row.setToCollect(m_toCollect ? std::optional<qint32>(*m_toCollect ? 1 : 0) : std::nullopt);
    row.setTax1Rate(rate1());
    row.setTax2Rate(rate2());
    row.setUnits(m_units);
    row.setDuration(m_duration);
    row.setComment(m_comment);
    row.setTransactionType(transactionType());
}

void Editor::loadValuesToQuoteCharge(CorvanQuoteCharge &charge) const
{
    charge.unitCharge = m_unitCharge;
    charge.unitRebate = m_unitRebate;
    charge.toCollect = m_toCollect ? std::optional<qint32>(*m_toCollect ? 1 : 0) : std::nullopt;
    charge.tax1Rate = rate1();
    charge.tax2Rate = rate2();
    charge.units = qint32(m_units);
    charge.duration = m_duration;
    charge.comment = m_comment;
    charge.transactionType = transactionType();
}

std::optional<qint32> Editor::transactionType() const
{
    const qint64 tag = m_typeButton ? m_typeButton->selectedTag() : 0;
    return tag == 0 ? std::nullopt : std::optional<qint32>(qint32(tag));
}

void Editor::setProductRowID(const std::optional<qint32> &rowID)
{
    m_productRowID = rowID;
    if (m_productQuery)
        disconnect(m_productQuery.get(), nullptr, this, nullptr);
    m_productQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (rowID && queries) {
        m_productQuery = queries->typedProductWithRowID(*rowID, false).query();
        if (m_productQuery) {
            connect(m_productQuery.get(), &QDQuery::resultsChanged, this, &Editor::changedValues);
            m_productQuery->registerForTableChanges();
            m_productQuery->start();
        }
    }
    changedValues();
}

std::optional<QString> Editor::productName() const
{
    const std::optional<QDResultList> results = m_productQuery ? m_productQuery->results() : std::nullopt;
    if (!results || results->isEmpty())
        return std::nullopt;
    const auto *result = dynamic_cast<const CorvanProductResult *>(results->last().get());
    const std::optional<CorvanProduct> product = result ? result->product() : std::nullopt;
    return product ? product->name : std::nullopt;
}

void Editor::setUnitCharge(const std::optional<Decimal> &unitCharge)
{
    m_unitCharge = unitCharge;
    m_refusal.clear();
    changedValues();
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

void Editor::setNeedsTax1(bool needs)
{
    m_needsTax1 = needs;
    changedValues();
}

void Editor::setNeedsTax2(bool needs)
{
    m_needsTax2 = needs;
    changedValues();
}

void Editor::setTax1Rate(const Decimal &rate)
{
    m_tax1Rate = rate;
    changedValues();
}

void Editor::setTax2Rate(const Decimal &rate)
{
    m_tax2Rate = rate;
    changedValues();
}

bool Editor::setUnits(qint64 units)
{
    if (units < 0 || units > std::numeric_limits<qint32>::max()) {
        showValues();
        return false;
    }
    m_units = units;
    changedValues();
    return true;
}

void Editor::setDuration(const std::optional<qint32> &duration)
{
    // Minutes: a negative duration means nothing.
    m_duration = duration && *duration < 0 ? std::nullopt : duration;
    changedValues();
}

void Editor::setComment(const std::optional<QString> &comment)
{
    m_comment = comment;
    changedValues();
}

std::optional<Decimal> Editor::rate1() const
{
    return m_needsTax1 ? std::optional(m_tax1Rate) : std::nullopt;
}

std::optional<Decimal> Editor::rate2() const
{
    return m_needsTax2 ? std::optional(m_tax2Rate) : std::nullopt;
}

QString Editor::tax1AmountString() const
{
    if (!m_needsTax1 || !m_unitCharge)
        return QString();
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(QString(),
                               DecimalAdditions::corvanTaxAmountForTaxRate(*m_unitCharge, m_tax1Rate))
        .string();
}

QString Editor::tax2AmountString() const
{
    if (!m_needsTax2 || !m_unitCharge)
        return QString();
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(QString(),
                               DecimalAdditions::corvanTaxAmountForTaxRate(*m_unitCharge, m_tax2Rate))
        .string();
}

std::optional<Decimal> Editor::totalAmount() const
{
    return MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitRebate(
        m_unitCharge, rate1(), rate2(), qint32(m_units), m_unitRebate);
}

bool Editor::setTotalAmount(const std::optional<Decimal> &total)
{
    if (!total) {
        setUnitCharge(std::nullopt);
        return true;
    }
    // Rates that cancel the charge or more make every total but one
    // meaningless; no unit charge is looked for.
    if (Decimal(100) + rate1().value_or(Decimal(0)) + rate2().value_or(Decimal(0)) <= Decimal(0)) {
        m_refusal =
            QStringLiteral("Tax rates that add up to -100 or less leave no charge to reach the total.");
        changedValues();
        return false;
    }
    QDError error;
    const std::optional<Decimal> unitCharge =
        MoneyCalculator::sharedMoneyCalculator().closestUnitChargeValueForTotalAmountUnitRebate(
            total, rate1(), rate2(), qint32(m_units), m_unitRebate, &error);
    if (!unitCharge) {
        m_refusal = error.description();
        changedValues();
        return false;
    }
    setUnitCharge(unitCharge);
    return true;
}

std::optional<QString> Editor::durationString() const
{
    return KRDataToString::stringFromDurationInMinutes(
        m_duration ? std::optional<qint64>(*m_duration) : std::nullopt, true,
        LocalizedStrings::sharedInstance()->currentLanguageCode());
}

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

bool Editor::canAccept() const
{
    return m_unitCharge && m_toCollect && m_duration;
}

void Editor::refreshInterface()
{
    KRViewController::refreshInterface();
    setProductRowID(std::optional<qint32>(m_productRowID));
}

void Editor::resetPanel()
{
    KRViewController::resetPanel();
    setProductRowID(std::nullopt);
}

void Editor::changedValues()
{
    showValues();
    emit valuesChanged();
    emit canAcceptChanged();
}

void Editor::showValues()
{
    if (!m_acceptButton)
        return;
    m_showing = true;
    const QString name = productName().value_or(QString());
    m_productLabel->setText(name);
    m_productLabel->setVisible(!name.isEmpty());
    MoneyField::show(m_unitChargeField, m_unitCharge);
    MoneyField::show(m_unitRebateField, m_unitRebate);
    m_toCollectSwitch->setChecked(m_toCollect.value_or(false));
    m_tax1Switch->setChecked(m_needsTax1);
    m_tax2Switch->setChecked(m_needsTax2);
    MoneyField::show(m_tax1RateField, m_tax1Rate, MoneyField::RateDecimals);
    MoneyField::show(m_tax2RateField, m_tax2Rate, MoneyField::RateDecimals);
    m_tax1Amount->setText(tax1AmountString());
    m_tax2Amount->setText(tax2AmountString());
    m_unitsField->setValue(int(m_units));
    const QString durationText = m_duration ? QString::number(*m_duration) : QString();
    if (m_durationField->text() != durationText && !m_durationField->hasFocus())
        m_durationField->setText(durationText);
    m_durationText->setText(durationString().value_or(QString()));
    if (!m_totalField->hasFocus())
        m_totalField->setText(MoneyField::text(totalAmount()));
    if (!m_commentField->hasFocus() || m_commentField->text() != m_comment.value_or(QString()))
        m_commentField->setText(m_comment.value_or(QString()));
    m_editedTotalLabel->setText(editedQuoteTotalString().value_or(QString()));
    const QColor normal = view()->palette().color(QPalette::WindowText);
    const QColor missing = CorvanColors::corvanLabelMissingEssentialDataColor();
    const std::pair<QLabel *, bool> essentials[] = {{m_unitChargeLabel, m_unitCharge.has_value()},
                                                    {m_toCollectLabel, m_toCollect.has_value()},
                                                    {m_durationLabel, m_duration.has_value()}};
    for (const auto &[label, present] : essentials) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, present ? normal : missing);
        label->setPalette(palette);
    }
    m_refusalLabel->setText(m_refusal);
    m_refusalLabel->setVisible(!m_refusal.isEmpty());
    m_acceptButton->setEnabled(canAccept());
    m_showing = false;
}
