#pragma once

#include "access/CorvanInsurancePolicyResult.h"
#include "insurance/InsurancePolicyForm.h"
#include "insurance/InsuranceRowEditorViewController.h"
#include "records/CorvanInsurancePolicy.h"
#include "ui/FollowedRecordOf.h"

#include <QString>

#include <memory>
#include <optional>

class QDQuery;

// Whether a policy may be stored: a holder, a company and a name that is not
// blank.
bool insurancePolicyCanBeStored(const CorvanInsurancePolicy &policy);

// The editor of one stored policy. It follows the stored row live; a new
// delivery keeps what the person changed here and takes everything else
// from the row, and a save writes only the changed columns, guarded by the
// values read.
class InsurancePolicyEditorViewController : public InsuranceRowEditorViewController
{
    Q_OBJECT

public:
    explicit InsurancePolicyEditorViewController(QObject *parent = nullptr);
    ~InsurancePolicyEditorViewController() override;

    void setUp() override;

    const std::optional<CorvanInsurancePolicy> &currentInsurancePolicy() const { return m_row.current(); }
    void setCurrentInsurancePolicy(const std::optional<CorvanInsurancePolicy> &policy);
    const std::optional<CorvanInsurancePolicy> &fetchedInsurancePolicy() const { return m_row.fetched(); }
    const std::optional<CorvanInsurancePolicy> &editedInsurancePolicy() const { return m_row.edited(); }

    bool canAccept() const override;
    bool saveChangesToDatabase() override;

    InsurancePolicyForm *form() const { return m_form; }

protected:
    void loadView() override;
    void retranslateForm(const QString &languageCode) override;
    void followCurrentRow(bool keep) override;

private:
    void showPolicy();

    FollowedRecordOf<CorvanInsurancePolicy, CorvanInsurancePolicyResult> m_row;
    InsurancePolicyForm *m_form = nullptr;
};
