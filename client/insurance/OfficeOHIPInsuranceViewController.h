#pragma once

#include "insurance/USInsuranceModuleViewController.h"

#include <QUrl>

class InsuranceModuleDisabledPage;

// The office's Ontario insurance screen. While its module is off it offers
// to switch it on; while on, the office works with the claim service on the
// service's own web site: the screen names the site's sign-in page and opens
// it in the desktop's web browser (this program embeds no browser). The
// program sends the page nothing and reads nothing from it.
//
// The sign-in page is the workstation's setting "SignInURL" (organisation
// "Corvan", application "OntarioClaims"); only an https address is opened,
// and nothing is built in: without a setting the screen says none is set.
// Its settings button opens the sheet of the claim service's settings
// (the sign-in page, the service's address, key and password).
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

    QPushButton *openSignInPageButton() const { return m_openButton; }
    QPushButton *claimServiceSettingsButton() const { return m_settingsButton; }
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

private:
    void retranslate() override;

    QUrl m_signInPage;
    InsuranceModuleDisabledPage *m_page = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
};
