#pragma once

#include "billing/screens/BillingEntryPanel.h"

// A window that enters one ledger row of a patient from typed values: its
// date, doctor (the patient's own at first), type, amount and comment. The
// window decides the signs the row is stored with.
class BillingTransactionEntryPanel : public BillingEntryPanel
{
    Q_OBJECT

public:
    explicit BillingTransactionEntryPanel(QObject *parent = nullptr);
    ~BillingTransactionEntryPanel() override;

    // The patient; the entry's doctor becomes his.
    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;

    const CorvanPatientTransaction &currentTransaction() const { return m_transaction; }
    // The entry; dated now when it has no date, its doctor the patient's.
    void setCurrentTransaction(const CorvanPatientTransaction &transaction);
    void setDate(const QDateTime &date);
    void setDoctorID(const std::optional<qint32> &doctorID);
    void setTransactionType(const std::optional<qint32> &type);
    void setAmount(const std::optional<Decimal> &amount);
    void setComment(const QString &comment);

    // A read patient, a date, a doctor, a type and what the window asks more.
    bool canAccept() const override;
    bool saveToDatabase() override;

    DatePickerButton *dateButton() const { return m_dateButton; }
    StaffPickerButton *doctorButton() const { return m_doctorButton; }
    KRPopUpButton *transactionTypeButton() const { return m_typeButton; }
    QLineEdit *amountField() const { return m_amountField; }
    QLineEdit *commentField() const { return m_commentField; }

protected:
    // Makes the date, doctor, type, amount and comment fields; the amount
    // takes a sign when `signedAmount`.
    void newEntryFields(bool signedAmount = false);
    void showValues() override;
    // The values the window needs beyond the common ones are there.
    virtual bool entryValuesComplete() const = 0;
    // The entry as the ledger will hold it (its signs).
    virtual CorvanPatientTransaction entryToStore() const = 0;
    // What the entry is, for the log.
    virtual const char *entryName() const = 0;

    CorvanPatientTransaction m_transaction;

private:
    DatePickerButton *m_dateButton = nullptr;
    StaffPickerButton *m_doctorButton = nullptr;
    KRPopUpButton *m_typeButton = nullptr;
    QLineEdit *m_amountField = nullptr;
    QLineEdit *m_commentField = nullptr;
};
