#include "insurance/OfficeOHIPInsuranceViewController.h"

#include "insurance/InsuranceHost.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/InsuranceModuleDisabledPage.h"
#include "support/PlaceholderFormatter.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

using namespace InsuranceListTexts;

OfficeOHIPInsuranceViewController::OfficeOHIPInsuranceViewController(QObject *parent)
    : USInsuranceModuleViewController("officeOHIPInsuranceToolbarPaletteLabel", parent)
    , m_signInPage(configuredSignInPage())
{ }

OfficeOHIPInsuranceViewController::~OfficeOHIPInsuranceViewController() = default;

QUrl OfficeOHIPInsuranceViewController::configuredSignInPage()
{
    const QSettings settings(QStringLiteral("Corvan"), QStringLiteral("OntarioClaims"));
    const QUrl page(settings.value(QStringLiteral("SignInURL")).toString().trimmed(), QUrl::StrictMode);
    // A page of the service is only ever reached over TLS.
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty())
        return {};
    return page;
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
    retranslate();
}

QLabel *OfficeOHIPInsuranceViewController::signInPageLabel() const
{
    return m_page ? m_page->detailLabel() : nullptr;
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
    QLabel *detail = m_page->detailLabel();
    detail->setText(m_signInPage.isEmpty() ? text("claimServiceSignInPageNotSetLabel")
                                           : PlaceholderFormatter::format(text("claimServiceSignInPageLabel"),
                                                                          {m_signInPage.toDisplayString()}));
    // The card centres at its size hint, which knows no wrapped height.
    detail->setFixedHeight(detail->heightForWidth(detail->width()));
    detail->setVisible(true);
}
