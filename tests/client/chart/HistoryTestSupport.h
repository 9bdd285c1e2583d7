#pragma once

// The fixture of the history's tests: the suite's database published as the
// connection, the alerts answered by script, and a chart of events written
// by another workstation (PDF pages of known size, some turned, and typed
// notes, spread over days with several events a day).

#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "SharedServices.h"
#include "access/CorvanQueries.h"
#include "chart/ChartPreferences.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class HistoryTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The data layer without a blob manager: the fixture's pages have
        // blob rows but no files, and no test here downloads one.
        QString error;
        CorvanQueries *queries = source().connectQueries(&error);
        ASSERT_TRUE(queries) << error.toStdString();
        source().publish(queries, nullptr, QStringLiteral("history-test"));
        followTestSource(source());
        ChartPreferences::setShared(&preferences);
        other = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(other->isConnected()) << other->errorMessage().toStdString();
    }

    void TearDown() override
    {
        ChartPreferences::setShared(nullptr);
        other.reset();
        ScreenTest::TearDown();
    }

    // A new patient; its row ID.
    qint32 makePerson(const QString &lastName)
    {
        const QString id = other->scalar(
            QStringLiteral("INSERT INTO person (name_last, name_first) VALUES ('%1', 'Pat') RETURNING row_id")
                .arg(lastName));
        return id.toInt();
    }

    // count events for the patient: every fifth a typed note, the others
    // one-page PDFs of 600 by 800 points (every tenth from the first turned
    // by 90), dated over 50 days in an order unlike their row IDs, with
    // places 0 to 2 within their day.
    void makeEvents(qint32 patientID, int count, int firstNumber = 1)
    {
        const QString sql = QStringLiteral(R"(
DO $$
DECLARE b int; m int;
BEGIN
  FOR g IN %2..%3 LOOP
    IF g % 5 = 0 THEN
      INSERT INTO metablob (event_date, transcription)
        VALUES (timestamp '2026-01-01 09:00' + ((g * 37) % 50) * interval '1 day', 'Typed note ' || g)
        RETURNING row_id INTO m;
    ELSE
      INSERT INTO blob (row_id, file_name, width, height, pdf_page_rotation)
        VALUES (next_blob_id(), 'page-' || g || '.pdf', 600, 800, CASE WHEN g % 10 = 1 THEN 90 ELSE 0 END)
        RETURNING row_id INTO b;
      INSERT INTO metablob (event_date, file_data_blob_id)
        VALUES (timestamp '2026-01-01 09:00' + ((g * 37) % 50) * interval '1 day', b)
        RETURNING row_id INTO m;
    END IF;
    INSERT INTO patient_event (patient_id, note_metablob_id, "index") VALUES (%1, m, (g * 7) % 3);
  END LOOP;
END $$;)")
                                .arg(patientID)
                                .arg(firstNumber)
                                .arg(firstNumber + count - 1);
        QString error;
        ASSERT_TRUE(other->exec(sql, &error)) << error.toStdString();
    }

    // The patient's event row IDs in the order the server sorts them.
    QList<qint64> eventIDs(qint32 patientID, const QString &orderBy)
    {
        const QString ids = other->scalar(
            QStringLiteral("SELECT string_agg(pe.row_id::text, ',' ORDER BY %2) FROM patient_event pe "
                           "JOIN metablob m ON m.row_id = pe.note_metablob_id WHERE pe.patient_id = %1")
                .arg(patientID)
                .arg(orderBy));
        QList<qint64> list;
        for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
            list.append(id.toLongLong());
        return list;
    }

    InMemoryChartPreferences preferences;
    ScriptedAlertPresenter alerts;
    std::unique_ptr<OtherWorkstation> other;
};
