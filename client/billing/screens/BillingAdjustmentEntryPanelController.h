#pragma once

#include "billing/screens/BillingTransactionEntryPanel.h"

class QLabel;
class QRadioButton;

// The window that enters one adjustment of a patient's receivable: an
// amount and the two tax amounts, typed as they are, raising or lowering
// what the patient owes as the radio pair says. Every opening starts
// upward, with type 5 and zero amounts; zero amounts may be saved.
class BillingAdjustmentEntryPanelController : public BillingTransactionEntryPanel
{
    Q_OBJECT

public:
    explicit BillingAdjustmentEntryPanelController(QObject *parent = nullptr);
    ~BillingAdjustmentEntryPanelController() override;

    void setUp() override;

    bool isPositiveReceivable() const { return m_positive; }
    void setIsPositiveReceivable(bool positive);
    void setTax1(const std::optional<Decimal> &tax);
    void setTax2(const std::optional<Decimal> &tax);

    // The typed values with the direction's sign.
    std::optional<Decimal> amountAsReceivable() const { return asReceivable(m_transaction.amount); }
    std::optional<Decimal> tax1AsReceivable() const { return asReceivable(m_transaction.tax1); }
    std::optional<Decimal> tax2AsReceivable() const { return asReceivable(m_transaction.tax2); }
    Decimal futureBalance() const override;

    // Clears the patient (the caller sets it) and starts a new entry.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QRadioButton *positiveReceivableButton() const { return m_positiveButton; }
    QRadioButton *negativeReceivableButton() const { return m_negativeButton; }
    QLineEdit *tax1Field() const { return m_tax1Field; }
    QLineEdit *tax2Field() const { return m_tax2Field; }

protected:
    void loadWindow() override;
    void showValues() override;
    // Every amount present (zero allowed).
    bool entryValuesComplete() const override;
    CorvanPatientTransaction entryToStore() const override;
    const char *entryName() const override { return "adjustment"; }

private:
    std::optional<Decimal> asReceivable(const std::optional<Decimal> &value) const;

    bool m_positive = true;
    QList<QLabel *> m_titles;
    QRadioButton *m_positiveButton = nullptr;
    QRadioButton *m_negativeButton = nullptr;
    QLineEdit *m_tax1Field = nullptr;
    QLineEdit *m_tax2Field = nullptr;
};
