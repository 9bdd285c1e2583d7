#pragma once

#include "QtTestWaits.h"
#include "TestDataLayerSource.h"
#include "TestDatabase.h"

#include <memory>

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

private:
    std::unique_ptr<TestDataLayerSource> m_source;
};
