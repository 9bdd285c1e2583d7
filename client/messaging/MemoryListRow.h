#pragma once

#include "uilists/KRDataObject.h"

#include <optional>

// A row of a list held in memory only: its row ID is its place of arrival in
// the list (from 1), so that the selection can stay on it.
class MemoryListRow : public KRDataObject
{
public:
    void setPlace(qint64 place) { m_place = place; }
    std::optional<qint64> rowID() const override
    {
        return m_place > 0 ? std::optional<qint64>(m_place) : std::nullopt;
    }
    bool acceptsDataResult(const QDResult &) const override { return false; }
    QString requiredDataResultClassName() const override { return QStringLiteral("QDResult"); }

private:
    qint64 m_place = 0;
};
