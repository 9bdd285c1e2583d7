#pragma once

#include "results/CorvanSummarizedDictationDataResult.h"
#include "uilists/KRDataObject.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AttributedString;
class MetablobDataObject;

// One row of the dictation pool: one dictation (a recording waiting for
// transcription or approval) with the staff member it is pending with. It
// keeps a media item view model of the recording, loaded once per recording.
// Main thread.
class DictationTableViewController_DataObject
    : public KRDataObjectOf<DictationTableViewController_DataObject, CorvanSummarizedDictationDataResult>
{
public:
    DictationTableViewController_DataObject();
    ~DictationTableViewController_DataObject() override;

    static std::optional<qint64> rowIDForResult(const CorvanSummarizedDictationDataResult &result);
    void setDataResult(std::shared_ptr<const QDResult> result) override;

    MetablobDataObject *noteMetablobDataObject() const { return m_noteMetablobDataObject.get(); }

    std::optional<CorvanDictation> dictation() const;
    std::optional<qint64> rowID() const override;
    std::optional<QString> pendingStatusString() const;
    // None without a dictation.
    std::optional<AttributedString> staffLabelAttributedString() const;
    std::optional<QString> pendingStaffString() const;
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;
    QImage noteTypeImage() const;
    // The record number, pending staff member and pending status.
    std::optional<QStringList> csvFriendlyStringData() const override;

    QVariant valueForKey(const QString &key) const override;

private:
    std::shared_ptr<MetablobDataObject> m_noteMetablobDataObject;
};
