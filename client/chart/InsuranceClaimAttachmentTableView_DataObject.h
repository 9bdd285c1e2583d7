/*
 * Wraps one media query result as a table row and works out its values on request instead of
 * caching them.
 */
#pragma once

#include "access/CorvanMetablobResult.h"
#include "records/CorvanMetablob.h"
#include "uilists/KRDataObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One attached media item of a claim: its date and its text.
class InsuranceClaimAttachmentTableView_DataObject
    : public KRDataObjectOf<InsuranceClaimAttachmentTableView_DataObject, CorvanMetablobResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanMetablobResult &result);
    // Returns a copy, empty when the row has no result or the result has no media record.
    std::optional<CorvanMetablob> metablob() const;
    QString eventDateString() const;
    // Unset when there is no text, unlike eventDateString(), which gives an empty string.
    std::optional<QString> transcription() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
