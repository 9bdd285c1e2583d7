#include "catalogue/LocalizedCatalogueNameRowOf.h"

#include "catalogue/LocalizedDiagnosisNameTableViewController_DataObject.h"
#include "catalogue/LocalizedProductNameTableViewController_DataObject.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

using CorvanStringAdditions::corvanUnaccentedStringFromString;

template<class Derived, class Kind>
std::optional<qint64>
LocalizedCatalogueNameRowOf<Derived, Kind>::rowIDForResult(const typename Kind::NameResult &result)
{
    const std::optional<Name> &name = result.record();
    return name && name->rowID ? std::optional<qint64>(*name->rowID) : std::nullopt;
}

template<class Derived, class Kind>
std::optional<typename Kind::Name> LocalizedCatalogueNameRowOf<Derived, Kind>::localizedNameRecord() const
{
    return this->result() ? this->result()->record() : std::nullopt;
}

template<class Derived, class Kind> QString LocalizedCatalogueNameRowOf<Derived, Kind>::localizedName() const
{
    const std::optional<Name> name = localizedNameRecord();
    if (name && name->localizedName)
        return *name->localizedName;
    return ShortcutListSupport::text(*this, "nameNotSet");
}

template<class Derived, class Kind>
std::optional<QString> LocalizedCatalogueNameRowOf<Derived, Kind>::unaccentedLocalizedName() const
{
    return corvanUnaccentedStringFromString(localizedName());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedCatalogueNameRowOf<Derived, Kind>::languageCode() const
{
    const std::optional<Name> name = localizedNameRecord();
    return name ? name->languageCode : std::nullopt;
}

template<class Derived, class Kind>
std::optional<QString> LocalizedCatalogueNameRowOf<Derived, Kind>::unaccentedLanguageCode() const
{
    return corvanUnaccentedStringFromString(languageCode());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedCatalogueNameRowOf<Derived, Kind>::languageString() const
{
    return KRDataToString::languageStringForLanguageCode(languageCode());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedCatalogueNameRowOf<Derived, Kind>::unaccentedLanguageString() const
{
    return corvanUnaccentedStringFromString(languageString());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedCatalogueNameRowOf<Derived, Kind>::combinedLanguageInfo() const
{
    const std::optional<QString> code = languageCode();
    const std::optional<QString> language = languageString();
    if (!code || !language)
        return code;
    return *code + QStringLiteral(": ") + *language;
}

template<class Derived, class Kind>
std::optional<QString> LocalizedCatalogueNameRowOf<Derived, Kind>::unaccentedCombinedLanguageInfo() const
{
    return corvanUnaccentedStringFromString(combinedLanguageInfo());
}

template<class Derived, class Kind> bool LocalizedCatalogueNameRowOf<Derived, Kind>::editButtonHidden() const
{
    return !this->isSelected() || !Kind::mayEdit();
}

template<class Derived, class Kind>
QVariant LocalizedCatalogueNameRowOf<Derived, Kind>::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("localizedName"))
        return localizedName();
    if (key == QLatin1String("unaccentedLocalizedName"))
        return optionalText(unaccentedLocalizedName());
    if (key == QLatin1String("languageCode"))
        return optionalText(languageCode());
    if (key == QLatin1String("unaccentedLanguageCode"))
        return optionalText(unaccentedLanguageCode());
    if (key == QLatin1String("languageString"))
        return optionalText(languageString());
    if (key == QLatin1String("unaccentedLanguageString"))
        return optionalText(unaccentedLanguageString());
    if (key == QLatin1String("combinedLanguageInfo"))
        return optionalText(combinedLanguageInfo());
    if (key == QLatin1String("unaccentedCombinedLanguageInfo"))
        return optionalText(unaccentedCombinedLanguageInfo());
    if (key == QLatin1String("editButtonHidden"))
        return editButtonHidden();
    return KRDataObject::valueForKey(key);
}

template class LocalizedCatalogueNameRowOf<LocalizedDiagnosisNameTableViewController_DataObject,
                                           LocalizedDiagnosisNameKind>;
template class LocalizedCatalogueNameRowOf<LocalizedProductNameTableViewController_DataObject,
                                           LocalizedProductNameKind>;
