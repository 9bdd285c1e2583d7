#include "insurance/OfficeOHIPInsuranceViewController.h"

#include "insurance/CabMDServiceSettings.h"
#include "insurance/InsuranceHost.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/InsuranceModuleDisabledPage.h"
#include "insurance/OntarioClaimServiceSettingsPanelController.h"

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
    return CabMDServiceSettings::isHttpsAddress(page) ? page : QUrl();
}

void OfficeOHIPInsuranceViewController::reloadSignInPage()
{
    m_signInPage = configuredSignInPage();
    retranslate();
}

void OfficeOHIPInsuranceViewController::loadView()
{
    QWidget *enabledView = loadModuleSwitch(QStringLiteral("OfficeOHIPInsuranceViewController"));
    auto *layout = new QVBoxLayout(enabledView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new InsuranceModuleDisabledPage(enabledView);
    m_page->setObjectName(QStringLiteral("moduleEnabledPage"));
    m_openButton = m_page->enableButton();
    m_openButton->setObjectName(QStringLiteral("openSignInPageButton"));
    layout->addWidget(m_page);
    connect(m_openButton, &QPushButton::clicked, this, &OfficeOHIPInsuranceViewController::openSignInPage);
    m_settingsButton = m_page->addButton(QStringLiteral("claimServiceSettingsButton"));
    connect(m_settingsButton, &QPushButton::clicked, this,
            &OfficeOHIPInsuranceViewController::showClaimServiceSettings);
    retranslate();
}

QLabel *OfficeOHIPInsuranceViewController::signInPageLabel() const
{
    return m_page ? m_page->detailLabel() : nullptr;
}

QLabel *OfficeOHIPInsuranceViewController::signInPageAddressLabel() const
{
    return m_page ? m_page->addressLabel() : nullptr;
}

void OfficeOHIPInsuranceViewController::showClaimServiceSettings()
{
    auto *panel = KRWindowController::sharedInstance<OntarioClaimServiceSettingsPanelController>();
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
    detail->setText(m_signInPage.isEmpty() ? text("claimServiceSignInPageNotSetLabel")
                                           : text("claimServiceSignInPageLabel"));
    m_page->setAddress(m_signInPage.toDisplayString());
    // The card centres at its size hint, which knows no wrapped height.
    detail->setFixedHeight(detail->heightForWidth(detail->width()));
    detail->setVisible(true);
}
