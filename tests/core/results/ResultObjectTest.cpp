// The result objects themselves, without a server: key access and key
// paths, equality between classes of the same shape, copies, and archives
// with their refusals of archives that do not fit.

#include "records/CorvanStaff.h"
#include "results/CorvanChartInfoCountResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "results/CorvanPersonChartInfoCountResult.h"
#include "results/CorvanSearchViewDataResult.h"
#include "support/QDError.h"

#include "TraceCapture.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <gtest/gtest.h>

namespace {

// Builds the row that these tests start from, with values they rely on. nameFirst stays unset, so
// the row has a null column to read, and the balance is written with a trailing zero so that scale
// and value can be told apart.
CorvanSearchViewDataResult searchRow()
{
    CorvanPerson person;
    person.rowID = 2;
    person.nameLast = QStringLiteral("Lovelace");
    return CorvanSearchViewDataResult(person, Decimal::fromString(u"-12.50"), 3, false, 2);
}

// A missing or non-map entry comes back from toMap() as an empty map, so a malformed archive shows
// up as an empty key list in the caller's comparison, not as a crash. The result is a copy:
// changes to it do not reach the archive.
QCborMap propertiesOf(const QCborMap &archive)
{
    return archive.value(QStringLiteral("properties")).toMap();
}

} // namespace

TEST(ResultObject, propertiesAndRecordColumnsAreReadByKey)
{
    const CorvanSearchViewDataResult row = searchRow();
    // The row was built from -12.50, so this holds because decimals of different scale but equal
    // value compare equal.
    EXPECT_EQ(row.value(QStringLiteral("balance")).value<Decimal>(), *Decimal::fromString(u"-12.5"));
    EXPECT_EQ(row.value(QStringLiteral("chartInfoTotalCount")), QVariant(qlonglong(3)));
    EXPECT_EQ(row.value(QStringLiteral("isStaff")), QVariant(false));
    EXPECT_EQ(row.value(QStringLiteral("person.nameLast")), QVariant(QStringLiteral("Lovelace")));
    EXPECT_FALSE(row.value(QStringLiteral("person.nameFirst")).isValid()); // a null column
    EXPECT_EQ(row.value(QStringLiteral("person")).value<CorvanPerson>(), row.person);
    // Unknown keys, and key paths into values, read as nothing, each after
    // one log line that names the class and the key.
    for (const char *key : {"nameLast", "person.noSuchColumn", "balance.scale", "", "person."}) {
        // A fresh capture per key, started before the lookup, keeps the lines of earlier keys out.
        // The exact comparison below also fails on a second line for the same key.
        TraceCapture log;
        EXPECT_FALSE(row.value(QString::fromLatin1(key)).isValid()) << key;
        EXPECT_EQ(log.finish(),
                  QStringLiteral("[CorvanSearchViewDataResult valueForUndefinedKey:] key = %1\n")
                      .arg(QString::fromLatin1(key)));
    }
}

TEST(ResultObject, equalityComparesEveryPropertyAndTheClass)
{
    const CorvanSearchViewDataResult row = searchRow();
    CorvanSearchViewDataResult copy = row;
    EXPECT_TRUE(row.isEqual(&copy));
    copy.person.nameFirst = QStringLiteral("Ada"); // a copy holds its own record
    EXPECT_FALSE(row.isEqual(&copy));
    EXPECT_FALSE(row.person.nameFirst.has_value());
    // Takes back the changed first name, so that the balance is the one difference in the checks
    // that follow.
    copy = row;
    copy.balance = Decimal::fromString(u"-12.500"); // decimals compare by value
    EXPECT_TRUE(row.isEqual(&copy));
    // A null balance differs from a set one.
    copy.balance.reset();
    EXPECT_FALSE(row.isEqual(&copy));

    // Two classes of the same shape and values are never equal.
    const CorvanChartInfoCountResult counts(1, 2, 3, 4, 5, 6, 21);
    const CorvanPersonChartInfoCountResult personCounts(1, 2, 3, 4, 5, 6, 21);
    // Asked from both sides, since each class answers for itself and a one-sided class check would
    // pass in one direction.
    EXPECT_FALSE(counts.isEqual(&personCounts));
    EXPECT_FALSE(personCounts.isEqual(&counts));
    const CorvanChartInfoCountResult same(1, 2, 3, 4, 5, 6, 21);
    EXPECT_TRUE(counts.isEqual(&same));
    EXPECT_FALSE(counts.isEqual(nullptr));
}

TEST(ResultObject, archivesKeepEveryValueAndLeaveOutNulls)
{
    CorvanSearchViewDataResult row = searchRow();
    row.balance.reset();
    const QCborMap archive = row.archive();
    EXPECT_EQ(archive.value(QStringLiteral("class")).toString(), "CorvanSearchViewDataResult");
    // QCborMap keeps insertion order, so this checks the order of the properties as well as the
    // absence of balance, which would stand after person.
    EXPECT_EQ(propertiesOf(archive).keys(),
              QList<QCborValue>({QStringLiteral("person"), QStringLiteral("chartInfoTotalCount"),
                                 QStringLiteral("isStaff"), QStringLiteral("patientID")}));
    QDError error;
    const std::optional<CorvanSearchViewDataResult> decoded =
        CorvanSearchViewDataResult::unarchive(archive, &error);
    // Must stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(decoded) << error.toString().toStdString();
    EXPECT_TRUE(decoded->isEqual(&row));
    EXPECT_FALSE(decoded->balance.has_value());

    // The scale of a decimal survives.
    row.balance = Decimal::fromString(u"10.50");
    const auto withBalance = CorvanSearchViewDataResult::unarchive(row.archive());
    ASSERT_TRUE(withBalance);
    // Compared as text on purpose: by value, 10.5 would equal 10.50 and a lost scale would go
    // unnoticed.
    EXPECT_EQ(withBalance->balance->toString(), "10.50");
}

TEST(ResultObject, archivesOfAnotherShapeAreRefused)
{
    const QCborMap good = searchRow().archive();
    // Starts from the good archive on each call, so a case differs from it in one property. The
    // changed map has to be inserted again because propertiesOf returns a copy.
    const auto withProperty = [&](const QString &name, const QCborValue &value) {
        QCborMap archive = good;
        QCborMap properties = propertiesOf(good);
        properties.insert(name, value);
        archive.insert(QStringLiteral("properties"), properties);
        return archive;
    };
    QCborMap otherClass = good;
    // The properties stay valid, so the class name alone causes the refusal.
    otherClass.insert(QStringLiteral("class"), QStringLiteral("CorvanSearchViewDataWithAllStaffResult"));

    struct Case
    {
        const char *what;
        QCborValue archive;
        // The expected code tells how far decoding got: 1 when the outer structure is wrong, 2
        // when the class name differs, 3 when a property has the wrong type.
        int code;
    };
    const QList<Case> cases = {
        {"not a map", QCborValue(QCborArray {1, 2}), 1},
        {"no properties",
         QCborValue(QCborMap {{QStringLiteral("class"), QStringLiteral("CorvanSearchViewDataResult")}}), 1},
        {"another class of the same shape", QCborValue(otherClass), 2},
        {"a text for a count",
         QCborValue(withProperty(QStringLiteral("chartInfoTotalCount"), QStringLiteral("3"))), 3},
        {"a binary float for a decimal", QCborValue(withProperty(QStringLiteral("balance"), 1.5)), 3},
        {"a record of another table",
         QCborValue(withProperty(QStringLiteral("person"), CorvanStaff().archive())), 3},
        {"a number for a record", QCborValue(withProperty(QStringLiteral("person"), 7)), 3},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that a code left by an earlier case cannot satisfy this one.
        QDError error;
        EXPECT_FALSE(CorvanSearchViewDataResult::unarchive(c.archive, &error)) << c.what;
        EXPECT_EQ(error.code(), c.code) << c.what;
        EXPECT_EQ(error.domain(), "CorvanResult") << c.what;
    }
    // Keys that name no property are passed over.
    EXPECT_TRUE(CorvanSearchViewDataResult::unarchive(withProperty(QStringLiteral("extra"), 1)));
}

TEST(ResultObject, aSinglePropertyClassArchivesUnderThatPropertysName)
{
    CorvanPersonPhone phone;
    phone.number = QStringLiteral("555-0100");
    const CorvanContactPhoneViewDataWithPersonIDResult row(phone);
    EXPECT_EQ(propertiesOf(row.archive()).keys(), QList<QCborValue>({QStringLiteral("personPhone")}));
    const auto decoded = CorvanContactPhoneViewDataWithPersonIDResult::unarchive(row.archive());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->personPhone.number, "555-0100");
    // Compares addresses, not contents: repeated calls must return a reference to the same object,
    // not a list built anew.
    EXPECT_EQ(&CorvanContactPhoneViewDataWithPersonIDResult::desiredFieldDescriptions(),
              &CorvanContactPhoneViewDataWithPersonIDResult::desiredFieldDescriptions());
}
