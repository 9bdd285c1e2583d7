#pragma once

// What the scheduling screens' tests set up alike: the English catalogue, a
// second connection standing in for another workstation, the program's lists
// following this test's data layer as the program's follow its login, and
// the rows of patients and staff members they book for.

#include "OtherWorkstation.h"
#include "ScreenTest.h"

#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class SchedulingScreenTest : public ScreenTest
{
protected:
    // A test's own SetUp goes on only without a fatal failure here
    // (HasFatalFailure()).
    void SetUp() override
    {
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        Globals::sharedInstance().setLoginManager(&source());
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        workstation.reset();
        ScreenTest::TearDown();
    }

    // The first column of the statement's first row as a number (a row ID
    // when it ends in RETURNING row_id).
    int insert(const QString &sql) { return database().scalar(sql).toInt(); }
    // A person, his doctor given or none; his row ID.
    int person(const QString &last, const QString &first = QString(),
               std::optional<int> doctor = std::nullopt)
    {
        return insert(
            QStringLiteral("INSERT INTO person (name_first, name_last, doctor_id) VALUES (%1, '%2', "
                           "%3) RETURNING row_id")
                .arg(first.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(first), last,
                     doctor ? QString::number(*doctor) : QStringLiteral("NULL")));
    }
    // A person who is an active staff member under the label; his row ID (0,
    // and a failed expectation, when the staff row was refused).
    int staffMember(const QString &label, const QString &last, const QString &first = QString())
    {
        const int rowID = person(last, first);
        const bool stored =
            database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) "
                                           "VALUES (%1, 'staff%1', '%2', true)")
                                .arg(rowID)
                                .arg(label));
        EXPECT_TRUE(stored) << label.toStdString();
        return stored ? rowID : 0;
    }

    std::unique_ptr<OtherWorkstation> workstation;
};
