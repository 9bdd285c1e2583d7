// What the table test cannot show on every class alike: the contact
// interfaces, and archive forms at their edges.

#include "records/CorvanInsuranceCompanyPhone.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPersonWebsite.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"
#include "records/CorvanSupplierPhone.h"
#include "records/RecordMerge.h"
#include "support/QDError.h"

#include <QCborArray>
#include <QCborMap>

#include <gtest/gtest.h>

namespace {

TEST(RecordInterfaces, holdAnyOwnerAndCopyAsTheRecordsOwnClass)
{
    CorvanPersonPhone phone;
    phone.rowID = 7;
    phone.personID = 3;
    phone.number = QStringLiteral("555-0100");
    CorvanPhone &held = phone;
    held.type = 4;
    EXPECT_EQ(phone.type, 4);

    const std::unique_ptr<CorvanPhone> copy = held.copy();
    const auto *concrete = dynamic_cast<const CorvanPersonPhone *>(copy.get());
    ASSERT_TRUE(concrete);
    EXPECT_EQ(*concrete, phone);
    EXPECT_EQ(concrete->personID, 3);
    copy->number = QStringLiteral("555-0199");
    EXPECT_EQ(phone.number, QStringLiteral("555-0100"));

    // The owner key takes its place in column-name order.
    auto properties = [](auto columns) {
        QStringList names;
        for (const auto &c : columns)
            names.append(QLatin1String(c.property));
        return names;
    };
    EXPECT_EQ(properties(CorvanInsuranceCompanyPhone::columns()),
              (QStringList {"insuranceCompanyID", "number", "rowID", "type", "typeCustomName"}));
    EXPECT_EQ(properties(CorvanPersonPhone::columns()),
              (QStringList {"number", "personID", "rowID", "type", "typeCustomName"}));
    EXPECT_EQ(properties(CorvanSupplierPhone::columns()),
              (QStringList {"number", "rowID", "supplierID", "type", "typeCustomName"}));

    CorvanLocation location;
    CorvanContact &contact = location;
    contact.nameCompany = QStringLiteral("North clinic");
    EXPECT_EQ(location.value(u"nameCompany"), QStringLiteral("North clinic"));
    const auto contactCopy = contact.copy();
    ASSERT_TRUE(dynamic_cast<const CorvanLocation *>(contactCopy.get()));
    EXPECT_EQ(*dynamic_cast<const CorvanLocation *>(contactCopy.get()), location);

    // Property names follow the rule: id, url, uuid and md5 in capitals.
    CorvanPersonWebsite website;
    EXPECT_TRUE(website.setValue(u"URL", QStringLiteral("https://example.org")));
    EXPECT_FALSE(website.setValue(u"url", QStringLiteral("https://example.org")));
    EXPECT_TRUE(website.archive().value(QStringLiteral("columns")).toMap().contains(QStringLiteral("URL")));
}

TEST(RecordArchives, keepDecimalsExactlyAndRefuseHostileValues)
{
    CorvanStaff staff;
    staff.colorRed = *Decimal::fromString(u"-123456789012345678901234567890.50");
    staff.colorGreen = *Decimal::fromString(u"12.50");
    staff.colorBlue = *Decimal::fromString(u"-0.000001");
    const auto decoded = CorvanStaff::unarchive(staff.archive());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, staff);
    EXPECT_EQ(decoded->colorRed->toString(), QStringLiteral("-123456789012345678901234567890.50"));
    EXPECT_EQ(decoded->colorGreen->toString(), QStringLiteral("12.50"));
    EXPECT_EQ(decoded->colorBlue->toString(), QStringLiteral("-0.000001"));

    // 12.50 and 12.5 are the same value.
    CorvanStaff other = staff;
    other.colorGreen = *Decimal::fromString(u"12.5");
    EXPECT_EQ(other, staff);

    // A mantissa too long to convert in reasonable time, and an integer
    // beyond the column's range, are refused.
    QCborMap archive = staff.archive();
    QCborMap columns = archive.value(QStringLiteral("columns")).toMap();
    columns.insert(
        QStringLiteral("colorRed"),
        QCborValue(QCborKnownTags::Decimal,
                   QCborArray {0, QCborValue(QCborKnownTags::PositiveBignum, QByteArray(4096, '\x7f'))}));
    archive.insert(QStringLiteral("columns"), columns);
    QDError error;
    EXPECT_FALSE(CorvanStaff::unarchive(archive, &error));
    EXPECT_EQ(error.code(), RecordError::WrongKind);

    CorvanProduct product;
    product.rowID = 1;
    QCborMap productArchive = product.archive();
    productArchive.insert(QStringLiteral("columns"), QCborMap {{QStringLiteral("rowID"), qint64(1) << 40}});
    EXPECT_FALSE(CorvanProduct::unarchive(productArchive));
    EXPECT_FALSE(product.setValue(u"rowID", qlonglong(1) << 40));
    EXPECT_TRUE(product.setValue(u"rowID", qlonglong(42)));
    EXPECT_EQ(product.rowID, 42);

    // Unknown keys are ignored; a record made empty archives no column.
    productArchive.insert(QStringLiteral("columns"), QCborMap {{QStringLiteral("color"), 1}});
    const auto empty = CorvanProduct::unarchive(productArchive);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, CorvanProduct());
    EXPECT_TRUE(CorvanPerson().archive().value(QStringLiteral("columns")).toMap().isEmpty());
}

// An editor open while another workstation saves the same row: what was
// changed here stays, the rest follows the newer row, columns not named
// follow it too.
TEST(RecordMerge, keepsOnlyTheNamedColumnsChangedHereOverTheNewerRow)
{
    CorvanPerson before;
    before.allergies = QStringLiteral("none");
    before.doctorID = 1;
    before.chartNumber = QStringLiteral("A1");
    CorvanPerson mine = before;
    mine.allergies = QStringLiteral("penicillin"); // changed here only
    mine.doctorID = std::nullopt; // cleared here, changed there too
    mine.chartNumber = QStringLiteral("A9"); // changed here, not named
    CorvanPerson newer = before;
    newer.doctorID = 2;
    newer.alcohol = 3; // changed there only
    newer.chartNumber = QStringLiteral("B1");

    keepChangedColumns(newer, before, mine, &CorvanPerson::allergies, &CorvanPerson::doctorID,
                       &CorvanPerson::alcohol);
    EXPECT_EQ(newer.allergies, QStringLiteral("penicillin"));
    EXPECT_EQ(newer.doctorID, std::nullopt);
    EXPECT_EQ(newer.alcohol, 3);
    EXPECT_EQ(newer.chartNumber, QStringLiteral("B1"));
}

} // namespace
