// A staff member's availability on a date, on the server: made unavailable
// at once without appointments, after a warning with one (a trashed one
// counts), not at all when the warning is cancelled; made available again.

#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"

#include "scheduling/StaffAvailability.h"
#include "text/LocalizedStrings.h"

#include <gtest/gtest.h>

namespace {

class StaffAvailabilityTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        staffID =
            database()
                .scalar(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Brun') "
                                       "RETURNING row_id"))
                .toInt();
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO staff (row_id, user_name, label, is_active) VALUES (%1, 'ada%1', 'Dr Brun', "
                "true)")
                .arg(staffID)));
    }
    QString holidays(const QDate &date)
    {
        return database().scalar(QStringLiteral("SELECT count(*) FROM staff_holiday WHERE staff_id = %1 AND "
                                                "date = '%2'")
                                     .arg(staffID)
                                     .arg(date.toString(Qt::ISODate)));
    }
    int staffID = 0;
    const QDate day = QDate(2044, 2, 3);
};

} // namespace

TEST_F(StaffAvailabilityTest, appointmentsThatDayAskFirstEvenInTheTrashAndCancelWritesNothing)
{
    CorvanQueries &queries = *source().queriesInstance();
    ScriptedAlertPresenter alerts;
    // No appointment: at once, no question; again: nothing more.
    EXPECT_TRUE(StaffAvailability::setAvailable(queries, staffID, day, false));
    EXPECT_TRUE(StaffAvailability::setAvailable(queries, staffID, day, false));
    EXPECT_EQ(holidays(day), QStringLiteral("1"));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(StaffAvailability::setAvailable(queries, staffID, day, true));
    EXPECT_TRUE(StaffAvailability::setAvailable(queries, staffID, day, true));
    EXPECT_EQ(holidays(day), QStringLiteral("0"));

    // Only a trashed appointment: still a question.
    const QDate busy = day.addDays(1);
    ASSERT_TRUE(
        database().exec(QStringLiteral("INSERT INTO appointment (staff_id, date, start_time, duration, "
                                       "reason, trash) VALUES (%1, '%2', 600, 30, 'Checkup', true)")
                            .arg(staffID)
                            .arg(busy.toString(Qt::ISODate))));
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    EXPECT_FALSE(StaffAvailability::setAvailable(queries, staffID, busy, false));
    EXPECT_EQ(holidays(busy), QStringLiteral("0"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // OK
    EXPECT_TRUE(StaffAvailability::setAvailable(queries, staffID, busy, false));
    EXPECT_EQ(holidays(busy), QStringLiteral("1"));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().at(0).messageText, QStringLiteral("Staff Has Appointments"));
    EXPECT_EQ(alerts.alerts().at(0).buttonTitles, (QStringList {"Cancel", "OK"}));
    // The appointment stays.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) FROM appointment WHERE staff_id = %1").arg(staffID)),
              QStringLiteral("1"));
}
