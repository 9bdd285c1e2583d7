#include "catalogue/CatalogueHost.h"

#include <QDesktopServices>

CatalogueHost::~CatalogueHost() = default;

bool CatalogueHost::openWebPage(const QUrl &page)
{
    return QDesktopServices::openUrl(page);
}
