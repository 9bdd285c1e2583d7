#include "catalogue/DiagnosisTableViewController_DataObject.h"

#include "catalogue/CatalogueHost.h"
#include "catalogue/CatalogueRowTexts.h"
#include "uistrings/CorvanStringAdditions.h"

using CorvanStringAdditions::corvanUnaccentedStringFromString;

std::optional<qint64>
DiagnosisTableViewController_DataObject::rowIDForResult(const CorvanSummarizedDiagnosisDataResult &result)
{
    return result.diagnosis.rowID ? std::optional<qint64>(*result.diagnosis.rowID) : std::nullopt;
}

std::optional<CorvanDiagnosis> DiagnosisTableViewController_DataObject::corvanDiagnosis() const
{
    return result() ? std::optional<CorvanDiagnosis>(result()->diagnosis) : std::nullopt;
}

QString DiagnosisTableViewController_DataObject::nameString() const
{
    return CatalogueRowTexts::nameString(*this, result() ? result()->diagnosis.name : std::nullopt);
}

QString DiagnosisTableViewController_DataObject::codeString() const
{
    return CatalogueRowTexts::codeString(*this, result() ? result()->diagnosis.code : std::nullopt);
}

QColor DiagnosisTableViewController_DataObject::nameFontColor() const
{
    return CatalogueRowTexts::missingValueColor(result() ? result()->diagnosis.name : std::nullopt);
}

QColor DiagnosisTableViewController_DataObject::codeFontColor() const
{
    return CatalogueRowTexts::missingValueColor(result() ? result()->diagnosis.code : std::nullopt);
}

std::optional<QString> DiagnosisTableViewController_DataObject::localizedDiagnosisString() const
{
    return result() ? result()->localizedDiagnosisString : std::nullopt;
}

std::optional<QString> DiagnosisTableViewController_DataObject::unaccentedCorvanDiagnosisName() const
{
    return corvanUnaccentedStringFromString(result() ? result()->diagnosis.name : std::nullopt);
}

std::optional<QString> DiagnosisTableViewController_DataObject::unaccentedCorvanDiagnosisCode() const
{
    return corvanUnaccentedStringFromString(result() ? result()->diagnosis.code : std::nullopt);
}

std::optional<QString> DiagnosisTableViewController_DataObject::unaccentedLocalizedDiagnosisString() const
{
    return corvanUnaccentedStringFromString(localizedDiagnosisString());
}

bool DiagnosisTableViewController_DataObject::editButtonHidden() const
{
    return !isSelected() || !CatalogueHost::shared().rights().editOfficeDiagnosis;
}

bool DiagnosisTableViewController_DataObject::localizationButtonHidden() const
{
    return editButtonHidden() || !m_showLocalizationButton;
}

std::optional<QStringList> DiagnosisTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), nameString(), codeString()};
}

QVariant DiagnosisTableViewController_DataObject::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("nameString"))
        return nameString();
    if (key == QLatin1String("codeString"))
        return codeString();
    if (key == QLatin1String("nameStringFontColor"))
        return nameFontColor();
    if (key == QLatin1String("codeStringFontColor"))
        return codeFontColor();
    if (key == QLatin1String("localizedDiagnosisString"))
        return optionalText(localizedDiagnosisString());
    if (key == QLatin1String("unaccentedCorvanDiagnosisName"))
        return optionalText(unaccentedCorvanDiagnosisName());
    if (key == QLatin1String("unaccentedCorvanDiagnosisCode"))
        return optionalText(unaccentedCorvanDiagnosisCode());
    if (key == QLatin1String("unaccentedLocalizedDiagnosisString"))
        return optionalText(unaccentedLocalizedDiagnosisString());
    if (key == QLatin1String("bestHeight"))
        return m_bestHeight;
    return KRDataObject::valueForKey(key);
}
