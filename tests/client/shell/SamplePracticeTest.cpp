// The sample practice as corvan_sample_practice writes it into a database of
// the test server: what the sample-data mode shows, and the same practice
// again for the same seed and day.

#include "TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The practice's content without what the server fills in (creation times,
// blob digests of PDFs, which carry their own creation time).
constexpr char summarySql[] = R"(SELECT concat_ws(E'\n',
  (SELECT string_agg(concat_ws(' ', row_id, name_first, name_last, gender, date_of_birth, chart_number,
                               doctor_id, allergies, accepts_mailing_list), ';' ORDER BY row_id) FROM person),
  (SELECT string_agg(concat_ws(' ', number, person_id), ';' ORDER BY row_id) FROM person_phone),
  (SELECT string_agg(concat_ws(' ', street, city, postal_code), ';' ORDER BY row_id) FROM person_address),
  (SELECT string_agg(email, ';' ORDER BY row_id) FROM person_email),
  (SELECT string_agg(concat_ws(' ', date, start_time, duration, patient_id, staff_id, schedule_column_id,
                               status, reason), ';' ORDER BY row_id) FROM appointment),
  (SELECT string_agg(concat_ws(' ', patient_id, date, transaction_type, amount, units), ';' ORDER BY row_id)
     FROM patient_transaction),
  (SELECT string_agg(concat_ws(' ', patient_id, expires), ';' ORDER BY row_id) FROM quote),
  (SELECT string_agg(concat_ws(' ', quote_id, product_id, units, unit_charge), ';' ORDER BY row_id)
     FROM quote_charge),
  (SELECT string_agg(concat_ws(' ', patient_id, staff_id, recall_date, reason), ';' ORDER BY row_id)
     FROM appointment_recall),
  (SELECT string_agg(concat_ws(' ', note, remind_on, remind_staff_id, person_id), ';' ORDER BY row_id)
     FROM reminder),
  (SELECT string_agg(concat_ws(' ', price_list_id, product_id, unit_charge), ';' ORDER BY row_id)
     FROM price_list_item),
  (SELECT string_agg(concat_ws(' ', event_date, transcription), ';' ORDER BY row_id) FROM metablob),
  (SELECT string_agg(concat_ws(' ', file_name, is_image), ';' ORDER BY row_id) FROM blob)))";

class SamplePracticeTest : public ::testing::Test
{
protected:
    // Fills the database; the tool's exit status.
    int fill(CorvanTest::TestDatabase &database, const QString &sampleUser)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool.start(QStringLiteral(CORVAN_SAMPLE_PRACTICE_PROGRAM),
                   {QStringLiteral("--server"), database.server().hostAndPort(), QStringLiteral("--database"),
                    database.name(), QStringLiteral("--user"), database.server().user,
                    QStringLiteral("--patients"), QStringLiteral("40"), QStringLiteral("--days"),
                    QStringLiteral("10"), QStringLiteral("--documents"), QStringLiteral("2"),
                    QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--date"),
                    QStringLiteral("2026-03-04"), QStringLiteral("--sample-user"), sampleUser});
        if (!tool.waitForFinished(90000))
            return -1;
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
};

TEST_F(SamplePracticeTest, sameSeedAndDayGiveTheSamePracticeWithWhatTheSampleModeShows)
{
    QString summaries[2];
    for (int run = 0; run < 2; ++run) {
        CorvanTest::TestDatabase database;
        ASSERT_TRUE(database.isValid()) << qPrintable(database.errorMessage());
        // Logins belong to the whole server: each run makes its own, and drops it.
        const QString sampleUser =
            QStringLiteral("sample_%1_%2").arg(QCoreApplication::applicationPid()).arg(run);
        const int status = fill(database, sampleUser);
        summaries[run] = database.scalar(QLatin1String(summarySql));
        if (run == 0) {
            EXPECT_EQ(status, 0);
            // Names with accents and in other scripts, beside plain ones.
            EXPECT_NE(database.scalar(QStringLiteral("SELECT count(*) FROM person WHERE name_last ~ '[À-ɏ]' "
                                                     "OR name_first ~ '[À-ɏ]'")),
                      QStringLiteral("0"));
            EXPECT_NE(database.scalar(
                          QStringLiteral("SELECT count(*) FROM person WHERE name_last ~ '[Ͱ-\\U0010FFFF]' "
                                         "AND name_last !~ '[À-ɏ]'")),
                      QStringLiteral("0"));
            // One day of appointments per chair, on the day given (the
            // sample-data mode moves them all to its own day): none overlaps
            // another of its column.
            EXPECT_EQ(database.scalar(QStringLiteral("SELECT min(date) || ' ' || max(date) || ' ' || "
                                                     "count(DISTINCT schedule_column_id) FROM appointment")),
                      QStringLiteral("2026-03-04 2026-03-04 3"));
            EXPECT_EQ(database.scalar(QStringLiteral(
                          "SELECT count(*) FROM appointment a JOIN appointment b ON a.row_id < b.row_id "
                          "AND a.schedule_column_id = b.schedule_column_id AND a.date = b.date "
                          "AND a.start_time < b.start_time + b.duration "
                          "AND b.start_time < a.start_time + a.duration")),
                      QStringLiteral("0"));
            // The ledgers reach back over the days before it.
            EXPECT_EQ(database.scalar(QStringLiteral(
                          "SELECT min(date)::date || ' ' || max(date)::date FROM patient_transaction")),
                      QStringLiteral("2026-02-23 2026-03-04"));
            // A quote expires after the day it was made.
            EXPECT_EQ(
                database.scalar(QStringLiteral("SELECT count(*) FROM quote WHERE expires <= '2026-03-04'")),
                QStringLiteral("0"));
            // The login of the sample-data mode is an administrator's.
            EXPECT_EQ(
                database.scalar(QStringLiteral("SELECT count(*) FROM staff s JOIN staff_permission sp ON "
                                               "sp.staff_id = s.row_id JOIN permission p ON p.row_id = "
                                               "sp.permission_id WHERE p.tag = 1 AND s.user_name = '%1'")
                                    .arg(sampleUser)),
                QStringLiteral("1"));
            // Every author of an appointment or a reminder is a staff member
            // with a label, which is what their "By:" lines name.
            for (const char *column : {"created_by", "modified_by"})
                for (const char *table : {"appointment", "reminder"})
                    EXPECT_EQ(database.scalar(
                                  QStringLiteral("SELECT count(*) FROM %1 r WHERE NOT EXISTS (SELECT 1 FROM "
                                                 "staff s WHERE s.user_name = r.%2 AND s.label <> '')")
                                      .arg(QLatin1String(table), QLatin1String(column))),
                              QStringLiteral("0"))
                        << table << " " << column;
            // Ledgers, quotes, notes, two letters and two pictures with thumbnails.
            // Recalls, reminders, price lists with a package, and insurers
            // for the pickers.
            for (const char *table : {"patient_transaction", "quote_charge", "patient_event", "patient_media",
                                      "appointment_recall", "reminder", "price_list_item",
                                      "price_list_package_item", "insurance_company_phone"})
                EXPECT_NE(
                    database.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))),
                    QStringLiteral("0"))
                    << table;
            EXPECT_EQ(database.scalar(QStringLiteral("SELECT count(*) FROM blob WHERE file_size > 0")),
                      QStringLiteral("8"));
        }
        database.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(sampleUser));
    }
    EXPECT_FALSE(summaries[0].isEmpty());
    EXPECT_EQ(summaries[0], summaries[1]);
}

} // namespace
