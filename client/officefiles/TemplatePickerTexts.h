#pragma once

#include "text/LocalizedStrings.h"

#include <QString>
#include <QVariantMap>

// The texts of the template download picker: its catalogue keys, an entry's
// metadata and the language the picker shows.
namespace TemplatePickerTexts {

inline QString pickerText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(key));
}

inline QString metadataText(const QVariantMap &metadata, const char *key)
{
    return metadata.value(QString::fromLatin1(key)).toString();
}

inline QString currentLanguage()
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

} // namespace TemplatePickerTexts
