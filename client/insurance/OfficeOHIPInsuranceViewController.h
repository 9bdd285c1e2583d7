#pragma once

#include "insurance/USInsuranceModuleViewController.h"

#include <QUrl>

class InsuranceModuleDisabledPage;
class InsuranceWebView;

// The office's Ontario insurance screen. While its module is off it offers
// to switch it on; while on, the office works with the claim service on the
// service's own web site: the screen shows the site's sign-in page in a
// browser of its own, under a bar with the page's address and the claim
// service's settings. A build without a web engine names the page instead
// and opens it in the desktop's web browser. The program sends the page
// nothing and reads nothing from it.
//
// The sign-in page is the workstation's setting "SignInURL" (organisation
// "Corvan", application "OntarioClaims"); only an https address is shown or
// opened, and nothing is built in: without a setting the screen says none
// is set. The page is asked for only while the module is on, once per
// address: switching the module off and on keeps what the browser shows.
// The settings button opens the sheet of the claim service's settings (the
// sign-in page, the service's address, key and password).
class OfficeOHIPInsuranceViewController : public USInsuranceModuleViewController
{
    Q_OBJECT

public:
    explicit OfficeOHIPInsuranceViewController(QObject *parent = nullptr);
    ~OfficeOHIPInsuranceViewController() override;

    // The setting's address when it is an https address, else an empty one.
    static QUrl configuredSignInPage();
    QUrl signInPage() const { return m_signInPage; }
    // Reads the setting again (it is read once when the screen is made).
    void reloadSignInPage();

    // The embedded browser; null until the module is on with a page to
    // show, and always in a build without one.
    InsuranceWebView *webView() const { return m_webView; }
    // The page with the bar and the browser; null in a build without one.
    QWidget *browserPage() const { return m_browserPage; }
    QPushButton *openSignInPageButton() const { return m_openButton; }
    // The settings button on show: the browser's bar, else the card's.
    QPushButton *claimServiceSettingsButton() const;
    QLabel *signInPageLabel() const;
    // The sign-in page's address, on a line of its own.
    QLabel *signInPageAddressLabel() const;
    // Opens the sign-in page in the desktop's browser; false when there is
    // none to open or no browser took it.
    bool openSignInPage();
    // The claim service's settings as a sheet on the screen's window; the
    // screen follows what is saved there.
    void showClaimServiceSettings();

protected:
    void loadView() override;
    void updateView() override;

private:
    bool browsing() const;
    void retranslate() override;
    void loadBrowserPage(QWidget *enabledView);

    QUrl m_signInPage;
    // The address the browser was last asked for.
    QUrl m_requestedPage;
    InsuranceModuleDisabledPage *m_page = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QWidget *m_browserPage = nullptr;
    QLabel *m_browserAddress = nullptr;
    QPushButton *m_browserSettingsButton = nullptr;
    InsuranceWebView *m_webView = nullptr;
};
