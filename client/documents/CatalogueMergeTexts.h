#pragma once

#include "documents/MergeEnvironment.h"

class LocalizedStrings;

// The texts of a merge from the text catalogue (the shared one unless
// another is given), in the document's language.
class CatalogueMergeTexts : public MergeTexts
{
public:
    explicit CatalogueMergeTexts(const LocalizedStrings *catalogue = nullptr);

    QString text(const QString &key, const QString &languageCode) const override;
    std::optional<QString> codeTableName(const QString &categoryKey, qint64 tag,
                                         const QString &languageCode) const override;

private:
    const LocalizedStrings *m_catalogue;
};
