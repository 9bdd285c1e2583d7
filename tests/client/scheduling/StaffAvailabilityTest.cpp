// A staff member's availability on a date, on the server: made unavailable
// at once without appointments, after a warning with one (a trashed one
// counts), not at all when the warning is cancelled; made available again.
// The rows of the calendar's availability and repeat lists over the results
// of their queries: the availability check box and colour well written and
// read back, an inactive member's name colour; a repeat row's first state,
// its delegate, and the closed mark of a date whose stored hours overrule
// its weekday's.

#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "database/QDQuery.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "scheduling/AppointmentRepeatTableView_DataObject.h"
#include "scheduling/StaffAvailability.h"
#include "scheduling/StaffHolidayTableViewController_DataObject.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"

#include <QGuiApplication>
#include <QPalette>

#include <functional>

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
    // The row of the query's results that the test names.
    template<class Result>
    std::shared_ptr<const Result> fetch(const std::shared_ptr<QDQuery> &query,
                                        const std::function<bool(const Result &)> &wanted)
    {
        QDError error;
        const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
        EXPECT_TRUE(results.has_value()) << error.description().toStdString();
        for (const std::shared_ptr<QDResult> &each : results.value_or(QDResultList()))
            if (auto row = std::dynamic_pointer_cast<const Result>(each); row && wanted(*row))
                return row;
        return nullptr;
    }
    std::shared_ptr<const CorvanStaffHolidayTableViewDataResult> staffRow(const QDate &date)
    {
        return fetch<CorvanStaffHolidayTableViewDataResult>(
            source().queriesInstance()->staffHolidayTableViewDataWithDate(date),
            [this](const CorvanStaffHolidayTableViewDataResult &row) { return row.staff.rowID == staffID; });
    }
    int staffID = 0;
    const QDate day = QDate(2044, 2, 3);
};

// A template image as a repeat row draws it in a colour of the palette.
QImage tinted(const char *name, QPalette::ColorGroup group, QPalette::ColorRole role)
{
    const QImage image = ImageResources::imageNamed(QString::fromLatin1(name));
    EXPECT_FALSE(image.isNull()) << name;
    return ImageBadge::imageWithTintColor(image, QGuiApplication::palette().color(group, role));
}

class RecordingDelegate : public AppointmentRepeatTableView_DataObjectDelegate
{
public:
    void dataObjectDidUpdate(AppointmentRepeatTableView_DataObject *row) override { heard << row; }
    QList<AppointmentRepeatTableView_DataObject *> heard;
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

TEST_F(StaffAvailabilityTest, theAvailabilityRowWritesItsCheckBoxAndColourWellAndReadsThemBack)
{
    ScriptedAlertPresenter alerts;
    StaffHolidayTableViewController_DataObject row;
    row.setDataResult(staffRow(day));
    ASSERT_TRUE(row.result());
    EXPECT_EQ(row.rowID(), staffID);
    EXPECT_EQ(row.nameString(), QStringLiteral("Dr Brun"));
    EXPECT_TRUE(row.isAvailable());
    EXPECT_EQ(row.staffColor(), std::nullopt); // a transparent well
    EXPECT_EQ(row.staffLabelColor(), std::nullopt);

    // No appointment: stored at once, without a question.
    row.setAvailability(false);
    EXPECT_EQ(holidays(day), QStringLiteral("1"));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    row.setDataResult(staffRow(day));
    EXPECT_FALSE(row.isAvailable());
    row.setAvailability(std::nullopt); // already unavailable: nothing written
    EXPECT_EQ(holidays(day), QStringLiteral("1"));
    row.setAvailability(true);
    EXPECT_EQ(holidays(day), QStringLiteral("0"));

    const QColor red(255, 0, 0);
    row.setStaffColor(red);
    row.setDataResult(staffRow(day));
    EXPECT_EQ(row.staffColor(), red);

    // Inactive, without a label.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE staff SET is_active = false, label = NULL WHERE row_id = %1").arg(staffID)));
    row.setDataResult(staffRow(day));
    EXPECT_EQ(row.staffLabelColor(), CorvanColors::corvanInactiveChartLabelColor());
    EXPECT_EQ(row.nameString(), QStringLiteral("name not set"));
}

TEST_F(StaffAvailabilityTest, aRepeatRowStartsTickedKnowsNothingWithoutResultAndMarksItsDate)
{
    AppointmentRepeatTableView_DataObject row;
    EXPECT_TRUE(row.checkboxSelected());
    EXPECT_TRUE(row.dayClosed());
    EXPECT_TRUE(row.containsAppointment());
    RecordingDelegate delegate;
    row.setDelegate(&delegate);
    row.setCheckboxSelected(false);
    EXPECT_FALSE(row.checkboxSelected());
    EXPECT_EQ(delegate.heard, QList<AppointmentRepeatTableView_DataObject *> {&row});

    // Wednesdays are closed, but this one has open hours of its own.
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO schedule_template (day_of_week, open_time, "
                                               "close_time, is_closed) VALUES (4, 480, 1020, "
                                               "true); INSERT INTO schedule_date_info (date, open_time, "
                                               "close_time, is_closed) VALUES ('%1', 480, "
                                               "1020, false)")
                                    .arg(day.toString(Qt::ISODate))));
    const qint64 key = qint64(QDate(1970, 1, 1).daysTo(day)) * 86400;
    row.setDataResult(fetch<CorvanAppointmentRepeatTableInfoResult>(
        source().queriesInstance()->appointmentRepeatTableInfoWithDates(
            QStringLiteral("{%1}").arg(day.toString(Qt::ISODate)), 1, 30, 600),
        [key](const CorvanAppointmentRepeatTableInfoResult &each) { return each.rowID == key; }));
    ASSERT_TRUE(row.result());
    EXPECT_EQ(row.date(), day);
    EXPECT_FALSE(row.dayClosed());
    EXPECT_FALSE(row.containsAppointment());
    EXPECT_TRUE(row.dateInfoString().contains(QStringLiteral("2044"))) << row.dateInfoString().toStdString();
    EXPECT_EQ(row.dayClosedImage(), tinted("closed_template", QPalette::Disabled, QPalette::ButtonText));
    EXPECT_EQ(row.containsAppointmentImage(),
              tinted("day_template", QPalette::Active, QPalette::PlaceholderText));
    // The marks of a closed, occupied date look otherwise.
    EXPECT_NE(row.dayClosedImage(), tinted("closed_template", QPalette::Active, QPalette::ButtonText));
    EXPECT_NE(row.containsAppointmentImage(), tinted("day_template", QPalette::Active, QPalette::WindowText));
}
