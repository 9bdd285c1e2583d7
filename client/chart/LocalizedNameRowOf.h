#pragma once

#include "uilists/KRDataObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One name of an owner (a grouping, a diagnosis, a product) in one
// language: the language as its code and its name in the interface
// language, the translation ("name not set" without one), their unaccented
// sort keys, and the edit button, shown on the selected row of a user who
// may edit the owner's names. Kind: see LocalizedNameListOf.h.
template<class Derived, class Kind>
class LocalizedNameRowOf : public KRDataObjectOf<Derived, typename Kind::NameResult>
{
public:
    using Name = typename Kind::Name;
    static std::optional<qint64> rowIDForResult(const typename Kind::NameResult &result);

    std::optional<Name> localizedNameRecord() const;
    QString localizedName() const;
    std::optional<QString> unaccentedLocalizedName() const;
    std::optional<QString> languageCode() const;
    std::optional<QString> unaccentedLanguageCode() const;
    // The language's name in the interface language; the code itself when
    // the system knows no name for it.
    std::optional<QString> languageString() const;
    std::optional<QString> unaccentedLanguageString() const;
    // "code: language", or the code alone without a language string.
    std::optional<QString> combinedLanguageInfo() const;
    std::optional<QString> unaccentedCombinedLanguageInfo() const;
    bool editButtonHidden() const;

    QVariant valueForKey(const QString &key) const override;
    // Record number, language, translation.
    std::optional<QStringList> csvFriendlyStringData() const override;
};
