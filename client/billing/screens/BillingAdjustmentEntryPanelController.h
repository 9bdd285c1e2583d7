#pragma once

#include "billing/screens/BillingEntryPanel.h"

class DatePickerButton;
class KRPopUpButton;
class QLabel;
class QLineEdit;
class QRadioButton;
class StaffPickerButton;

// The window that enters one adjustment of a patient's receivable: an
// amount and the two tax amounts, typed as they are, raising or lowering
// what the patient owes as the radio pair says. Every opening starts
// upward, with type 5 and zero amounts; zero amounts may be saved.
class BillingAdjustmentEntryPanelController : public BillingEntryPanel
{
    Q_OBJECT

public:
    explicit BillingAdjustmentEntryPanelController(QObject *parent = nullptr);
    ~BillingAdjustmentEntryPanelController() override;

    void setUp() override;
    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;

    const CorvanPatientTransaction &currentTransaction() const { return m_transaction; }
    void setCurrentTransaction(const CorvanPatientTransaction &transaction);
    bool isPositiveReceivable() const { return m_positive; }
    void setIsPositiveReceivable(bool positive);
    void setDate(const QDateTime &date);
    void setDoctorID(const std::optional<qint32> &doctorID);
    void setAmount(const std::optional<Decimal> &amount);
    void setTax1(const std::optional<Decimal> &tax);
    void setTax2(const std::optional<Decimal> &tax);
    void setComment(const QString &comment);

    // The typed values with the direction's sign.
    std::optional<Decimal> amountAsReceivable() const { return asReceivable(m_transaction.amount); }
    std::optional<Decimal> tax1AsReceivable() const { return asReceivable(m_transaction.tax1); }
    std::optional<Decimal> tax2AsReceivable() const { return asReceivable(m_transaction.tax2); }
    Decimal futureBalance() const override;
    // A read patient and every value present (zero allowed).
    bool canAccept() const override;

    // Clears the patient (the caller sets it) and starts a new entry.
    void resetPanel() override;
    bool saveToDatabase();
    void setCurrentLanguageCode(const QString &languageCode) override;

    DatePickerButton *dateButton() const { return m_dateButton; }
    StaffPickerButton *doctorButton() const { return m_doctorButton; }
    KRPopUpButton *transactionTypeButton() const { return m_typeButton; }
    QRadioButton *positiveReceivableButton() const { return m_positiveButton; }
    QRadioButton *negativeReceivableButton() const { return m_negativeButton; }
    QLineEdit *amountField() const { return m_amountField; }
    QLineEdit *tax1Field() const { return m_tax1Field; }
    QLineEdit *tax2Field() const { return m_tax2Field; }

protected:
    void loadWindow() override;
    void showValues() override;

private:
    std::optional<Decimal> asReceivable(const std::optional<Decimal> &value) const;

    CorvanPatientTransaction m_transaction;
    bool m_positive = true;
    bool m_showing = false;
    bool m_typing = false;
    QList<QLabel *> m_titles;
    DatePickerButton *m_dateButton = nullptr;
    StaffPickerButton *m_doctorButton = nullptr;
    KRPopUpButton *m_typeButton = nullptr;
    QRadioButton *m_positiveButton = nullptr;
    QRadioButton *m_negativeButton = nullptr;
    QLineEdit *m_amountField = nullptr;
    QLineEdit *m_tax1Field = nullptr;
    QLineEdit *m_tax2Field = nullptr;
    QLineEdit *m_commentField = nullptr;
};
