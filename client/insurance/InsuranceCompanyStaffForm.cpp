#include "insurance/InsuranceCompanyStaffForm.h"

#include "insurance/InsurancePolicyEditing.h"
#include "ui/ConnectionAware.h"
#include "uicontrols/KRPopUpButton.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

std::optional<QString> trimmed(const QString &text)
{
    const QString value = text.trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

} // namespace

InsuranceCompanyStaffForm::InsuranceCompanyStaffForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("insuranceCompanyStaffForm"));
    auto *form = m_layout = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_etinLabel = new QLabel(this);
    m_typeLabel = new QLabel(this);
    m_referenceLabel = new QLabel(this);
    m_etinField = new QLineEdit(this);
    m_etinField->setObjectName(QStringLiteral("etinField"));
    m_typeButton = ::create<KRPopUpButton>(this);
    m_typeButton->setObjectName(QStringLiteral("secondaryReferenceTypeButton"));
    m_referenceField = new QLineEdit(this);
    m_referenceField->setObjectName(QStringLiteral("referenceIdentifierField"));
    form->addRow(m_etinLabel, m_etinField);
    form->addRow(m_typeLabel, m_typeButton);
    form->addRow(m_referenceLabel, m_referenceField);
    setMinimumWidth(340);
    connect(m_etinField, &QLineEdit::textEdited, this, &InsuranceCompanyStaffForm::edited);
    connect(m_referenceField, &QLineEdit::textEdited, this, &InsuranceCompanyStaffForm::edited);
    connect(m_typeButton, &KRPopUpButton::itemPicked, this, [this](qint64 tag) {
        // Once a type is chosen the prompt is no longer offered.
        if (tag)
            m_typeButton->removeNullMenuItem();
        emit edited();
    });
}

void InsuranceCompanyStaffForm::showIdentifiers(const CorvanInsuranceCompanyStaff *identifiers)
{
    const auto show = [](QLineEdit *field, const std::optional<QString> &value) {
        // Rewriting the same text would move the cursor of a person typing.
        if (field->text() != value.value_or(QString()))
            field->setText(value.value_or(QString()));
    };
    show(m_etinField, identifiers ? identifiers->etin : std::nullopt);
    show(m_referenceField, identifiers ? identifiers->referenceIdentifier : std::nullopt);
    const std::optional<qint32> type = identifiers ? identifiers->referenceIdentifierType : std::nullopt;
    m_typeButton->loadHIPAAReferenceIdentifierTypeItems();
    m_typeButton->selectItemWithTag(type.value_or(KRPopUpButton::NullItemTag));
    if (type)
        m_typeButton->removeNullMenuItemIfNotSelected();
    for (QWidget *field : std::initializer_list<QWidget *> {m_etinField, m_typeButton, m_referenceField})
        field->setEnabled(identifiers != nullptr);
}

void InsuranceCompanyStaffForm::applyTo(CorvanInsuranceCompanyStaff &identifiers) const
{
    identifiers.etin = trimmed(m_etinField->text());
    identifiers.referenceIdentifier = trimmed(m_referenceField->text());
    const qint64 tag = m_typeButton->selectedTag();
    identifiers.referenceIdentifierType = tag > 0 ? std::optional<qint32>(qint32(tag)) : std::nullopt;
}

CorvanInsuranceCompanyStaff InsuranceCompanyStaffForm::storable(CorvanInsuranceCompanyStaff identifiers)
{
    if (!identifiers.referenceIdentifier)
        identifiers.referenceIdentifierType.reset();
    return identifiers;
}

void InsuranceCompanyStaffForm::retranslate(const QString &languageCode)
{
    const auto label = [&](QLabel *target, const char *key) {
        target->setText(InsurancePolicyEditing::text(key, languageCode) + QStringLiteral(":"));
    };
    label(m_etinLabel, "etinTitle");
    label(m_typeLabel, "secondaryIdentifierTypeTitle");
    label(m_referenceLabel, "secondaryIdentifierNumberTitle");
}
