#pragma once

#include "FollowSource.h"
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
    void follow(QObject *object) { followSource(object, source()); }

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
