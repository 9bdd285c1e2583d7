#pragma once

#include "access/CorvanInsuranceCompanyStaffResult.h"
#include "insurance/InsuranceRowEditorViewController.h"
#include "records/CorvanInsuranceCompanyStaff.h"
#include "ui/FollowedRecordOf.h"

#include <memory>
#include <optional>

class InsuranceCompanyStaffForm;
class QDQuery;

// The editor of one stored identifier row. It follows the stored row live;
// a re-read keeps what the person typed here and takes everything else
// from the row, and a save writes only the changed columns, guarded by the
// values read.
class InsuranceCompanyStaffEditorViewController : public InsuranceRowEditorViewController
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffEditorViewController(QObject *parent = nullptr);
    ~InsuranceCompanyStaffEditorViewController() override;

    const std::optional<CorvanInsuranceCompanyStaff> &currentInsuranceCompanyStaff() const
    {
        return m_row.current();
    }
    void setCurrentInsuranceCompanyStaff(const std::optional<CorvanInsuranceCompanyStaff> &identifiers);
    const std::optional<CorvanInsuranceCompanyStaff> &fetchedInsuranceCompanyStaff() const
    {
        return m_row.fetched();
    }
    const std::optional<CorvanInsuranceCompanyStaff> &editedInsuranceCompanyStaff() const
    {
        return m_row.edited();
    }

    bool saveChangesToDatabase() override;

    InsuranceCompanyStaffForm *form() const { return m_form; }

protected:
    void loadView() override;
    void retranslateForm(const QString &languageCode) override;
    void followCurrentRow(bool keep) override;

private:
    void showIdentifiers();

    FollowedRecordOf<CorvanInsuranceCompanyStaff, CorvanInsuranceCompanyStaffResult> m_row;
    InsuranceCompanyStaffForm *m_form = nullptr;
};
