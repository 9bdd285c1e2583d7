/*
 * Holds one ledger row while it is being entered and carries it from the fields to the database.
 * Each field's callback goes to a setter, which writes m_transaction and calls changed();
 * showValues() takes the opposite way, from m_transaction to the fields. Saving passes through
 * completeness, the user's right, the subclass's entryToStore() and validation before the row is
 * inserted. Subclasses decide the sign of the amount and what else an entry needs to be complete.
 */
#include "billing/screens/BillingTransactionEntryPanel.h"

#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"
#include "validation/RecordValidation.h"

#include <QLineEdit>
#include <QScopedValueRollback>

BillingTransactionEntryPanel::BillingTransactionEntryPanel(QObject *parent)
    : BillingEntryPanel(parent)
{ }

BillingTransactionEntryPanel::~BillingTransactionEntryPanel() = default;

void BillingTransactionEntryPanel::newEntryFields(bool signedAmount)
{
    m_dateButton = newDateButton("dateButton", [this](const QDateTime &date) { setDate(date); });
    m_doctorButton =
        newStaffButton("doctorButton", true, [this](const std::optional<qint32> &id) { setDoctorID(id); });
    m_typeButton = newTypeButton("transactionTypeButton",
                                 [this](const std::optional<qint32> &type) { setTransactionType(type); });
    m_amountField = newMoneyField(
        "amountField", [this](const std::optional<Decimal> &amount) { setAmount(amount); }, signedAmount);
    m_commentField = newTextField("commentField", [this](const std::optional<QString> &comment) {
        setComment(comment.value_or(QString()));
    });
}

void BillingTransactionEntryPanel::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // The new patient's doctor replaces even one picked by hand, and no patient means no doctor.
    m_transaction.doctorID = person ? person->doctorID : std::nullopt;
    BillingEntryPanel::setCurrentPerson(person);
}

void BillingTransactionEntryPanel::setCurrentTransaction(const CorvanPatientTransaction &transaction)
{
    m_transaction = transaction;
    // A date the caller gave is kept; only a missing one becomes the present moment.
    if (!m_transaction.date)
        m_transaction.date = Timestamp::currentLocal();
    // The patient as read by the card wins over the one handed in. Once either is known, the
    // doctor in the given transaction is overwritten, even by none.
    if (const CorvanPerson *person = fetchedPerson())
        m_transaction.doctorID = person->doctorID;
    else if (currentPerson())
        m_transaction.doctorID = currentPerson()->doctorID;
    changed();
}

void BillingTransactionEntryPanel::setDate(const QDateTime &date)
{
    // An invalid date is held as no date, which canAccept() refuses and showValues() marks.
    m_transaction.date =
        date.isValid() ? std::optional<Timestamp>(Timestamp::fromDateTime(date)) : std::nullopt;
    changed();
}

void BillingTransactionEntryPanel::setDoctorID(const std::optional<qint32> &doctorID)
{
    m_transaction.doctorID = doctorID;
    changed();
}

void BillingTransactionEntryPanel::setTransactionType(const std::optional<qint32> &type)
{
    m_transaction.transactionType = type;
    changed();
}

void BillingTransactionEntryPanel::setAmount(const std::optional<Decimal> &amount)
{
    m_transaction.amount = amount;
    changed();
}

void BillingTransactionEntryPanel::setComment(const QString &comment)
{
    // An emptied field and one never filled both end as no comment, so no empty text reaches the
    // row.
    m_transaction.comment = comment.isEmpty() ? std::nullopt : std::optional<QString>(comment);
    changed();
}

bool BillingTransactionEntryPanel::canAccept() const
{
    // Asks for the patient the card has read, not just the one set: saveToDatabase() takes the row
    // ID from him without a further null check.
    return fetchedPerson() && m_transaction.date && m_transaction.doctorID && m_transaction.transactionType
           && entryValuesComplete();
}

bool BillingTransactionEntryPanel::saveToDatabase()
{
    // Whatever reached the record, the signs are the window's.
    if (!canAccept())
        return false;
    // Asked at each save, so a right withdrawn while the window was open counts. An incomplete
    // entry has already returned without a message; this refusal is told to the user.
    if (!mayEnterTransactions())
        return refuse();
    // Works on a copy, so patient, units and sign are set for the row alone and the entry on
    // screen stays as typed if the save fails.
    CorvanPatientTransaction entry = entryToStore();
    entry.patientID = fetchedPerson()->rowID;
    entry.units = 1;
    // A refused value is told by the validation itself.
    if (!RecordValidation::validate(entry))
        return false;
    // The stored row itself is not needed here, only whether there is one; refuse() tells the user
    // and answers false.
    return insertEntry(entry, entryName()) ? true : refuse();
}

void BillingTransactionEntryPanel::showValues()
{
    BillingEntryPanel::showValues();
    // The five fields are created together in newEntryFields(), so the first one stands for them
    // all.
    if (!m_dateButton)
        return;
    // Filling the fields would otherwise call their setters and write back into m_transaction. The
    // earlier value returns at the end, so a caller that had already set the flag keeps it.
    QScopedValueRollback<bool> showing(m_showing, true);
    m_dateButton->setDateValue(m_transaction.date ? m_transaction.date->toLocalDateTime() : QDateTime());
    showStaff(m_doctorButton, m_transaction.doctorID);
    // With no type, tag 0 is asked for.
    m_typeButton->selectItemWithTag(m_transaction.transactionType.value_or(0));
    showMoney(m_amountField, m_transaction.amount);
    showText(m_commentField, m_transaction.comment);
    // These three marks follow the conditions of canAccept(); the mark for the amount is left to
    // the subclass, which knows what amount it takes.
    markMissing(m_dateButton, !m_transaction.date);
    markMissing(m_doctorButton, !m_transaction.doctorID);
    markMissing(m_typeButton, !m_transaction.transactionType);
}
