#pragma once

#include "insurance/InsuranceCompanyStaffTableViewController_DataObject.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyStaff.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>

#include <optional>

class InsuranceCompanyStaffEditorPopoverController;
class KRSortTypeAndOrderPopUpButton;
class QToolButton;

// The identifiers one insurance company gave the office's staff members, a
// row per staff member: added in the entry window, edited in a popover,
// deleted after a confirmation. The list follows the stored rows live.
class InsuranceCompanyStaffTableViewController
    : public KRTableViewControllerOf<InsuranceCompanyStaffTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffTableViewController(QObject *parent = nullptr);
    ~InsuranceCompanyStaffTableViewController() override;

    const std::optional<CorvanInsuranceCompany> &currentInsuranceCompany() const
    {
        return m_currentInsuranceCompany;
    }
    // With a row ID the list shows that company's rows; without, none.
    void setCurrentInsuranceCompany(const std::optional<CorvanInsuranceCompany> &company);
    // The record of the first selected row.
    std::optional<CorvanInsuranceCompanyStaff> selectedInsuranceCompanyStaff() const;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The entry window for the current company, as a sheet on the list's
    // window.
    void showInsuranceCompanyStaffEntryPanel();
    // The editor of the record of the row holding sender (a view of the
    // list), or of the selected row for the list's own edit button.
    void showInsuranceCompanyStaffEditorPopover(QWidget *sender);
    // Asks, then deletes the selected record for good; a refused delete is
    // reported.
    void deleteSelectedInsuranceCompanyStaff();

    InsuranceCompanyStaffEditorPopoverController *insuranceCompanyStaffEditorPopoverController() const;
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *editButton() const { return m_editButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }

protected:
    void loadView() override;

private:
    void sizeRowsToTheirLines();
    void updateButtons();

    std::optional<CorvanInsuranceCompany> m_currentInsuranceCompany;
    QPointer<InsuranceCompanyStaffEditorPopoverController> m_editorPopover;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
};
