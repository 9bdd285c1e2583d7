/*
 * Builds a form over its own copy of one price-list item and keeps the widgets and that copy in
 * step. A change made in a widget writes one member of m_item and goes through edited(), which
 * redraws the form from m_item and then emits itemEdited. A caller's setItem replaces the copy
 * whole and redraws without itemEdited. The tax amounts, the total and the duration in words are
 * derived from m_item at every redraw and not stored. The two pop-ups work through the Qt
 * properties productTag and transactionTypeTag, whose setters ignore a value the item already has.
 */
#include "catalogue/PriceListItemFields.h"

#include "catalogue/CatalogueHost.h"
#include "money/MoneyCalculator.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/ConnectionAware.h"
#include "uicontrols/KRPopUpButton.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/MoneyField.h"
#include "uistrings/TaxRateFormatter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

std::optional<Decimal> decimalFrom(const QString &typed)
{
    return MoneyField::value(typed);
}

QString plain(const std::optional<Decimal> &value)
{
    return MoneyField::text(value);
}

} // namespace

PriceListItemFields::PriceListItemFields(bool showTotal, QWidget *parent)
    : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    m_form = form;
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // Each label carries its text key as a dynamic property. retranslate() reads the key back to
    // look up the text, and labelFor() finds a label by it, so a label made without this helper is
    // known to neither.
    const auto label = [this](const char *key) {
        auto *text = new QLabel(this);
        text->setTextFormat(Qt::PlainText);
        text->setProperty("catalogueKey", QByteArray(key));
        m_labels << text;
        return text;
    };

    m_productButton = ::create<KRPopUpButton>(this);
    m_productButton->setObjectName(QStringLiteral("productButton"));
    m_productButton->loadAllProductItems();
    // The string must match the Q_PROPERTY name in the header, since the compiler does not check
    // it. The same goes for transactionTypeTag below.
    m_productButton->bindSelectedTag(this, "productTag");
    m_productButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_productButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(label("productLabel"), m_productButton);

    m_unitChargeField = new QLineEdit(this);
    m_unitChargeField->setObjectName(QStringLiteral("unitChargeField"));
    MoneyField::install(m_unitChargeField);
    form->addRow(label("unitChargeLabel"), m_unitChargeField);
    // textEdited comes only from typing and not from setText, so showValues() can rewrite the
    // field without being taken for an edit.
    connect(m_unitChargeField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        m_item.unitCharge = decimalFrom(typed);
        edited();
    });

    // The check box and the amount label are passed as references to the member pointers, so the
    // helper fills in the members themselves.
    const auto taxRow = [&](QCheckBox *&check, QLabel *&amount, const char *name) {
        auto *row = new QHBoxLayout;
        check = new QCheckBox(this);
        check->setObjectName(QString::fromLatin1(name));
        amount = new QLabel(this);
        amount->setTextFormat(Qt::PlainText);
        row->addWidget(check);
        row->addStretch(1);
        row->addWidget(amount);
        form->addRow(QString(), row);
    };
    taxRow(m_tax1Switch, m_tax1Amount, "tax1Switch");
    taxRow(m_tax2Switch, m_tax2Amount, "tax2Switch");
    // clicked is not emitted by setChecked, so redrawing a switch does not write the item. A
    // status that was never set therefore stays unset until a person clicks, and only then becomes
    // 0 or 1.
    connect(m_tax1Switch, &QCheckBox::clicked, this, [this](bool on) {
        m_item.tax1Status = on ? 1 : 0;
        edited();
    });
    connect(m_tax2Switch, &QCheckBox::clicked, this, [this](bool on) {
        m_item.tax2Status = on ? 1 : 0;
        edited();
    });

    // Without the total row m_totalField stays null, which showValues() has to check for.
    if (showTotal) {
        m_totalField = new QLineEdit(this);
        m_totalField->setObjectName(QStringLiteral("totalField"));
        form->addRow(label("totalLabel"), m_totalField);
        MoneyField::install(m_totalField);
        // A typed total sets the unit charge whose total with the switched-on
        // taxes comes closest to it.
        const auto taxes = [this] {
            return std::pair(m_item.tax1Status.value_or(0) != 0, m_item.tax2Status.value_or(0) != 0);
        };
        MoneyField::connectTypedTotal(
            m_totalField, this,
            [this, taxes](const Decimal &total) {
                const std::optional<Decimal> charge =
                    MoneyCalculator::sharedMoneyCalculator().closestUnitChargeValueForTotalAmount(
                        total, taxes().first, taxes().second, 1, std::nullopt);
                // A total that leads to no charge, or to the charge the item already has, changes
                // nothing and announces no edit.
                if (!charge || (m_item.unitCharge && *charge == *m_item.unitCharge))
                    return;
                m_item.unitCharge = charge;
                edited();
            },
            [this, taxes] {
                return MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitCharge(
                    m_item.unitCharge, taxes().first, taxes().second, 1);
            });
    }

    // Whole minutes, or nothing: an emptied duration is missing (the form
    // says so), not silently 0.
    m_durationField = new QLineEdit(this);
    m_durationField->setObjectName(QStringLiteral("durationField"));
    m_durationField->setValidator(new QIntValidator(0, 1440, m_durationField));
    m_durationField->setMaximumWidth(90);
    // The minutes typed, read back as hours and minutes.
    m_durationString = new QLabel(this);
    m_durationString->setObjectName(QStringLiteral("durationString"));
    m_durationString->setTextFormat(Qt::PlainText);
    auto *durationRow = new QHBoxLayout;
    durationRow->addWidget(m_durationField);
    durationRow->addWidget(m_durationString, 1);
    form->addRow(label("durationLabel"), durationRow);
    connect(m_durationField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (m_showing)
            return;
        bool whole = false;
        const int minutes = typed.trimmed().toInt(&whole);
        // "45" stores 45 and "0" stores 0, while an emptied field stores no value. Typing "007"
        // stores 7, and the redraw in edited() then turns the text into "7".
        m_item.duration = whole ? std::optional<qint32>(minutes) : std::nullopt;
        edited();
    });

    m_transactionTypeButton = ::create<KRPopUpButton>(this);
    m_transactionTypeButton->setObjectName(QStringLiteral("transactionTypeButton"));
    m_transactionTypeButton->loadFeeTransactionTypeItems();
    m_transactionTypeButton->bindSelectedTag(this, "transactionTypeTag");
    m_transactionTypeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form->addRow(label("transactionTypeLabel"), m_transactionTypeButton);

    m_toCollectSwitch = new QCheckBox(this);
    m_toCollectSwitch->setObjectName(QStringLiteral("toCollectSwitch"));
    form->addRow(QString(), m_toCollectSwitch);
    connect(m_toCollectSwitch, &QCheckBox::clicked, this, [this](bool on) {
        m_item.toCollect = on ? 1 : 0;
        edited();
    });

    m_commentField = new QLineEdit(this);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    form->addRow(label("commentLabel"), m_commentField);
    connect(m_commentField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // An emptied comment is stored as missing, not as an empty string. Other text is kept as
        // typed, spaces included.
        m_item.comment = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
        edited();
    });

    retranslate();
    showValues();
}

PriceListItemFields::~PriceListItemFields() = default;

// Without a strings instance the key itself comes back, so a label shows its key and not a blank.
QString PriceListItemFields::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString property = QString::fromLatin1(key);
    return strings ? strings->localizedStringForProperty(property, strings->currentLanguageCode()) : property;
}

// The redraw at the end is needed because the tax titles and the duration in words depend on the
// language too, and they are set in showValues().
void PriceListItemFields::retranslate()
{
    for (QLabel *label : std::as_const(m_labels))
        label->setText(text(label->property("catalogueKey").toByteArray().constData()));
    m_toCollectSwitch->setText(text("officeToCollect"));
    showValues();
}

// Only 1 selects the first tax's rate, and any other number selects the second's. The callers here
// pass 1 and 2.
QString PriceListItemFields::taxTitle(int tax)
{
    // The office's own name of the tax and its rate ("GST (5.00%)"); the
    // name alone without a rate text.
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString rate =
        TaxRateFormatter(QLocale(strings ? strings->currentLanguageCode() : QString()))
            .stringForObjectValue(tax == 1 ? money.defaultTax1Rate() : money.defaultTax2Rate());
    const QString name = CatalogueHost::shared().taxName(tax);
    return rate.isEmpty() ? name : PlaceholderFormatter::format(QStringLiteral("%@ (%@)"), {name, rate});
}

// The row is found by its field, and its label is hidden along with it. The item keeps its
// productID, and setProductTag() still works.
void PriceListItemFields::setShowsProductButton(bool show)
{
    m_form->setRowVisible(m_productButton, show);
}

// The layout makes this widget the parent of both. The label is not added to m_labels, so the
// caller has to translate it on a language change. A second call would put its row above the first
// one's.
void PriceListItemFields::insertLeadingRow(QWidget *label, QWidget *field)
{
    m_form->insertRow(0, label, field);
}

// The comparison is by the key's characters, not by pointer. An unknown key gives null, and so
// does "totalLabel" on a form built without the total, so callers must check the result.
QLabel *PriceListItemFields::labelFor(const char *key) const
{
    for (QLabel *label : m_labels)
        if (label->property("catalogueKey").toByteArray() == key)
            return label;
    return nullptr;
}

// Both notify signals are emitted even when the tags are the same as before. If a pop-up writes
// the tag it was just given back through its setter, the setter finds it equal to m_item and
// returns, so no edit is announced.
void PriceListItemFields::setItem(const CorvanPriceListItem &item)
{
    m_item = item;
    showValues();
    emit productTagChanged();
    emit transactionTypeTagChanged();
}

void PriceListItemFields::showValues()
{
    m_showing = true;
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    // While the person types in this field, its text and the item have the same value, and the
    // text is left as typed. It is rewritten once the values differ or the field has lost the
    // focus. Rewriting at each key would replace a half-typed amount and move the cursor.
    if (decimalFrom(m_unitChargeField->text()) != m_item.unitCharge || !m_unitChargeField->hasFocus())
        m_unitChargeField->setText(plain(m_item.unitCharge));
    const bool tax1 = m_item.tax1Status.value_or(0) != 0;
    const bool tax2 = m_item.tax2Status.value_or(0) != 0;
    m_tax1Switch->setChecked(tax1);
    m_tax2Switch->setChecked(tax2);
    // The names and rates are the office's as they stand now.
    m_tax1Switch->setText(taxTitle(1));
    m_tax2Switch->setText(taxTitle(2));
    // The tax of one unit shows for every status but 0, so an item whose
    // status was never set shows the tax the lists count for it, while its
    // total here counts only a switched-on tax.
    const auto taxText = [](const std::optional<qint32> &status, const std::optional<Decimal> &amount) {
        return status && *status == 0 ? QString() : plain(amount);
    };
    m_tax1Amount->setText(taxText(m_item.tax1Status, money.tax1ValueForAmount(m_item.unitCharge)));
    m_tax2Amount->setText(taxText(m_item.tax2Status, money.tax2ValueForAmount(m_item.unitCharge)));
    if (m_totalField)
        m_totalField->setText(plain(money.totalAmountValueForUnitCharge(m_item.unitCharge, tax1, tax2, 1)));
    // The text is set only when it differs, because setText moves the cursor to the end. With a
    // duration of 90 and "90" in the field, a cursor after the 9 stays there.
    if (const QString shown = m_item.duration ? QString::number(*m_item.duration) : QString();
        m_durationField->text() != shown)
        m_durationField->setText(shown);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    m_durationString->setText(
        KRDataToString::stringFromDurationInMinutes(m_item.duration, false,
                                                    strings ? strings->currentLanguageCode() : QString())
            .value_or(QString()));
    m_toCollectSwitch->setChecked(m_item.toCollect.value_or(0) != 0);
    // A missing comment and an empty field compare equal, so nothing is set for them.
    if (m_commentField->text() != m_item.comment.value_or(QString()))
        m_commentField->setText(m_item.comment.value_or(QString()));
    m_showing = false;
}

// The redraw comes before the signal, so a listener that looks at the form finds the amounts and
// the total already matching the item it receives.
void PriceListItemFields::edited()
{
    showValues();
    emit itemEdited(m_item);
}

// An invalid variant means that the item has no product. The setter takes it back with the same
// meaning.
QVariant PriceListItemFields::productTag() const
{
    return m_item.productID ? QVariant(qint64(*m_item.productID)) : QVariant();
}

// An invalid tag, 0 and negative numbers all clear the product: 17 stores 17, and -1 stores
// nothing.
void PriceListItemFields::setProductTag(const QVariant &tag)
{
    const std::optional<qint32> product =
        tag.isValid() && tag.toLongLong() > 0 ? std::optional<qint32>(tag.toInt()) : std::nullopt;
    if (product == m_item.productID)
        return;
    m_item.productID = product;
    // The item already holds the new product here, so a listener that reads productTag on this
    // signal gets the new value.
    emit productTagChanged();
    edited();
}

QVariant PriceListItemFields::transactionTypeTag() const
{
    return m_item.transactionType ? QVariant(qint64(*m_item.transactionType)) : QVariant();
}

// Unlike a product tag, a negative number is kept as a type: -1 stores -1, and only 0 or an
// invalid tag clears it.
void PriceListItemFields::setTransactionTypeTag(const QVariant &tag)
{
    const std::optional<qint32> type =
        tag.isValid() && tag.toLongLong() != 0 ? std::optional<qint32>(tag.toInt()) : std::nullopt;
    if (type == m_item.transactionType)
        return;
    m_item.transactionType = type;
    emit transactionTypeTagChanged();
    edited();
}
