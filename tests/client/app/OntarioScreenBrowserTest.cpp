// The Ontario screen in the program's own browser. It runs here, in the
// executable that links the program and with it the web engine, rather than
// among the insurance tests: every process that links the engine pays for
// loading it at start, and those tests run in dozens of processes.

#include "LocalHttpsServer.h"
#include "LocalWebEngine.h"
#include "OntarioScreen.h"
#include "Screenshots.h"

#include "insurance/InsuranceWebEngineView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Waits in a turning event loop (the engine's tasks need one) until the
// browser shows dark ink on its white page, for at most ten seconds.
bool whenPainted(QWidget *browser)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(25);
    while (clock.elapsed() < 10000) {
        const QImage picture = browser->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) < 64)
                    return true;
        loop.exec();
    }
    return false;
}

// With the program's own browser the screen shows the sign-in page itself
// (here a page of a local server, never the network), asks for it only while
// the module is on and once per address, and shows no page whose
// certificate nobody trusts.
TEST_F(OntarioScreen, showsTheSignInPageInItsOwnBrowserOnlyWhileTheModuleIsOn)
{
    LocalHttpsServer server;
    ASSERT_TRUE(server.isReady());
    server.setReply({200,
                     "<html><head><title>Claim Service Sign-In</title></head>"
                     "<body><h1>Sign in</h1><form><input name=user></form></body></html>",
                     false, "text/html; charset=utf-8"});
    letWebEngineTrustLocalServer(server);
    InsuranceWebEngineView::install();
    // The engine also asks for the site's icon.
    const auto pagesAsked = [](const LocalHttpsServer &at) {
        QList<QByteArray> paths;
        for (const LocalHttpsServer::Request &request : at.requests())
            if (request.path != "/favicon.ico")
                paths.append(request.method + ' ' + request.path);
        return paths;
    };
    setSignInPage(server.baseURL() + QStringLiteral("/sign-in"));

    showScreen();
    auto *stack = window()->findChild<QStackedWidget *>();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->currentWidget(), screen->moduleDisabledView());
    EXPECT_EQ(screen->webView(), nullptr) << "a browser was made while the module is off";

    screen->setInsuranceModuleEnabled(true);
    EXPECT_EQ(stack->currentWidget(), screen->moduleEnabledView());
    ASSERT_NE(screen->webView(), nullptr);
    EXPECT_TRUE(screen->webView()->isVisible());
    EXPECT_FALSE(screen->openSignInPageButton()->isVisible());
    // The engine's tasks run in a turning event loop: a wait on its signal,
    // not a polling one.
    QSignalSpy loads(screen->webView(), &InsuranceWebView::loadFinished);
    const auto waitForLoad = [&loads] { return !loads.isEmpty() || loads.wait(20000); };
    ASSERT_TRUE(waitForLoad());
    EXPECT_TRUE(loads.first().first().toBool());
    EXPECT_EQ(screen->webView()->title(), QStringLiteral("Claim Service Sign-In"));
    // The page is drawn in the screen: its heading's ink shows up.
    EXPECT_TRUE(whenPainted(screen->webView())) << "the page was never drawn";
    EXPECT_EQ(screen->signInPageAddressLabel()->text(), server.baseURL() + QStringLiteral("/sign-in"));
    EXPECT_TRUE(screen->claimServiceSettingsButton()->isVisible());
    Screenshots::saveLightAndDark(window(), QStringLiteral("OfficeOHIPInsuranceBrowser"));

    // Off and on again keeps what the browser shows; no https address shows
    // the card that says so; a new address is asked for once.
    loads.clear();
    screen->setInsuranceModuleEnabled(false);
    EXPECT_EQ(stack->currentWidget(), screen->moduleDisabledView());
    screen->setInsuranceModuleEnabled(true);
    setSignInPage(QStringLiteral("http://127.0.0.1:%1/sign-in").arg(server.port()));
    screen->reloadSignInPage();
    EXPECT_FALSE(screen->browserPage()->isVisible());
    EXPECT_TRUE(screen->signInPageLabel()->isVisible());
    EXPECT_TRUE(screen->claimServiceSettingsButton()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Screenshots::saveLightAndDark(window(), QStringLiteral("OfficeOHIPInsuranceBrowserNoAddress"));
    setSignInPage(server.baseURL() + QStringLiteral("/office/sign-in"));
    screen->reloadSignInPage();
    EXPECT_TRUE(screen->browserPage()->isVisible());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(loads.size(), 1);
    EXPECT_TRUE(loads.first().first().toBool());
    EXPECT_EQ(pagesAsked(server), QList<QByteArray>({"GET /sign-in", "GET /office/sign-in"}));

    // A server whose key was not let pass is refused: no page is shown.
    LocalHttpsServer stranger(LocalHttpsServer::Keys::OwnPair);
    ASSERT_TRUE(stranger.isReady());
    stranger.setReply({200, "<html><head><title>Stranger</title></head></html>", false, "text/html"});
    loads.clear();
    setSignInPage(stranger.baseURL() + QStringLiteral("/sign-in"));
    screen->reloadSignInPage();
    ASSERT_TRUE(waitForLoad());
    EXPECT_FALSE(loads.first().first().toBool());
    EXPECT_NE(screen->webView()->title(), QStringLiteral("Stranger"));
    EXPECT_TRUE(pagesAsked(stranger).isEmpty());
    EXPECT_TRUE(host.opened.isEmpty()) << "the desktop's browser was asked";
}

} // namespace
