#include "billing/screens/BillingChargeEditorViewController.h"

#include "billing/DecimalAdditions.h"
#include "billing/MoneyCalculator.h"
#include "billing/screens/BillingChargeEntryTableViewController_DataObject.h"
#include "billing/screens/BillingScreensHost.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyField.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

BillingChargeEditorViewController::BillingChargeEditorViewController(QObject *parent)
    : KRViewController(parent)
    , m_tax1Rate(MoneyCalculator::sharedMoneyCalculator().defaultTax1Rate())
    , m_tax2Rate(MoneyCalculator::sharedMoneyCalculator().defaultTax2Rate())
{ }

BillingChargeEditorViewController::~BillingChargeEditorViewController() = default;

QString BillingChargeEditorViewController::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

void BillingChargeEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("BillingChargeEditorViewController"));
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
    MoneyField::install(m_unitChargeField);
    m_unitChargeLabel = label();
    form->addRow(m_unitChargeLabel, m_unitChargeField);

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
    m_totalField = new QLineEdit(root);
    m_totalField->setObjectName(QStringLiteral("totalField"));
    MoneyField::install(m_totalField);
    form->addRow(label(), m_totalField);
    m_commentField = new QLineEdit(root);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    form->addRow(label(), m_commentField);
    layout->addLayout(form);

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
    MoneyField::connectTypedTotal(
        m_totalField, this, [this](const Decimal &total) { setTotalAmount(total); },
        [this] { return std::optional<Decimal>(totalAmount()); });
    connect(m_commentField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        setComment(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] {
        if (canAccept())
            accept(m_acceptButton);
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    root->setMinimumWidth(400);
    setCurrentLanguageCode(currentLanguageCode());
}

void BillingChargeEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_acceptButton)
        return;
    const QString texts[] = {text("transactionTypeLabel"),
                             text("unitChargeLabel"),
                             BillingScreensHost::shared().taxName(1),
                             BillingScreensHost::shared().taxName(2),
                             text("units"),
                             text("total"),
                             text("commentLabel")};
    for (qsizetype i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(texts[i] + QStringLiteral(":"));
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
    showValues();
}

void BillingChargeEditorViewController::loadWithValuesFromDataObject(
    const BillingChargeEntryTableViewController_DataObject &row)
{
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    m_productName = row.productNameString();
    m_unitCharge = row.unitCharge();
    // A tax the row does not charge shows the office's rate, ready to be
    // switched on.
    m_needsTax1 = row.tax1Rate().has_value();
    m_tax1Rate = row.tax1Rate().value_or(money.defaultTax1Rate());
    m_needsTax2 = row.tax2Rate().has_value();
    m_tax2Rate = row.tax2Rate().value_or(money.defaultTax2Rate());
    m_units = row.units();
    m_comment = row.comment();
    m_refusal.clear();
    if (m_typeButton) {
        const qint64 tag = row.transactionType().value_or(0);
        // The null item goes once a type is picked; a row without a type
        // needs it back.
        if (!m_typeButton->selectItemWithTag(tag) && tag == 0) {
            m_typeButton->loadFeeTransactionTypeItems();
            m_typeButton->selectItemWithTag(0);
        }
    }
    changedValues();
}

void BillingChargeEditorViewController::loadValuesToDataObject(
    BillingChargeEntryTableViewController_DataObject &row) const
{
    row.setUnitCharge(m_unitCharge);
    // A tax switched off leaves no rate on the row, whatever rate is shown.
    row.setTax1Rate(rate1());
    row.setTax2Rate(rate2());
    row.setUnits(m_units);
    row.setComment(m_comment);
    row.setTransactionType(transactionType());
}

std::optional<qint32> BillingChargeEditorViewController::transactionType() const
{
    const qint64 tag = m_typeButton ? m_typeButton->selectedTag() : 0;
    return tag == 0 ? std::nullopt : std::optional<qint32>(qint32(tag));
}

void BillingChargeEditorViewController::setProductName(const QString &name)
{
    m_productName = name;
    changedValues();
}

void BillingChargeEditorViewController::setUnitCharge(const std::optional<Decimal> &unitCharge)
{
    m_unitCharge = unitCharge;
    m_refusal.clear();
    changedValues();
}

void BillingChargeEditorViewController::setNeedsTax1(bool needs)
{
    m_needsTax1 = needs;
    changedValues();
}

void BillingChargeEditorViewController::setNeedsTax2(bool needs)
{
    m_needsTax2 = needs;
    changedValues();
}

void BillingChargeEditorViewController::setTax1Rate(const Decimal &rate)
{
    m_tax1Rate = rate;
    changedValues();
}

void BillingChargeEditorViewController::setTax2Rate(const Decimal &rate)
{
    m_tax2Rate = rate;
    changedValues();
}

bool BillingChargeEditorViewController::setUnits(qint64 units)
{
    if (units < 0 || units > std::numeric_limits<qint32>::max()) {
        showValues();
        return false;
    }
    m_units = units;
    changedValues();
    return true;
}

void BillingChargeEditorViewController::setComment(const std::optional<QString> &comment)
{
    m_comment = comment;
    changedValues();
}

std::optional<Decimal> BillingChargeEditorViewController::rate1() const
{
    return m_needsTax1 ? std::optional(m_tax1Rate) : std::nullopt;
}

std::optional<Decimal> BillingChargeEditorViewController::rate2() const
{
    return m_needsTax2 ? std::optional(m_tax2Rate) : std::nullopt;
}

QString BillingChargeEditorViewController::tax1AmountString() const
{
    if (!m_needsTax1 || !m_unitCharge)
        return QString();
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(QString(),
                               DecimalAdditions::corvanTaxAmountForTaxRate(*m_unitCharge, m_tax1Rate))
        .string();
}

QString BillingChargeEditorViewController::tax2AmountString() const
{
    if (!m_needsTax2 || !m_unitCharge)
        return QString();
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(QString(),
                               DecimalAdditions::corvanTaxAmountForTaxRate(*m_unitCharge, m_tax2Rate))
        .string();
}

Decimal BillingChargeEditorViewController::totalAmount() const
{
    return MoneyCalculator::sharedMoneyCalculator()
        .totalAmountValueForUnitChargeTax1Rate(m_unitCharge, rate1(), rate2(), qint32(m_units))
        .value_or(Decimal(0));
}

bool BillingChargeEditorViewController::setTotalAmount(const Decimal &total)
{
    // Compared as the row shows its total, taxed per unit: the total typed
    // is the one shown whenever some unit charge gives it.
    QDError error;
    const std::optional<Decimal> unitCharge =
        MoneyCalculator::sharedMoneyCalculator().closestUnitChargeValueForTotalAmountTaxedPerUnit(
            total, rate1(), rate2(), qint32(m_units), &error);
    if (!unitCharge) {
        m_refusal = error.description();
        changedValues();
        return false;
    }
    setUnitCharge(unitCharge);
    return true;
}

void BillingChargeEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    m_productName.clear();
    m_unitCharge.reset();
    m_needsTax1 = m_needsTax2 = false;
    m_tax1Rate = money.defaultTax1Rate();
    m_tax2Rate = money.defaultTax2Rate();
    m_units = 0;
    m_comment.reset();
    m_refusal.clear();
    changedValues();
}

void BillingChargeEditorViewController::changedValues()
{
    showValues();
    emit valuesChanged();
    emit canAcceptChanged();
}

void BillingChargeEditorViewController::showValues()
{
    if (!m_acceptButton)
        return;
    m_showing = true;
    m_productLabel->setText(m_productName);
    m_productLabel->setVisible(!m_productName.isEmpty());
    MoneyField::show(m_unitChargeField, m_unitCharge);
    m_tax1Switch->setChecked(m_needsTax1);
    m_tax2Switch->setChecked(m_needsTax2);
    MoneyField::show(m_tax1RateField, m_tax1Rate, MoneyField::RateDecimals);
    MoneyField::show(m_tax2RateField, m_tax2Rate, MoneyField::RateDecimals);
    m_tax1Amount->setText(tax1AmountString());
    m_tax2Amount->setText(tax2AmountString());
    m_unitsField->setValue(int(m_units));
    if (!m_totalField->hasFocus())
        m_totalField->setText(MoneyField::text(totalAmount()));
    if (!m_commentField->hasFocus() || m_commentField->text() != m_comment.value_or(QString()))
        m_commentField->setText(m_comment.value_or(QString()));
    QPalette palette = m_unitChargeLabel->palette();
    palette.setColor(QPalette::WindowText, m_unitCharge
                                               ? view()->palette().color(QPalette::WindowText)
                                               : CorvanColors::corvanLabelMissingEssentialDataColor());
    m_unitChargeLabel->setPalette(palette);
    m_refusalLabel->setText(m_refusal);
    m_refusalLabel->setVisible(!m_refusal.isEmpty());
    m_acceptButton->setEnabled(canAccept());
    m_showing = false;
}
