#pragma once

// The Ontario screen's tests: the workstation's settings in a folder of the
// test's own, English texts, and a host that records the pages the screen
// hands to the desktop's browser instead of opening them. The screen is made
// when a test has set what it should find at start. Shared by the screen's
// tests here and the one of its own browser, which runs in the executable
// that links the web engine (tests/client/app) so that these do not load it.

#include "insurance/InsuranceHost.h"
#include "insurance/InsuranceWebView.h"
#include "insurance/OfficeOHIPInsuranceViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/ConnectionAware.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class OntarioScreen : public ::testing::Test
{
protected:
    // The pages the screen asked the desktop's browser to open.
    class RecordingHost : public InsuranceHost
    {
    public:
        bool openWebPage(const QUrl &page) override
        {
            opened.append(page);
            return true;
        }
        QList<QUrl> opened;
    };

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        InsuranceHost::setShared(&host);
    }

    // Also after a failed assertion: no shared host or browser maker is left
    // pointing into a finished test.
    void TearDown() override
    {
        InsuranceWebView::setMaker({});
        InsuranceHost::setShared(nullptr);
        screen.reset();
    }

    // The workstation's setting of the service's sign-in page.
    static void setSignInPage(const QString &address)
    {
        QSettings stored(QStringLiteral("Corvan"), QStringLiteral("OntarioClaims"));
        stored.setValue(QStringLiteral("SignInURL"), address);
        stored.sync();
    }

    // The screen, made as the toolbar makes it and shown.
    void showScreen()
    {
        screen.reset(create<OfficeOHIPInsuranceViewController>());
        screen->view()->resize(900, 600);
        screen->view()->show();
    }

    QWidget *window() const { return screen->view(); }

    QTemporaryDir home;
    RecordingHost host;
    std::unique_ptr<OfficeOHIPInsuranceViewController> screen;
};
