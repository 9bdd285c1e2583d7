#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanPatientTransaction.h"
#include "support/Decimal.h"
#include "ui/FollowedRecordOf.h"
#include "ui/KRViewController.h"

#include <QPointer>

#include <optional>

class CorvanPatientTransactionResult;
class DatePopoverController;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class StaffPickerButton;

// Edits one stored ledger transaction: its date, doctor, unit amount, unit
// taxes, units (the total kept in step) and comment. It follows the row
// while open: a change made elsewhere replaces the fields the user left
// alone and keeps the ones typed here, so Accept writes only those, guarded
// by the values last read.
//
// Amounts of a row whose stored amount is below 0 (payments, credits) are
// shown with their sign reversed so they read as positive; the sign belongs
// to the stored row, so an edited payment stays a payment whatever is typed.
// What is stored is rounded to the cent, and the total shown is the one the
// stored values give.
class PatientTransactionEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PatientTransactionEditorViewController(QObject *parent = nullptr);
    ~PatientTransactionEditorViewController() override;

    const std::optional<CorvanPatientTransaction> &currentPatientTransaction() const
    {
        return m_followed.current();
    }
    // Only the row ID selects the row; another transaction (or a changed
    // one) drops the unsaved edits, the same one keeps them.
    void setCurrentPatientTransaction(const std::optional<CorvanPatientTransaction> &transaction);
    const std::optional<CorvanPatientTransaction> &fetchedPatientTransaction() const
    {
        return m_followed.fetched();
    }
    const std::optional<CorvanPatientTransaction> &editedPatientTransaction() const
    {
        return m_followed.edited();
    }

    bool isNegativeReceivable() const;
    std::optional<QString> receivableTypeString() const;
    QString transactionTitle() const;
    std::optional<Decimal> unitAmount() const;
    std::optional<Decimal> unitTax1() const;
    std::optional<Decimal> unitTax2() const;
    void setUnitAmount(const std::optional<Decimal> &amount);
    void setUnitTax1(const std::optional<Decimal> &tax);
    void setUnitTax2(const std::optional<Decimal> &tax);
    // The positive total of the row as its stored values give it.
    std::optional<Decimal> totalCharge() const;
    // The unit amount that gives the typed total with the taxes kept; false,
    // the unit amount left as it was and the reason shown, when no unit
    // amount can (0 units).
    bool setTotalCharge(const std::optional<Decimal> &total);
    // Units below 0 are refused (false).
    bool setUnits(const std::optional<qint32> &units);
    void setComment(const std::optional<QString> &comment);
    void setDate(const std::optional<Timestamp> &date);
    void setDoctorID(const std::optional<qint32> &doctorID);
    // Why the last typed total was refused; empty when it was not.
    const QString &refusalText() const { return m_refusal; }

    QString dateButtonTitle() const;
    bool canAccept() const override;

    // True when nothing had to be written or the row was written.
    bool saveChangesToDatabase();
    void acceptPressed();
    void showDatePopover(QObject *sender);

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLineEdit *unitAmountField() const { return m_amountField; }
    QLineEdit *unitTax1Field() const { return m_tax1Field; }
    QLineEdit *unitTax2Field() const { return m_tax2Field; }
    QLineEdit *totalField() const { return m_totalField; }
    QSpinBox *unitsField() const { return m_unitsField; }
    QLineEdit *commentField() const { return m_commentField; }
    QPushButton *dateButton() const { return m_dateButton; }
    StaffPickerButton *doctorButton() const { return m_doctorButton; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLabel *refusalLabel() const { return m_refusalLabel; }

signals:
    void editedPatientTransactionChanged();

protected:
    void loadView() override;

private:
    void fetchedRowArrived(const std::optional<CorvanPatientTransaction> &row);
    void setEdited(const std::optional<CorvanPatientTransaction> &edited);
    void setSignedUnitValue(std::optional<Decimal> CorvanPatientTransaction::*member,
                            const std::optional<Decimal> &typed);
    std::optional<Decimal> shownUnitValue(const std::optional<Decimal> &stored) const;
    void showValues();
    QString text(const char *key) const;

    FollowedRecordOf<CorvanPatientTransaction, CorvanPatientTransactionResult> m_followed;
    QString m_refusal;
    bool m_showing = false;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_receivableLabel = nullptr;
    QPushButton *m_dateButton = nullptr;
    StaffPickerButton *m_doctorButton = nullptr;
    QLineEdit *m_amountField = nullptr;
    QLineEdit *m_tax1Field = nullptr;
    QLineEdit *m_tax2Field = nullptr;
    QLineEdit *m_totalField = nullptr;
    QSpinBox *m_unitsField = nullptr;
    QLineEdit *m_commentField = nullptr;
    QLabel *m_refusalLabel = nullptr;
    QList<QLabel *> m_labels;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPointer<DatePopoverController> m_datePopover;
};
