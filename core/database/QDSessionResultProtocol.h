#pragma once

#include <QVariant>

class QDError;

// What the result classes read the cells of a statement's result through.
class QDSessionResultProtocol
{
public:
    virtual ~QDSessionResultProtocol() = default;

    // The converted value of one cell; an invalid QVariant for NULL and for a
    // cell outside the result. Only a row or field of 2^31 or more is an
    // error (domain "QDSession", code 1).
    virtual QVariant copyObjectValueForRow(quint64 row, quint64 field, QDError *error = nullptr) const = 0;
};
