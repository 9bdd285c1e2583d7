#pragma once

#include "insurance/InsurancePolicyEditorPopoverController.h"
#include "insurance/InsurancePolicyTableViewController_DataObject.h"
#include "insurance/InsuranceRecordListController.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The policies of one person, the guarantor who holds them: added in the
// entry window, edited in a popover, deleted after a confirmation. The list
// follows the stored policies live.
class InsurancePolicyTableViewController
    : public InsuranceRecordListController<InsurancePolicyTableViewController_DataObject,
                                           CorvanInsurancePolicy, CorvanPerson,
                                           InsurancePolicyEditorPopoverController>
{
    Q_OBJECT

public:
    explicit InsurancePolicyTableViewController(QObject *parent = nullptr);
    ~InsurancePolicyTableViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return owner(); }
    // With a row ID the list shows that person's policies; without, none.
    void setCurrentPerson(const std::optional<CorvanPerson> &person) { setOwner(person); }
    std::optional<CorvanInsurancePolicy> selectedInsurancePolicy() const { return selectedRecord(); }

    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    InsurancePolicyEditorPopoverController *insurancePolicyEditorPopoverController() const
    {
        return editorPopover();
    }

signals:
    void currentPersonChanged();
    void selectedInsurancePolicyChanged();

protected:
    void loadView() override;
    std::optional<CorvanInsurancePolicy>
    recordOf(const InsurancePolicyTableViewController_DataObject &row) const override;
    QDTypedQuery<Result> rowsOf(CorvanQueries &queries, qint64 guarantorID) const override;
    void ownerChanged() override { emit currentPersonChanged(); }
    // The entry window for a new policy of the current person, as a sheet on
    // the list's window.
    void showEntryPanel() override;
    void edit(InsurancePolicyEditorPopoverController &popover,
              const std::optional<CorvanInsurancePolicy> &policy) override;
    void remove(CorvanQueries &queries, const CorvanInsurancePolicy &policy) override;
};
