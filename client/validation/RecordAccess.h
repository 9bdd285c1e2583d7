#pragma once

#include "validation/KeyRules.h"

#include <QVariant>

namespace RecordValidation {

// What a rule reads of the record it validates for.
class RecordAccess
{
public:
    virtual ~RecordAccess() = default;
    // The record's current value of the property (invalid while null).
    virtual QVariant value(const char *key) const = 0;
    // The count of the check on a copy of the record holding the proposed
    // value for the key; false when it cannot be had.
    virtual bool isUnique(Uniqueness check, const char *key, const QVariant &proposed) const = 0;
};

} // namespace RecordValidation
