#pragma once

#include <QString>
#include <QVariant>

class QDError;

// What the result classes read the cells of a statement's result through.
class QDSessionResultProtocol
{
public:
    // One cell as the server sent it: its bytes (zero-terminated in text
    // form), their form and the type OID of its column.
    struct Cell
    {
        const char *data = nullptr;
        quint64 length = 0;
        quint32 typeOid = 0;
        bool binary = false;
    };

    virtual ~QDSessionResultProtocol() = default;

    // The converted value of one cell; an invalid QVariant for NULL and for a
    // cell outside the result. Only a row or field of 2^31 or more is an
    // error (domain "QDSession", code 1).
    virtual QVariant copyObjectValueForRow(quint64 row, quint64 field, QDError *error = nullptr) const = 0;

    // The cell as sent, for readers that convert it straight into a typed
    // member (QDSession::readCell) instead of through a QVariant; false for
    // NULL and for a cell outside the result.
    virtual bool cellForRow(quint64 row, quint64 field, Cell *cell) const = 0;

    // The string of a text cell (text, varchar, name, char), as
    // QDSession::readCell reads it; false for NULL, a cell outside the
    // result, another type and bytes that do not read as UTF-8, which the
    // caller then takes the converting path for. A result may hand out the
    // string of the same column's previous cell again when the bytes are the
    // same: names, labels and tax names repeat row after row, and a shared
    // string costs neither an allocation nor memory per row.
    virtual bool textForRow(quint64 row, quint64 field, QString *text) const = 0;
};
