/*
 * Supplies the host's default behaviour for web pages and tax names.
 */
#include "catalogue/CatalogueHost.h"

#include "text/LocalizedStrings.h"

#include <QDesktopServices>

CatalogueHost::~CatalogueHost() = default;

bool CatalogueHost::openWebPage(const QUrl &page)
{
    return QDesktopServices::openUrl(page);
}

QString CatalogueHost::taxName(int tax) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (!strings)
        return {};
    // Any number other than 1 gets the second tax's name.
    return tax == 1 ? strings->tax1Name() : strings->tax2Name();
}
