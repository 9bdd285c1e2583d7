#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "support/Decimal.h"
#include "ui/KRViewController.h"

#include <optional>

class CorvanSummarizedInsuranceClaimChargeResult;
class DatePickerButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What an insurance company paid on one claim charge, its adjustment, and
// the move of the charge's remaining balance into the patient's billing as
// a fee. The paid amount is shown positive and stored negative; the
// adjustment is shown as an amount and a direction and stored signed.
class InsuranceClaimChargePaymentEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit InsuranceClaimChargePaymentEditorViewController(QObject *parent = nullptr);
    ~InsuranceClaimChargePaymentEditorViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanInsuranceClaimCharge> &currentInsuranceClaimCharge() const { return m_current; }
    // Another charge starts without an adjustment, lowering; the same one
    // keeps what was entered.
    void setCurrentInsuranceClaimCharge(const std::optional<CorvanInsuranceClaimCharge> &charge);
    const std::optional<CorvanInsuranceClaimCharge> &fetchedInsuranceClaimCharge() const { return m_fetched; }
    const std::optional<CorvanInsuranceClaimCharge> &editedInsuranceClaimCharge() const { return m_edited; }

    std::optional<Decimal> amountPaid() const;
    void setAmountPaid(const std::optional<Decimal> &amount);
    const std::optional<Decimal> &adjustment() const { return m_adjustment; }
    void setAdjustment(const std::optional<Decimal> &adjustment);
    qint64 adjustmentReceivableType() const { return m_adjustmentReceivableType; }
    void setAdjustmentReceivableType(qint64 type);
    void setDatePaid(const std::optional<QDate> &date);

    std::optional<Decimal> adjustmentValue() const;
    std::optional<Decimal> totalTransferred() const;
    std::optional<Decimal> totalCharge() const;
    // Charge x units + the stored (negative) amount paid + the signed
    // adjustment - what was transferred already.
    std::optional<Decimal> balance() const;
    bool canAccept() const override;
    bool canTransferBalance() const;

    // Validates and writes the changed charge; nothing changed is a success.
    bool saveChangesToDatabase();
    // Saves and bills the balance as a fee, in one transaction: the charge
    // is locked and its balance read again there, so a balance another
    // workstation transferred meanwhile is not billed twice.
    bool saveChangesToDatabaseAndTransferBalanceToPatientBilling();
    void acceptPressed();
    // Asks, then saves and transfers.
    void saveAndTransferBalanceToPatientBilling();

    QLineEdit *amountPaidField() const { return m_amountPaidField; }
    QLineEdit *adjustmentField() const { return m_adjustmentField; }
    QComboBox *adjustmentTypeButton() const { return m_typeButton; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *transferButton() const { return m_transferButton; }
    QLabel *balanceLabel() const { return m_balanceLabel; }

protected:
    void loadView() override;

private:
    void chargeDidUpdate();
    void showCharge();

    std::optional<CorvanInsuranceClaimCharge> m_current;
    std::optional<CorvanInsuranceClaimCharge> m_fetched;
    std::optional<CorvanInsuranceClaimCharge> m_edited;
    std::optional<Decimal> m_adjustment;
    qint64 m_adjustmentReceivableType = -1;
    QDTypedQuery<CorvanSummarizedInsuranceClaimChargeResult> m_viewQuery;
    bool m_showing = false;

    QLabel *m_chargeLabel = nullptr;
    QLabel *m_amountPaidLabel = nullptr;
    QLineEdit *m_amountPaidField = nullptr;
    QLabel *m_adjustmentLabel = nullptr;
    QLineEdit *m_adjustmentField = nullptr;
    QComboBox *m_typeButton = nullptr;
    QLabel *m_datePaidLabel = nullptr;
    DatePickerButton *m_datePaidButton = nullptr;
    QLabel *m_transferredLabel = nullptr;
    QLabel *m_balanceLabel = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_transferButton = nullptr;
};
