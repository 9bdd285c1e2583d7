/*
 * Connects the quote screens to the billing, insurance, calendar and scheduling windows. The
 * constructor fills inherited callbacks with lambdas and installs two class-wide hooks, the quote
 * deletion on the charge entry panel and the claim entry on the patient ledger. Several callbacks
 * work on shared panels, so they bring a panel to the right state before showing it. Rights, tax
 * names and the expiry preference are read from their shared stores at each call.
 */
#include "shell/ShellQuoteScreensHost.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingChargeEntryPanelController.h"
#include "billing/screens/BillingPaymentEntryPanelController.h"
#include "billing/screens/PatientBillingTableViewController.h"
#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "insurance/InsuranceClaimEntryPanelController.h"
#include "quotes/QuoteChargeDeletion.h"
#include "scheduling/AppointmentHoleSearchPanelController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/MainToolbarController.h"
#include "ui/DataLayerSource.h"
#include "ui/KRWindowController.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QWidget>

ShellQuoteScreensHost::ShellQuoteScreensHost(CorvanAppDelegate &delegate)
    : m_delegate(delegate)
{
    showPriceListPanel = [this] { m_delegate.showPriceListPanel(); };
    // The quote's charges to collect in the charge entry window, as a sheet
    // on the list's window; once they are saved the window offers to delete
    // the quote, whose attachments then live on with the charges.
    copyToBilling = [](const CorvanQuote &quote, QWidget *sender) {
        auto *panel = KRWindowController::sharedInstance<BillingChargeEntryPanelController>();
        // The order matters for a shared panel: its window is asked for, the quote is loaded, and
        // only then does the sheet run.
        panel->window();
        panel->loadWithQuote(quote);
        panel->runSheetForWindow(sender ? sender->window() : nullptr, {});
    };
    BillingChargeEntryPanelController::setQuoteDeletion([](const CorvanQuote &quote) {
        // The queries are looked up when the deletion runs, so the hook does not hold on to those
        // of the time it was installed.
        CorvanQueries *queries = DataLayerSource::sharedInstance()
                                     ? DataLayerSource::sharedInstance()->queriesInstance()
                                     : nullptr;
        return QuoteChargeDeletion::permanentlyDeleteCorvanQuotes(queries, {quote}, true);
    });
    // A deposit is an entry of the patient's ledger, not of the quote.
    enterDeposit = [](const CorvanPerson &patient, QWidget *sender) {
        // A ledger entry needs a stored patient; without a row ID no panel opens.
        if (!patient.rowID)
            return;
        auto *panel = KRWindowController::sharedInstance<BillingPaymentEntryPanelController>();
        panel->window();
        // The shared panel may still hold an earlier entry, so it is reset first; the mode and
        // patient set afterwards then stand.
        panel->resetPanel();
        panel->setCurrentPaymentEntryPanelMode(BillingPaymentEntryPanelController::PaymentMode);
        panel->setCurrentPerson(patient);
        panel->runModalSheetForWindow(sender ? sender->window() : nullptr);
    };
    // A claim of the quote's or the ledger rows' charges, as a sheet on the
    // list's window.
    copyToInsuranceClaim = [](const CorvanQuote &quote, QWidget *sender) {
        InsuranceClaimEntryPanelController::runForQuote(quote, sender ? sender->window() : nullptr);
    };
    PatientBillingTableViewController::setClaimEntryHook(
        [](const QList<CorvanPatientTransaction> &charges, QWidget *window) {
            InsuranceClaimEntryPanelController::runForPatientTransactions(charges, window);
        });
    showOrBookAppointment = [this](const CorvanQuote &quote, QWidget *) {
        CorvanQueries *queries = DataLayerSource::sharedInstance()
                                     ? DataLayerSource::sharedInstance()->queriesInstance()
                                     : nullptr;
        if (!queries)
            return;
        QDError error;
        // A quote without an appointment ID skips the query and goes on to the free-slot search.
        const std::optional<CorvanAppointment> appointment =
            quote.appointmentID
                ? CorvanQueryAdditions(*queries).appointmentWithRowID(quote.appointmentID, &error)
                : std::nullopt;
        // Tells a failed lookup from a missing appointment. With ID 42 and an error code other
        // than 0 nothing opens, as the appointment may well exist and a second one could be
        // booked; with code 0 and no row the search below is offered.
        if (quote.appointmentID && !appointment && error.code() != 0)
            return;
        MainToolbarController *toolbar = m_delegate.toolbarController();
        if (appointment && toolbar) {
            // The calendar is made the shown view before its grid is asked to move. If the toolbar
            // holds another kind of controller the cast gives null and just the view is switched.
            toolbar->showOfficeCalendarView(nullptr);
            auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController());
            if (GridViewController *grid = calendar ? calendar->gridViewController() : nullptr)
                grid->showAppointment(*appointment);
            return;
        }
        // Not booked, or its appointment is gone: the free-slot search,
        // whose booking links the new appointment to the quote.
        auto *search = KRWindowController::sharedInstance<AppointmentHoleSearchPanelController>();
        search->window();
        search->setCurrentQuote(quote);
        search->showWindow();
    };
}

// The deletion hook belongs to the panel class and would otherwise outlast this host; an empty
// function takes its place.
ShellQuoteScreensHost::~ShellQuoteScreensHost()
{
    BillingChargeEntryPanelController::setQuoteDeletion({});
}

QuoteScreensHost::Rights ShellQuoteScreensHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    Rights rights;
    rights.superuser = model->hasSuperuserPermissions();
    rights.modifyBilling = model->canModifyBilling();
    rights.accessPatientQuoteView = model->canAccessPatientQuoteView();
    return rights;
}

QString ShellQuoteScreensHost::taxName(int tax) const
{
    const KRUserDefaultsManager *defaults = KRUserDefaultsManager::sharedInstance();
    // 1 picks the first name and any other number the second.
    return tax == 1 ? defaults->tax1Name() : defaults->tax2Name();
}

qint64 ShellQuoteScreensHost::defaultQuoteExpiryMonthsInterval() const
{
    // Unset reads as 3.
    return qint64(KRUserDefaultsManager::sharedInstance()->defaultQuoteExpiryMonthsInterval());
}
