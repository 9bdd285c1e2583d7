#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;

// The catalogue's drags carry their records only within this program run:
// the drag data is stamped with a token made once per process, and a drop
// whose data lacks this process's token is refused, so no other program
// (or another run of this one) can hand the catalogue records to write.
namespace CatalogueDragOrigin {

// The stamp's type and this process's token, for data sources that stamp
// their drags themselves.
QString type();
QByteArray token();

void stamp(QMimeData *mimeData);
bool isFromThisProcess(const QMimeData *mimeData);

} // namespace CatalogueDragOrigin
