/*
 * Checks that QDError::fail returns false with or without an error to fill, and how an error
 * compares and prints.
 */
#include "support/QDError.h"

#include <gtest/gtest.h>

TEST(QDError, failFillsTheOutParameterOnlyWhenGiven)
{
    EXPECT_FALSE(QDError::fail(nullptr, "QDQuery", 1, "lost"));

    QDError error;
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(QDError::fail(&error, "QDQuery", 1, "lost", {{"sql", "SELECT 1"}}));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(error.domain(), "QDQuery");
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(error.description(), "lost");
    EXPECT_EQ(error.userInfo().value("sql").toString(), "SELECT 1");
    EXPECT_EQ(error.toString(), "QDQuery 1: lost");

    // This overload passes on an existing error, which must arrive equal to its source.
    QDError copy;
    QDError::fail(&copy, error);
    EXPECT_EQ(copy, error);
    EXPECT_EQ(QDError().toString(), QString());
}
