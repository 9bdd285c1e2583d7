/*
 * Marks drag data with a random token and recognises it again by comparing the bytes.
 */
#include "catalogue/CatalogueDragOrigin.h"

#include <QMimeData>
#include <QUuid>

namespace {

const QString OriginType = QStringLiteral("application/x-corvan-catalogue-drag-origin");

const QByteArray &processToken()
{
    // Made on first use and then constant, so a stamp set early in the run still matches at a
    // later drop.
    static const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return token;
}

} // namespace

namespace CatalogueDragOrigin {

QString type()
{
    return OriginType;
}

QByteArray token()
{
    return processToken();
}

void stamp(QMimeData *mimeData)
{
    if (mimeData)
        mimeData->setData(OriginType, processToken());
}

bool isFromThisProcess(const QMimeData *mimeData)
{
    return mimeData && mimeData->hasFormat(OriginType) && mimeData->data(OriginType) == processToken();
}

} // namespace CatalogueDragOrigin
