#pragma once

#include "insurance/InsuranceClaimChargeEntryTableViewController_DataObject.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanQuote.h"
#include "ui/KRViewController.h"

#include <QList>

#include <memory>
#include <vector>

class DiagnosisPickerPopoverController;
class ProductPickerPopoverController;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The charge lines of a claim being entered, none stored yet: one row of
// controls per line, the last complete line offering to add the next. The
// lines come empty, from a claim (its payments, links and bookkeeping
// dropped), from ledger rows or from a quote. Main thread only; the loads
// read synchronously.
class InsuranceClaimChargeEntryTableViewController
    : public KRViewController,
      public InsuranceClaimChargeEntryTableViewController_DataObjectDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool canAcceptForInsuranceClaim READ canAcceptForInsuranceClaim NOTIFY
                   canAcceptForInsuranceClaimChanged)

public:
    using Row = InsuranceClaimChargeEntryTableViewController_DataObject;
    explicit InsuranceClaimChargeEntryTableViewController(QObject *parent = nullptr);
    ~InsuranceClaimChargeEntryTableViewController() override;

    // One new empty line in place of all.
    void reset();
    // Appends a new line: today's dates, one unit.
    void addRow();
    void deleteRow(Row *row);
    const std::vector<std::unique_ptr<Row>> &rows() const { return m_rows; }

    // Every line can be saved (true for none).
    bool canAcceptForInsuranceClaim() const { return m_canAccept; }
    void updateCanAcceptStatus();
    void dataObjectDidUpdate(Row *row) override;
    // The charges of the complete lines, in list order.
    QList<CorvanInsuranceClaimCharge> validCorvanInsuranceClaimCharges() const;

    // Each answers false after the no-connection alert, keeping the lines.
    bool loadWithValuesFromInsuranceClaim(const CorvanInsuranceClaim &claim);
    bool loadWithValuesFromCorvanPatientTransactions(const QList<CorvanPatientTransaction> &transactions);
    bool loadWithValuesFromQuote(const CorvanQuote &quote);

    void resetPanel() override { reset(); }
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The row of controls of line `index`.
    QWidget *rowWidget(int index) const;

    // The catalogue's pickers at the sender: a diagnosis for diagnosis
    // `which` (0 to 3) of the line, a product's code for its procedure. An
    // accepted choice is stored; nothing selected empties the column.
    void showDiagnosisPopoverForRow(Row *row, int which, QWidget *sender);
    void showProcedurePopoverForRow(Row *row, QWidget *sender);
    DiagnosisPickerPopoverController *diagnosisPicker() const { return m_diagnosisPicker; }
    ProductPickerPopoverController *productPicker() const { return m_productPicker; }

signals:
    void canAcceptForInsuranceClaimChanged();

protected:
    void loadView() override;

private:
    std::unique_ptr<Row> makeRow(const CorvanInsuranceClaimCharge &charge);
    void replaceRows(std::vector<std::unique_ptr<Row>> rows);
    void takeLoadedRows(std::vector<std::unique_ptr<Row>> rows);
    void rebuildRowWidgets();
    void refreshRowStates();
    QWidget *makeRowWidget(Row *row);
    bool hasRow(const Row *row) const;

    std::vector<std::unique_ptr<Row>> m_rows;
    QList<QWidget *> m_rowWidgets;
    QVBoxLayout *m_rowsLayout = nullptr;
    QScrollArea *m_scroll = nullptr;
    bool m_canAccept = true;
    DiagnosisPickerPopoverController *m_diagnosisPicker = nullptr;
    ProductPickerPopoverController *m_productPicker = nullptr;
};
