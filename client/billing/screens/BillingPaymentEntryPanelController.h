#pragma once

#include "billing/screens/BillingTransactionEntryPanel.h"

class QLabel;

// The window that enters one payment, credit or money reimbursement of a
// patient: date, doctor (the patient's own at first), type of the mode,
// amount and comment, with the balance the entry leaves. The amount is
// typed as a positive number, though any amount but zero is taken;
// payments and credits are stored with the sign turned, so they lower the
// balance, money reimbursements as typed. One row per accepted entry.
class BillingPaymentEntryPanelController : public BillingTransactionEntryPanel
{
    Q_OBJECT

public:
    enum Mode { NoMode = 0, PaymentMode = 1, CreditMode = 2, MoneyReimbursementMode = 3 };

    explicit BillingPaymentEntryPanelController(QObject *parent = nullptr);
    ~BillingPaymentEntryPanelController() override;

    void setUp() override;

    int currentPaymentEntryPanelMode() const { return m_mode; }
    // Stores the mode and starts a new entry of it.
    void setCurrentPaymentEntryPanelMode(int mode);

    // The typed amount as the ledger will hold it.
    std::optional<Decimal> amountAsReceivable() const;
    Decimal futureBalance() const override;
    // The heading of the mode; empty without a mode.
    QString paymentModeMessage() const;
    bool amountIsMissing() const;

    // A new entry of the mode; the patient stays.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLabel *headingLabel() const { return m_heading; }
    // The title of the patient's card, marked until the card has read him.
    QLabel *personLabel() const { return m_personLabel; }

protected:
    void loadWindow() override;
    void showValues() override;
    // An amount other than zero.
    bool entryValuesComplete() const override { return !amountIsMissing(); }
    CorvanPatientTransaction entryToStore() const override;
    const char *entryName() const override { return "payment"; }

private:
    void loadTypeItems();

    int m_mode = NoMode;
    QLabel *m_heading = nullptr;
    QLabel *m_personLabel = nullptr;
    QList<QLabel *> m_titles;
};
