#include "quotes/QuoteChargeDeletion.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "quotes/QuoteScreensHost.h"
#include "quotes/QuoteText.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

using QuoteText::runAlert;
using QuoteText::text;

namespace QuoteChargeDeletion {

bool confirmAndPermanentlyDeleteCorvanQuoteCharges(CorvanQueries *queries,
                                                   const QList<CorvanQuoteCharge> &charges)
{
    if (charges.isEmpty())
        return false;
    if (!QuoteScreensHost::shared().mayDeleteQuotes()) {
        runAlert("invalidPermissionsTitle", "invalidPermissionsToDeletePatientQuote");
        return false;
    }
    AlertPresenter::Alert question;
    question.messageText = text("irreversibleFileDeletion");
    question.informativeText = text("irreversibleFileDeletionAlert");
    question.buttonTitles = {text("cancel"), text("deleteString")};
    if (AlertPresenter::shared().runModal(question) == AlertPresenter::FirstButtonReturn)
        return false;
    if (permanentlyDeleteCorvanQuoteCharges(queries, charges))
        return true;
    runAlert("fileDeletionProblem", "fileDeletionProblemAlert");
    return false;
}

bool permanentlyDeleteCorvanQuoteCharges(CorvanQueries *queries, const QList<CorvanQuoteCharge> &charges)
{
    // The right is asked again here: the confirmation may have waited.
    if (!queries || charges.isEmpty() || !QuoteScreensHost::shared().mayDeleteQuotes())
        return false;
    QDTransactionScope scope(*queries);
    for (const CorvanQuoteCharge &charge : charges)
        if (!queries->deleteRowForQuoteCharge(charge))
            return false;
    return scope.commit();
}

void runExecutionError()
{
    runAlert("executionErrorTitle", "commandCouldNotBeCompleted");
}

} // namespace QuoteChargeDeletion
