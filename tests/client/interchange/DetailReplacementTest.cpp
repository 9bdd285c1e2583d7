// Replacing a stored contact's details by those of a system contact, against
// the real server: delete-then-insert per detail kind in the system
// contact's order, the full replacement's name guards and kept columns, the
// transaction it joins or owns (a refusal mid-way leaves every table as
// before), and the contact picture set from data, also by a vCard import.

#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDTransactionScope.h"
#include "interchange/ABPerson.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRContactConversions.h"
#include "interchange/KRContactManager.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "ui/ConnectionAware.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DetailReplacementTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The blob cache in a folder of the test's own, set before the
        // connection makes its blob manager.
        ASSERT_TRUE(cacheHome.isValid());
        previousCacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
        ScreenTest::SetUp();
        QString why;
        ASSERT_TRUE(source().connectAndPublish(&why)) << why.toStdString();
        QStringList statements;
        for (const char *kind : {"person", "location", "insurance_company", "supplier", "referrer"}) {
            for (const char *detail : {"phone", "address", "email", "website", "messaging"})
                statements.append(
                    QStringLiteral("DELETE FROM %1_%2").arg(QLatin1String(kind), QLatin1String(detail)));
        }
        statements << QStringLiteral("DROP TRIGGER IF EXISTS refuse_row ON person_email")
                   << QStringLiteral("DROP TRIGGER IF EXISTS refuse_row ON person_phone")
                   << QStringLiteral("UPDATE person SET referrer_id = NULL")
                   << QStringLiteral("DELETE FROM person WHERE row_id <> 1")
                   << QStringLiteral("DELETE FROM location") << QStringLiteral("DELETE FROM referrer");
        QString error;
        ASSERT_TRUE(database().exec(statements.join(u';'), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", previousCacheHome);
        database().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_row ON person_email;"
                                       "DROP TRIGGER IF EXISTS refuse_row ON person_phone"));
        ScreenTest::TearDown();
    }

    QTemporaryDir cacheHome;
    QByteArray previousCacheHome;
    ScriptedAlertPresenter alerts;

    KRContactManager &manager() { return KRContactManager::sharedInstance(); }
    CorvanQueries &queries() { return *source().queriesInstance(); }
    QString scalar(const QString &sql) { return database().scalar(sql); }

    CorvanPerson storedPerson(const QString &first, const QString &last)
    {
        CorvanPerson person;
        person.nameFirst = first;
        person.nameLast = last;
        person.nameMarried = QStringLiteral("Married");
        person.gender = 2;
        person.flagType = 3;
        person.flagNote = QStringLiteral("Flag");
        person.type = 0;
        auto row = manager().insertRowForCorvanContact(&person);
        EXPECT_TRUE(row);
        return row ? static_cast<CorvanPerson &>(*row) : person;
    }
    void addPhones(const CorvanPerson &person, const QStringList &numbers)
    {
        for (const QString &number : numbers) {
            CorvanPersonPhone phone;
            phone.personID = person.rowID;
            phone.number = number;
            phone.type = 1;
            ASSERT_TRUE(manager().insertRowForCorvanPhone(&phone));
        }
    }
    QString phonesOf(const CorvanPerson &person)
    {
        return scalar(QStringLiteral("SELECT string_agg(number, ',' ORDER BY row_id) FROM person_phone "
                                     "WHERE person_id = %1")
                          .arg(*person.rowID));
    }
    QString digest()
    {
        QStringList parts;
        for (const char *table : {"person", "person_phone", "person_address", "person_email",
                                  "person_website", "person_messaging"})
            parts << scalar(
                QStringLiteral("SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY row_id), '')) "
                               "FROM %1 t")
                    .arg(QLatin1String(table)));
        return parts.join(u',');
    }
    // Rows of the table whose column holds the value are refused.
    void refuse(const char *table, const char *column, const QString &value)
    {
        QString error;
        ASSERT_TRUE(database().exec(
            QStringLiteral("CREATE OR REPLACE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ "
                           "BEGIN IF (CASE WHEN TG_OP = 'DELETE' THEN OLD.%1 ELSE NEW.%1 END) = '%2' THEN "
                           "RAISE EXCEPTION 'refused'; END IF; "
                           "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END $$;"
                           "CREATE TRIGGER refuse_row BEFORE INSERT OR DELETE ON %3 FOR EACH ROW "
                           "EXECUTE FUNCTION refuse_row()")
                .arg(QLatin1String(column), value, QLatin1String(table)),
            &error))
            << error.toStdString();
    }

    static ABPerson addressBookPerson(const QString &first, const QString &last, const QStringList &phones)
    {
        ABPerson person;
        person.firstName = first;
        person.lastName = last;
        if (!phones.isEmpty()) {
            ABMultiValue<QString> values;
            for (const QString &number : phones)
                values.append({kABPhoneWorkLabel, number});
            person.phones = values;
        }
        ABMultiValue<QString> emails;
        emails.append({kABHomeLabel, QStringLiteral("ann@example.org")});
        person.emails = emails;
        return person;
    }
};

TEST_F(DetailReplacementTest, RowsOfAKindAreDeletedAndInsertedInTheSystemContactsOrder)
{
    const CorvanPerson ann = storedPerson(QStringLiteral("Ann"), QStringLiteral("Smith"));
    addPhones(ann, {QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")});
    const QString oldIDs = scalar(QStringLiteral("SELECT string_agg(row_id::text, ',') FROM person_phone"));

    // Three stored numbers, two in the address book, one of them the same:
    // exactly the two remain, new rows, in the person's order.
    const ABPerson person = addressBookPerson(QStringLiteral("Ann"), QStringLiteral("Smith"),
                                              {QStringLiteral("222"), QStringLiteral("999")});
    EXPECT_TRUE(manager().replacePhoneRowsForContact(&ann, person));
    EXPECT_EQ(phonesOf(ann), QStringLiteral("222,999"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM person_phone WHERE row_id = ANY('{%1}')").arg(oldIDs)),
        QStringLiteral("0"));
    EXPECT_FALSE(queries().transactionInProgress());

    // A kind the system contact lacks leaves no rows, and that is success.
    EXPECT_TRUE(manager().replaceAddressRowsForContact(&ann, person));
    EXPECT_TRUE(manager().deleteWebsiteRowsForContact(&ann));
    EXPECT_TRUE(manager().replacePhoneRowsForPerson(ann, ABPerson()));
    EXPECT_EQ(phonesOf(ann), QString());

    // No row ID, or no contact kind: nothing is touched.
    CorvanPerson unsaved;
    EXPECT_FALSE(manager().deletePhoneRowsForContact(&unsaved));
    EXPECT_FALSE(manager().replaceEmailRowsForCorvanContact(&unsaved, CNContact {person, {}}));
    EXPECT_FALSE(manager().deletePhoneRowsForContact(nullptr));
}

TEST_F(DetailReplacementTest, ARefusedRowLeavesEveryTableAsBeforeOrToTheCallersTransaction)
{
    const CorvanPerson ann = storedPerson(QStringLiteral("Ann"), QStringLiteral("Smith"));
    addPhones(ann, {QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")});

    // One of three rows cannot be deleted: the answer is false, and the
    // transaction of the call undoes the other two deletes.
    refuse("person_phone", "number", QStringLiteral("222"));
    QString before = digest();
    EXPECT_FALSE(manager().deletePhoneRowsForContact(&ann));
    EXPECT_EQ(digest(), before);
    EXPECT_FALSE(queries().transactionInProgress());
    database().exec(QStringLiteral("DROP TRIGGER refuse_row ON person_phone"));

    // The full replacement stops at the refused e-mail: nothing of it stays.
    refuse("person_email", "email", QStringLiteral("ann@example.org"));
    const ABPerson person =
        addressBookPerson(QStringLiteral("Anna"), QStringLiteral("Smith"), {QStringLiteral("999")});
    before = digest();
    EXPECT_EQ(manager().replaceAllInfoForContact(&ann, person, false), nullptr);
    EXPECT_EQ(digest(), before);
    EXPECT_FALSE(queries().transactionInProgress());

    // Inside the caller's transaction the failure leaves the transaction
    // usable and the decision to the caller, whose rollback undoes it all.
    {
        QDTransactionScope caller(queries());
        ASSERT_TRUE(caller.isActive());
        EXPECT_EQ(manager().replaceAllInfoForContact(&ann, person, false), nullptr);
        EXPECT_TRUE(queries().transactionInProgress());
        CorvanPersonPhone phone;
        phone.personID = ann.rowID;
        phone.number = QStringLiteral("444");
        EXPECT_TRUE(manager().insertRowForCorvanPhone(&phone));
        caller.rollback();
    }
    EXPECT_EQ(digest(), before);
}

TEST_F(DetailReplacementTest, FullReplacementGuardsStoredNamesAndKeepsTheOtherColumns)
{
    const CorvanPerson ann = storedPerson(QStringLiteral("Ann"), QStringLiteral("Smith"));
    addPhones(ann, {QStringLiteral("111")});
    const QString before = digest();

    // The address book never empties a stored first or last name, nor takes
    // a person without any name.
    const struct
    {
        const char *name;
        std::optional<QString> first, last;
    } refused[] = {
        {"no first name", std::nullopt, QStringLiteral("Smith")},
        {"blank first name", QStringLiteral(" \t "), QStringLiteral("Smith")},
        {"no last name", QStringLiteral("Ann"), std::nullopt},
        {"no name at all", std::nullopt, std::nullopt},
    };
    for (const auto &row : refused) {
        ABPerson person;
        person.firstName = row.first;
        person.lastName = row.last;
        EXPECT_EQ(manager().replaceAllInfoForContact(&ann, person, false), nullptr) << row.name;
        EXPECT_EQ(digest(), before) << row.name;
        EXPECT_FALSE(queries().transactionInProgress()) << row.name;
    }

    ABPerson person = addressBookPerson(QStringLiteral("Anna"), QStringLiteral("Smith-Jones"),
                                        {QStringLiteral("555"), QStringLiteral("666")});
    person.birthday = QDate(1980, 2, 29);
    const auto written = manager().replaceAllInfoForContact(&ann, person, false);
    ASSERT_TRUE(written);
    const auto &now = dynamic_cast<const CorvanPerson &>(*written);
    EXPECT_EQ(now.nameFirst, QStringLiteral("Anna"));
    EXPECT_EQ(now.nameLast, QStringLiteral("Smith-Jones"));
    EXPECT_EQ(now.dateOfBirth, QDate(1980, 2, 29));
    // Neither conversion has a married name: it is cleared. Gender and flags stay.
    EXPECT_EQ(now.nameMarried, std::nullopt);
    EXPECT_EQ(now.gender, 2);
    EXPECT_EQ(now.flagType, 3);
    EXPECT_EQ(now.flagNote, QStringLiteral("Flag"));
    EXPECT_EQ(phonesOf(ann), QStringLiteral("555,666"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT email FROM person_email WHERE person_id = %1").arg(*ann.rowID)),
              QStringLiteral("ann@example.org"));

    // The contact store may empty a name: it has no name guards.
    ABPerson company;
    company.organization = QStringLiteral("Smith Dental");
    company.lastName = QStringLiteral("Smith-Jones");
    const auto fromStore =
        manager().replaceAllInfoForCorvanContact(written.get(), CNContact {company, {}}, false);
    ASSERT_TRUE(fromStore);
    EXPECT_EQ(fromStore->nameFirst, std::nullopt);
    EXPECT_EQ(fromStore->nameCompany, QStringLiteral("Smith Dental"));
    EXPECT_EQ(phonesOf(ann), QString());
}

TEST_F(DetailReplacementTest, PictureFromDataBecomesTheContactsPictureAndBadDataChangesNothing)
{
    // The media store's shared managers follow this test's connection.
    source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.ReplacementTest"),
                                                       QStringLiteral("I-1"), QStringLiteral("D-1"));
    for (QObject *shared : {static_cast<QObject *>(&KRBlobManager::sharedInstance()),
                            static_cast<QObject *>(&KRMetablobManager::sharedInstance())}) {
        if (auto *aware = dynamic_cast<ConnectionAware *>(shared))
            aware->setLoginManager(&source());
    }

    const CorvanPerson ann = storedPerson(QStringLiteral("Ann"), QStringLiteral("Smith"));
    const auto pictureOf = [&] {
        return scalar(
            QStringLiteral("SELECT coalesce(image_metablob_id::text, '') FROM person WHERE row_id = %1")
                .arg(*ann.rowID));
    };

    manager().setImageData(QByteArray("not a picture"), QByteArray(), &ann);
    QTest::qWait(200);
    EXPECT_EQ(pictureOf(), QString());

    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    manager().setImageData(png, QByteArray(), &ann);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(!pictureOf().isEmpty(), 10000);

    // No picture at all removes it.
    manager().setImageFile(QUrl(), QUrl(), &ann);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(pictureOf().isEmpty(), 10000);

    // A card imported with its picture brings the picture along.
    ABPerson withPicture = addressBookPerson(QStringLiteral("Pia"), QStringLiteral("Photo"), {});
    withPicture.imageData = png;
    const auto imported = manager().importPersonVCard(withPicture.vCardRepresentation());
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->stored.size(), 1);
    const qint32 piaID = *KRContactManager::rowIDForCorvanContact(imported->stored.first().get());
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(
        !scalar(QStringLiteral("SELECT coalesce(image_metablob_id::text, '') FROM person WHERE row_id = %1")
                    .arg(piaID))
             .isEmpty(),
        10000);
}

} // namespace
