/*
 * Connects the abstract hosts that the screens call with the shell's implementations of them.
 * install creates each implementation, keeps it in one process-wide struct and registers its
 * address as the shared instance. uninstall takes the registrations back and destroys the objects.
 * Two services are handled by hand: the picker panels, which are registered through other
 * functions, and the contacts host, which is never destroyed by uninstall. The registered
 * addresses do not own anything, so a registration has to be withdrawn before its object goes.
 */
#include "shell/ScreenServices.h"

#include "chart/ChartHistoryPanelHost.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/OfficeQuoteListAdapter.h"
#include "shell/ShellBillingScreensHost.h"
#include "shell/ShellCalendarHost.h"
#include "shell/ShellCatalogueHost.h"
#include "shell/ShellChartHost.h"
#include "shell/ShellChartPreferences.h"
#include "shell/ShellContactsHost.h"
#include "shell/ShellInsuranceHost.h"
#include "shell/ShellInterchangeHost.h"
#include "shell/ShellMediaBrowserHost.h"
#include "shell/ShellMediaHost.h"
#include "shell/ShellOfficeCalendarHost.h"
#include "shell/ShellOfficeFilesHost.h"
#include "shell/ShellPersonInfoSummaryHost.h"
#include "shell/ShellPersonSearchHost.h"
#include "shell/ShellQuoteScreensHost.h"
#include "shell/ShellRowPickerPanels.h"
#include "shell/ShellSchedulingHost.h"
#include "shell/ShellSchedulingPermissions.h"
#include "shell/ShellSchedulingPreferences.h"
#include "shell/ShellUiHost.h"

namespace {

// Owns the installed objects between install and uninstall. A new host needs a slot here, a call
// in install and one in uninstall. Without the last, it would stay registered after the
// application delegate has gone.
struct InstalledScreenServices
{
    std::unique_ptr<ShellPersonSearchHost> host;
    std::unique_ptr<ShellPersonInfoSummaryHost> summaryHost;
    std::unique_ptr<ShellChartPreferences> chartPreferences;
    std::unique_ptr<ShellRowPickerPanels> rowPickerPanels;
    std::unique_ptr<ChartHistoryPanelHost> historyPanelHost;
    std::unique_ptr<ShellUiHost> uiHost;
    std::unique_ptr<ShellMediaHost> mediaHost;
    std::unique_ptr<ShellInsuranceHost> insuranceHost;
    std::unique_ptr<ShellCatalogueHost> catalogueHost;
    std::unique_ptr<ShellBillingScreensHost> billingScreensHost;
    std::unique_ptr<ShellQuoteScreensHost> quoteScreensHost;
    std::unique_ptr<ShellInterchangeHost> interchangeHost;
    std::unique_ptr<ShellMediaBrowserHost> mediaBrowserHost;
    std::unique_ptr<ShellChartHost> chartHost;
    std::unique_ptr<ShellSchedulingHost> schedulingHost;
    std::unique_ptr<ShellOfficeFilesHost> officeFilesHost;
    std::unique_ptr<ShellCalendarHost> calendarHost;
    std::unique_ptr<ShellOfficeCalendarHost> officeCalendarHost;
    std::unique_ptr<ShellSchedulingPreferences> schedulingPreferences;
    std::unique_ptr<ShellSchedulingPermissions> schedulingPermissions;
};

// Installs the host, keeping it for uninstall.
template<class Host, class Implementation>
void installHost(std::unique_ptr<Implementation> &slot, std::unique_ptr<Implementation> host)
{
    // The slot takes ownership first. After the move the parameter is null, so the address to
    // register has to come from the slot.
    slot = std::move(host);
    Host::setShared(slot.get());
}

// Puts the default back where the installed host is still ours, and lets
// ours go.
template<class Host, class Implementation> void uninstallHost(std::unique_ptr<Implementation> &slot)
{
    // Addresses are compared because someone else may have registered another host since, and that
    // one is left in place. An empty slot skips the test, so a host that was never installed, or
    // is already gone, changes nothing.
    if (slot && &Host::shared() == slot.get())
        Host::setShared(nullptr);
    // Destroyed only after the registration is withdrawn, so the shared host never refers to a
    // deleted object.
    slot.reset();
}

// A printout merging on its own thread keeps calling the contacts host, also
// while the program quits, so that host (it holds no state) lives as long as
// the process.
ShellContactsHost &shellContactsHost()
{
    // Built at the first call and owned by no slot, which is why uninstall can withdraw it without
    // destroying it under a running merge.
    static ShellContactsHost host;
    return host;
}

InstalledScreenServices &installedScreenServices()
{
    // Built at the first call. install and uninstall both go through here and so work on the same
    // slots.
    static InstalledScreenServices services;
    return services;
}

} // namespace

void ScreenServices::install(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences)
{
    InstalledScreenServices &services = installedScreenServices();
    // The host type is named in each call because it appears only inside the template's body,
    // where it cannot be deduced. The implementation type follows from the slot.
    installHost<PersonSearchHost>(services.host,
                                  std::make_unique<ShellPersonSearchHost>(delegate, preferences));
    installHost<PersonInfoSummaryHost>(services.summaryHost,
                                       std::make_unique<ShellPersonInfoSummaryHost>(delegate));
    installHost<ChartPreferences>(services.chartPreferences,
                                  std::make_unique<ShellChartPreferences>(preferences));
    // The picker panels are registered with setSharedInstance, not setShared, so installHost does
    // not fit. The order is the same: fill the slot, then register its address.
    services.rowPickerPanels = std::make_unique<ShellRowPickerPanels>();
    RowPickerPanels::setSharedInstance(services.rowPickerPanels.get());
    // The history's import, entry and target chart panels, which the media
    // store opens.
    installHost<HistoryPanelHost>(services.historyPanelHost, std::make_unique<ChartHistoryPanelHost>());
    installHost<UiHost>(services.uiHost, std::make_unique<ShellUiHost>());
    installHost<MediaHost>(services.mediaHost, std::make_unique<ShellMediaHost>());
    installHost<InsuranceHost>(services.insuranceHost, std::make_unique<ShellInsuranceHost>(delegate));
    installHost<CatalogueHost>(services.catalogueHost, std::make_unique<ShellCatalogueHost>());
    installHost<BillingScreensHost>(services.billingScreensHost, std::make_unique<ShellBillingScreensHost>());
    installHost<QuoteScreensHost>(services.quoteScreensHost,
                                  std::make_unique<ShellQuoteScreensHost>(delegate));
    // Registered directly, since a slot would destroy the host at uninstall while a printout's
    // thread may still be calling it.
    ContactsHost::setShared(&shellContactsHost());
    installHost<InterchangeHost>(services.interchangeHost, std::make_unique<ShellInterchangeHost>());
    installHost<MediaBrowserHost>(services.mediaBrowserHost, std::make_unique<ShellMediaBrowserHost>());
    installHost<ChartHost>(services.chartHost, std::make_unique<ShellChartHost>());
    installHost<SchedulingHost>(services.schedulingHost, std::make_unique<ShellSchedulingHost>(delegate));
    installHost<OfficeFilesHost>(services.officeFilesHost, std::make_unique<ShellOfficeFilesHost>(delegate));
    installHost<CalendarHost>(services.calendarHost, std::make_unique<ShellCalendarHost>(delegate));
    installHost<OfficeCalendarHost>(services.officeCalendarHost,
                                    std::make_unique<ShellOfficeCalendarHost>(delegate));
    installHost<SchedulingPreferences>(services.schedulingPreferences,
                                       std::make_unique<ShellSchedulingPreferences>(preferences));
    // The office quote view shows the quote screens' office list.
    OfficeQuoteViewController::setQuoteListFactory(&OfficeQuoteListAdapter::make);
    // Without a permissions manager nothing is registered and the slot stays empty. uninstallHost
    // then finds the empty slot and leaves the shared permissions as they are.
    if (KRPermissionsManager *permissions = KRPermissionsManager::sharedInstance())
        installHost<SchedulingPermissions>(services.schedulingPermissions,
                                           std::make_unique<ShellSchedulingPermissions>(*permissions));
}

void ScreenServices::uninstall()
{
    InstalledScreenServices &services = installedScreenServices();
    // The factory is a function and not an object with a slot, so it is replaced by an empty one
    // without a check of who set it.
    OfficeQuoteViewController::setQuoteListFactory({});
    uninstallHost<PersonSearchHost>(services.host);
    uninstallHost<PersonInfoSummaryHost>(services.summaryHost);
    uninstallHost<ChartPreferences>(services.chartPreferences);
    uninstallHost<CatalogueHost>(services.catalogueHost);
    uninstallHost<BillingScreensHost>(services.billingScreensHost);
    uninstallHost<QuoteScreensHost>(services.quoteScreensHost);
    // The same ownership test as in uninstallHost, written out because this class hands out a
    // pointer. If the slot and the shared instance are both null, they match and null is set
    // again, which changes nothing.
    if (RowPickerPanels::sharedInstance() == services.rowPickerPanels.get())
        RowPickerPanels::setSharedInstance(nullptr);
    uninstallHost<SchedulingPreferences>(services.schedulingPreferences);
    uninstallHost<SchedulingPermissions>(services.schedulingPermissions);
    // The panels were withdrawn above, so no shared pointer refers to them when they are destroyed
    // here.
    services.rowPickerPanels.reset();
    uninstallHost<HistoryPanelHost>(services.historyPanelHost);
    uninstallHost<UiHost>(services.uiHost);
    uninstallHost<MediaHost>(services.mediaHost);
    uninstallHost<InsuranceHost>(services.insuranceHost);
    // Only the registration is withdrawn, and only if it is still this host. There is no reset to
    // follow, because the object stays alive for merges that are still running.
    if (&ContactsHost::shared() == &shellContactsHost())
        ContactsHost::setShared(nullptr);
    uninstallHost<InterchangeHost>(services.interchangeHost);
    uninstallHost<MediaBrowserHost>(services.mediaBrowserHost);
    uninstallHost<ChartHost>(services.chartHost);
    uninstallHost<SchedulingHost>(services.schedulingHost);
    uninstallHost<OfficeFilesHost>(services.officeFilesHost);
    uninstallHost<CalendarHost>(services.calendarHost);
    // With this the last slot is empty. A second uninstall would find no hosts of its own to
    // withdraw, and install could fill the slots anew.
    uninstallHost<OfficeCalendarHost>(services.officeCalendarHost);
}
