/*
 * Gives the pure virtual textForRow a shared body that fetches the raw cell, then decodes it with
 * QDSession::readCell.
 */
#include "database/QDSessionResultProtocol.h"

#include "database/QDSession.h"

#include <optional>

bool QDSessionResultProtocol::textForRow(quint64 row, quint64 field, QString *text) const
{
    Cell cell;
    std::optional<QString> read;
    if (!cellForRow(row, field, &cell) || !QDSession::readCell(cell, read))
        return false;
    *text = std::move(*read);
    return true;
}
