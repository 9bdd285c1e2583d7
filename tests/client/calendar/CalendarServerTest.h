#pragma once

#include "ScreenTest.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <gtest/gtest.h>

// The calendar's screens against the test server: English texts, this
// test's source as the login and published, and a patient, Mara Quist.
class CalendarServerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&source());
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        patientID =
            insert(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Mara', 'Quist') "
                                  "RETURNING row_id"));
    }
    void TearDown() override
    {
        Globals::sharedInstance().setLoginManager(nullptr);
        ScreenTest::TearDown();
    }

    int insert(const QString &sql) { return database().scalar(sql).toInt(); }
    // A staff member, Ned Ruiz ("Dr Ruiz"), in the colour given as
    // "red, green, blue" from 0 to 1.
    void insertStaff(const char *color)
    {
        staffID = insert(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ned', 'Ruiz') "
                                        "RETURNING row_id"));
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, "
                                                   "color_red, color_green, color_blue) "
                                                   "VALUES (%1, 'ned%1', 'Dr Ruiz', true, %2)")
                                        .arg(staffID)
                                        .arg(QLatin1String(color))));
    }

    int patientID = 0, staffID = 0;
};
