#include "validation/RecordValidation.h"
#include "validation/KeyRules.h"
#include "validation/RecordAccess.h"

#include "support/Decimal.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QDate>

#include <cmath>
#include <limits>
#include <optional>

namespace RecordValidation {

namespace {

bool isNullValue(const QVariant &value)
{
    if (!value.isValid())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return !value.toDate().isValid();
    default:
        if (value.metaType() == QMetaType::fromType<Timestamp>())
            return value.value<Timestamp>().isNull();
        return false;
    }
}

// The integer value of a number: integers as they are, fractions truncated
// towards zero; none for anything that is not a number or lies outside 32
// bits (no code or duration of a record does).
std::optional<qint32> integerValue(const QVariant &value)
{
    double number = 0;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong: {
        const qlonglong integer = value.toLongLong();
        if (integer < std::numeric_limits<qint32>::min() || integer > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return qint32(integer);
    }
    case QMetaType::ULongLong: {
        const qulonglong integer = value.toULongLong();
        if (integer > qulonglong(std::numeric_limits<qint32>::max()))
            return std::nullopt;
        return qint32(integer);
    }
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble();
        break;
    default:
        if (value.metaType() != QMetaType::fromType<Decimal>())
            return std::nullopt;
        number = value.value<Decimal>().toDouble();
        break;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    number = std::trunc(number);
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(number);
}

bool isZeroNumber(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().isZero();
    if (value.metaType().id() == QMetaType::Float || value.metaType().id() == QMetaType::Double)
        return value.toDouble() == 0.0;
    const std::optional<qint32> integer = integerValue(value);
    return integer && *integer == 0;
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

// White space and line breaks at both ends count as blank.
bool isBlankText(const QVariant &value)
{
    return value.toString().trimmed().isEmpty();
}

QVariant trimmedOrNull(const QVariant &value)
{
    const QString trimmed = value.toString().trimmed();
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

bool refuse(QDError *error, LocalizedText message, std::optional<LocalizedText> label)
{
    if (!error)
        return false;
    const LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    QString text = strings->text(message);
    if (label)
        text = PlaceholderFormatter::format(text, {strings->text(*label)});
    *error = QDError(ErrorDomain, 0, text);
    return false;
}

bool refuseInvalid(const KeyRule &rule, QDError *error)
{
    return refuse(error, LocalizedText::valueForLabelInvalidAlert, rule.label);
}

bool checkUniqueness(const KeyRule &rule, const RecordAccess &record, const QVariant &value, QDError *error)
{
    if (rule.uniqueness == Uniqueness::None || record.isUnique(rule.uniqueness, rule.key, value))
        return true;
    if (rule.uniqueness == Uniqueness::ItemInPackage)
        return refuse(error, LocalizedText::thisItemIsAlreadyInThisPriceListPackage, std::nullopt);
    return refuse(error, LocalizedText::valueForLabelAlreadyExistsAlert, rule.label);
}

bool isAcceptedDetailType(const KeyRule &rule, const QVariant &value)
{
    const std::optional<qint32> code = integerValue(value);
    return code && ((*code >= 1 && *code <= rule.last) || *code == CustomTypeCode);
}

// A detail's type code. A detail that holds a custom label keeps it beside
// the kind's code for other, so that choosing a listed type later (work,
// home, ...) is still possible and the label is never dropped by the custom
// name's own rule; any code the list does not offer then stands for the
// custom label. Without a custom label a missing type is home.
bool validateDetailType(const KeyRule &rule, const RecordAccess &record, QVariant &value, QDError *error)
{
    if (!isNullValue(record.value("typeCustomName"))) {
        const std::optional<qint32> code = integerValue(value);
        if (!code || *code < 1 || *code > rule.last)
            value = rule.other;
        return true;
    }
    if (isNullValue(value))
        value = DefaultDetailTypeCode;
    if (isAcceptedDetailType(rule, value))
        return true;
    return refuseInvalid(rule, error);
}

// A detail's custom label: kept (and required not to be blank) while the
// type is the kind's code for other; kept when not blank while the type is
// the custom code, which imported details carry; dropped for every other
// type.
bool validateCustomTypeName(const KeyRule &rule, const RecordAccess &record, QVariant &value, QDError *error)
{
    const std::optional<qint32> type = integerValue(record.value("type"));
    if (type && *type == rule.other) {
        if (isNullValue(value))
            return true;
        if (!isText(value) || isBlankText(value))
            return refuseInvalid(rule, error);
        return true;
    }
    if (type && *type == CustomTypeCode && isText(value) && !isBlankText(value))
        return true;
    value = QVariant();
    return true;
}

} // namespace

const KeyRule *ruleForKey(std::span<const KeyRule> rules, QAnyStringView key)
{
    for (const KeyRule &rule : rules) {
        if (QAnyStringView::compare(QAnyStringView(rule.key), key) == 0)
            return &rule;
    }
    return nullptr;
}

bool refuseUnstorable(const KeyRule *rule, QAnyStringView key, QDError *error)
{
    if (rule && rule->label)
        return refuseInvalid(*rule, error);
    if (!error)
        return false;
    const LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    *error = QDError(ErrorDomain, 0,
                     PlaceholderFormatter::format(strings->text(LocalizedText::valueForLabelInvalidAlert),
                                                  {key.toString()}));
    return false;
}

bool validateKey(const KeyRule &rule, const RecordAccess &record, QVariant &value, QDError *error)
{
    switch (rule.kind) {
    case RuleKind::TrimmedOptionalText:
        if (isText(value))
            value = trimmedOrNull(value);
        return true;
    case RuleKind::RequiredText:
        if (isNullValue(value) || !isText(value) || isBlankText(value))
            return refuseInvalid(rule, error);
        return checkUniqueness(rule, record, value, error);
    case RuleKind::RequiredTrimmedText:
    case RuleKind::RequiredTrimmedTextOrNull:
        if (isNullValue(value) || !isText(value))
            return refuseInvalid(rule, error);
        value = value.toString().trimmed();
        if (value.toString().isEmpty()) {
            if (rule.kind == RuleKind::RequiredTrimmedTextOrNull)
                value = QVariant();
            return refuseInvalid(rule, error);
        }
        return checkUniqueness(rule, record, value, error);
    case RuleKind::RequiredValue:
        if (isNullValue(value))
            return refuseInvalid(rule, error);
        return checkUniqueness(rule, record, value, error);
    case RuleKind::OptionalCode:
        if (isNullValue(value))
            return true;
        if (!isText(value))
            return refuseInvalid(rule, error);
        if (isBlankText(value)) {
            value = QVariant();
            return true;
        }
        return checkUniqueness(rule, record, value, error);
    case RuleKind::DefaultInteger:
        if (isNullValue(value))
            value = rule.first;
        return true;
    case RuleKind::DefaultDecimalZero:
        if (isNullValue(value))
            value = QVariant::fromValue(Decimal(0));
        return true;
    case RuleKind::ZeroMeansNone:
        if (isNullValue(value) || !integerValue(value) || isZeroNumber(value))
            value = QVariant();
        return true;
    case RuleKind::GreaterThan: {
        const std::optional<qint32> number = integerValue(value);
        if (!number || *number <= rule.first)
            return refuseInvalid(rule, error);
        return true;
    }
    case RuleKind::Range: {
        const std::optional<qint32> number = integerValue(value);
        if (!number || *number < rule.first || *number > rule.last)
            return refuseInvalid(rule, error);
        return true;
    }
    case RuleKind::DetailType:
        return validateDetailType(rule, record, value, error);
    case RuleKind::CustomTypeName:
        return validateCustomTypeName(rule, record, value, error);
    }
    return true;
}

bool validateRecord(std::span<const KeyRule> rules, const RecordAccess &record)
{
    QDError error;
    for (const KeyRule &rule : rules) {
        // The validators work on a copy of the value: whatever they leave is
        // dropped, so checking a record never changes it.
        QVariant value = record.value(rule.key);
        if (!validateKey(rule, record, value, &error)) {
            AlertPresenter::Alert alert;
            alert.messageText = error.description();
            AlertPresenter::shared().runModal(alert);
            return false;
        }
    }
    return true;
}

} // namespace RecordValidation
