#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "results/CorvanTotalPatientTransactionBalanceResult.h"
#include "support/Decimal.h"
#include "ui/KRWindowController.h"

#include <QHash>
#include <QRect>

#include <functional>
#include <optional>

class DatePickerButton;
class FormScrollArea;
class KRPopUpButton;
class PersonSmallContactViewController;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class StaffPickerButton;

// What the windows that enter money for one patient share: the patient's
// card in the header, read from the database, his balance followed live,
// and the balance the entry will leave. Every write they make checks the
// right that covers it at that moment and says so when a write fails.
//
// The windows that take a payment with their entry (charges, product
// reimbursements) share its part here: the check box that asks for it, its
// type, its amount (above zero, or any but zero where the window says so)
// and its comment.
class BillingEntryPanel : public KRWindowController
{
    Q_OBJECT

public:
    explicit BillingEntryPanel(QObject *parent = nullptr);
    ~BillingEntryPanel() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_person; }
    // Stores the patient and follows his balance (none without a row ID).
    virtual void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // The patient as the card read him; null until read.
    const CorvanPerson *fetchedPerson() const;

    // The sum of the patient's ledger; 0 before it is read.
    Decimal currentBalance() const;
    // The balance once the entry is saved.
    virtual Decimal futureBalance() const = 0;

    PersonSmallContactViewController *personSmallContactViewController() const { return m_card; }
    QLabel *currentBalanceLabel() const { return m_currentBalanceLabel; }
    QLabel *futureBalanceLabel() const { return m_futureBalanceLabel; }

    // Writes the entry; true when it is stored.
    virtual bool saveToDatabase() = 0;

    // The payment taken with the entry.
    const std::optional<qint32> &cashTransactionType() const { return m_cash.type; }
    void setCashTransactionType(const std::optional<qint32> &type);
    const Decimal &cashAmount() const { return m_cash.amount; }
    void setCashAmount(const std::optional<Decimal> &amount);
    const std::optional<QString> &cashComment() const { return m_cash.comment; }
    void setCashComment(const std::optional<QString> &comment);
    QCheckBox *cashCheckBox() const { return m_cashCheckBox; }
    QLineEdit *cashAmountField() const { return m_cashAmountField; }

    // Fits the window to `available` and centres it over the window it is
    // shown on, as each opening does with the screen's available area.
    void fitToScreen(const QRect &available);
    QScrollArea *formScrollArea() const;

    // A new data layer: the patient again, his balance on it.
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    // Anything the window shows or decides by changed.
    void valuesChanged();

protected:
    // The window's frame: a form that scrolls when the screen is too short
    // for it, the patient's card on its top (unless the window shows
    // something else there), then the returned layout; the window's buttons
    // go below the form, in frameLayout().
    QVBoxLayout *buildFrame(const QString &objectName, bool withCard = true);
    QVBoxLayout *frameLayout() const { return m_frameLayout; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Follows the balance of the patient (none: no balance).
    void followBalanceOfPatient(const std::optional<qint32> &patientID);
    // The current and future balance rows.
    void addBalanceRows(QFormLayout *form);
    // The form under the frame with the balance rows at its end, then Cancel and OK at the bottom; OK closes
    // the window only once the entry is stored.
    void addFormAndSheetButtons(QVBoxLayout *layout, QFormLayout *form);
    // Shows the values; subclasses call this, then show theirs.
    virtual void showValues();
    void changed();

    // The fields, each wired to its setter; what the window itself shows
    // (while m_showing) and the text being typed (m_typing: it stays as
    // typed) do not come back to it.
    QFormLayout *newForm() const;
    DatePickerButton *newDateButton(const char *name, std::function<void(const QDateTime &)> picked);
    StaffPickerButton *newStaffButton(const char *name, bool doctorsOnly,
                                      std::function<void(const std::optional<qint32> &)> picked);
    KRPopUpButton *newTypeButton(const char *name, std::function<void(const std::optional<qint32> &)> picked);
    // A money field typed without a sign unless `signed_`: the window gives it.
    QLineEdit *newMoneyField(const char *name, std::function<void(const std::optional<Decimal> &)> typed,
                             bool signed_ = false);
    QLineEdit *newTextField(const char *name, std::function<void(const std::optional<QString> &)> typed);
    // A row a field under a title of its own; the titles in order.
    QList<QLabel *> addTitledRows(QFormLayout *form, const QList<QWidget *> &fields);
    // The titles' texts by key, in order; a null key leaves its title.
    void setTitleTexts(const QList<QLabel *> &titles, const QList<const char *> &keys) const;
    // Colours the title of a field whose essential value is missing.
    void markMissing(QWidget *field, bool missing) const;
    static void showStaff(StaffPickerButton *button, const std::optional<qint32> &staffID);
    void showMoney(QLineEdit *field, const std::optional<Decimal> &value) const;
    static void showText(QLineEdit *field, const std::optional<QString> &value);

    // The payment's check box, type, amount and comment fields, in order;
    // the amount takes a sign, so that a typed minus shows as refused.
    QList<QWidget *> newCashFields();
    KRPopUpButton *cashTypeButton() const { return m_cashTypeButton; }
    void setCashSelected(bool selected);
    bool cashSelected() const { return m_cash.selected; }
    // No payment asked for, none typed.
    void resetCash();
    // A type and an amount the window takes.
    bool cashValuesComplete() const { return m_cash.type && !cashAmountIsMissing(); }
    // No amount the window takes: zero or below. The window gives the stored
    // row its sign (a payment lowers the balance, money paid back raises
    // it), so a typed minus would store the opposite under the same type.
    bool cashAmountIsMissing() const { return m_cash.amount.isZero() || m_cash.amount.isNegative(); }
    // Shows the payment's values; its fields are enabled only while asked for.
    void showCash(const QList<QWidget *> &moreCashFields = {});
    // The payment as a ledger row of the patient, dated now, with the given
    // (signed) amount.
    CorvanPatientTransaction cashEntry(const std::optional<qint32> &patientID,
                                       const std::optional<qint32> &doctorID, const Decimal &amount) const;
    // Validates and inserts one ledger row; the stored row, none (logged)
    // when it is refused or fails.
    std::optional<CorvanPatientTransaction> insertEntry(const CorvanPatientTransaction &entry,
                                                        const char *what) const;

    struct Cash
    {
        bool selected = false;
        std::optional<qint32> type;
        Decimal amount;
        std::optional<QString> comment;
    };
    Cash m_cash;
    bool m_showing = false;
    bool m_typing = false;

    QString text(const char *key) const;
    static QString moneyText(const std::optional<Decimal> &value);
    // The right to enter money on a patient's ledger now.
    static bool mayEnterTransactions();
    // The write could not be made: says so and answers false.
    bool refuse() const;

private:
    QVBoxLayout *m_frameLayout = nullptr;
    FormScrollArea *m_formScrollArea = nullptr;
    // The area the window was last fitted to.
    QRect m_fitArea;
    std::optional<CorvanPerson> m_person;
    QDTypedQuery<CorvanTotalPatientTransactionBalanceResult> m_balanceQuery;
    PersonSmallContactViewController *m_card = nullptr;
    QLabel *m_currentBalanceTitle = nullptr;
    QLabel *m_futureBalanceTitle = nullptr;
    QLabel *m_currentBalanceLabel = nullptr;
    QLabel *m_futureBalanceLabel = nullptr;
    QHash<QWidget *, QLabel *> m_titleOf;
    QCheckBox *m_cashCheckBox = nullptr;
    KRPopUpButton *m_cashTypeButton = nullptr;
    QLineEdit *m_cashAmountField = nullptr;
    QLineEdit *m_cashCommentField = nullptr;
};
