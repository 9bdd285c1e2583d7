#pragma once

#include "insurance/InsuranceSheetController.h"

class InsuranceCompanyStaffViewController;

// The window of the staff identifiers every insurance company gave the
// office, run as a sheet on the office claim list's window; Done closes it.
class InsuranceCompanyStaffPanelController : public InsuranceSheetController
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffPanelController(QObject *parent = nullptr);
    ~InsuranceCompanyStaffPanelController() override;

    void setCurrentLanguageCode(const QString &languageCode) override;

    InsuranceCompanyStaffViewController *insuranceCompanyStaffViewController() const { return m_view; }

protected:
    void loadWindow() override;

private:
    InsuranceCompanyStaffViewController *m_view = nullptr;
};
