#pragma once

#include "text/LocalizedStrings.h"

// A text of the catalogue by its key, in the current language: for the
// contact screens' labels that have no accessor of their own.
inline QString contactCatalogueText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(key));
}
