/*
 * Prepares and clears away what the contact screen tests share: an emptied database, a published
 * source, rights, alerts and a window. SetUp() empties the database over a second connection
 * before it publishes the source, so screens start from the cleaned tables. Tests then write
 * through that second connection, as another workstation would, and read results back through the
 * database. TearDown() drops the connection before the window and the second workstation go.
 */
#include "ContactScreenTest.h"

#include "contacts/ContactPermissions.h"
#include "ui/ConnectionAware.h"

#include <QTimer>

#include <gtest/gtest.h>

void ContactScreenTest::SetUp()
{
    ScreenTest::SetUp();
    alerts = std::make_unique<ScriptedAlertPresenter>();
    other = std::make_unique<OtherWorkstation>(database());
    ASSERT_TRUE(other->isConnected()) << qPrintable(other->errorMessage());
    // Earlier tests of the same process leave contacts with details behind.
    QString details;
    // Five kinds with five details each give 25 statements, such as DELETE FROM person_address.
    for (const char *kind : {"person", "location", "insurance_company", "referrer", "supplier"})
        for (const char *detail : {"address", "email", "messaging", "phone", "website"})
            details += QStringLiteral("DELETE FROM %1_%2;").arg(QLatin1String(kind), QLatin1String(detail));
    // Details, doctor links and staff rows go before the persons they refer to. Row 1 of staff and
    // person stays.
    otherWorkstationDoes(
        details
        + QStringLiteral("DELETE FROM quote; UPDATE person SET doctor_id = NULL WHERE doctor_id IS NOT NULL;"
                         "DELETE FROM staff WHERE row_id != 1;"
                         "DELETE FROM person WHERE row_id != 1; DELETE FROM referrer;"
                         "DELETE FROM location; DELETE FROM supplier; DELETE FROM insurance_company;"));
    QString error;
    ASSERT_TRUE(source().connectAndPublish(&error)) << qPrintable(error);
    contactsHost.granted = ContactPermissions::Rights {true, true, true};
    host = std::make_unique<QWidget>();
    host->resize(640, 480);
    host->show();
}

void ContactScreenTest::TearDown()
{
    contactsHost.granted = ContactPermissions::Rights {};
    source().loseConnection();
    host.reset();
    other.reset();
    alerts.reset();
    ScreenTest::TearDown();
}

void ContactScreenTest::follow(QObject *object)
{
    // findChildren() descends through all levels but leaves out the object itself, hence the
    // prepend.
    QList<QObject *> objects = object->findChildren<QObject *>();
    objects.prepend(object);
    for (QObject *each : std::as_const(objects)) {
        auto *aware = dynamic_cast<ConnectionAware *>(each);
        // Objects that already follow this source are not set again.
        if (aware && aware->loginManager() != &source())
            aware->setLoginManager(&source());
    }
}

long long ContactScreenTest::count(const QString &sql)
{
    bool ok = false;
    // NULL, no row and text all fail to convert and give -1, so none passes for a count of 0.
    const long long number = database().scalar(sql).toLongLong(&ok);
    return ok ? number : -1;
}

void ContactScreenTest::otherWorkstationDoes(const QString &sql)
{
    QString error;
    EXPECT_TRUE(other->exec(sql, &error)) << qPrintable(error);
}

qint32 ContactScreenTest::store(const QString &table, const QString &first, const QString &last,
                                const QString &company)
{
    // A null string becomes NULL, an empty one ''. Quotes are doubled: O'Brien becomes 'O''Brien'.
    auto literal = [](const QString &text) {
        return text.isNull() ? QStringLiteral("NULL")
                             : QLatin1Char('\'') + QString(text).replace('\'', "''") + '\'';
    };
    // The type is 1 when first and last name are both null, otherwise 0.
    const QString rowID =
        other->scalar(QStringLiteral("INSERT INTO %1 (name_first, name_last, name_company, type) "
                                     "VALUES (%2, %3, %4, %5) RETURNING row_id")
                          .arg(table, literal(first), literal(last), literal(company),
                               first.isNull() && last.isNull() ? "1" : "0"));
    EXPECT_FALSE(rowID.isEmpty()) << qPrintable(other->errorMessage());
    return rowID.toInt();
}

void ContactScreenTest::whenModal(std::function<void()> step)
{
    // Runs at the next turn of the event loop, so call this before the step that opens the panel.
    QTimer::singleShot(0, [step = std::move(step)] { step(); });
}
