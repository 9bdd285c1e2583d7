#pragma once

#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "SharedServices.h"
#include "text/LocalizedStrings.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The fixture of the chart's screen tests: the tables a test names emptied
// (the suite's database outlives each test), English texts, a published
// data layer, another workstation committing beside it and the alerts
// answered by script.
class ChartScreenTest : public ScreenTest
{
protected:
    void SetUpWithEmptyTables(const QStringList &tables)
    {
        ScreenTest::SetUp();
        for (const QString &table : tables)
            ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM %1").arg(table)));
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        followTestSource(source());
    }
    void TearDown() override
    {
        workstation.reset();
        ScreenTest::TearDown();
    }

    // Commits at the other workstation and answers the new row's ID.
    int insert(const QString &sql)
    {
        const QString id = workstation->scalar(sql + QStringLiteral(" RETURNING row_id"));
        EXPECT_FALSE(id.isEmpty()) << sql.toStdString();
        return id.toInt();
    }
    // A value as this workstation reads it.
    QString value(const QString &sql) { return database().scalar(sql); }

    std::unique_ptr<OtherWorkstation> workstation;
    ScriptedAlertPresenter alerts;
};
