#pragma once

#include "insurance/InsuranceClaimChargeTableViewController_DataObject.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>

#include <optional>

class InsuranceClaimChargePaymentEditorPopoverController;
class KRSortTypeAndOrderPopUpButton;
class QLabel;
class QPushButton;

// The charges of one claim, by its own live query or as handed in by the
// list that read them for all its claims. Charges are deleted after a
// question, all or none; the delete is offered only while the claim can
// still be edited (neither printed nor batched).
class USInsuranceChargeSummaryTableViewController
    : public KRTableViewControllerOf<InsuranceClaimChargeTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit USInsuranceChargeSummaryTableViewController(QObject *parent = nullptr);
    ~USInsuranceChargeSummaryTableViewController() override;

    const std::optional<CorvanInsuranceClaim> &currentInsuranceClaim() const { return m_claim; }
    void setCurrentInsuranceClaim(const std::optional<CorvanInsuranceClaim> &claim);
    // Rows read elsewhere, shown as if the list's query had delivered them.
    void setCorvanUsInsuranceClaimChargeRowsResults(
        const QList<std::shared_ptr<const CorvanUsInsuranceClaimChargeRowsResult>> &rows);

    // "Charges" with rows, "Add Charge" without; the area's title shows it,
    // following the rows and the language.
    QString chargesButtonTitle() const;
    QList<CorvanInsuranceClaimCharge> selectedInsuranceClaimCharges() const;
    // Every selected charge may still be edited.
    bool canDeleteSelectedCharges() const;
    // Asks, deletes in one transaction and reports a failure.
    bool
    confirmAndPermanentlyDeleteCorvanInsuranceClaimCharges(const QList<CorvanInsuranceClaimCharge> &charges);
    bool permanentlyDeleteCorvanInsuranceClaimCharges(const QList<CorvanInsuranceClaimCharge> &charges);
    void deleteSelectedCharges();
    // The payment editor on the one selected charge, in a popover at the
    // anchor (the button, or the charge's row on a double click).
    void showPaymentEditorPopover(QWidget *anchor);
    InsuranceClaimChargePaymentEditorPopoverController *paymentEditorPopoverController() const
    {
        return m_paymentPopover;
    }

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *paymentButton() const { return m_paymentButton; }
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }

protected:
    void loadView() override;
    // Every charge given shows, whatever the search text.
    bool rowPassesFilter(const KRDataObject &) const override { return true; }

private:
    void updateButtons();
    void updateChargesTitle();

    QLabel *m_chargesTitleLabel = nullptr;
    QPushButton *m_paymentButton = nullptr;
    InsuranceClaimChargePaymentEditorPopoverController *m_paymentPopover = nullptr;
    std::optional<CorvanInsuranceClaim> m_claim;
    QPushButton *m_deleteButton = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};
