// The appointment well against the test server: it follows edits of its
// appointment, patient and staff member made by another workstation and
// empties when the appointment is trashed or deleted; drops onto it are
// outside input and only a well-formed appointment archive is taken.

#include "calendar/AppointmentWell.h"
#include "CalendarServerTest.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "calendar/AppointmentPasteboard.h"
#include "records/CorvanPerson.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Counts the well's callbacks so a test can compare exact numbers, and answers the request for a
// drag image with a plain 10 by 10 pixmap.
class RecordingWellDelegate : public AppointmentWellDelegate
{
public:
    int clicks = 0, doubleClicks = 0;
    QPixmap imageForAppointmentWellDragOperation(AppointmentWell *) override { return QPixmap(10, 10); }
    void appointmentWellClicked(AppointmentWell *) override { ++clicks; }
    void appointmentWellDoubleClicked(AppointmentWell *) override { ++doubleClicks; }
};

// SetUp builds on itself in order: the base inserts the patient, insertStaff the staff member, and
// newAppointment needs both row IDs. Each test then starts with an empty well and one stored 45
// minute appointment to put into it.
class AppointmentWellTest : public CalendarServerTest
{
protected:
    void SetUp() override
    {
        CalendarServerTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the inserts below would go on with a patientID of 0.
        if (HasFatalFailure())
            return;
        // The text goes into the INSERT as it stands and fills the three colour columns, so it
        // must hold exactly three comma-separated values.
        insertStaff("0.1, 0.3, 0.6");
        if (HasFatalFailure())
            return;
        appointmentID = newAppointment(45);
        window.setLayout(new QHBoxLayout);
        well = create<AppointmentWell>(&window);
        window.layout()->addWidget(well);
        well->setDelegate(&delegate);
        follow(well);
        window.show();
    }
    // Inserts for the current patientID and staffID, so both must be set before the call. Only the
    // duration varies, and it shows up in the well's third line of text.
    int newAppointment(int duration)
    {
        return insert(
            QStringLiteral("INSERT INTO appointment (patient_id, staff_id, date, start_time, "
                           "duration, status) VALUES (%1, %2, '2031-03-12', 600, %3, 2) RETURNING row_id")
                .arg(patientID)
                .arg(staffID)
                .arg(duration));
    }
    // Reads the row as it is now and returns a copy, so a test can change fields without touching
    // the database. The row must exist, as the result is dereferenced without a check.
    CorvanAppointment stored(int rowID)
    {
        const std::optional<CorvanAppointment> appointment = source()
                                                                 .queriesInstance()
                                                                 ->typedAppointmentWithRowID(rowID, false)
                                                                 .execute()
                                                                 .value()
                                                                 .first()
                                                                 ->appointment();
        return *appointment;
    }
    // A drop of the payload under the appointment type from outside.
    bool drop(const QByteArray &payload)
    {
        // The data lives on the stack, which is enough because sendEvent returns only after the
        // well has handled the event.
        QMimeData data;
        data.setData(AppointmentPasteboard::AppointmentArrayType, payload);
        QDragEnterEvent enter(QPoint(20, 20), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(well, &enter);
        // A false result can come from here or from the drop itself. A drag refused on entry gets
        // no drop event, just as in a real drag.
        if (!enter.isAccepted())
            return false;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(well->isHighlighted());
        QDropEvent dropped(QPointF(20, 20), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(well, &dropped);
        // The highlight must go whether or not the payload was taken.
        EXPECT_FALSE(well->isHighlighted());
        return dropped.isAccepted();
    }

    int appointmentID = 0;
    QWidget window;
    // Adding it to the layout makes it a child of the window, which deletes it.
    AppointmentWell *well = nullptr;
    RecordingWellDelegate delegate;
};

} // namespace

TEST_F(AppointmentWellTest, FollowsItsRowsAndEmptiesWhenTheAppointmentGoes)
{
    const QString placeholder = QStringLiteral("Appointment Holder");
    EXPECT_EQ(well->displayedText(), placeholder);
    EXPECT_FALSE(well->fillColor());
    Screenshots::saveLightAndDark(&window, QStringLiteral("appointment-well-empty"));

    well->setAppointment(stored(appointmentID));
    // The names come from the patient's and staff member's own rows, so the text is waited for and
    // not compared at once.
    EXPECT_EVENTUALLY_EQ(well->displayedText(), QStringLiteral("Mara Quist\nDr Ruiz\n45min"));
    // Fatal, because the next line dereferences the colour.
    ASSERT_TRUE(well->fillColor());
    EXPECT_EQ(well->fillColor()->rgb(), QColor::fromRgbF(0.1f, 0.3f, 0.6f).rgb());
    Screenshots::saveLightAndDark(&window, QStringLiteral("appointment-well-held"));

    // The same appointment again with other fields: the record is replaced,
    // the queries stay.
    const std::shared_ptr<QDQuery> query = well->appointmentQuery();
    // The change is in memory only: the row still says 45, so a duration of 50 can only come from
    // the record handed over.
    CorvanAppointment edited = stored(appointmentID);
    edited.duration = 50;
    well->setAppointment(edited);
    // Compares pointers. The copy held above keeps the first query alive, so a new one could not
    // turn up at the same address.
    EXPECT_EQ(well->appointmentQuery(), query);
    EXPECT_EQ(well->appointment()->duration, 50);

    // From here the changes bypass the well: nothing calls it, and it must learn of them by
    // itself.
    OtherWorkstation other(database());
    ASSERT_TRUE(other.exec(
        QStringLiteral("UPDATE person SET name_first = 'Maren' WHERE row_id = %1").arg(patientID)));
    // One missing channel is enough to lose the fill. Label and colour change in one statement, so
    // once the new label shows, the colour can be checked without a wait.
    ASSERT_TRUE(
        other.exec(QStringLiteral("UPDATE staff SET label = 'Dr N. Ruiz', color_red = NULL WHERE row_id = %1")
                       .arg(staffID)));
    ASSERT_TRUE(other.exec(
        QStringLiteral("UPDATE appointment SET duration = 90 WHERE row_id = %1").arg(appointmentID)));
    // 90 minutes is split as 1 hour and 30 minutes, while 45 stayed "45min" above.
    EXPECT_EVENTUALLY_EQ(well->displayedText(), QStringLiteral("Maren Quist\nDr N. Ruiz\n1hr 30min"));
    EXPECT_EQ(well->appointment()->duration, 90);
    // A staff member without a full colour: no fill.
    EXPECT_FALSE(well->fillColor());
    // Given to another staff member elsewhere: the well follows that one.
    const int otherStaffID =
        insert(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Lia', 'Lee') "
                              "RETURNING row_id"));
    // The first arg fills every %1, so ID 7 would give the user name lia7. The staff row comes
    // first so that the appointment can point to it.
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) "
                                          "VALUES (%1, 'lia%1', 'Dr Lee', true); "
                                          "UPDATE appointment SET staff_id = %1 WHERE row_id = %2")
                               .arg(otherStaffID)
                               .arg(appointmentID)));
    EXPECT_EVENTUALLY_EQ(well->displayedText(), QStringLiteral("Maren Quist\nDr Lee\n1hr 30min"));

    ASSERT_TRUE(other.exec(
        QStringLiteral("UPDATE appointment SET trash = true WHERE row_id = %1").arg(appointmentID)));
    // The row still exists with its flag set. Once the appointment is gone, text and query are
    // checked without another wait, so they must be cleared along with it.
    EXPECT_EVENTUALLY_EQ(well->appointment().has_value(), false);
    EXPECT_EQ(well->displayedText(), placeholder);
    EXPECT_EQ(well->appointmentQuery(), nullptr);

    // A well that was emptied can be filled again. This row goes by DELETE, so it vanishes instead
    // of changing.
    const int second = newAppointment(30);
    well->setAppointment(stored(second));
    EXPECT_EVENTUALLY_EQ(well->displayedText(), QStringLiteral("Maren Quist\nDr N. Ruiz\n30min"));
    ASSERT_TRUE(other.exec(QStringLiteral("DELETE FROM appointment WHERE row_id = %1").arg(second)));
    EXPECT_EVENTUALLY_EQ(well->appointment().has_value(), false);
}

TEST_F(AppointmentWellTest, OnlyAWellFormedAppointmentIsDropped)
{
    const CorvanAppointment held = stored(appointmentID);
    well->setAppointment(held);
    CorvanAppointment other = held;
    // A different row ID and duration make it plain whether a drop replaced the held appointment.
    other.rowID = held.rowID.value() + 1000;
    other.duration = 20;

    QCborMap wrongKind = other.archive();
    // The map returned is a copy, so the changed columns have to be put back into the archive.
    QCborMap columns = wrongKind.value(QStringLiteral("columns")).toMap();
    columns.insert(QStringLiteral("duration"), QStringLiteral("twenty"));
    wrongKind.insert(QStringLiteral("columns"), columns);
    CorvanPerson person;
    person.rowID = patientID;

    struct Case
    {
        const char *name;
        QByteArray payload;
    };
    // Each payload is wrong in its own way. The last has MaximumPayloadBytes of content, so the
    // CBOR headers around it push it just over the limit.
    const Case refused[] = {
        {"empty", QByteArray()},
        {"not CBOR", QByteArrayLiteral("\xff\xff\x01")},
        {"a map, not an array", QCborValue(other.archive()).toCbor()},
        {"an empty array", QCborValue(QCborArray()).toCbor()},
        {"another class", CorvanPerson::archiveArray({person})},
        {"a value of another kind", QCborValue(QCborArray {wrongKind}).toCbor()},
        {"too large",
         QCborValue(QCborArray {QByteArray(AppointmentPasteboard::MaximumPayloadBytes, 'x')}).toCbor()},
    };
    for (const Case &each : refused) {
        EXPECT_FALSE(drop(each.payload)) << each.name;
        // Checked for each case, since a refusal must also leave the held appointment in place.
        ASSERT_TRUE(well->appointment()) << each.name;
        EXPECT_EQ(well->appointment()->rowID, held.rowID) << each.name;
    }

    // Only the first record counts: what follows it is not read.
    QCborArray firstAndJunk {other.archive(), QStringLiteral("junk")};
    EXPECT_TRUE(drop(QCborValue(firstAndJunk).toCbor()));
    EXPECT_EQ(well->appointment()->rowID, other.rowID);
    EXPECT_EQ(well->appointment()->duration, 20);

    // A trashed appointment is taken and lets go of the one held.
    CorvanAppointment trashed = held;
    // The well now holds the other appointment, whose row ID is 1000 higher, so a trashed one
    // empties the well even when it is not the one held.
    trashed.trash = true;
    EXPECT_TRUE(drop(CorvanAppointment::archiveArray({trashed})));
    EXPECT_FALSE(well->appointment());

    // Drag data without the appointment type is not taken at all.
    QMimeData text;
    text.setText(QStringLiteral("an appointment"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::LinkAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(well, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(well->isHighlighted());
}

TEST_F(AppointmentWellTest, ShowsAHoveringDragAsADarkFillWithoutText)
{
    well->setAppointment(stored(appointmentID));
    // Waiting for the staff member's text first means the dark fill below has to replace the staff
    // colour, not an empty well's missing fill.
    EXPECT_EVENTUALLY_EQ(well->displayedText(), QStringLiteral("Mara Quist\nDr Ruiz\n45min"));
    QMimeData data;
    data.setData(AppointmentPasteboard::AppointmentArrayType,
                 CorvanAppointment::archiveArray({stored(appointmentID)}));
    QDragEnterEvent enter(QPoint(20, 20), Qt::LinkAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(well, &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::LinkAction);
    // Compared with rgba() because the alpha of 128, about half, matters here; rgb() would ignore
    // it.
    EXPECT_EQ(well->fillColor()->rgba(), QColor(0, 0, 0, 128).rgba());
    Screenshots::saveLightAndDark(&window, QStringLiteral("appointment-well-drop"));
    // A drag that moves away without a drop must clear the highlight too.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(well, &leave);
    EXPECT_FALSE(well->isHighlighted());

    // A double click as the window system delivers it: its first click is a
    // click, its second press comes with a double-click event.
    const auto send = [this](QEvent::Type type) {
        const QPointF at(20, 20);
        // The buttons argument is the state after the event: a release no longer includes the left
        // button, the presses do.
        QMouseEvent event(type, at, well->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QCoreApplication::sendEvent(well, &event);
    };
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        send(type);
    // The first press and release make the one click. The release that ends the double click must
    // not count as a second.
    EXPECT_EQ(delegate.clicks, 1);
    EXPECT_EQ(delegate.doubleClicks, 1);
}
