#pragma once

#include "records/CorvanMetablobDiagnosis.h"
#include "results/CorvanMetablobDiagnosisTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A diagnosis of one media item (the link row and its diagnosis).
class MetablobDiagnosisTableView_DataObject
    : public KRDataObjectOf<MetablobDiagnosisTableView_DataObject, CorvanMetablobDiagnosisTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanMetablobDiagnosisTableViewDataResult &result);
    std::optional<CorvanMetablobDiagnosis> metablobDiagnosis() const;
    std::optional<QString> diagnosisNameString() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
