#pragma once

#include "billing/screens/BillingEntryPanel.h"

class DatePickerButton;
class KRPopUpButton;
class QLabel;
class QLineEdit;
class StaffPickerButton;

// The window that enters one payment, credit or money reimbursement of a
// patient: date, doctor (the patient's own at first), type of the mode,
// amount and comment, with the balance the entry leaves. The amount is
// typed above zero; payments and credits are stored with the sign turned,
// so they lower the balance, money reimbursements as typed. One row per
// accepted entry.
class BillingPaymentEntryPanelController : public BillingEntryPanel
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
    // The patient; the entry's doctor becomes his.
    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;

    const CorvanPatientTransaction &currentTransaction() const { return m_transaction; }
    void setCurrentTransaction(const CorvanPatientTransaction &transaction);
    void setDate(const QDateTime &date);
    void setDoctorID(const std::optional<qint32> &doctorID);
    void setTransactionType(const std::optional<qint32> &type);
    void setAmount(const std::optional<Decimal> &amount);
    void setComment(const QString &comment);

    // The typed amount as the ledger will hold it.
    std::optional<Decimal> amountAsReceivable() const;
    Decimal futureBalance() const override;
    // The heading of the mode; empty without a mode.
    QString paymentModeMessage() const;
    // A read patient, a date, a doctor, a type and an amount above zero.
    bool canAccept() const override;
    bool amountIsMissing() const;

    // A new entry of the mode; the patient stays.
    void resetPanel() override;
    // Writes the entry; true when it is stored.
    bool saveToDatabase();
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLabel *headingLabel() const { return m_heading; }
    DatePickerButton *dateButton() const { return m_dateButton; }
    StaffPickerButton *doctorButton() const { return m_doctorButton; }
    KRPopUpButton *transactionTypeButton() const { return m_typeButton; }
    QLineEdit *amountField() const { return m_amountField; }
    QLineEdit *commentField() const { return m_commentField; }

protected:
    void loadWindow() override;
    void showValues() override;

private:
    void loadTypeItems();

    int m_mode = NoMode;
    CorvanPatientTransaction m_transaction;
    bool m_showing = false;
    bool m_typing = false;
    QLabel *m_heading = nullptr;
    QLabel *m_dateTitle = nullptr;
    QLabel *m_doctorTitle = nullptr;
    QLabel *m_typeTitle = nullptr;
    QLabel *m_amountTitle = nullptr;
    QLabel *m_commentTitle = nullptr;
    DatePickerButton *m_dateButton = nullptr;
    StaffPickerButton *m_doctorButton = nullptr;
    KRPopUpButton *m_typeButton = nullptr;
    QLineEdit *m_amountField = nullptr;
    QLineEdit *m_commentField = nullptr;
};
