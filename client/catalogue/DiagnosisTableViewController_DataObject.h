#pragma once

#include "results/CorvanSummarizedDiagnosisDataResult.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One row of the diagnosis list: a diagnosis with its names in every
// language, as the list's summary query gives it. Texts fall back to "name
// not set" and "code not set", shown in the disabled text colour; the list
// copies its display flags onto every row and keeps the row's measured
// height in it.
class DiagnosisTableViewController_DataObject
    : public KRDataObjectOf<DiagnosisTableViewController_DataObject, CorvanSummarizedDiagnosisDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanSummarizedDiagnosisDataResult &result);

    const CorvanSummarizedDiagnosisDataResult *summarizedDiagnosisDataResult() const { return result(); }
    // The diagnosis; none without a result.
    std::optional<CorvanDiagnosis> corvanDiagnosis() const;

    QString nameString() const;
    // "Code: <code>", or "code not set".
    QString codeString() const;
    // The disabled text colour for a missing name or code; invalid (the
    // cell's own colour) when it is set.
    QColor nameFontColor() const;
    QColor codeFontColor() const;
    // One "code: name" line per language, in code order, joined by CR LF;
    // none without names.
    std::optional<QString> localizedDiagnosisString() const;
    std::optional<QString> unaccentedCorvanDiagnosisName() const;
    std::optional<QString> unaccentedCorvanDiagnosisCode() const;
    std::optional<QString> unaccentedLocalizedDiagnosisString() const;

    // Shown only on the selected row, to a user who may edit the office's
    // diagnoses (the localisation button also only when the list asks).
    bool editButtonHidden() const;
    bool localizationButtonHidden() const;

    bool showLocalizationButton() const { return m_showLocalizationButton; }
    void setShowLocalizationButton(bool show) { m_showLocalizationButton = show; }
    bool showLocalizationString() const { return m_showLocalizationString; }
    void setShowLocalizationString(bool show) { m_showLocalizationString = show; }
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }

    // Record number, name, code.
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

private:
    bool m_showLocalizationButton = false;
    bool m_showLocalizationString = false;
    double m_bestHeight = 0;
};
