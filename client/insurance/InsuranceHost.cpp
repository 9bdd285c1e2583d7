/*
 * Hands web pages to the desktop's URL handling through Qt.
 */
#include "insurance/InsuranceHost.h"

#include <QDesktopServices>
#include <QUrl>

InsuranceHost::~InsuranceHost() = default;

bool InsuranceHost::openWebPage(const QUrl &page)
{
    return QDesktopServices::openUrl(page);
}
