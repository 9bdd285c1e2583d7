#pragma once

#include "insurance/InsuranceSheetController.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyStaff.h"

#include <memory>
#include <optional>

class InsuranceCompanyStaffForm;
class QDQuery;
class QLabel;
class QPushButton;

// The window that stores one staff member's identifiers at the insurance
// company it shows: the staff member is chosen with the staff picker. A
// pair that already has its row gets that row changed, never a second one.
// One shared instance, reset at every opening.
class InsuranceCompanyStaffEntryPanelController : public InsuranceSheetController
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffEntryPanelController(QObject *parent = nullptr);
    ~InsuranceCompanyStaffEntryPanelController() override;

    void resetPanel() override;
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const CorvanInsuranceCompanyStaff &insuranceCompanyStaff() const { return m_insuranceCompanyStaff; }
    // The entry's company is always the one shown.
    void setInsuranceCompanyStaff(const CorvanInsuranceCompanyStaff &identifiers);
    const std::optional<CorvanInsuranceCompany> &currentInsuranceCompany() const
    {
        return m_currentInsuranceCompany;
    }
    void setCurrentInsuranceCompany(const std::optional<CorvanInsuranceCompany> &company);
    std::optional<qint32> staffRowID() const { return m_insuranceCompanyStaff.staffID; }
    void setStaffRowID(std::optional<qint32> rowID);

    // "Select Staff" without a staff member; else the staff member's label,
    // full name or company name, or "name not set".
    QString staffButtonTitle() const;
    // The picker of active staff members at the staff button.
    void showStaffPickerPopover();

    bool canAccept() const override;
    // Validates and writes the pair's row in one statement: inserted, or
    // the existing row's identifiers changed, so two workstations adding
    // one pair leave one row. A refused write shows "Execution Error".
    bool saveToDatabase();
    void acceptPressed();

    InsuranceCompanyStaffForm *form() const { return m_form; }
    QPushButton *staffButton() const { return m_staffButton; }
    QLabel *staffLabel() const { return m_staffLabel; }
    QLabel *companyLabel() const { return m_companyLabel; }
    QLabel *companyNameLabel() const { return m_companyName; }

protected:
    void loadWindow() override;

private:
    void showEntry();
    void staffQueryDidUpdate(const std::shared_ptr<QDQuery> &query);

    CorvanInsuranceCompanyStaff m_insuranceCompanyStaff;
    std::optional<CorvanInsuranceCompany> m_currentInsuranceCompany;
    std::shared_ptr<QDQuery> m_staffPersonButtonQuery;
    QLabel *m_companyLabel = nullptr;
    QLabel *m_companyName = nullptr;
    QLabel *m_staffLabel = nullptr;
    QPushButton *m_staffButton = nullptr;
    InsuranceCompanyStaffForm *m_form = nullptr;
};
