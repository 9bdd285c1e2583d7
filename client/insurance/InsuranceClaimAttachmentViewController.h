#pragma once

#include "charges/RecordAttachmentViewController.h"
#include "records/CorvanInsuranceClaim.h"

#include <optional>

// The documents attached to one insurance claim, in a media browser that
// follows them live, and the ways to add more: files chosen or dropped, and
// copies of media items already in the claim's patient's chart. The claim
// screens of the patient and of the office embed it and give it the one
// selected claim; a claim not yet stored shows nothing and takes nothing.
class InsuranceClaimAttachmentViewController : public RecordAttachmentViewController
{
    Q_OBJECT

public:
    explicit InsuranceClaimAttachmentViewController(QObject *parent = nullptr);
    ~InsuranceClaimAttachmentViewController() override;

    const std::optional<CorvanInsuranceClaim> &currentInsuranceClaim() const { return m_claim; }
    void setCurrentInsuranceClaim(const std::optional<CorvanInsuranceClaim> &claim);

protected:
    bool hasStoredRecord() const override { return m_claim && m_claim->rowID; }
    std::optional<qint32> recordPatientID() const override;
    std::shared_ptr<QDQuery> makeAttachmentQuery() const override;
    void importFiles(const QStringList &paths, std::function<void(bool, const QString &)> done) override;
    void showFilePicker() override;
    void copyMetablobs(const QList<CorvanMetablob> &metablobs) override;
    void forgetRecord() override { m_claim.reset(); }

private:
    std::optional<CorvanInsuranceClaim> m_claim;
};
