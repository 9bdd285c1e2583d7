#pragma once

#include <QAnyStringView>
#include <QString>
#include <QVariant>

class CorvanDiagnosis;
class CorvanPriceListItem;
class CorvanPriceListPackageItem;
class CorvanProduct;
class QDError;

// The field rules that every editor checks before it writes a record. Each
// validated record kind has one key validator per checked property and a
// check of the whole record:
//
// - validateValueForKey: the key's validator on a proposed value. It may
//   replace the value (trimmed, blank to null, a default, zero to none) and
//   answers whether the value is acceptable; a refusal fills *error (domain
//   ErrorDomain, code 0, the message as description). A key without a
//   validator accepts anything unchanged. The record itself is only read.
// - setValidatedValue: the key-value contract of an editor that validates a
//   single field: the validator, then, on acceptance, the value it left is
//   stored in the record.
// - validate: the kind's validators, in the kind's fixed order, on the
//   record's current values. The first refusal is shown at once as an
//   application-modal alert (AlertPresenter) and the answer is false, so that
//   callers only stop; the values the validators leave are dropped, so the
//   record is never changed. Main thread only.
//
// Messages come from the shared text catalogue in its current language at
// the moment of the refusal. The rules that look into the database (names
// and codes of diagnoses and products, a product in a price list, an item in
// a package) run one COUNT on the published data layer, on the calling
// thread; without a data layer, or when the count fails, the value is
// reported as already existing.
//
// Only the 44 kinds with rules can be named; any other record fails to link.
namespace RecordValidation {

inline const QString ErrorDomain = QStringLiteral("CorvanValidationDomain");

template<class Record> bool validate(const Record &record);
template<class Record>
bool validateValueForKey(const Record &record, QAnyStringView key, QVariant &value, QDError *error = nullptr);
template<class Record>
bool setValidatedValue(Record &record, QAnyStringView key, const QVariant &value, QDError *error = nullptr);

// Whether no other row holds the record's value: true only when the count
// could be had and is 0. The record's own row (none before its insert) is
// left out, so a stored record is never its own duplicate.
bool nameIsUnique(const CorvanDiagnosis &diagnosis);
bool codeIsUnique(const CorvanDiagnosis &diagnosis);
bool nameIsUnique(const CorvanProduct &product);
bool codeIsUnique(const CorvanProduct &product);
// No other item of the record's price list holds its product.
bool productIsUnique(const CorvanPriceListItem &item);
// No other entry of the record's package holds its price list item.
bool priceListItemIsUnique(const CorvanPriceListPackageItem &item);

} // namespace RecordValidation
