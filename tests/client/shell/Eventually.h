#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Expectations on what the event loop brings (a live query's delivery after
// another workstation's commit): waits up to ten seconds for the condition,
// then checks it as GoogleTest does, so a failure names both values.
#define EXPECT_EVENTUALLY(condition)                                                                         \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&] { return bool(condition); }, 10000);                                       \
        EXPECT_TRUE(condition);                                                                              \
    } while (false)

#define EXPECT_EVENTUALLY_EQ(actual, expected)                                                               \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 10000);                                \
        EXPECT_EQ(actual, expected);                                                                         \
    } while (false)
