#pragma once

#include "support/Decimal.h"

#include <QString>

// An exact decimal written as in the worked examples ("56.50").
inline Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}
