// The iCalendar export against the real server. Every file it gives is read
// back by an independent reader (the icalendar package of Python, run by the
// test) and its values are compared with the appointment's; the bytes
// themselves are checked for what that reader forgives (line ends, line
// length, characters split by a fold).

#include "QtPrinting.h"
#include "QueriesTest.h"

#include "database/QDSession.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanStaff.h"
#include "scheduling/CalendarConversions.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <ctime>
#include <ostream>

namespace {

// The tests' workstation stands in Toronto unless a test moves it.
const bool zoneSet = [] {
    // This runs while the program's globals are initialised, before a test body can start. The
    // last argument 1 replaces a TZ already set in the environment, and tzset makes the C library
    // take the new value at once.
    setenv("TZ", "America/Toronto", 1);
    tzset();
    return true;
}();

// Moves the workstation to another zone while it lives.
class ZoneScope
{
public:
    // TZ belongs to the whole process, so the move is seen by every thread and not just by the one
    // that holds this object.
    explicit ZoneScope(const char *zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        // Going back means going to Toronto, not to the zone found at construction. A scope nested
        // in another would therefore leave the outer one in Toronto when it ends.
        setenv("TZ", "America/Toronto", 1);
        tzset();
    }
};

using Property = std::pair<QString, QString>;
using Properties = QList<Property>;

// What an appointment's event must hold besides DTSTAMP and UID, whose values
// depend on the moment of the export; empty texts are properties left out.
struct Event
{
    int rowID = 0;
    QString created, modified, start, end;
    QString summary;
    // This is optional, unlike the other texts, so that a missing LOCATION and an empty one stay
    // different expectations.
    std::optional<QString> location;
    QString status, completed;
    std::optional<int> patientID, staffID, locationID;

    // The properties in the order the event must list them.
    Properties properties() const
    {
        Properties out;
        const auto add = [&out](const char *name, const QString &value) {
            if (!value.isEmpty())
                out.append({QLatin1String(name), value});
        };
        // Zero is a number like any other here; just an unset optional leaves the property out.
        const auto addNumber = [&out](const char *name, std::optional<int> value) {
            if (value)
                out.append({QLatin1String(name), QString::number(*value)});
        };
        add("CREATED", created);
        add("LAST-MODIFIED", modified);
        add("DTSTART", start);
        add("DTEND", end);
        // SUMMARY bypasses the helper because it must be listed even when empty: appointment 20
        // has neither staff nor reason, and its event still carries a blank summary.
        out.append({QStringLiteral("SUMMARY"), summary});
        if (location)
            out.append({QStringLiteral("LOCATION"), *location});
        add("CATEGORIES", QStringLiteral("APPOINTMENT"));
        add("CLASS", QStringLiteral("PUBLIC"));
        add("STATUS", status);
        add("COMPLETED", completed);
        add("TRANSP", QStringLiteral("OPAQUE"));
        add("SEQUENCE", QStringLiteral("0"));
        addNumber("X-CORVAN-APPOINTMENT-ROW-ID", rowID);
        addNumber("X-CORVAN-APPOINTMENT-PATIENT-ID", patientID);
        addNumber("X-CORVAN-APPOINTMENT-STAFF-ID", staffID);
        addNumber("X-CORVAN-APPOINTMENT-LOCATION-ID", locationID);
        return out;
    }
};

// One file as the independent reader saw it.
struct ReadEvent
{
    Properties properties; // without DTSTAMP and UID
    QString stamp, uid;
    // Stays 0 when the file has no row ID property, so expectEvents then finds no match for the
    // appointment and reports it.
    int rowID = 0;
};

// The checks on the bytes: CR LF after every line and nowhere else, no line
// longer than 75 octets, and every line valid UTF-8 by itself, so that no
// fold split a character.
void expectWellFormed(const QByteArray &data)
{
    // An assertion leaves just this function, so readBack still goes on to write the file.
    // Checking the ending first also turns away empty data before anything is cut from it.
    ASSERT_TRUE(data.endsWith("\r\n"));
    // Cutting just the final line feed keeps the last carriage return and avoids an empty piece at
    // the end: "A\r\nB\r\n" splits into "A\r" and "B\r".
    const QList<QByteArray> lines = data.chopped(1).split('\n');
    for (const QByteArray &line : lines) {
        ASSERT_TRUE(line.endsWith('\r')) << "a line feed without a carriage return: " << line.toStdString();
        const QByteArray text = line.chopped(1);
        EXPECT_FALSE(text.contains('\r')) << text.toStdString();
        // The size is in bytes, not characters, and leaves out CR LF. A continuation line's
        // leading space counts towards the 75.
        EXPECT_LE(text.size(), 75) << text.toStdString();
        // Stateless makes an incomplete sequence at the end of the line an error. A decoder that
        // keeps state would hold the bytes back for the next call, and a split character would go
        // unnoticed. The error flag means something only after the decoding below.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(text);
        EXPECT_FALSE(utf8.hasError()) << "a character split at a fold: " << text.toStdString();
    }
}

// Writes the files, has the Python reader read them, and gives each file's
// event; fails the test when a file is not one calendar of one event with
// the fixed calendar properties.
QList<ReadEvent> readBack(const QList<QByteArray> &files)
{
    // The folder and its files are deleted when this function returns, which is after the reader
    // has finished with them.
    QTemporaryDir folder;
    // The checks in this function are EXPECT because ASSERT needs a function that returns void.
    EXPECT_TRUE(folder.isValid());
    QStringList arguments {QStringLiteral(CORVAN_CALENDAR_READER)};
    for (qsizetype i = 0; i < files.size(); ++i) {
        expectWellFormed(files[i]);
        const QString path = folder.filePath(QStringLiteral("%1.ics").arg(i));
        // The file object ends with each turn of the loop, which flushes and closes it. The
        // reader, started after the loop, thus finds complete files.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(files[i]);
        arguments.append(path);
    }
    QProcess reader;
    reader.start(QStringLiteral(CORVAN_SYSTEM_PYTHON3), arguments);
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    // Output that is not a JSON array turns into an empty array here, so the size check below
    // fails instead of the loop passing over nothing. The events keep the order of this array,
    // which the tests that compare by position rely on.
    const QJsonArray calendars = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    EXPECT_EQ(calendars.size(), files.size());

    // Properties arrive as a list of name and value pairs, not as a JSON object, so their order
    // and any repeated name survive for the comparison.
    const auto properties = [](const QJsonValue &list) {
        Properties out;
        for (const QJsonValue &pair : list.toArray())
            out.append({pair[0].toString(), pair[1].toString()});
        return out;
    };
    QList<ReadEvent> events;
    for (const QJsonValue &calendar : calendars) {
        EXPECT_EQ(calendar[QLatin1String("name")].toString(), "VCALENDAR");
        EXPECT_EQ(properties(calendar[QLatin1String("properties")]),
                  (Properties {{"VERSION", "2.0"}, {"PRODID", "//corvansw/corvan//Corvan v1.7//EN"}}));
        const QJsonArray components = calendar[QLatin1String("components")].toArray();
        EXPECT_EQ(components.size(), 1);
        // Skipping the calendar keeps the index 0 below valid, and leaves the result shorter than
        // the list of files, which the callers' size checks notice.
        if (components.isEmpty())
            continue;
        EXPECT_EQ(components[0][QLatin1String("name")].toString(), "VEVENT");
        EXPECT_TRUE(components[0][QLatin1String("errors")].toArray().isEmpty());
        ReadEvent event;
        for (const Property &property : properties(components[0][QLatin1String("properties")])) {
            if (property.first == "DTSTAMP")
                event.stamp = property.second;
            else if (property.first == "UID")
                event.uid = property.second;
            else
                event.properties.append(property);
            // This is separate from the chain above on purpose of use: the row ID stays among the
            // compared properties and also serves as the key for finding the event.
            if (property.first == "X-CORVAN-APPOINTMENT-ROW-ID")
                event.rowID = property.second.toInt();
        }
        // DTSTAMP first, UID just before the row ID.
        const Properties all = properties(components[0][QLatin1String("properties")]);
        // value() gives an empty pair when the index is outside the list, so an event without
        // properties fails the check instead of crashing.
        EXPECT_EQ(all.value(0).first, "DTSTAMP");
        // Without a UID the index is -1, and the next line then looks at entry 0, which is not the
        // row ID, so the check still fails.
        const qsizetype uid = all.indexOf(Property {"UID", event.uid});
        EXPECT_EQ(all.value(uid + 1).first, "X-CORVAN-APPOINTMENT-ROW-ID");
        events.append(event);
    }
    return events;
}

QString utcText(const QDateTime &moment)
{
    // The quoted T and Z are literal letters, and fractions of a second are dropped: 09:00 on 10
    // June 2025 in Toronto gives 20250610T130000Z. The fixed width makes text order equal to time
    // order, which expectEvents uses for its bounds.
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QList<CorvanAppointment> withRowIDs(std::initializer_list<std::optional<qint32>> rowIDs)
{
    QList<CorvanAppointment> appointments;
    for (const std::optional<qint32> &rowID : rowIDs) {
        // Nothing but the row ID is filled in, so the dates, reasons and names found in an
        // exported file must have come from the database. An empty optional makes a record without
        // a row ID.
        CorvanAppointment appointment;
        appointment.rowID = rowID;
        appointments.append(appointment);
    }
    return appointments;
}

class CalendarConversionsTest : public FreshDatabaseQueriesTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zoneSet);
        // The base fixture is set up before the inserts, which exec runs against its database.
        FreshDatabaseQueriesTest::SetUp();
        // Location 1 has addresses and phones of two types (type 1 wins),
        // location 2 a person's name and no details, location 3 two
        // addresses of other types (the first entered wins) and no phone;
        // column 4 has no location.
        exec("INSERT INTO location (row_id, name_company, name_title, name_first, name_last, name_married)"
             " OVERRIDING SYSTEM VALUE VALUES (1, 'Clinique Nord', NULL, NULL, NULL, NULL),"
             " (2, NULL, 'Dr.', 'Ann', 'Lee', 'Kim'), (3, 'Sud', NULL, NULL, NULL, NULL);"
             "INSERT INTO location_address (row_id, location_id, type, street, city, state, postal_code, "
             "country)"
             " OVERRIDING SYSTEM VALUE VALUES (1, 1, 2, 'C.P. 9', 'Montréal', 'QC', NULL, NULL),"
             " (2, 1, 1, E'1200 rue Sainte-Catherine Ouest\\nBureau 4', ' Montréal ', 'QC', 'H3B 1K9', "
             "'Canada'),"
             " (4, 3, 4, '9 Back Lane', 'Laval', NULL, NULL, NULL),"
             " (3, 3, 3, '5 Long Road', 'Laval', NULL, NULL, NULL);"
             "INSERT INTO location_phone (row_id, location_id, type, number) OVERRIDING SYSTEM VALUE VALUES"
             " (1, 1, 2, '514-555-0100'), (2, 1, 1, '514-555-0199');"
             "INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE "
             "VALUES"
             " (1, 'Chair 1', 1, 1), (2, 'Chair 2', 2, 2), (3, 'Room 3', 3, 3), (4, 'Orphan', NULL, 4);"
             "INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
             " (2, 'Hugo', 'Duval'), (3, 'Anne', 'Bélanger'), (5, 'Léa', 'Morin');"
             "INSERT INTO staff (row_id, user_name, label) VALUES (2, 'hugo', 'Dr Duval'), (3, 'ab', 'AB');");
    }

    // Appointments as given, with the server's own author and status dates
    // switched off so that each row keeps the dates it is given.
    void insertAppointments(const QString &values)
    {
        // SET LOCAL ends with the COMMIT, so triggers are off for this insert alone. Foreign keys
        // are enforced by triggers as well, so a mistyped staff or patient ID in the values would
        // not be refused here. Start times are minutes after midnight: 540 is 09:00.
        exec("BEGIN; SET LOCAL session_replication_role = replica;"
             "INSERT INTO appointment (row_id, date, start_time, duration, staff_id, patient_id, "
             "schedule_column_id,"
             " reason, status, status_date_modified, date_created, date_modified) OVERRIDING SYSTEM VALUE "
             "VALUES "
             + values + "; COMMIT;");
    }

    static CalendarConversions &conversions() { return CalendarConversions::sharedInstance(); }

    // The export of the appointments with these row IDs, checked whole.
    static QList<QByteArray> exported(std::initializer_list<std::optional<qint32>> rowIDs)
    {
        const std::optional<QList<QByteArray>> files =
            conversions().icsDataArrayForCorvanAppointments(withRowIDs(rowIDs), queries());
        // A result without a value fails the test, and the empty list given in its place lets the
        // caller go on without reading an empty optional.
        EXPECT_TRUE(files.has_value());
        return files.value_or(QList<QByteArray>());
    }

    // Each file's event equals the expected event of its row ID, and is
    // stamped with a moment within the export.
    static void expectEvents(const QList<QByteArray> &files, const QList<Event> &expected,
                             const QDateTime &before, const QDateTime &after)
    {
        const QList<ReadEvent> events = readBack(files);
        ASSERT_EQ(events.size(), expected.size());
        for (const Event &event : expected) {
            // Events are matched by row ID because the files come in order of time while the
            // expectations are listed by row ID. With equal counts and distinct IDs, finding each
            // expected event also shows that there is no extra one.
            const auto read = std::find_if(events.begin(), events.end(),
                                           [&](const ReadEvent &e) { return e.rowID == event.rowID; });
            ASSERT_NE(read, events.end()) << "no file of appointment " << event.rowID;
            EXPECT_EQ(read->properties, event.properties()) << "appointment " << event.rowID;
            // The stamp has whole seconds, so the lower bound is the start of the second in which
            // the export began: a start at 12:00:05.700 must accept a stamp of 12:00:05.
            EXPECT_GE(read->stamp, utcText(before.addMSecs(-before.time().msec())));
            EXPECT_LE(read->stamp, utcText(after));
            // The UID is built from the stamp and the row ID, for example
            // 20250610T130000Z-CorvanAppointmentRowID-10, so two exports within one second give
            // the same UID.
            EXPECT_EQ(read->uid, read->stamp + "-CorvanAppointmentRowID-" + QString::number(event.rowID));
        }
    }
};

// The parts of the address are joined by five spaces, the line break within the street becomes
// three, and three more precede the phone. The blanks stored around the city are gone. The
// column's label does not appear, since the location has details of its own.
const QString LocationOne = QStringLiteral(
    "1200 rue Sainte-Catherine Ouest   Bureau 4     Montréal     QC     H3B 1K9     Canada   514-555-0199");

// A tentative appointment of patient 5 with staff member 2 in the column of
// location 1.
Event atLocationOne(int rowID, const char *start, const char *end, const QString &summary)
{
    // The summary is passed whole, with the staff label in front. Creation, modification and
    // completion stay empty, so they are expected to be absent until a caller sets them.
    Event event;
    event.rowID = rowID;
    event.start = QLatin1String(start);
    event.end = QLatin1String(end);
    event.summary = summary;
    event.location = LocationOne;
    event.status = "TENTATIVE";
    event.patientID = 5;
    event.staffID = 2;
    event.locationID = 1;
    return event;
}

TEST_F(CalendarConversionsTest, writesEachPropertyOfTheAppointmentAndReadsTheLocationsDetailsOncePerLocation)
{
    // Together with "AB - " this makes 305 characters. The summary is cut after 250 and gets three
    // dots, which leaves 245 of the letters.
    const QString longReason(300, QLatin1Char('x'));
    // The label's 5 units and the 244 letters make 249, so a plain cut at 250 would fall between
    // the two UTF-16 halves of the first tooth. The whole tooth must go instead.
    const QString pairAtCut = QString(244, QLatin1Char('y')) + QStringLiteral("🦷🦷 and more words");
    // Here the cut at 250 would keep the e and lose the accent that combines with it, so both have
    // to be dropped.
    const QString markAtCut = QString(244, QLatin1Char('z')) + QStringLiteral("e\u0301 and more words");
    // This has 200 UTF-16 units, 211 with "Dr Duval - ", so it is not cut. In UTF-8 it takes 400
    // bytes of two-byte and four-byte characters, which forces several folds that must fall
    // between characters.
    const QString teeth = QString(60, QChar(0x00E9)) + QStringLiteral("🦷").repeated(70);
    // CR LF and a lone CR must both come back as one line feed, the tab must stay, and the control
    // character before the full stop must vanish. The comma, semicolon, quotes and backslash test
    // the escaping.
    const QString special = QStringLiteral(
        "Suivi 🦷 molaire, côté gauche; \"urgent\" \\ à voir\r\nRappeler\tdemain\rsvp\x01.");
    insertAppointments(
        "(10, '2025-06-10', 540, 30, 2, 5, 1, 'Check-up', 2, NULL, '2025-06-01 08:15:30.25', '2025-06-02 "
        "17:00'),"
        "(11, '2025-06-10', 600, NULL, 2, 5, 1, 'Cleaning', 1, NULL, NULL, NULL),"
        "(12, '2025-06-10', NULL, 30, 2, 5, 1, 'Cleaning', 1, NULL, NULL, NULL),"
        "(13, '2025-06-10', 660, 30, 3, 5, 1, '"
        + longReason
        + "', 8, NULL, NULL, NULL),"
          "(14, '2025-06-10', 700, 15, 2, 5, 1, 'Filling', 4, '2025-06-10 12:05:59.9', NULL, NULL),"
          "(15, '2025-06-10', 720, 15, 2, 5, 1, 'Filling', 4, NULL, NULL, NULL),"
          "(16, '2025-06-10', 740, 15, 2, 5, 1, 'Filling', 0, NULL, NULL, NULL),"
          "(17, '2025-06-10', 760, 15, 2, 5, 2, 'Crown', 7, NULL, NULL, NULL),"
          "(18, '2025-06-10', 780, 15, 2, 5, 3, 'Crown', 5, NULL, NULL, NULL),"
          "(19, '2025-06-10', 800, 15, NULL, NULL, NULL, 'Walk-in', 3, NULL, NULL, NULL),"
          "(20, '2025-06-10', 820, 15, NULL, NULL, 4, NULL, NULL, NULL, NULL, NULL),"
          "(21, '2025-06-10', 840, 15, 3, 5, 1, '"
        + pairAtCut
        + "', 6, NULL, NULL, NULL),"
          "(22, '2025-06-10', 860, 15, 3, 5, 3, '"
        + markAtCut
        + "', 1, NULL, NULL, NULL),"
          "(23, '2025-06-10', 880, 15, 2, 5, 2, '"
        + teeth
        + "', 1, NULL, NULL, NULL),"
          "(24, '2025-06-10', 900, 15, 2, 5, 1, "
        + sqlText(special.toUtf8().constData())
        + ", 1, NULL, NULL, NULL),"
          "(25, '2025-06-10', 1380, 120, 2, 5, 1, 'Night shift', 1, NULL, NULL, NULL),"
          "(26, '2025-06-10', 920, 0, 2, 5, 1, 'No length', 1, NULL, NULL, NULL)");

    QList<Event> expected;
    Event e = atLocationOne(10, "20250610T130000Z", "20250610T133000Z", "Dr Duval - Check-up");
    // The stored time is 08:15:30.25 in Toronto, four hours behind UTC in June; the quarter second
    // is dropped.
    e.created = "20250601T121530Z";
    e.modified = "20250602T210000Z";
    e.status = "CONFIRMED";
    expected.append(e);
    // Without a duration there is a start but no DTEND.
    expected.append(atLocationOne(11, "20250610T140000Z", "", "Dr Duval - Cleaning"));
    // Without a start time neither DTSTART nor DTEND is written, although a duration of 30 is
    // stored.
    expected.append(atLocationOne(12, "", "", "Dr Duval - Cleaning"));
    e = atLocationOne(13, "20250610T150000Z", "20250610T153000Z",
                      "AB - " + QString(245, QLatin1Char('x')) + "...");
    e.status = "TENTATIVE";
    e.staffID = 3;
    expected.append(e);
    e = atLocationOne(14, "20250610T154000Z", "20250610T155500Z", "Dr Duval - Filling");
    e.status = "CONFIRMED";
    // The status date is 12:05:59.9, and the seconds are truncated, not rounded up to 12:06:00.
    e.completed = "20250610T160559Z";
    expected.append(e);
    // The same status 4 as appointment 14 but without a status date: the event stays CONFIRMED and
    // has no COMPLETED.
    e = atLocationOne(15, "20250610T160000Z", "20250610T161500Z", "Dr Duval - Filling");
    e.status = "CONFIRMED";
    expected.append(e);
    e = atLocationOne(16, "20250610T162000Z", "20250610T163500Z", "Dr Duval - Filling");
    // Status 0 gives no STATUS property at all, and appointment 20 shows the same for a null
    // status.
    e.status.clear();
    expected.append(e);
    e = atLocationOne(17, "20250610T164000Z", "20250610T165500Z", "Dr Duval - Crown");
    // Location 2 has neither address nor phone, so its person's name stands in, followed by the
    // column's label.
    e.location = "Dr. Ann Lee (Kim)(Chair 2)";
    e.status = "CANCELLED";
    e.locationID = 2;
    expected.append(e);
    e = atLocationOne(18, "20250610T170000Z", "20250610T171500Z", "Dr Duval - Crown");
    // Address row 3 wins although the setup inserts row 4 before it. State, postal code, country
    // and phone are absent, and they leave no trailing spaces behind.
    e.location = "5 Long Road     Laval";
    e.status = "CANCELLED";
    e.locationID = 3;
    expected.append(e);
    e = atLocationOne(19, "20250610T172000Z", "20250610T173500Z", "Walk-in");
    // No column means no LOCATION property, and no staff member means that the summary is the bare
    // reason.
    e.location.reset();
    e.status = "CONFIRMED";
    e.patientID.reset();
    e.staffID.reset();
    e.locationID.reset();
    expected.append(e);
    e = atLocationOne(20, "20250610T174000Z", "20250610T175500Z", "");
    // The column exists but belongs to no location, so its label in parentheses is all there is to
    // show, and no location ID is written.
    e.location = "(Orphan)";
    e.status.clear();
    e.patientID.reset();
    e.staffID.reset();
    e.locationID.reset();
    expected.append(e);
    e = atLocationOne(21, "20250610T180000Z", "20250610T181500Z",
                      "AB - " + QString(244, QLatin1Char('y')) + "...");
    e.status = "CANCELLED";
    e.staffID = 3;
    expected.append(e);
    e = atLocationOne(22, "20250610T182000Z", "20250610T183500Z",
                      "AB - " + QString(244, QLatin1Char('z')) + "...");
    e.location = "5 Long Road     Laval";
    e.staffID = 3;
    e.locationID = 3;
    expected.append(e);
    e = atLocationOne(23, "20250610T184000Z", "20250610T185500Z", "Dr Duval - " + teeth);
    e.location = "Dr. Ann Lee (Kim)(Chair 2)";
    e.locationID = 2;
    expected.append(e);
    expected.append(atLocationOne(
        24, "20250610T190000Z", "20250610T191500Z",
        "Dr Duval - Suivi 🦷 molaire, côté gauche; \"urgent\" \\ à voir\nRappeler\tdemain\nsvp."));
    // 1380 is 23:00 in Toronto, which is already 03:00 of the next day in UTC; the 120 minutes
    // then run past local midnight.
    expected.append(atLocationOne(25, "20250611T030000Z", "20250611T050000Z", "Dr Duval - Night shift"));
    // A duration of 0 is treated like a missing one: there is no DTEND equal to the start.
    expected.append(atLocationOne(26, "20250610T192000Z", "", "Dr Duval - No length"));

    const QDateTime before = QDateTime::currentDateTimeUtc();
    ::testing::internal::CaptureStderr();
    // With this flag on, the queries are written to stderr, which is being captured. It is on for
    // the export alone, so that the counts below hold no other query.
    QDSessionDebuggingEnabled = true;
    const QList<QByteArray> files =
        exported({26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10});
    // The flag is global and would otherwise stay on for the tests that follow.
    QDSessionDebuggingEnabled = false;
    const QString trace = QString::fromStdString(::testing::internal::GetCapturedStderr());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    expectEvents(files, expected, before, after);

    // Three locations among seventeen appointments: three reads of each kind.
    EXPECT_EQ(trace.count(QStringLiteral("FROM location_address WHERE")), 3) << trace.toStdString();
    // Locations 2 and 3 have no phone, yet each is asked for once: an empty answer must be
    // remembered as well, or appointments 17 and 23 would cause two reads for location 2.
    EXPECT_EQ(trace.count(QStringLiteral("FROM location_phone WHERE")), 3);
}

TEST_F(CalendarConversionsTest, givesTheFoundAppointmentsInAscendingTimeAndNoneWhenNothingIsFound)
{
    insertAppointments("(30, '2025-06-11', 480, 30, 2, 5, 1, 'Later', 1, NULL, NULL, NULL),"
                       "(31, '2025-06-10', 600, 30, 2, 5, 1, 'Earlier', 1, NULL, NULL, NULL)");
    // Given in reverse order, beside a record without a row ID and one that
    // is not in the database.
    const QList<ReadEvent> events = readBack(exported({30, std::nullopt, 99, 31}));
    ASSERT_EQ(events.size(), 2);
    // Appointment 31 is on 10 June at 10:00 and 30 on 11 June at 08:00, so the date has to count
    // before the time of day; by time alone 30 would come first.
    EXPECT_EQ(events[0].rowID, 31);
    EXPECT_EQ(events[1].rowID, 30);

    // Nothing found must give no value at all. An optional holding an empty list would count as
    // true and fail these checks.
    EXPECT_FALSE(conversions().icsDataArrayForCorvanAppointments(withRowIDs({98, 99}), queries()));
    EXPECT_FALSE(conversions().icsDataArrayForCorvanAppointments(withRowIDs({std::nullopt}), queries()));
    EXPECT_FALSE(conversions().icsDataArrayForCorvanAppointments({}, queries()));
}

TEST_F(CalendarConversionsTest, exportingAgainChangesOnlyTheStampAndTheUID)
{
    insertAppointments("(40, '2025-06-10', 540, 30, 2, 5, 1, 'Check-up', 2, NULL, NULL, NULL)");
    const QList<ReadEvent> first = readBack(exported({40}));
    // The stamp counts in seconds: the second export waits for the next one.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == second)
        QThread::msleep(20);
    const QList<ReadEvent> again = readBack(exported({40}));
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(again.size(), 1);
    EXPECT_NE(first[0].uid, again[0].uid);
    EXPECT_NE(first[0].stamp, again[0].stamp);
    EXPECT_EQ(first[0].properties, again[0].properties);
    EXPECT_EQ(again[0].rowID, 40);
}

TEST_F(CalendarConversionsTest, exportsAStaffMembersAppointmentsDayByDayFromTheFirstDateToTheLast)
{
    // Rows 50 and 54 lie one day outside the range on either side, and row 53 lies within it but
    // belongs to another staff member.
    insertAppointments("(50, '2025-06-09', 540, 30, 2, 5, 1, 'Before', 1, NULL, NULL, NULL),"
                       "(51, '2025-06-11', 480, 30, 2, 5, 1, 'Last day', 1, NULL, NULL, NULL),"
                       "(52, '2025-06-10', 900, 30, 2, 5, 1, 'First day', 1, NULL, NULL, NULL),"
                       "(53, '2025-06-10', 540, 30, 3, 5, 1, 'Other staff', 1, NULL, NULL, NULL),"
                       "(54, '2025-06-12', 540, 30, 2, 5, 1, 'After', 1, NULL, NULL, NULL)");
    CorvanStaff staff;
    staff.rowID = 2;
    const QDate first(2025, 6, 10), last(2025, 6, 11);
    // A missing result becomes an empty list here, so the comparisons below report it as a
    // difference in row IDs.
    const auto rowIDs = [](const std::optional<QList<QByteArray>> &files) {
        QList<int> out;
        for (const ReadEvent &event : readBack(files.value_or(QList<QByteArray>())))
            out.append(event.rowID);
        return out;
    };
    // Both end dates are included. Appointment 52 at 15:00 precedes 51 at 08:00 because it is on
    // the earlier day.
    EXPECT_EQ(rowIDs(conversions().icsDataArrayForStaff(staff, first, last, queries())),
              (QList<int> {52, 51}));
    // The same date at both ends is a valid range of one day.
    EXPECT_EQ(rowIDs(conversions().icsDataArrayForStaff(staff, last, last, queries())), (QList<int> {51}));

    // A reversed range, an invalid date at either end, a staff member without a row ID and a month
    // without appointments all give no value, not an empty list.
    EXPECT_FALSE(conversions().icsDataArrayForStaff(staff, last, first, queries()));
    EXPECT_FALSE(conversions().icsDataArrayForStaff(staff, QDate(), last, queries()));
    EXPECT_FALSE(conversions().icsDataArrayForStaff(staff, first, QDate(), queries()));
    EXPECT_FALSE(conversions().icsDataArrayForStaff(CorvanStaff(), first, last, queries()));
    EXPECT_FALSE(conversions().icsDataArrayForStaff(staff, QDate(2025, 7, 1), QDate(2025, 7, 31), queries()));
}

TEST_F(CalendarConversionsTest, daylightSavingDaysKeepTheWallClockInEitherZone)
{
    struct Case
    {
        const char *zone;
        const char *values; // row ID, date, start, duration, creation date
        // A duration is added on the wall clock, not as elapsed time. Row 61 starts at 01:00 and
        // lasts 120 minutes, so it ends at 03:00 local, one real hour later: 06:00 to 07:00 UTC.
        // Row 64 runs from the first 01:30 to 02:30, two real hours: 05:30 to 07:30 UTC.
        const char *start, *end, *created;
    };
    // For a start in the skipped hour the end counts from the moved start: row 62 goes from 02:30
    // to 03:30, and its 30 minutes end at 04:00 local, which is 08:00 UTC.
    const Case cases[] = {
        // Toronto: clocks go from 02:00 to 03:00 on 10 March, back from 02:00
        // to 01:00 on 3 November 2024.
        {"America/Toronto", "60, '2024-03-10', 540, 30, '2024-03-10 09:15'", "20240310T130000Z",
         "20240310T133000Z", "20240310T131500Z"},
        {"America/Toronto", "61, '2024-03-10', 60, 120, '2024-03-09 23:59'", "20240310T060000Z",
         "20240310T070000Z", "20240310T045900Z"},
        // In the skipped hour: moved forward to 03:30 as the clocks were.
        {"America/Toronto", "62, '2024-03-10', 150, 30, '2024-03-10 02:30'", "20240310T073000Z",
         "20240310T080000Z", "20240310T073000Z"},
        {"America/Toronto", "63, '2024-11-03', 540, 30, '2024-11-03 12:00'", "20241103T140000Z",
         "20241103T143000Z", "20241103T170000Z"},
        // 01:30 comes twice: the first time, still on daylight time.
        {"America/Toronto", "64, '2024-11-03', 90, 60, '2024-11-03 01:30'", "20241103T053000Z",
         "20241103T073000Z", "20241103T053000Z"},
        // Berlin: 02:00 to 03:00 on 31 March, 03:00 back to 02:00 on 27 October.
        {"Europe/Berlin", "65, '2024-03-31', 540, 30, '2024-03-31 01:59'", "20240331T070000Z",
         "20240331T073000Z", "20240331T005900Z"},
        {"Europe/Berlin", "66, '2024-03-31', 150, 60, '2024-03-30 12:00'", "20240331T013000Z",
         "20240331T023000Z", "20240330T110000Z"},
        {"Europe/Berlin", "67, '2024-10-27', 540, 30, '2024-10-27 03:00'", "20241027T080000Z",
         "20241027T083000Z", "20241027T020000Z"},
        {"Europe/Berlin", "68, '2024-10-27', 150, 30, '2024-10-27 02:59:59'", "20241027T003000Z",
         "20241027T020000Z", "20241027T005959Z"},
    };
    QString values;
    // The first four fields and the creation date are set around the fixed staff, patient, column,
    // reason and status. Row 60 becomes (60, '2024-03-10', 540, 30, 2, 5, 1, 'Check-up', 1, NULL,
    // '2024-03-10 09:15', NULL). Splitting at a comma and a space requires that no field contains
    // that pair.
    for (const Case &c : cases) {
        values += QLatin1String(values.isEmpty() ? "(" : ", (")
                  + QString::fromLatin1(c.values).section(", ", 0, 3) + ", 2, 5, 1, 'Check-up', 1, NULL, "
                  + QString::fromLatin1(c.values).section(", ", 4) + ", NULL)";
    }
    // The rows are stored once, before a zone is chosen, yet the expected UTC values differ by
    // zone: the stored clock times take their meaning from the workstation's zone at the export.
    insertAppointments(values);

    for (const Case &c : cases) {
        // The scope must cover the export; it ends with each turn, so the next case starts from
        // Toronto again.
        const ZoneScope zone(c.zone);
        const int rowID = QString::fromLatin1(c.values).section(", ", 0, 0).toInt();
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QList<QByteArray> files = exported({rowID});
        Event expected = atLocationOne(rowID, c.start, c.end, "Dr Duval - Check-up");
        expected.created = QLatin1String(c.created);
        SCOPED_TRACE(c.values);
        expectEvents(files, {expected}, before, QDateTime::currentDateTimeUtc());
    }
}

TEST_F(CalendarConversionsTest, exportsFromAWorkerThreadWhileTheMainThreadExports)
{
    insertAppointments("(70, '2025-06-10', 540, 30, 2, 5, 1, 'Check-up', 2, NULL, NULL, NULL),"
                       "(71, '2025-06-10', 600, 30, 2, 5, 2, 'Crown', 2, NULL, NULL, NULL),"
                       "(72, '2025-06-10', 660, 30, 2, 5, 3, 'Filling', 2, NULL, NULL, NULL)");
    std::optional<QList<QByteArray>> onWorker;
    QThread *worker = QThread::create([&onWorker] {
        // The optional is stored as it comes and examined on the main thread later. The IDs are
        // given in reverse order, which must not matter since files come in order of time.
        onWorker = conversions().icsDataArrayForCorvanAppointments(withRowIDs({72, 71, 70}), queries());
    });
    worker->start();
    const QList<QByteArray> onMain = exported({70, 71, 72});
    // Waiting for the thread to end is what makes it valid to read onWorker below; until then the
    // worker may still be writing it.
    ASSERT_TRUE(worker->wait(60000));
    delete worker;
    ASSERT_TRUE(onWorker.has_value());
    const QList<ReadEvent> fromWorker = readBack(*onWorker), fromMain = readBack(onMain);
    ASSERT_EQ(fromWorker.size(), 3);
    ASSERT_EQ(fromMain.size(), 3);
    // Comparing by position works because both lists are in order of time. Stamp and UID are left
    // out of the comparison, as the two exports may fall in different seconds.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fromWorker[i].properties, fromMain[i].properties);
}

TEST_F(CalendarConversionsTest, anAppointmentWhoseLocationDetailsCannotBeReadIsLeftOut)
{
    insertAppointments("(80, '2025-06-10', 540, 30, 2, 5, 1, 'At a location', 1, NULL, NULL, NULL),"
                       "(81, '2025-06-10', 600, 30, 2, 5, NULL, 'Nowhere', 1, NULL, NULL, NULL),"
                       "(82, '2025-06-10', 660, 30, 2, 5, 4, 'Orphan column', 1, NULL, NULL, NULL)");
    // With the table renamed, the query for a location's phones fails, which is different from
    // finding no phone: location 3 has none and is still exported in the first test.
    exec("ALTER TABLE location_phone RENAME TO location_phone_away");
    QList<int> rowIDs;
    for (const ReadEvent &event : readBack(exported({80, 81, 82})))
        rowIDs.append(event.rowID);
    // Appointment 80 is dropped rather than written with an incomplete location, and its failure
    // does not stop the others. Appointment 81 has no column and 82 a column without a location,
    // so neither needs the phone table.
    EXPECT_EQ(rowIDs, (QList<int> {81, 82}));
}

} // namespace
