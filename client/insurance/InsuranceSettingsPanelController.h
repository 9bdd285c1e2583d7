#pragma once

#include "insurance/InsuranceSettingsViewController.h"
#include "insurance/InsuranceSheetController.h"
#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <optional>

class PersonGuarantorViewController;
class PersonSmallContactViewController;
class QPushButton;
class QWidget;

// The insurance settings window, run as a sheet: from the chart summary,
// and for a new patient from the patient search list when the office uses
// US insurance. OK saves and closes with 1 only when the save succeeded;
// Cancel closes with 0 and writes nothing. One shared instance, reset at
// every close.
class InsuranceSettingsPanelController : public InsuranceSheetController
{
    Q_OBJECT

public:
    explicit InsuranceSettingsPanelController(QObject *parent = nullptr);
    ~InsuranceSettingsPanelController() override;

    // What the hosts of the chart summary and of the patient search call:
    // the shared window, reset, for that patient, as a sheet on the window.
    static void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person,
                                          CompletionBlock completion = {});

    void resetPanel() override;

    InsuranceSettingsViewController *insuranceSettingsViewController() const { return m_settingsView; }
    PersonGuarantorViewController *personGuarantorViewController() const;
    std::optional<CorvanPerson> currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    // Saves, then closes with 1; a refused save keeps the window open.
    void acceptWithSave();
    // The settings view already saved: close with 1.
    void acceptPressed(KRViewController *controller) override;

protected:
    void loadWindow() override;

private:
    InsuranceSettingsViewController *m_settingsView = nullptr;
};
