/*
 * Shows the claim service's sign-in page either as a card, whose button opens it outside the
 * program, or in an embedded browser when a maker is installed. Everything follows m_signInPage:
 * retranslate() writes it into labels and buttons, and updateView() chooses card or browser and
 * requests the page. Saved settings come back through reloadSignInPage(), which reads the address
 * again and runs both. The browser widget is made late, on the first update that needs it, and
 * m_requestedPage keeps later updates from loading the same page again.
 */
#include "insurance/OfficeOHIPInsuranceViewController.h"

#include "insurance/CabMDServiceSettings.h"
#include "insurance/InsuranceHost.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/InsuranceModuleDisabledPage.h"
#include "insurance/InsuranceWebView.h"
#include "insurance/OntarioClaimServiceSettingsPanelController.h"
#include "ui/PlainLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace InsuranceListTexts;

OfficeOHIPInsuranceViewController::OfficeOHIPInsuranceViewController(QObject *parent)
    : USInsuranceModuleViewController("officeOHIPInsuranceToolbarPaletteLabel", parent)
    , m_signInPage(configuredSignInPage())
{ }

OfficeOHIPInsuranceViewController::~OfficeOHIPInsuranceViewController() = default;

QUrl OfficeOHIPInsuranceViewController::configuredSignInPage()
{
    // A page of the service is only ever reached over TLS.
    const QUrl page = CabMDServiceSettings::fromWorkstation(false).signInPage;
    // An empty QUrl is the one mark for having no page, whether the setting is missing or its
    // address is refused here. It makes browsing() false, disables the open button and selects the
    // card's "not set" text.
    return CabMDServiceSettings::isHttpsAddress(page) ? page : QUrl();
}

void OfficeOHIPInsuranceViewController::reloadSignInPage()
{
    m_signInPage = configuredSignInPage();
    // Both calls do nothing to the card before loadView(). Afterwards a changed address differs
    // from m_requestedPage and is loaded by updateView(), while saving the same address again
    // leaves the browser as it is.
    retranslate();
    updateView();
}

void OfficeOHIPInsuranceViewController::loadView()
{
    QWidget *enabledView = loadModuleSwitch(QStringLiteral("OfficeOHIPInsuranceViewController"));
    auto *layout = new QVBoxLayout(enabledView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_page = new InsuranceModuleDisabledPage(enabledView);
    m_page->setObjectName(QStringLiteral("moduleEnabledPage"));
    m_openButton = m_page->enableButton();
    m_openButton->setObjectName(QStringLiteral("openSignInPageButton"));
    // With a browser of its own the screen never sends the page elsewhere.
    m_openButton->setVisible(!InsuranceWebView::canMake());
    layout->addWidget(m_page);
    connect(m_openButton, &QPushButton::clicked, this, &OfficeOHIPInsuranceViewController::openSignInPage);
    m_settingsButton = m_page->addButton(QStringLiteral("claimServiceSettingsButton"));
    connect(m_settingsButton, &QPushButton::clicked, this,
            &OfficeOHIPInsuranceViewController::showClaimServiceSettings);
    // The answer is taken once, when the view is built. From then on a null m_browserPage means no
    // browser for this screen, even if a maker is installed later.
    if (InsuranceWebView::canMake())
        loadBrowserPage(enabledView);
    retranslate();
    updateView();
}

// Builds the bar only. The browser is added below it by updateView(), so a screen whose module
// stays off never creates a web view.
void OfficeOHIPInsuranceViewController::loadBrowserPage(QWidget *enabledView)
{
    m_browserPage = new QWidget(enabledView);
    m_browserPage->setObjectName(QStringLiteral("browserPage"));
    auto *layout = new QVBoxLayout(m_browserPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(m_browserPage);
    bar->setObjectName(QStringLiteral("browserBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    m_browserAddress = plainLabel(bar);
    m_browserAddress->setObjectName(QStringLiteral("browserAddress"));
    m_browserAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An address is elided to the bar's width, never wrapped or widening it.
    m_browserAddress->setMinimumWidth(0);
    m_browserAddress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_browserSettingsButton = new QPushButton(bar);
    m_browserSettingsButton->setObjectName(QStringLiteral("claimServiceSettingsButton"));
    connect(m_browserSettingsButton, &QPushButton::clicked, this,
            &OfficeOHIPInsuranceViewController::showClaimServiceSettings);
    barLayout->addWidget(m_browserAddress, 1);
    barLayout->addWidget(m_browserSettingsButton);
    layout->addWidget(bar);
    // Relies on loadView() having given enabledView its QVBoxLayout already; the cast would be
    // null otherwise.
    qobject_cast<QVBoxLayout *>(enabledView->layout())->addWidget(m_browserPage, 1);
    m_browserPage->hide();
}

// The sign-in page shows in the screen's own browser: there is one, and an
// address to show.
bool OfficeOHIPInsuranceViewController::browsing() const
{
    return m_browserPage && !m_signInPage.isEmpty();
}

// Loads a page only when the browser is on show, the module is on and the address is new. With
// page A loaded, switching the module off and on finds m_requestedPage still equal to A and loads
// nothing; a change to B loads B. Clearing the setting only hides the browser, so setting A again
// brings back what it held.
void OfficeOHIPInsuranceViewController::updateView()
{
    USInsuranceModuleViewController::updateView();
    if (!m_page)
        return;
    const bool browsing = this->browsing();
    m_page->setVisible(!browsing);
    if (!m_browserPage)
        return;
    m_browserPage->setVisible(browsing);
    // The service is reached only by an office that works with it.
    if (!browsing || !insuranceModuleEnabled() || m_requestedPage == m_signInPage)
        return;
    if (!m_webView) {
        m_webView = InsuranceWebView::make(m_browserPage);
        // m_requestedPage is not yet changed here, so the next update tries again to make a
        // browser.
        if (!m_webView)
            return;
        m_webView->setObjectName(QStringLiteral("webView"));
        qobject_cast<QVBoxLayout *>(m_browserPage->layout())->addWidget(m_webView, 1);
        m_webView->show();
    }
    // Records what was asked for, not what arrived: a failed load is not repeated by later updates
    // while the address stays the same.
    m_requestedPage = m_signInPage;
    m_webView->load(m_signInPage);
}

QPushButton *OfficeOHIPInsuranceViewController::claimServiceSettingsButton() const
{
    // Two settings buttons can exist under the same object name, one on the card and one in the
    // bar; this picks the one whose page is chosen.
    return browsing() ? m_browserSettingsButton : m_settingsButton;
}

QLabel *OfficeOHIPInsuranceViewController::signInPageLabel() const
{
    return m_page ? m_page->detailLabel() : nullptr;
}

QLabel *OfficeOHIPInsuranceViewController::signInPageAddressLabel() const
{
    if (browsing())
        return m_browserAddress;
    return m_page ? m_page->addressLabel() : nullptr;
}

void OfficeOHIPInsuranceViewController::showClaimServiceSettings()
{
    auto *panel = KRWindowController::sharedInstance<OntarioClaimServiceSettingsPanelController>();
    // The panel is a shared instance that this method reaches on each opening. Without
    // Qt::UniqueConnection a second opening would connect again, and one save would then reload
    // the page setting twice. Qt can only detect such duplicates for member functions, so the slot
    // cannot become a lambda.
    connect(panel, &OntarioClaimServiceSettingsPanelController::settingsSaved, this,
            &OfficeOHIPInsuranceViewController::reloadSignInPage, Qt::UniqueConnection);
    panel->resetPanel();
    panel->runSheetForWindow(view() ? view()->window() : nullptr, {});
}

bool OfficeOHIPInsuranceViewController::openSignInPage()
{
    if (m_signInPage.isEmpty())
        return false;
    return InsuranceHost::shared().openWebPage(m_signInPage);
}

void OfficeOHIPInsuranceViewController::retranslate()
{
    USInsuranceModuleViewController::retranslate();
    if (!m_page)
        return;
    m_page->titleLabel()->setText(text("officeOHIPInsuranceToolbarPaletteLabel"));
    m_openButton->setText(text("openClaimServiceSignInPageTitle"));
    m_openButton->setEnabled(!m_signInPage.isEmpty());
    m_settingsButton->setText(text("claimServiceSettingsTitle"));
    QLabel *detail = m_page->detailLabel();
    // The text is set before the height is fixed below, because heightForWidth() measures the text
    // the label holds, and the two messages may wrap to different numbers of lines.
    detail->setText(m_signInPage.isEmpty() ? text("claimServiceSignInPageNotSetLabel")
                                           : text("claimServiceSignInPageLabel"));
    m_page->setAddress(m_signInPage.toDisplayString());
    // The card centres at its size hint, which knows no wrapped height.
    detail->setFixedHeight(detail->heightForWidth(detail->width()));
    detail->setVisible(true);
    if (m_browserPage) {
        m_browserSettingsButton->setText(text("claimServiceSettingsTitle"));
        m_browserAddress->setText(m_signInPage.toDisplayString());
        m_browserAddress->setToolTip(m_signInPage.toDisplayString());
    }
}
