#pragma once

#include "insurance/InsuranceCompanyStaffEditorPopoverController.h"
#include "insurance/InsuranceCompanyStaffTableViewController_DataObject.h"
#include "insurance/InsuranceRecordListController.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyStaff.h"

#include <optional>

// The identifiers one insurance company gave the office's staff members, a
// row per staff member: added in the entry window, edited in a popover,
// deleted after a confirmation. The list follows the stored rows live.
class InsuranceCompanyStaffTableViewController
    : public InsuranceRecordListController<InsuranceCompanyStaffTableViewController_DataObject,
                                           CorvanInsuranceCompanyStaff, CorvanInsuranceCompany,
                                           InsuranceCompanyStaffEditorPopoverController>
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffTableViewController(QObject *parent = nullptr);
    ~InsuranceCompanyStaffTableViewController() override;

    const std::optional<CorvanInsuranceCompany> &currentInsuranceCompany() const { return owner(); }
    // With a row ID the list shows that company's rows; without, none.
    void setCurrentInsuranceCompany(const std::optional<CorvanInsuranceCompany> &company)
    {
        setOwner(company);
    }
    std::optional<CorvanInsuranceCompanyStaff> selectedInsuranceCompanyStaff() const
    {
        return selectedRecord();
    }

    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    InsuranceCompanyStaffEditorPopoverController *insuranceCompanyStaffEditorPopoverController() const
    {
        return editorPopover();
    }

protected:
    void loadView() override;
    std::optional<CorvanInsuranceCompanyStaff>
    recordOf(const InsuranceCompanyStaffTableViewController_DataObject &row) const override;
    QDTypedQuery<Result> rowsOf(CorvanQueries &queries, qint64 companyID) const override;
    // The entry window for the current company, as a sheet on the list's
    // window.
    void showEntryPanel() override;
    void edit(InsuranceCompanyStaffEditorPopoverController &popover,
              const std::optional<CorvanInsuranceCompanyStaff> &identifiers) override;
    // A refused delete is reported.
    void remove(CorvanQueries &queries, const CorvanInsuranceCompanyStaff &identifiers) override;

private:
    void sizeRowsToTheirLines();
};
