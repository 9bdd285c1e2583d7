#pragma once

#include "insurance/InsurancePolicyTableViewController_DataObject.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <optional>

class InsurancePolicyEditorPopoverController;
class KRSortTypeAndOrderPopUpButton;
class QToolButton;

// The policies of one person, the guarantor who holds them: added in the
// entry window, edited in a popover, deleted after a confirmation. The list
// follows the stored policies live.
class InsurancePolicyTableViewController
    : public KRTableViewControllerOf<InsurancePolicyTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit InsurancePolicyTableViewController(QObject *parent = nullptr);
    ~InsurancePolicyTableViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // With a row ID the list shows that person's policies; without, none.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // The policy of the first selected row.
    std::optional<CorvanInsurancePolicy> selectedInsurancePolicy() const;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The entry window for a new policy of the current person, as a sheet on
    // the list's window.
    void showInsurancePolicyInsertPanel();
    // The editor of the policy of the row holding sender (a view of the
    // list), or of the selected row for the list's own edit button; attached
    // to sender.
    void showInsurancePolicyEditorPopover(QWidget *sender);
    // Asks, then deletes the selected policy for good.
    void deleteSelectedInsurancePolicy();

    InsurancePolicyEditorPopoverController *insurancePolicyEditorPopoverController() const;
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *editButton() const { return m_editButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    // Shows the add, edit and delete buttons as showAddButton says (a picker
    // only picks) and enables them for the current person and selection.
    void updateButtons();

signals:
    void currentPersonChanged();
    void selectedInsurancePolicyChanged();

protected:
    void loadView() override;

private:
    std::optional<CorvanPerson> m_currentPerson;
    QPointer<InsurancePolicyEditorPopoverController> m_editorPopover;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
};
