#pragma once

#include "documents/KRMailMergeManager.h"
#include "officefiles/TemplatePrintout.h"
#include "records/CorvanPatientTransaction.h"

#include <QList>

class CorvanQueries;

// The printouts of the ledgers, each a merge taken on the main thread when
// the user chooses the template (the rows, the totals and the workstation's
// values as they are then) and run on the printout's worker thread. Each
// is empty without a data layer or without what it prints.
namespace LedgerPrintouts {

// The receipt of one payment or credit.
TemplatePrintout::Merge receipt(const CorvanPatientTransaction &transaction, CorvanQueries *queries);
// An invoice of the given rows, with the payment method and product shown
// and no running balance column.
TemplatePrintout::Merge invoice(const QList<CorvanPatientTransaction> &transactions, CorvanQueries *queries);
// The office ledger of the shown rows in their order with their totals.
TemplatePrintout::Merge officeLedger(const QList<CorvanPatientTransaction> &transactions,
                                     const KRMailMergeManager::LedgerFigures &figures,
                                     CorvanQueries *queries);

} // namespace LedgerPrintouts
