#pragma once

#include "EngineTestSupport.h"
#include "TestDatabase.h"

#include "access/CorvanQueries.h"

#include <memory>

// A fixture whose suite shares one fresh practice database and two connected
// CorvanQueries, as two workstations of one office: here() and there().
class WorkstationsTest : public CorvanTest::DatabaseTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static CorvanQueries &here() { return *s_here; }
    static CorvanQueries &there() { return *s_there; }

private:
    static std::unique_ptr<CorvanQueries> s_here;
    static std::unique_ptr<CorvanQueries> s_there;
};
