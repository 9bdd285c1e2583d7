/*
 * Holds a working copy of a charge's values and keeps a form in step with it. What the user types
 * goes through a setter, which stores it and calls changedValues; that redraws the form by
 * showValues and then tells the listeners. Redrawing sets the same widgets the user works, so
 * m_showing and the choice of signals keep it from coming back as an edit. The values can be set
 * before the view exists, except the transaction type, which lives in its pop-up button alone.
 * loadChargeValues and resetChargeValues store without redrawing or signalling.
 */
#include "charges/ChargeEditorViewController.h"

#include "money/DecimalAdditions.h"
#include "money/MoneyCalculator.h"
#include "text/LocalizedStrings.h"
#include "ui/SheetButtons.h"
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

ChargeEditorViewController::ChargeEditorViewController(QObject *parent)
    : KRViewController(parent)
    , m_tax1Rate(MoneyCalculator::sharedMoneyCalculator().defaultTax1Rate())
    , m_tax2Rate(MoneyCalculator::sharedMoneyCalculator().defaultTax2Rate())
{
    // It edits a copy: it stays open whatever the database does meanwhile.
}

ChargeEditorViewController::~ChargeEditorViewController() = default;

// Looks the key up in the language current at the call, so asking again after a change of language
// gives the new wording.
QString ChargeEditorViewController::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

// Keeps the function that makes the title, not its text: the label stays blank until
// setCurrentLanguageCode fills it, and can be retitled later.
QLabel *ChargeEditorViewController::addFormRow(QFormLayout *form, std::function<QString()> title,
                                               QWidget *field)
{
    auto *label = new QLabel(view());
    label->setTextFormat(Qt::PlainText);
    m_labels.append({label, std::move(title)});
    form->addRow(label, field);
    return label;
}

QLabel *ChargeEditorViewController::addFormRow(QFormLayout *form, std::function<QString()> title,
                                               QLayout *fields)
{
    auto *label = new QLabel(view());
    label->setTextFormat(Qt::PlainText);
    m_labels.append({label, std::move(title)});
    form->addRow(label, fields);
    return label;
}

void ChargeEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QString::fromLatin1(metaObject()->className()));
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
    // The returned function holds the key's pointer, not a copy, and is kept in m_labels, so keys
    // must be string literals or live as long as the editor.
    const auto keyed = [this](const char *key) { return [this, key] { return text(key); }; };
    m_typeButton = ::create<KRPopUpButton>(root);
    m_typeButton->setObjectName(QStringLiteral("transactionTypeButton"));
    m_typeButton->loadFeeTransactionTypeItems();
    addFormRow(form, keyed("transactionTypeLabel"), m_typeButton);

    // One answer serves both money fields, so the unit charge and the total agree on whether a
    // sign can be typed.
    const bool signedMoney = moneyTakesSign();
    m_unitChargeField = new QLineEdit(root);
    m_unitChargeField->setObjectName(QStringLiteral("unitChargeField"));
    MoneyField::install(m_unitChargeField, MoneyField::MoneyDecimals, signedMoney);
    m_unitChargeLabel = addFormRow(form, keyed("unitChargeLabel"), m_unitChargeField);
    addRowsAfterUnitCharge(form, root);

    // Builds one tax's row and stores its widgets in the members passed by reference. The name
    // forms the object names: "tax1" gives tax1Switch, tax1RateField and tax1AmountLabel. The
    // title function copies the tax number, since it is called long after loadView has returned.
    const auto taxRow = [&](int tax, QCheckBox *&toggle, QLineEdit *&rate, QLabel *&amount,
                            const char *name) {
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
        addFormRow(
            form, [this, tax] { return taxName(tax); }, row);
    };
    taxRow(1, m_tax1Switch, m_tax1RateField, m_tax1Amount, "tax1");
    taxRow(2, m_tax2Switch, m_tax2RateField, m_tax2Amount, "tax2");

    m_unitsField = new QSpinBox(root);
    m_unitsField->setObjectName(QStringLiteral("unitsField"));
    // A count: a step down stops at 0.
    m_unitsField->setRange(0, std::numeric_limits<qint32>::max());
    addFormRow(form, keyed("units"), m_unitsField);
    addRowsAfterUnits(form, root);
    m_totalField = new QLineEdit(root);
    m_totalField->setObjectName(QStringLiteral("totalField"));
    MoneyField::install(m_totalField, MoneyField::MoneyDecimals, signedMoney);
    addFormRow(form, keyed("total"), m_totalField);
    m_commentField = new QLineEdit(root);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    addFormRow(form, keyed("commentLabel"), m_commentField);
    layout->addLayout(form);

    addLinesBelowForm(layout, root);
    m_refusalLabel = new QLabel(root);
    m_refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    m_refusalLabel->setTextFormat(Qt::PlainText);
    m_refusalLabel->setWordWrap(true);
    m_refusalLabel->hide();
    layout->addWidget(m_refusalLabel);

    // canAccept is asked again at the press, because the button's enabled state dates from the
    // last showValues. The buttons are read from the members when the functions run, so it does
    // not matter that they are assigned only afterwards.
    const SheetButtons buttons = SheetButtons::add(
        layout, this,
        [this] {
            if (canAccept())
                accept(m_acceptButton);
        },
        [this] { cancel(m_cancelButton); });
    m_cancelButton = buttons.cancel;
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // A set m_acceptButton is the sign that the form is complete: showValues and
    // setCurrentLanguageCode do nothing before it. Any widget they touch has to be created above
    // this line.
    m_acceptButton = buttons.accept;
    m_acceptButton->setObjectName(QStringLiteral("acceptButton"));

    // textEdited comes from the user's typing and not from setText, so the line edits need no
    // m_showing check. Text that yields no value leaves the charge without a unit charge.
    connect(m_unitChargeField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { setUnitCharge(MoneyField::value(typed)); });
    // toggled also fires when showValues sets the box, hence the check; without it, loading a
    // charge would count as an edit.
    connect(m_tax1Switch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setNeedsTax1(on);
    });
    connect(m_tax2Switch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            setNeedsTax2(on);
    });
    // Unlike the unit charge, a rate cannot be absent: text that yields no value counts as 0, and
    // the tax stays switched on.
    connect(m_tax1RateField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { setTax1Rate(MoneyField::value(typed).value_or(Decimal(0))); });
    connect(m_tax2RateField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { setTax2Rate(MoneyField::value(typed).value_or(Decimal(0))); });
    // valueChanged also fires when showValues calls setValue, so it needs the same check as the
    // tax switches.
    connect(m_unitsField, &QSpinBox::valueChanged, this, [this](int units) {
        if (!m_showing)
            setUnits(units);
    });
    // A typed total is turned into a unit charge; the field itself is refilled from shownTotal().
    MoneyField::connectTypedTotal(
        m_totalField, this, [this](const Decimal &total) { searchUnitChargeForTotal(total); },
        [this] { return shownTotal(); });
    // An emptied field means no comment, not an empty one.
    connect(m_commentField, &QLineEdit::textEdited, this, [this](const QString &typed) {
        setComment(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    });
    root->setMinimumWidth(400);
    // Comes last because it fills the blank row titles and, through showValues, brings in values
    // that were set before the view was built.
    setCurrentLanguageCode(currentLanguageCode());
}

void ChargeEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // Before the form is built there is nothing to title; loadView makes this call again at its
    // end.
    if (!m_acceptButton)
        return;
    for (const auto &[label, title] : std::as_const(m_labels))
        label->setText(title() + QStringLiteral(":"));
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
    // Redraws the values too, since the product name and money strings may depend on the language.
    showValues();
}

// Replaces the whole copy quietly: the caller has to follow with showValues to see it in the form.
// A missing tax rate means that the tax is off, so with tax 1 missing rate1() gives none although
// its field holds the default rate. Load the view first when a transaction type is given, because
// only the button can hold it.
void ChargeEditorViewController::loadChargeValues(const std::optional<Decimal> &unitCharge,
                                                  const std::optional<Decimal> &tax1Rate,
                                                  const std::optional<Decimal> &tax2Rate, qint64 units,
                                                  const std::optional<QString> &comment,
                                                  const std::optional<qint32> &transactionType)
{
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    m_unitCharge = unitCharge;
    // A tax the charge does not have shows the office's rate, ready to be
    // switched on.
    m_needsTax1 = tax1Rate.has_value();
    m_tax1Rate = tax1Rate.value_or(money.defaultTax1Rate());
    m_needsTax2 = tax2Rate.has_value();
    m_tax2Rate = tax2Rate.value_or(money.defaultTax2Rate());
    // A negative count is taken as 0, the lowest the units field can show: -3 becomes 0.
    m_units = std::max<qint64>(units, 0);
    m_comment = comment;
    m_refusal.clear();
    if (m_typeButton) {
        // Tag 0 is the item for no type, matching transactionType(), which turns it back into
        // none.
        const qint64 tag = transactionType.value_or(0);
        // The null item goes once a type is picked; a charge without a type
        // needs it back.
        if (!m_typeButton->selectItemWithTag(tag) && tag == 0) {
            m_typeButton->loadFeeTransactionTypeItems();
            m_typeButton->selectItemWithTag(0);
        }
    }
}

// Clears the copy to an untaxed charge of no units with the default rates at hand. The type button
// keeps its choice, and the form is not redrawn.
void ChargeEditorViewController::resetChargeValues()
{
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    m_unitCharge.reset();
    m_needsTax1 = m_needsTax2 = false;
    m_tax1Rate = money.defaultTax1Rate();
    m_tax2Rate = money.defaultTax2Rate();
    m_units = 0;
    m_comment.reset();
    m_refusal.clear();
}

// None both for the tag 0 and before loadView has made the button.
std::optional<qint32> ChargeEditorViewController::transactionType() const
{
    const qint64 tag = m_typeButton ? m_typeButton->selectedTag() : 0;
    return tag == 0 ? std::nullopt : std::optional<qint32>(qint32(tag));
}

// A new unit charge also removes the message about a refused total, which no longer applies.
void ChargeEditorViewController::setUnitCharge(const std::optional<Decimal> &unitCharge)
{
    m_unitCharge = unitCharge;
    m_refusal.clear();
    changedValues();
}

// The rate is left as it is, so switching the tax off and on again brings back the rate typed
// before.
void ChargeEditorViewController::setNeedsTax1(bool needs)
{
    m_needsTax1 = needs;
    changedValues();
}

void ChargeEditorViewController::setNeedsTax2(bool needs)
{
    m_needsTax2 = needs;
    changedValues();
}

void ChargeEditorViewController::setTax1Rate(const Decimal &rate)
{
    m_tax1Rate = rate;
    changedValues();
}

void ChargeEditorViewController::setTax2Rate(const Decimal &rate)
{
    m_tax2Rate = rate;
    changedValues();
}

// Takes 0 to 2147483647. Outside that, the stored count stays, showValues puts it back in the
// field, and no signal is sent. The parameter is wider than the field so that 2147483648 is
// refused here instead of wrapping.
bool ChargeEditorViewController::setUnits(qint64 units)
{
    if (units < 0 || units > std::numeric_limits<qint32>::max()) {
        showValues();
        return false;
    }
    m_units = units;
    changedValues();
    return true;
}

void ChargeEditorViewController::setComment(const std::optional<QString> &comment)
{
    m_comment = comment;
    changedValues();
}

// The rate that applies: the stored one counts only while its switch is on, so read this and not
// m_tax1Rate when calculating.
std::optional<Decimal> ChargeEditorViewController::rate1() const
{
    return m_needsTax1 ? std::optional(m_tax1Rate) : std::nullopt;
}

std::optional<Decimal> ChargeEditorViewController::rate2() const
{
    return m_needsTax2 ? std::optional(m_tax2Rate) : std::nullopt;
}

namespace {

// The tax on a single unit, whatever the number of units. It is blank while the tax is off or
// there is no unit charge to tax.
QString chargeEditorUnitTaxString(bool needed, const std::optional<Decimal> &unitCharge, const Decimal &rate)
{
    if (!needed || !unitCharge)
        return QString();
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(QString(), DecimalAdditions::corvanTaxAmountForTaxRate(*unitCharge, rate))
        .string();
}

} // namespace

QString ChargeEditorViewController::tax1AmountString() const
{
    return chargeEditorUnitTaxString(m_needsTax1, m_unitCharge, m_tax1Rate);
}

QString ChargeEditorViewController::tax2AmountString() const
{
    return chargeEditorUnitTaxString(m_needsTax2, m_unitCharge, m_tax2Rate);
}

// On a refusal the unit charge keeps its old value and the reason is stored for the refusal label;
// on success setUnitCharge clears an earlier reason.
bool ChargeEditorViewController::searchUnitChargeForTotal(const Decimal &total)
{
    QString refusal;
    const std::optional<Decimal> unitCharge = unitChargeForTypedTotal(total, &refusal);
    if (!unitCharge) {
        m_refusal = refusal;
        changedValues();
        return false;
    }
    setUnitCharge(unitCharge);
    return true;
}

// The form is redrawn first, so a listener that looks at the fields finds the new values.
// canAcceptChanged goes out at each change, even when the answer is the same as before.
void ChargeEditorViewController::changedValues()
{
    showValues();
    emit valuesChanged();
    emit canAcceptChanged();
}

void ChargeEditorViewController::markEssential(QLabel *label, bool present) const
{
    // A present value takes the window's own colours, whichever palette
    // (light or dark) is in use then or later.
    if (present) {
        // An empty palette sets no colours of its own, so the label inherits again.
        label->setPalette(QPalette());
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor());
    label->setPalette(palette);
}

// Writes the whole copy into the form. m_showing is up for the duration, so it must be lowered on
// every way out; an early return added below would leave the switches and the units field deaf.
void ChargeEditorViewController::showValues()
{
    if (!m_acceptButton)
        return;
    m_showing = true;
    const QString name = shownProductName();
    m_productLabel->setText(name);
    m_productLabel->setVisible(!name.isEmpty());
    MoneyField::show(m_unitChargeField, m_unitCharge);
    m_tax1Switch->setChecked(m_needsTax1);
    m_tax2Switch->setChecked(m_needsTax2);
    MoneyField::show(m_tax1RateField, m_tax1Rate, MoneyField::RateDecimals);
    MoneyField::show(m_tax2RateField, m_tax2Rate, MoneyField::RateDecimals);
    m_tax1Amount->setText(tax1AmountString());
    m_tax2Amount->setText(tax2AmountString());
    m_unitsField->setValue(int(m_units));
    // A focused total is left alone, or the digits being typed would be replaced by the
    // recalculated amount.
    if (!m_totalField->hasFocus())
        m_totalField->setText(MoneyField::text(shownTotal()));
    // setText would move the cursor to the end, so a focused comment is rewritten only when it
    // differs. While typing it does not differ: the setter has just stored the same text.
    if (!m_commentField->hasFocus() || m_commentField->text() != m_comment.value_or(QString()))
        m_commentField->setText(m_comment.value_or(QString()));
    markEssential(m_unitChargeLabel, m_unitCharge.has_value());
    // Runs while m_showing is still up, so widgets filled in here can use the same check.
    showOwnValues();
    m_refusalLabel->setText(m_refusal);
    m_refusalLabel->setVisible(!m_refusal.isEmpty());
    m_acceptButton->setEnabled(canAccept());
    m_showing = false;
}
