#pragma once

#include "billing/screens/BillingEntryPanel.h"
#include "results/CorvanPatientBillingTableViewDataResult.h"

#include <memory>

class KRPopUpButton;
class PatientBillingTableViewController_DataObject;
class PatientTransactionViewController;
class QLabel;
class QLineEdit;
class QSpinBox;
class StaffPickerButton;

// Takes back units of one billed product: a product reimbursement (type 4)
// pointing at the fee, cancelling its value for those units, and, when
// asked, the money paid back (types 80 to 85) in the same transaction. The
// fee is followed live: what others reimburse meanwhile lowers the units
// offered, and a fee without product or with nothing left closes the
// window with the reason.
//
// Two workstations reimbursing the same fee never take back more than it
// has: the save locks the fee, sums its reimbursements again under that
// lock, and refuses when fewer units remain than chosen.
class ProductReimbursementPanelController : public BillingEntryPanel
{
    Q_OBJECT

public:
    explicit ProductReimbursementPanelController(QObject *parent = nullptr);
    ~ProductReimbursementPanelController() override;

    void setUp() override;

    const std::optional<CorvanPatientTransaction> &currentTransaction() const { return m_transaction; }
    // The fee to reimburse; the entry starts again and the fee is read.
    void setCurrentTransaction(const std::optional<CorvanPatientTransaction> &transaction);
    // The fee as stored now (none until read or once deleted).
    std::optional<CorvanPatientTransaction> fetchedTransaction() const;
    const std::shared_ptr<PatientBillingTableViewController_DataObject> &dataObject() const { return m_row; }

    qint64 selectedUnits() const { return m_selectedUnits; }
    // Kept within 0 and maxUnits; the cash amount follows while the cash
    // part is off or its amount is zero.
    void setSelectedUnits(qint64 units);
    // The units not yet taken back.
    qint64 maxUnits() const;
    // The value taken back for the selected units (negative).
    Decimal selectedAmount() const;
    const std::optional<QString> &commentString() const { return m_comment; }
    void setCommentString(const std::optional<QString> &comment);

    bool cashReimbursmentSelected() const { return cashSelected(); }
    void setAllowCashReimbursement(bool allow) { setCashSelected(allow); }
    const std::optional<qint32> &cashDoctorID() const { return m_cashDoctorID; }
    void setCashDoctorID(const std::optional<qint32> &doctorID);

    bool canReimburseCash() const;
    bool canAccept() const override;
    Decimal futureBalance() const override;

    void resetPanel() override;
    void refreshInterface() override;
    // Writes both rows in one transaction; true when they are stored.
    bool saveToDatabase() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    PatientTransactionViewController *patientTransactionViewController() const { return m_header; }
    QSpinBox *unitsField() const { return m_unitsField; }
    QLineEdit *commentField() const { return m_commentField; }
    QLabel *selectedAmountLabel() const { return m_selectedAmountLabel; }
    StaffPickerButton *doctorButton() const { return m_doctorButton; }
    KRPopUpButton *transactionTypeButton() const { return cashTypeButton(); }

protected:
    void loadWindow() override;
    void showValues() override;

private:
    void rowArrived();
    bool saveRows(QString *refusal);

    std::optional<CorvanPatientTransaction> m_transaction;
    QDTypedQuery<CorvanPatientBillingTableViewDataResult> m_viewQuery;
    std::shared_ptr<PatientBillingTableViewController_DataObject> m_row;
    qint64 m_selectedUnits = 0;
    std::optional<QString> m_comment;
    std::optional<qint32> m_cashDoctorID;

    PatientTransactionViewController *m_header = nullptr;
    QList<QLabel *> m_titles;
    QLabel *m_alreadyReimbursedLabel = nullptr;
    QSpinBox *m_unitsField = nullptr;
    QLabel *m_selectedAmountLabel = nullptr;
    QLineEdit *m_commentField = nullptr;
    StaffPickerButton *m_doctorButton = nullptr;
};
