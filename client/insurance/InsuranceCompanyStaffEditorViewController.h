#pragma once

#include "access/CorvanInsuranceCompanyStaffResult.h"
#include "insurance/StoredRowEdit.h"
#include "records/CorvanInsuranceCompanyStaff.h"
#include "ui/KRViewController.h"

#include <memory>
#include <optional>

class InsuranceCompanyStaffForm;
class QDQuery;
class QPushButton;

// The editor of one stored identifier row. It follows the stored row live;
// a re-read keeps what the person typed here and takes everything else
// from the row, and a save writes only the changed columns, guarded by the
// values read.
class InsuranceCompanyStaffEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffEditorViewController(QObject *parent = nullptr);
    ~InsuranceCompanyStaffEditorViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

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

    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    // Validates and writes the changed columns; nothing to write is a
    // success. A refused update shows "Execution Error".
    bool saveChangesToDatabase();
    // Saves; only a successful save tells the delegate (the popover closes).
    void acceptPressed();

    InsuranceCompanyStaffForm *form() const { return m_form; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    void showIdentifiers();

    StoredRowEdit<CorvanInsuranceCompanyStaff, CorvanInsuranceCompanyStaffResult> m_row;
    InsuranceCompanyStaffForm *m_form = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
