#pragma once

#include "QtTestWaits.h"
#include "TestDataLayerSource.h"
#include "TestDatabase.h"
#include "ui/ConnectionAware.h"
#include "ui/MobileViewController.h"
#include "ui/MobileWindowController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

// The fixture of screen tests: the suite's own database on the test server
// and, for each test, a TestDataLayerSource installed as the shared source
// (nothing published until the test says so). Objects a test makes go before
// the source does.
class ScreenTest : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        CorvanTest::DatabaseTest::SetUp();
        m_source = std::make_unique<TestDataLayerSource>(database());
    }
    void TearDown() override { m_source.reset(); }

    TestDataLayerSource &source() { return *m_source; }

    // Hands this test's source to the object and every connection-aware
    // object it owns: shared windows and services outlive a test, and
    // follow each test's data layer as the program's follow its login.
    void follow(QObject *object)
    {
        QList<QObject *> objects = object->findChildren<QObject *>();
        objects.prepend(object);
        // A controller's window or view is no QObject child of it; the
        // buttons and lists in it that read the data layer themselves
        // follow it too.
        QWidget *widgets = nullptr;
        if (auto *windowController = qobject_cast<MobileWindowController *>(object))
            widgets = windowController->window();
        else if (auto *viewController = qobject_cast<MobileViewController *>(object))
            widgets = viewController->view();
        if (widgets) {
            objects << widgets;
            objects << widgets->findChildren<QObject *>();
        }
        // An object that follows may rebuild what it shows, and delete some
        // of the objects found after it.
        QList<QPointer<QObject>> found;
        for (QObject *each : std::as_const(objects))
            found << each;
        for (const QPointer<QObject> &each : std::as_const(found)) {
            if (!each)
                continue;
            auto *aware = dynamic_cast<ConnectionAware *>(each.data());
            if (aware && aware->loginManager() != &source())
                aware->setLoginManager(&source());
        }
    }

    // A blob stored by the test through the published connection; 0, and a
    // failed expectation, when it could not be stored.
    qint32 storedBlob(const QByteArray &bytes, const QString &name)
    {
        const std::optional<qint32> blobID = m_source->storeBlob(bytes, name);
        EXPECT_TRUE(blobID);
        return blobID.value_or(0);
    }

private:
    std::unique_ptr<TestDataLayerSource> m_source;
};
