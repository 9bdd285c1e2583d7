#pragma once

#include <QList>
#include <QString>

// A person's phones as the appointment summaries carry them in one text:
// entries "rowID:type:custom name:number" joined by CR LF, "NULL" standing
// for no custom name (a phone without a type or number is not in it). The
// row ID and type never hold a colon and the number is what follows the
// last one, so a custom name keeps its own. Read here once for the lists
// and the day sheets, which need no query of their own per patient.
namespace PhoneAggregate {

struct Entry
{
    qint64 rowID = 0;
    QString type;
    // Empty when the phone has none.
    QString customName;
    QString number;
};

// The entries in the order given; a malformed entry is skipped, and a lone
// line feed separates entries as well.
QList<Entry> entries(const QString &aggregate);

} // namespace PhoneAggregate
