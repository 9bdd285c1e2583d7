// The server functions the named queries call, on the real server: accents
// folded, minutes after midnight, free slots of schedule columns, and the
// staff logins' functions with the authority each caller has.

#include "PgRows.h"
#include "QueriesTest.h"

#include "support/TypeOid.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include <gtest/gtest.h>

namespace {

using DatabaseFunctionsTest = QueriesTest;

TEST_F(DatabaseFunctionsTest, eliminateAccentsFoldsAccentedLettersOnly)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"José García", "Jose Garcia"},
        {"ÉLÉONORE Müller-Łukasz", "ELEONORE Muller-Lukasz"},
        {"Ångström Øre Čapek Dvořák", "Angstrom Ore Capek Dvorak"},
        {"Nguyễn Thị", "Nguyen Thi"},
        {"%_\\ 1,2; «x» \"y\"", "%_\\ 1,2; «x» \"y\""},
        // Letters written as two plain ones, and apostrophes, which names
        // are typed with or without.
        {"Großmann WEIẞ Weiß", "Grossmann WEISS Weiss"},
        {"Æsa Cæcilie Œuvre cœur", "AEsa Caecilie OEuvre coeur"},
        {"O'Brien D’Arcy Hawaiʻi N'Dour'", "OBrien DArcy Hawaiʻi NDour"},
        {"'", ""},
        {"", ""},
    };
    CorvanTest::Connection connection = database().connect();
    for (const Case &c : cases) {
        PgRows::Result result = PgRows::exec(connection.get(), QStringLiteral("SELECT eliminate_accents($1)"),
                                             {{QString::fromUtf8(c.in), TypeOid::Text}});
        ASSERT_TRUE(PgRows::succeeded(result));
        EXPECT_EQ(QString::fromUtf8(PQgetvalue(result.get(), 0, 0)), QString::fromUtf8(c.out)) << c.in;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT eliminate_accents(NULL) IS NULL")), QStringLiteral("t"));
    // Immutable, so it can back the prefix searches' expression indexes.
    exec(QStringLiteral(
        "CREATE INDEX test_unaccented_last ON person "
        "(upper(eliminate_accents(name_last)) text_pattern_ops); DROP INDEX test_unaccented_last"));
}

// The letters that eliminate_accents folds and their plain forms, as the
// function was first written: translate($1, AccentedLetters, PlainLetters);
// the letters it spells out and the apostrophes it drops came later.
const char AccentedLetters[] = "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝàáâãäåçèéêëì"
                               "íîïðñòóôõöøùúûüýÿĀāĂăĄąĆćĈĉĊċČčĎďĐđĒēĔĕĖ"
                               "ėĘęĚěĜĝĞğĠġĢģĤĥĦħĨĩĪīĬĭĮįİĴĵĶķĹĺĻļĽľŁłŃń"
                               "ŅņŇňŌōŎŏŐőŔŕŖŗŘřŚśŜŝŞşŠšŢţŤťŦŧŨũŪūŬŭŮůŰű"
                               "ŲųŴŵŶŷŸŹźŻżŽžƀƗƠơƯưǍǎǏǐǑǒǓǔǕǖǗǘǙǚǛǜǞǟǠǡǦ"
                               "ǧǨǩǪǫǬǭǰǴǵǸǹǺǻȀȁȂȃȄȅȆȇȈȉȊȋȌȍȎȏȐȑȒȓȔȕȖȗȘș"
                               "ȚțȞȟȦȧȨȩȪȫȬȭȮȯȰȱȲȳɃḀḁḂḃḄḅḆḇḈḉḊḋḌḍḎḏḐḑḒḓḔ"
                               "ḕḖḗḘḙḚḛḜḝḞḟḠḡḢḣḤḥḦḧḨḩḪḫḬḭḮḯḰḱḲḳḴḵḶḷḸḹḺḻḼ"
                               "ḽḾḿṀṁṂṃṄṅṆṇṈṉṊṋṌṍṎṏṐṑṒṓṔṕṖṗṘṙṚṛṜṝṞṟṠṡṢṣṤ"
                               "ṥṦṧṨṩṪṫṬṭṮṯṰṱṲṳṴṵṶṷṸṹṺṻṼṽṾṿẀẁẂẃẄẅẆẇẈẉẊẋẌ"
                               "ẍẎẏẐẑẒẓẔẕẖẗẘẙẠạẢảẤấẦầẨẩẪẫẬậẮắẰằẲẳẴẵẶặẸẹẺ"
                               "ẻẼẽẾếỀềỂểỄễỆệỈỉỊịỌọỎỏỐốỒồỔổỖỗỘộỚớỜờỞởỠỡỢ"
                               "ợỤụỦủỨứỪừỬửỮữỰựỲỳỴỵỶỷỸỹ";
const char PlainLetters[] = "AAAAAACEEEEIIIIDNOOOOOOUUUUYaaaaaaceeeei"
                            "iiidnoooooouuuuyyAaAaAaCcCcCcCcDdDdEeEeE"
                            "eEeEeGgGgGgGgHhHhIiIiIiIiIJjKkLlLlLlLlNn"
                            "NnNnOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUu"
                            "UuWwYyYZzZzZzbIOoUuAaIiOoUuUuUuUuUuAaAaG"
                            "gKkOoOojGgNnAaAaAaEeEeIiIiOoOoRrRrUuUuSs"
                            "TtHhAaEeOoOoOoOoYyBAaBbBbBbCcDdDdDdDdDdE"
                            "eEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlL"
                            "lMmMmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsS"
                            "sSsSsTtTtTtTtUuUuUuUuUuVvVvWwWwWwWwWwXxX"
                            "xYyZzZzZzhtwyAaAaAaAaAaAaAaAaAaAaAaAaEeE"
                            "eEeEeEeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoO"
                            "oUuUuUuUuUuUuUuYyYyYyYy";

TEST_F(DatabaseFunctionsTest, eliminateAccentsFoldsAsTheTranslateItWasFirstWrittenAs)
{
    CorvanTest::Connection connection = database().connect();
    ASSERT_TRUE(connection);
    // Every character up to U+2FFF and a few ranges beyond, alone and within
    // a text, and every character of the range in one long text.
    PgRows::Result result = PgRows::exec(
        connection.get(),
        QStringLiteral(
            "WITH c AS (SELECT chr(n) AS ch FROM generate_series(1, 12287) n"
            "           UNION ALL SELECT chr(n) FROM generate_series(57344, 57600) n"
            "           UNION ALL SELECT chr(n) FROM generate_series(65024, 65535) n"
            "           UNION ALL SELECT chr(n) FROM unnest(ARRAY[65536, 128512, 1114111]) n),"
            " t AS (SELECT ch AS v FROM c UNION ALL SELECT 'xÉ' || ch || 'a' || ch FROM c"
            "       UNION ALL SELECT string_agg(ch, '') FROM c)"
            " SELECT count(*), count(*) FILTER (WHERE eliminate_accents(v) IS DISTINCT FROM "
            "translate(replace(replace(replace(replace(replace(replace(regexp_replace(v, '[''’ʼ]', '', 'g'),"
            " 'ß', 'ss'), 'ẞ', 'SS'), 'Æ', 'AE'), 'æ', 'ae'), 'Œ', 'OE'), 'œ', 'oe'), $1, $2))"
            " FROM t"),
        {{QString::fromUtf8(AccentedLetters), TypeOid::Text},
         {QString::fromLatin1(PlainLetters), TypeOid::Text}});
    ASSERT_TRUE(PgRows::succeeded(result)) << PgRows::errorOf(connection.get(), result).toStdString();
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(result.get(), 0, 0)), "26119");
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(result.get(), 0, 1)), "0");
    EXPECT_EQ(QString::fromUtf8(AccentedLetters).size(), 503);
}

TEST_F(DatabaseFunctionsTest, likePrefixBoundsHoldExactlyTheTextsThatBeginWithThePrefix)
{
    struct Case
    {
        const char *pattern;
        const char *lower;
        const char *upperHex; // the upper bound's bytes
    };
    const Case cases[] = {
        {"SMI%", "SMI", "534d4a"}, {"COTÉ%", "COTÉ", "434f54c38a"}, // É to Ê
        {"C_TE%", "C", "44"},      {"A\\%B%", "A", "42"},           {"%OTE", "", "f490"}, // above every text
        {"", "", "f490"},
    };
    CorvanTest::Connection connection = database().connect();
    ASSERT_TRUE(connection);
    for (const Case &c : cases) {
        PgRows::Result result = PgRows::exec(
            connection.get(),
            QStringLiteral("SELECT like_prefix_lower($1), encode(textsend(like_prefix_upper($1)), 'hex')"),
            {{QString::fromUtf8(c.pattern), TypeOid::Text}});
        ASSERT_TRUE(PgRows::succeeded(result));
        EXPECT_EQ(QString::fromUtf8(PQgetvalue(result.get(), 0, 0)), QString::fromUtf8(c.lower)) << c.pattern;
        EXPECT_EQ(QString::fromUtf8(PQgetvalue(result.get(), 0, 1)), QString::fromLatin1(c.upperHex))
            << c.pattern;
    }
    // The next character skips the surrogates; after the last one, the
    // character before is the one that grows.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT like_prefix_upper('a' || chr(55295) || '%') = 'a' || chr(57344)")),
        "t");
    EXPECT_EQ(scalar(QStringLiteral("SELECT like_prefix_upper('ab' || chr(1114111) || '%') = 'ac'")), "t");
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT like_prefix_lower(NULL) IS NULL AND like_prefix_upper(NULL) IS NULL")),
        "t");

    // Every text of three characters out of a few, against every prefix of
    // up to two of them: in the range exactly when it begins with the prefix.
    EXPECT_EQ(
        scalar(QStringLiteral(
            "WITH ch AS (SELECT unnest(ARRAY['', 'A', 'Z', 'É', 'Ê', chr(55295), chr(57344), chr(1114111),"
            "                               chr(127), chr(128), chr(2047), chr(2048), chr(65535)]) AS c),"
            " t AS (SELECT a.c || b.c || d.c AS v FROM ch a, ch b, ch d),"
            " p AS (SELECT a.c || b.c || '%' AS v FROM ch a, ch b)"
            " SELECT count(*) FROM t, p"
            " WHERE (t.v ~>=~ like_prefix_lower(p.v) AND t.v ~<~ like_prefix_upper(p.v))"
            "       IS DISTINCT FROM starts_with(t.v, like_prefix_lower(p.v))")),
        "0");
}

TEST_F(DatabaseFunctionsTest, makeTimestampAddsMinutesToTheDay)
{
    EXPECT_EQ(scalar(QStringLiteral("SELECT make_timestamp(DATE '2026-03-29', 600)")),
              QStringLiteral("2026-03-29 10:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT make_timestamp(DATE '2026-03-29', 0)")),
              QStringLiteral("2026-03-29 00:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT make_timestamp(DATE '2026-12-31', 1500)")),
              QStringLiteral("2027-01-01 01:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT make_timestamp(DATE '2026-03-29', NULL) IS NULL")),
              QStringLiteral("t"));
    // The server's own function stays reachable beside it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT make_timestamp(2026, 3, 29, 10, 5, 0)")),
              QStringLiteral("2026-03-29 10:05:00"));
}

// Free slots: a day open 9:00 to 12:00 in two columns, with appointments in
// the first; the schedule of a day, its columns and the staff member's
// holidays decide which days count. The days lie in the future (a Monday in
// June 2093), since the search offers no time already past.
class ScheduleHolesTest : public DatabaseFunctionsTest
{
protected:
    void SetUp() override
    {
        DatabaseFunctionsTest::SetUp();
        exec(QStringLiteral(
            "TRUNCATE appointment, schedule_column_date, schedule_date_info, schedule_template, "
            "staff_holiday CASCADE"));
        if (m_first == 0) {
            m_first =
                scalar(QStringLiteral("INSERT INTO schedule_column (label) VALUES ('One') RETURNING row_id"))
                    .toInt();
            m_second =
                scalar(QStringLiteral("INSERT INTO schedule_column (label) VALUES ('Two') RETURNING row_id"))
                    .toInt();
        }
        exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, is_closed) "
                            "VALUES ('2093-06-01', 540, 720, false)"));
        // 10:00-10:30 and 11:00-11:30 booked; overlapping 10:00-10:50 and
        // 10:10-10:30; cancelled, rescheduled and trashed ones free.
        appointment(600, 30);
        appointment(660, 30);
        appointment(610, 40);
        appointment(620, 10);
        appointment(545, 30, 7);
        appointment(545, 30, 6);
        appointment(700, 20, 1, true);
    }
    void appointment(int start, int duration, int status = 1, bool trash = false,
                     const char *date = "2093-06-01")
    {
        exec(QStringLiteral(
                 "INSERT INTO appointment (date, start_time, duration, status, trash, schedule_column_id) "
                 "VALUES ('%1', %2, %3, %4, %5, %6)")
                 .arg(QLatin1String(date))
                 .arg(start)
                 .arg(duration)
                 .arg(status)
                 .arg(QLatin1String(trash ? "true" : "false"))
                 .arg(m_first));
    }
    // "column date start length" per slot, in that order.
    QStringList holes(int wanted, const QVariant &columns, const char *first = "2093-06-01",
                      const char *last = "2093-06-01", const QString &staff = QStringLiteral("NULL"))
    {
        CorvanTest::Connection connection = database().connect();
        PgRows::Result result = PgRows::exec(
            connection.get(),
            QStringLiteral("SELECT schedule_column_id, date, start_time, duration "
                           "FROM find_schedule_holes($1::INTEGER[], $2, $3, $4, %1, NULL::INTEGER) "
                           "ORDER BY 1, 2, 3")
                .arg(staff),
            {{columns, TypeOid::Text},
             {QString::fromLatin1(first), TypeOid::Date},
             {QString::fromLatin1(last), TypeOid::Date},
             {wanted, TypeOid::Int4}});
        EXPECT_TRUE(PgRows::succeeded(result)) << PgRows::errorOf(connection.get(), result).toStdString();
        QStringList out;
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << QString::fromUtf8(PQgetvalue(result.get(), row, column));
            out << cells.join(' ');
        }
        return out;
    }
    QString both() const { return QStringLiteral("{%1,%2}").arg(m_first).arg(m_second); }
    QString one(const char *date, int start, int length) const
    {
        return QStringLiteral("%1 %2 %3 %4").arg(m_first).arg(QLatin1String(date)).arg(start).arg(length);
    }
    QString two(const char *date, int start, int length) const
    {
        return QStringLiteral("%1 %2 %3 %4").arg(m_second).arg(QLatin1String(date)).arg(start).arg(length);
    }

    static inline int m_first = 0, m_second = 0;
};

TEST_F(ScheduleHolesTest, gapsOfTheWantedLengthInOpenHours)
{
    // Booked: 10:00-10:50 (three overlapping) and 11:00-11:30.
    EXPECT_EQ(holes(30, both()), (QStringList {one("2093-06-01", 540, 60), one("2093-06-01", 690, 30),
                                               two("2093-06-01", 540, 180)}));
    // 10:50 to 11:00 is free but shorter than 30 minutes; with 10 wanted it
    // counts.
    EXPECT_EQ(
        holes(10, QStringLiteral("{%1}").arg(m_first)),
        (QStringList {one("2093-06-01", 540, 60), one("2093-06-01", 650, 10), one("2093-06-01", 690, 30)}));
    EXPECT_EQ(holes(61, QStringLiteral("{%1}").arg(m_first)), QStringList());
    EXPECT_EQ(holes(30, QStringLiteral("{}")), QStringList());
    EXPECT_EQ(holes(30, QVariant()), QStringList());
}

TEST_F(ScheduleHolesTest, theDaysScheduleColumnsAndHolidaysDecide)
{
    // A closed day, and a day without a stored schedule whose weekday
    // (Tuesday = 3) has a template, and a holiday of the staff member.
    exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, is_closed) "
                        "VALUES ('2093-06-03', 540, 720, true)"));
    exec(QStringLiteral("INSERT INTO schedule_template (day_of_week, open_time, close_time, is_closed) "
                        "VALUES (3, 480, 540, false)"));
    EXPECT_EQ(holes(30, QStringLiteral("{%1}").arg(m_second), "2093-06-01", "2093-06-03"),
              (QStringList {two("2093-06-01", 540, 180), two("2093-06-02", 480, 60)}));

    const QString staff =
        scalar(QStringLiteral("INSERT INTO person (name_last) VALUES ('Lee') RETURNING row_id"));
    exec(QStringLiteral("INSERT INTO staff (row_id, label) VALUES (%1, 'Dr Lee')").arg(staff));
    exec(QStringLiteral("INSERT INTO staff_holiday (date, staff_id) VALUES ('2093-06-01', %1)").arg(staff));
    EXPECT_EQ(holes(30, QStringLiteral("{%1}").arg(m_second), "2093-06-01", "2093-06-03", staff),
              (QStringList {two("2093-06-02", 480, 60)}));

    // A day that names its columns uses only those.
    exec(QStringLiteral(
             "INSERT INTO schedule_column_date (date, schedule_column_id) VALUES ('2093-06-01', %1)")
             .arg(m_first));
    EXPECT_EQ(holes(30, both()), (QStringList {one("2093-06-01", 540, 60), one("2093-06-01", 690, 30)}));
}

// A day with no hours of its own and none of its weekday opens 07:00 and
// closes 18:00, as the calendar draws it; so does a missing bound alone.
TEST_F(ScheduleHolesTest, missingHoursFallBackToSevenToSix)
{
    // 2093-06-04 is a Thursday without a template; the other two days keep
    // one bound of their own.
    exec(QStringLiteral("INSERT INTO schedule_date_info (date, open_time, close_time, is_closed) "
                        "VALUES ('2093-06-05', NULL, 600, false), ('2093-06-06', 1000, NULL, false)"));
    const struct
    {
        const char *date;
        QString expected;
    } cases[] = {{"2093-06-04", two("2093-06-04", 420, 660)},
                 {"2093-06-05", two("2093-06-05", 420, 180)},
                 {"2093-06-06", two("2093-06-06", 1000, 80)}};
    for (const auto &day : cases)
        EXPECT_EQ(holes(30, QStringLiteral("{%1}").arg(m_second), day.date, day.date),
                  QStringList {day.expected})
            << day.date;
}

// Staff logins: only the administrator creates logins, enables or disables
// them and sets others' passwords; everyone may set their own.
class StaffLoginsTest : public DatabaseFunctionsTest
{
protected:
    static QString unique(const char *stem)
    {
        return QStringLiteral("%1_%2")
            .arg(QLatin1String(stem))
            .arg(QRandomGenerator::global()->bounded(1u << 30));
    }
    // A connection as a login with its password; null when it is refused.
    static CorvanTest::Connection login(const QString &user, const QString &password)
    {
        const CorvanTest::TestServer &server = database().server();
        const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                         name = user.toUtf8(), secret = password.toUtf8(),
                         dbname = database().name().toUtf8();
        const char *keywords[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
        const char *values[] = {host.constData(),
                                port.constData(),
                                name.constData(),
                                secret.constData(),
                                dbname.constData(),
                                "10",
                                nullptr};
        CorvanTest::Connection connection(PQconnectdbParams(keywords, values, 0));
        if (PQstatus(connection.get()) != CONNECTION_OK)
            return nullptr;
        return connection;
    }
    // The answer of a login function called as the connection's user.
    static QString call(PGconn *connection, const char *function, const QString &user, const QVariant &second)
    {
        PgRows::Result result =
            PgRows::exec(connection, QStringLiteral("SELECT %1($1, $2)").arg(QLatin1String(function)),
                         {{user, TypeOid::Text},
                          {second, second.typeId() == QMetaType::Bool ? TypeOid::Bool : TypeOid::Text}});
        if (!PgRows::succeeded(result))
            return QStringLiteral("error: ") + PgRows::errorOf(connection, result);
        return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
    }
    // Roles are the cluster's: the test's logins go when it ends.
    static void dropLogins(std::initializer_list<QString> roles)
    {
        CorvanTest::Connection installer = database().connect();
        for (const QString &role : roles) {
            PgRows::Result drop =
                PgRows::exec(installer.get(), QStringLiteral("SELECT format('DROP ROLE %I', $1::text)"),
                             {{role, TypeOid::Text}});
            ASSERT_TRUE(PgRows::succeeded(drop));
            exec(QString::fromUtf8(PQgetvalue(drop.get(), 0, 0)));
        }
    }
    // A staff member with a person row and a login; with the administrator
    // permission when asked.
    static void staffMember(const QString &user, const QString &password, bool administrator)
    {
        CorvanTest::Connection installer = database().connect();
        ASSERT_EQ(call(installer.get(), "create_user", user, password), QStringLiteral("t"));
        const QString person =
            scalar(QStringLiteral("INSERT INTO person (name_last) VALUES ('%1') RETURNING row_id").arg(user));
        exec(QStringLiteral(
                 "INSERT INTO staff (row_id, user_name, label, is_active) VALUES (%1, '%2', '%2', true)")
                 .arg(person, user));
        if (administrator)
            exec(QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                                "SELECT %1, row_id FROM permission WHERE tag = 1")
                     .arg(person));
    }
};

TEST_F(StaffLoginsTest, onlyTheAdministratorManagesLoginsAndEveryoneSetsTheirOwnPassword)
{
    const QString admin = unique("test_admin"), clerk = unique("test_clerk"), other = unique("test_other");
    staffMember(admin, QStringLiteral("admin secret"), true);
    staffMember(clerk, QStringLiteral("clerk 'secret'"), false);
    CorvanTest::Connection asClerk = login(clerk, QStringLiteral("clerk 'secret'"));
    CorvanTest::Connection asAdmin = login(admin, QStringLiteral("admin secret"));
    ASSERT_TRUE(asClerk && asAdmin) << "the created logins work with their passwords";

    // The clerk: no new login, no one else's password, nobody deactivated.
    EXPECT_EQ(call(asClerk.get(), "create_user", other, QStringLiteral("x")), QStringLiteral("f"));
    EXPECT_EQ(call(asClerk.get(), "set_user_password", admin, QStringLiteral("taken over")),
              QStringLiteral("f"));
    EXPECT_EQ(call(asClerk.get(), "set_user_is_active", admin, false), QStringLiteral("f"));
    EXPECT_EQ(call(asClerk.get(), "set_user_is_active", clerk, false), QStringLiteral("f"));
    EXPECT_TRUE(login(admin, QStringLiteral("admin secret")));
    EXPECT_FALSE(login(other, QStringLiteral("x")));
    // ... but its own password.
    EXPECT_EQ(call(asClerk.get(), "set_user_password", clerk, QStringLiteral("new clerk secret")),
              QStringLiteral("t"));
    EXPECT_TRUE(login(clerk, QStringLiteral("new clerk secret")));
    EXPECT_FALSE(login(clerk, QStringLiteral("clerk 'secret'")));

    // The administrator: creates, deactivates and reactivates, resets.
    EXPECT_EQ(call(asAdmin.get(), "create_user", other, QStringLiteral("o")), QStringLiteral("t"));
    EXPECT_EQ(call(asAdmin.get(), "create_user", other, QStringLiteral("o")), QStringLiteral("f"))
        << "an existing role is no new login";
    EXPECT_TRUE(login(other, QStringLiteral("o")));
    EXPECT_EQ(call(asAdmin.get(), "set_user_is_active", clerk, false), QStringLiteral("t"));
    EXPECT_FALSE(login(clerk, QStringLiteral("new clerk secret")));
    EXPECT_EQ(call(asAdmin.get(), "set_user_is_active", clerk, true), QStringLiteral("t"));
    EXPECT_EQ(call(asAdmin.get(), "set_user_password", clerk, QStringLiteral("reset")), QStringLiteral("t"));
    EXPECT_TRUE(login(clerk, QStringLiteral("reset")));

    // Roles that are no staff logins are out of reach, also for the
    // administrator; odd names are identifiers, never SQL.
    const QString superuser = database().server().user;
    EXPECT_EQ(call(asAdmin.get(), "set_user_password", superuser, QStringLiteral("x")), QStringLiteral("f"));
    EXPECT_EQ(call(asAdmin.get(), "set_user_is_active", superuser, false), QStringLiteral("f"));
    EXPECT_EQ(call(asAdmin.get(), "set_user_password", QStringLiteral("corvan_staff"), QStringLiteral("x")),
              QStringLiteral("f"));
    const QString odd = unique("test_odd\"; DROP TABLE person; --");
    EXPECT_EQ(call(asAdmin.get(), "create_user", odd, QStringLiteral("p")), QStringLiteral("t"));
    PgRows::Result created =
        PgRows::exec(asAdmin.get(), QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = $1"),
                     {{odd, TypeOid::Text}});
    ASSERT_TRUE(PgRows::succeeded(created));
    EXPECT_EQ(QByteArray(PQgetvalue(created.get(), 0, 0)), "1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT to_regclass('person') IS NOT NULL")), QStringLiteral("t"));
    // NULLs and empty passwords change nothing.
    EXPECT_EQ(call(asAdmin.get(), "create_user", unique("test_none"), QString()), QStringLiteral("f"));
    EXPECT_EQ(call(asAdmin.get(), "set_user_password", clerk, QVariant()), QStringLiteral("f"));

    asClerk.reset();
    asAdmin.reset();
    dropLogins({admin, clerk, other, odd});
}

// The office's strong-password rule holds on the server too: a staff login
// that calls set_user_password from a plain SQL client gets no weak password
// while the office enforces strong ones, neither for itself nor, as an
// administrator, for a colleague.
TEST_F(StaffLoginsTest, theOfficesStrongPasswordRuleHoldsWhileItIsOn)
{
    const QString admin = unique("test_admin"), clerk = unique("test_clerk");
    staffMember(admin, QStringLiteral("Admin-pw-1"), true);
    staffMember(clerk, QStringLiteral("Clerk-pw-1"), false);
    CorvanTest::Connection asClerk = login(clerk, QStringLiteral("Clerk-pw-1"));
    CorvanTest::Connection asAdmin = login(admin, QStringLiteral("Admin-pw-1"));
    ASSERT_TRUE(asClerk && asAdmin);
    const QString policy = QStringLiteral("KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE");
    const auto enforce = [&](int value) {
        PgRows::Result set = PgRows::exec(
            asAdmin.get(),
            QStringLiteral("INSERT INTO integer_default (name, default_value) VALUES ($1, $2) "
                           "ON CONFLICT (name) DO UPDATE SET default_value = EXCLUDED.default_value"),
            {{policy, TypeOid::Text}, {value, TypeOid::Int4}});
        ASSERT_TRUE(PgRows::succeeded(set)) << qPrintable(PgRows::errorOf(asAdmin.get(), set));
    };

    // Off: any password will do.
    EXPECT_EQ(call(asClerk.get(), "set_user_password", clerk, QStringLiteral("a")), QStringLiteral("t"));
    ASSERT_TRUE(login(clerk, QStringLiteral("a")));

    enforce(1);
    const struct
    {
        QString password;
        bool accepted;
    } cases[] = {
        {QStringLiteral("a"), false},
        {QStringLiteral("abcdef1!"), false}, // no upper case
        {QStringLiteral("ABCDEF1!"), false}, // no lower case
        {QStringLiteral("Abcdefg!"), false}, // no digit
        {QStringLiteral("Abcdef12"), false}, // no punctuation
        {QStringLiteral("Abcdef1$+<=>^`|~"), false}, // symbols are no punctuation
        {QStringLiteral("Abcde1!"), false}, // seven characters
        {QStringLiteral("Abcde1! "), false}, // seven once the trailing space is gone
        {QStringLiteral("Abcdef1!"), true},
        {QStringLiteral("Abcdef1. "), true}, // stored with its space
        {QStringLiteral("ǅbcdéf٣¿"), true}, // a titlecase letter, a digit and punctuation of other scripts
        {QStringLiteral("Ab1!\U0001D49C\U0001D49C"), true}, // two letters beyond the BMP count twice each
    };
    QString current = QStringLiteral("a");
    for (const auto &each : cases) {
        EXPECT_EQ(call(asClerk.get(), "set_user_password", clerk, each.password),
                  QLatin1String(each.accepted ? "t" : "f"))
            << qPrintable(each.password);
        if (each.accepted)
            current = each.password; // as given, spaces and all
        EXPECT_TRUE(login(clerk, current)) << "after " << qPrintable(each.password);
    }
    // The administrator's reset of a colleague obeys the same rule.
    EXPECT_EQ(call(asAdmin.get(), "set_user_password", clerk, QStringLiteral("reset")), QStringLiteral("f"));
    EXPECT_EQ(call(asAdmin.get(), "set_user_password", clerk, QStringLiteral("Reset-by-admin-3")),
              QStringLiteral("t"));

    // ALTER ROLE from a plain SQL client meets the same rule: a weak
    // password is refused and never logs in, a strong one is taken. The
    // installer (a superuser, as the utility's restore is) is not held to it.
    const auto alterRole = [](PGconn *connection, const QString &role, const QString &password) {
        PgRows::Result statement = PgRows::exec(
            connection, QStringLiteral("SELECT format('ALTER ROLE %I PASSWORD %L', $1::text, $2::text)"),
            {{role, TypeOid::Text}, {password, TypeOid::Text}});
        if (!PgRows::succeeded(statement))
            return QStringLiteral("error: ") + PgRows::errorOf(connection, statement);
        PgRows::Result result =
            PgRows::exec(connection, QString::fromUtf8(PQgetvalue(statement.get(), 0, 0)));
        return PgRows::succeeded(result) ? QStringLiteral("ok")
                                         : QStringLiteral("error: ") + PgRows::errorOf(connection, result);
    };
    for (const QString &weak :
         {QStringLiteral("a"), QStringLiteral("abcdef1!"), QStringLiteral("Abcde1! ")}) {
        EXPECT_TRUE(alterRole(asClerk.get(), clerk, weak).contains(QStringLiteral("strong-password rule")))
            << qPrintable(weak);
        EXPECT_FALSE(login(clerk, weak)) << qPrintable(weak);
    }
    EXPECT_TRUE(login(clerk, QStringLiteral("Reset-by-admin-3")));
    EXPECT_EQ(alterRole(asClerk.get(), clerk, QStringLiteral("Clerk-by-alter-4")), QStringLiteral("ok"));
    EXPECT_TRUE(login(clerk, QStringLiteral("Clerk-by-alter-4")));
    {
        CorvanTest::Connection installer = database().connect();
        EXPECT_EQ(alterRole(installer.get(), clerk, QStringLiteral("weak")), QStringLiteral("ok"));
        EXPECT_TRUE(login(clerk, QStringLiteral("weak")));
    }

    // Off again (a stored 0): weak passwords are the office's choice.
    enforce(0);
    EXPECT_EQ(call(asClerk.get(), "set_user_password", clerk, QStringLiteral("b")), QStringLiteral("t"));
    EXPECT_TRUE(login(clerk, QStringLiteral("b")));
    EXPECT_EQ(alterRole(asClerk.get(), clerk, QStringLiteral("c")), QStringLiteral("ok"));
    EXPECT_TRUE(login(clerk, QStringLiteral("c")));

    asClerk.reset();
    asAdmin.reset();
    exec(QStringLiteral("DELETE FROM integer_default WHERE name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE'"));
    dropLogins({admin, clerk});
}

// A new login's first password obeys the same rule: an administrator who
// calls create_user from a plain SQL client makes no login with a weak one.
TEST_F(StaffLoginsTest, aNewLoginsFirstPasswordObeysTheOfficesRule)
{
    const QString admin = unique("test_admin"), weak = unique("test_weak"), strong = unique("test_strong"),
                  later = unique("test_later");
    staffMember(admin, QStringLiteral("Admin-pw-1"), true);
    CorvanTest::Connection asAdmin = login(admin, QStringLiteral("Admin-pw-1"));
    ASSERT_TRUE(asAdmin);
    exec(QStringLiteral("INSERT INTO integer_default (name, default_value) "
                        "VALUES ('KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE', 1) "
                        "ON CONFLICT (name) DO UPDATE SET default_value = 1"));

    EXPECT_EQ(call(asAdmin.get(), "create_user", weak, QStringLiteral("a")), QStringLiteral("f"));
    EXPECT_EQ(call(asAdmin.get(), "create_user", weak, QStringLiteral("Abcde1! ")), QStringLiteral("f"))
        << "seven characters once the trailing space is gone";
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(weak)),
              QStringLiteral("0"))
        << "a refused password makes no role";
    EXPECT_EQ(call(asAdmin.get(), "create_user", strong, QStringLiteral("Abcdef1. ")), QStringLiteral("t"));
    EXPECT_TRUE(login(strong, QStringLiteral("Abcdef1. "))) << "stored as given";

    exec(QStringLiteral("UPDATE integer_default SET default_value = 0 "
                        "WHERE name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE'"));
    EXPECT_EQ(call(asAdmin.get(), "create_user", later, QStringLiteral("a")), QStringLiteral("t"));
    EXPECT_TRUE(login(later, QStringLiteral("a")));

    asAdmin.reset();
    exec(QStringLiteral("DELETE FROM integer_default WHERE name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE'"));
    dropLogins({admin, strong, later});
}

} // namespace
