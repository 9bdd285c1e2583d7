/*
 * Runs each delete through two layers: the confirm functions ask for the right and the user's
 * answer, then hand over to a permanentlyDelete function that does the work in one transaction.
 * The row variants first turn a button or a data object into its stored charge and then join the
 * same path. The permanentlyDelete functions show no alert themselves and report only true or
 * false, so confirmAndDelete is where a failed delete reaches the user.
 */
#include "quotes/QuoteChargeDeletion.h"

#include "access/CorvanQueries.h"
#include "access/CorvanQuoteAttachmentResult.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeTableViewController_DataObject.h"
#include "quotes/QuoteScreensHost.h"
#include "quotes/QuoteText.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRTableViewController.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QDebug>
#include <QWidget>

using QuoteText::runAlert;
using QuoteText::text;

namespace QuoteChargeDeletion {

// False covers three outcomes: no right, a cancel and a failed delete. Only the cancel passes
// without an alert, since the user already knows.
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
    // The first button is Cancel because it stands first in buttonTitles; swapping the two titles
    // without changing this test would make Cancel delete.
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
    // An empty list returns false before any question is shown. The lambda may capture by
    // reference because confirmAndDelete runs it before returning.
    return !charges.isEmpty()
           && confirmAndDelete([&] { return permanentlyDeleteCorvanQuoteCharges(queries, charges); });
}

void confirmAndDeleteChargeOfRowView(CorvanQueries *queries, const KRTableViewController &list,
                                     const QWidget *sender, const char *listName)
{
    // Without a sender there is no row to look up; the null object passed on ends in the logged
    // warning, not in a delete.
    confirmAndDeleteChargeOfRow(queries,
                                sender ? list.dataObjectRepresentingTableRowViewOrSubview(sender) : nullptr,
                                sender, listName);
}

void confirmAndDeleteChargeOfRow(CorvanQueries *queries, const std::shared_ptr<KRDataObject> &object,
                                 const QWidget *sender, const char *listName)
{
    // The cast gives null for a null object and for a row of another type, so both end up as a
    // missing charge below.
    const auto row = std::dynamic_pointer_cast<QuoteChargeTableViewController_DataObject>(object);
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
    // Every return before the commit leaves the scope uncommitted: if the third of five charges
    // fails, the first two stay stored as well.
    QDTransactionScope scope(*queries);
    for (const CorvanQuoteCharge &charge : charges)
        if (!queries->deleteRowForQuoteCharge(charge))
            return false;
    return scope.commit();
}

bool permanentlyDeleteCorvanQuotes(CorvanQueries *queries, const QList<CorvanQuote> &quotes,
                                   bool withAttachmentRows)
{
    if (!queries || quotes.isEmpty() || !QuoteScreensHost::shared().mayDeleteQuotes())
        return false;
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    for (const CorvanQuote &quote : quotes) {
        // A quote's charges are part of it: they go with it, read inside
        // the same transaction.
        const std::optional<QList<CorvanQuoteCharge>> charges =
            CorvanQueryAdditions(*queries).corvanQuoteChargeRowsWithQuoteID(quote.rowID);
        // No list ends the whole delete, while an empty list is simply a quote without charges and
        // goes on.
        if (!charges)
            return false;
        for (const CorvanQuoteCharge &charge : *charges)
            if (!queries->deleteRowForQuoteCharge(charge))
                return false;
        if (withAttachmentRows && quote.rowID) {
            QDError error;
            const auto attachments = queries->typedQuoteAttachmentWithQuoteID(quote.rowID).execute(&error);
            if (!attachments)
                return false;
            // A result that yields no attachment is passed over; only a row that cannot be deleted
            // stops the work.
            for (const auto &row : *attachments)
                if (const std::optional<CorvanQuoteAttachment> attachment = row->quoteAttachment();
                    attachment && !queries->deleteRowForQuoteAttachment(*attachment))
                    return false;
        }
        // The quote's own row goes last, after the rows found through its ID.
        if (!queries->deleteRowForQuote(quote))
            return false;
    }
    return scope.commit();
}

void runExecutionError()
{
    runAlert("executionErrorTitle", "commandCouldNotBeCompleted");
}

} // namespace QuoteChargeDeletion
