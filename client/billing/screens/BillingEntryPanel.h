#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "results/CorvanTotalPatientTransactionBalanceResult.h"
#include "support/Decimal.h"
#include "ui/KRWindowController.h"

#include <optional>

class PersonSmallContactViewController;
class QFormLayout;
class QLabel;
class QVBoxLayout;

// What the windows that enter money for one patient share: the patient's
// card in the header, read from the database, his balance followed live,
// and the balance the entry will leave. Every write they make checks the
// right that covers it at that moment and says so when a write fails.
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

    // A new data layer: the patient again, his balance on it.
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    // Anything the window shows or decides by changed.
    void valuesChanged();

protected:
    // The window's frame: the patient's card on top (unless the window
    // shows something else there), then the returned layout.
    QVBoxLayout *buildFrame(const QString &objectName, bool withCard = true);
    // Follows the balance of the patient (none: no balance).
    void followBalanceOfPatient(const std::optional<qint32> &patientID);
    // The current and future balance rows.
    void addBalanceRows(QFormLayout *form);
    // Shows the values; subclasses show theirs, then call this.
    virtual void showValues();
    void changed();

    QString text(const char *key) const;
    static QString moneyText(const std::optional<Decimal> &value);
    // The right to enter money on a patient's ledger now.
    static bool mayEnterTransactions();
    // The write could not be made: says so and answers false.
    bool refuse() const;

private:
    std::optional<CorvanPerson> m_person;
    QDTypedQuery<CorvanTotalPatientTransactionBalanceResult> m_balanceQuery;
    PersonSmallContactViewController *m_card = nullptr;
    QLabel *m_currentBalanceTitle = nullptr;
    QLabel *m_futureBalanceTitle = nullptr;
    QLabel *m_currentBalanceLabel = nullptr;
    QLabel *m_futureBalanceLabel = nullptr;
};
