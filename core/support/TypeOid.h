#pragma once

#include <QtGlobal>

// PostgreSQL's fixed type OIDs for the column types the system reads and
// writes. Values cross the database boundary by these numbers.
namespace TypeOid {
inline constexpr quint32 Bool = 16, Bytea = 17, Char = 18, Name = 19, Int8 = 20, Int2 = 21, Int4 = 23,
                         Text = 25, Oid = 26, Float4 = 700, Float8 = 701, Varchar = 1043, Date = 1082,
                         Timestamp = 1114, Timestamptz = 1184, Numeric = 1700;
} // namespace TypeOid
