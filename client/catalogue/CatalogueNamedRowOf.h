#pragma once

#include "catalogue/CatalogueHost.h"
#include "catalogue/CatalogueRowTexts.h"
#include "uilists/KRDataObject.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the rows of the product and diagnosis lists share: a record with a
// name and a code and its names in every language, as the list's summary
// query gives them. Texts fall back to "name not set" and "code not set",
// shown in the disabled text colour; the edit buttons show on the selected
// row for a user with the right; the list copies its display flags onto
// every row and keeps the row's measured height in it. Derived answers
// record(result), localizedString(result) and mayEdit(rights).
template<class Derived, class R> class CatalogueNamedRowOf : public KRDataObjectOf<Derived, R>
{
public:
    QString nameString() const { return CatalogueRowTexts::nameString(*this, name()); }
    // "Code: <code>", or "code not set".
    QString codeString() const { return CatalogueRowTexts::codeString(*this, code()); }
    // The disabled text colour for a missing name or code; invalid (the
    // cell's own colour) when it is set.
    QColor nameFontColor() const { return CatalogueRowTexts::missingValueColor(name()); }
    QColor codeFontColor() const { return CatalogueRowTexts::missingValueColor(code()); }
    // One "code: name" line per language, in code order, joined by CR LF;
    // none without names.
    std::optional<QString> localizedString() const
    {
        return this->result() ? Derived::localizedString(*this->result()) : std::nullopt;
    }
    std::optional<QString> unaccentedName() const
    {
        return CorvanStringAdditions::corvanUnaccentedStringFromString(name());
    }
    std::optional<QString> unaccentedCode() const
    {
        return CorvanStringAdditions::corvanUnaccentedStringFromString(code());
    }
    std::optional<QString> unaccentedLocalizedString() const
    {
        return CorvanStringAdditions::corvanUnaccentedStringFromString(localizedString());
    }

    // Shown only on the selected row, to a user who may edit the office's
    // records (the localisation button also only when the list asks).
    bool editButtonHidden() const
    {
        return !this->isSelected() || !Derived::mayEdit(CatalogueHost::shared().rights());
    }
    bool localizationButtonHidden() const { return editButtonHidden() || !m_showLocalizationButton; }

    bool showLocalizationButton() const { return m_showLocalizationButton; }
    void setShowLocalizationButton(bool show) { m_showLocalizationButton = show; }
    bool showLocalizationString() const { return m_showLocalizationString; }
    void setShowLocalizationString(bool show) { m_showLocalizationString = show; }
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }

    // Record number, name, code.
    std::optional<QStringList> csvFriendlyStringData() const override
    {
        return QStringList {this->prefixedRowIDString().value_or(QString()), nameString(), codeString()};
    }

protected:
    // The names of the keys that carry the record's kind (localizedProductString,
    // unaccentedCorvanProductName, ...), made once per kind.
    struct KindKeys
    {
        QString localized, unaccentedName, unaccentedCode, unaccentedLocalized;
        explicit KindKeys(const QString &kind)
            : localized(QStringLiteral("localized") + kind + QStringLiteral("String"))
            , unaccentedName(QStringLiteral("unaccentedCorvan") + kind + QStringLiteral("Name"))
            , unaccentedCode(QStringLiteral("unaccentedCorvan") + kind + QStringLiteral("Code"))
            , unaccentedLocalized(QStringLiteral("unaccentedLocalized") + kind + QStringLiteral("String"))
        { }
    };

    // The keys both lists bind.
    QVariant namedRowValueForKey(const QString &key, const KindKeys &kind) const
    {
        if (key == QLatin1String("nameString"))
            return nameString();
        if (key == QLatin1String("codeString"))
            return codeString();
        if (key == QLatin1String("nameStringFontColor"))
            return nameFontColor();
        if (key == QLatin1String("codeStringFontColor"))
            return codeFontColor();
        if (key == kind.localized)
            return CatalogueRowTexts::textValue(localizedString());
        if (key == kind.unaccentedName)
            return CatalogueRowTexts::textValue(unaccentedName());
        if (key == kind.unaccentedCode)
            return CatalogueRowTexts::textValue(unaccentedCode());
        if (key == kind.unaccentedLocalized)
            return CatalogueRowTexts::textValue(unaccentedLocalizedString());
        if (key == QLatin1String("bestHeight"))
            return m_bestHeight;
        // The list asks every column for a colour and a mark; the columns
        // without one have none (not a key of the query's result).
        if (key.endsWith(QLatin1String("FontColor")) || key.endsWith(QLatin1String("Image")))
            return {};
        return KRDataObject::valueForKey(key);
    }

private:
    std::optional<QString> name() const
    {
        return this->result() ? Derived::record(*this->result()).name : std::nullopt;
    }
    std::optional<QString> code() const
    {
        return this->result() ? Derived::record(*this->result()).code : std::nullopt;
    }

    bool m_showLocalizationButton = false;
    bool m_showLocalizationString = false;
    double m_bestHeight = 0;
};
