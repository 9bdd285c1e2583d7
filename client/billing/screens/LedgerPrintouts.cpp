/*
 * Packs what a ledger printout needs into a function that a worker can run later. Each printout
 * supplies a small lambda holding its own copies of the rows, and ledgerMerge wraps it with the
 * data layer, the merge environment and a mail merge manager. An empty function says that there is
 * nothing to merge.
 */
#include "billing/screens/LedgerPrintouts.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "documents/MergeEnvironment.h"

#include <QPointer>

namespace LedgerPrintouts {

namespace {

// The merge with the data layer and the workstation's values of now; the
// data layer may be gone by the time the worker runs it.
template<class Run> TemplatePrintout::Merge ledgerMerge(CorvanQueries *queries, Run run)
{
    // Tested when the merge is made; the returned function tests again when it runs, since the
    // object can be deleted in between.
    if (!queries)
        return {};
    // The environment is fetched while this capture list is evaluated, on the caller's thread, and
    // travels as a value; fetching it inside the body would read the host from the worker.
    return
        [queries = QPointer<CorvanQueries>(queries), environment = CatalogueHost::shared().mergeEnvironment(),
         run](const QString &templatePath, const QString &languageCode) -> QString {
            CorvanQueries *current = queries.data();
            if (!current)
                return {};
            // One manager for each run, so two runs of the same merge share no manager.
            KRMailMergeManager manager(*current);
            return run(manager, templatePath, languageCode, environment);
        };
}

} // namespace

TemplatePrintout::Merge receipt(const CorvanPatientTransaction &transaction, CorvanQueries *queries)
{
    // A transaction that has no rowID yet gets no receipt.
    if (!transaction.rowID)
        return {};
    return ledgerMerge(queries, [transaction](KRMailMergeManager &manager, const QString &templatePath,
                                              const QString &languageCode,
                                              const MergeEnvironment &environment) {
        return manager.mailMergeTransactionTemplate(templatePath, languageCode, transaction, environment);
    });
}

TemplatePrintout::Merge invoice(const QList<CorvanPatientTransaction> &transactions, CorvanQueries *queries)
{
    if (transactions.isEmpty())
        return {};
    // The list is captured by value, because the caller's own may have changed or gone by the time
    // the merge runs.
    return ledgerMerge(queries, [transactions](KRMailMergeManager &manager, const QString &templatePath,
                                               const QString &languageCode,
                                               const MergeEnvironment &environment) {
        return manager.mailMergeCorvanInvoiceTemplate(templatePath, languageCode, transactions, true, true,
                                                      false, environment);
    });
}

TemplatePrintout::Merge officeLedger(const QList<CorvanPatientTransaction> &transactions,
                                     const KRMailMergeManager::LedgerFigures &figures, CorvanQueries *queries)
{
    // Unlike invoice, an empty list of rows is not turned away: the merge still runs with the
    // figures, and only a missing data layer makes it empty.
    return ledgerMerge(
        queries, [transactions, figures](KRMailMergeManager &manager, const QString &templatePath,
                                         const QString &languageCode, const MergeEnvironment &environment) {
            return manager.mailMergeCorvanLedgerTemplate(templatePath, languageCode, transactions, figures,
                                                         environment);
        });
}

} // namespace LedgerPrintouts
