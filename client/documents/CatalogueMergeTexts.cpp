/*
 * Answers a merge's requests for texts and for names of code table entries from a LocalizedStrings
 * catalogue held as a plain pointer, which must outlive this object. A code name passes two
 * checks: the vocabulary must list the tag, then the catalogue must return a non-null string.
 */
#include "documents/CatalogueMergeTexts.h"

#include "text/LocalizedStrings.h"
#include "vocabulary/CorvanStrings.h"

#include <algorithm>

CatalogueMergeTexts::CatalogueMergeTexts(const LocalizedStrings *catalogue)
    : m_catalogue(catalogue ? catalogue : LocalizedStrings::sharedInstance())
{ }

QString CatalogueMergeTexts::text(const QString &key, const QString &languageCode) const
{
    return m_catalogue->localizedStringForProperty(key, languageCode);
}

std::optional<QString> CatalogueMergeTexts::codeTableName(const QString &categoryKey, qint64 tag,
                                                          const QString &languageCode) const
{
    // A tag the vocabulary lacks has no name (the catalogue would answer
    // the tag in decimal, which reads like a name).
    const QList<QDString> *entries = CorvanStrings::sharedInstance().stringsForKey(categoryKey);
    if (!entries)
        return std::nullopt;
    const bool known =
        std::any_of(entries->begin(), entries->end(), [tag](const QDString &e) { return e.tag() == tag; });
    if (!known)
        return std::nullopt;
    const QString name = m_catalogue->stringForCorvanStringKey(categoryKey, tag, languageCode);
    // A null string means no name, while an empty but non-null one counts as a name.
    return name.isNull() ? std::nullopt : std::optional<QString>(name);
}
