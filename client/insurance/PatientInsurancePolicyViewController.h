#pragma once

#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"
#include "ui/KRPopoverController.h"
#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class InsurancePolicyTableViewController;
class QWidget;
class PersonSmallContactViewController;
class QPushButton;

// Makes a small contact header of the insurance screens as tall as what it
// shows, without the person picker (the screen's person is given).
void fitInsuranceContactHeader(PersonSmallContactViewController *header);

// Picks one policy of one person, optionally none (the none row) and with a
// cancel row; its holder reads selectedInsurancePolicy.
class InsurancePolicyPickerViewController : public KRListPickerViewController
{
    Q_OBJECT

public:
    explicit InsurancePolicyPickerViewController(QObject *parent = nullptr);
    ~InsurancePolicyPickerViewController() override;

    InsurancePolicyTableViewController *insurancePolicyTableViewController() const { return m_list; }
    std::optional<CorvanPerson> currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    std::optional<CorvanInsurancePolicy> selectedInsurancePolicy() const;

protected:
    void loadView() override;

private:
    InsurancePolicyTableViewController *m_list = nullptr;
};

// The picker in a popover; the list's add, edit and delete buttons are
// hidden (a picker only picks). Its completion hears 1 on accept, 0 on
// cancel; the caller then reads the selection.
class InsurancePolicyPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit InsurancePolicyPickerPopoverController(QObject *parent = nullptr);
    ~InsurancePolicyPickerPopoverController() override;

    InsurancePolicyPickerViewController *insurancePolicyPickerViewController() const { return m_picker; }
    std::optional<CorvanInsurancePolicy> selectedInsurancePolicy() const;
    // Selects exactly that policy (nothing for none or a policy not listed).
    void selectItemWithRowID(std::optional<qint64> rowID);

private:
    InsurancePolicyPickerViewController *m_picker = nullptr;
};

// A person's policies under a small header of the person; a double click on
// a policy accepts.
class PatientInsurancePolicyViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PatientInsurancePolicyViewController(QObject *parent = nullptr);
    ~PatientInsurancePolicyViewController() override;

    PersonSmallContactViewController *personSmallContactViewController() const { return m_header; }
    InsurancePolicyTableViewController *insurancePolicyTableViewController() const { return m_list; }
    std::optional<CorvanPerson> currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

protected:
    void loadView() override;

private:
    PersonSmallContactViewController *m_header = nullptr;
    InsurancePolicyTableViewController *m_list = nullptr;
    std::optional<CorvanPerson> m_currentPerson;
};

// The window of a person's policies, run as a sheet: OK (or a double click
// on a policy) closes it with 1, Cancel with 0. The caller reads the
// selected policy when it closes.
class PatientInsurancePolicyPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PatientInsurancePolicyPanelController(QObject *parent = nullptr);
    ~PatientInsurancePolicyPanelController() override;

    void setUp() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    PatientInsurancePolicyViewController *insurancePolicyViewController() const { return m_view; }
    std::optional<CorvanPerson> currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    std::optional<CorvanInsurancePolicy> selectedInsurancePolicy() const;

protected:
    void loadWindow() override;

private:
    PatientInsurancePolicyViewController *m_view = nullptr;
};
