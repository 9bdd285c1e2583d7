#include "quotes/QuoteChargeDeletion.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "quotes/QuoteChargeTableViewController_DataObject.h"
#include "quotes/QuoteScreensHost.h"
#include "quotes/QuoteText.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRTableViewController.h"

#include <QDebug>
#include <QWidget>

using QuoteText::runAlert;
using QuoteText::text;

namespace QuoteChargeDeletion {

bool confirmAndDelete(const std::function<bool()> &deleteForGood)
{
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
    if (deleteForGood())
        return true;
    runAlert("fileDeletionProblem", "fileDeletionProblemAlert");
    return false;
}

bool confirmAndPermanentlyDeleteCorvanQuoteCharges(CorvanQueries *queries,
                                                   const QList<CorvanQuoteCharge> &charges)
{
    return !charges.isEmpty()
           && confirmAndDelete([&] { return permanentlyDeleteCorvanQuoteCharges(queries, charges); });
}

void confirmAndDeleteChargeOfRowView(CorvanQueries *queries, const KRTableViewController &list,
                                     const QWidget *sender, const char *listName)
{
    const auto row = sender ? std::dynamic_pointer_cast<QuoteChargeTableViewController_DataObject>(
                         list.dataObjectRepresentingTableRowViewOrSubview(sender))
                            : nullptr;
    const std::optional<CorvanQuoteCharge> charge = row ? row->quoteCharge() : std::nullopt;
    if (!charge) {
        qWarning().noquote() << QStringLiteral("Corvan Developer Alert: %1 cannot find the dataObject "
                                               "corresponding to the subview %2. Will abort from code "
                                               "'deleteMyRow:'")
                                    .arg(QLatin1String(listName), sender ? sender->objectName() : QString());
        return;
    }
    confirmAndPermanentlyDeleteCorvanQuoteCharges(queries, {*charge});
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
