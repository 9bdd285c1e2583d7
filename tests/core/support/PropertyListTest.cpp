/*
 * Checks that property lists survive writing and reading in both formats, and that unsuitable
 * values and bad input are refused with the right error code. Valid input is mostly made by
 * PropertyList::serialize or written out as XML, while binary shapes that need exact control over
 * references come from the HostilePropertyLists helpers. The refusal tests tell three reasons
 * apart: not a property list, nested too deeply, or too large once shared objects are expanded.
 * Each has a counterpart that must still be read, so that the limits don't shut out ordinary
 * lists.
 */
#include "HostilePropertyLists.h"

#include "support/PropertyList.h"
#include "support/QDError.h"

#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Format = PropertyList::Format;
using namespace HostilePropertyLists;

QVariantMap sampleDictionary()
{
    // Integers are given as qint64, the type the parser returns. The smallest one is written as a
    // subtraction because its magnitude doesn't fit a signed 64-bit literal. The data needs its
    // explicit length, since it begins with a NUL and would otherwise be taken as empty.
    return QVariantMap {
        {"statusClass", qint64(-2)},
        {"statusCode", qint64(200)},
        {"big", qint64(0x7fffffffffffffffLL)},
        {"smallest", qint64(-0x7fffffffffffffffLL - 1)},
        {"statusMessage", QString::fromUtf8("Zürich — 東京 😀")},
        {"empty", QString("")},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"emptyData", QByteArray("")},
        {"flag", true},
        {"off", false},
        {"ratio", 2.5},
        {"when", QDateTime::fromString("2021-03-04T05:06:07Z", Qt::ISODate)},
        {"list",
         QVariantList {qint64(1), QString("two"), QVariantMap {{"three", qint64(3)}}, QVariantList {}}},
        {"nested", QVariantMap {}},
    };
}

} // namespace

TEST(PropertyList, everyValueKindRoundTripsThroughBothFormats)
{
    const QVariantMap original = sampleDictionary();
    for (Format format : {Format::Xml, Format::Binary}) {
        SCOPED_TRACE(format == Format::Xml ? "xml" : "binary");
        const std::optional<QByteArray> bytes = PropertyList::serialize(original, format);
        // Stops here on failure, because the optional is dereferenced in the lines below.
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->startsWith("bplist00"), format == Format::Binary);
        EXPECT_EQ(bytes->startsWith("<?xml"), format == Format::Xml);
        const QVariant parsed = PropertyList::parse(*bytes);
        ASSERT_EQ(parsed.typeId(), QMetaType::QVariantMap);
        const QVariantMap map = parsed.toMap();
        // Compares the keys first, so that additional entries in the parsed map are noticed too;
        // the loop only visits the original ones.
        EXPECT_EQ(map.keys(), original.keys());
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            EXPECT_EQ(map.value(it.key()), it.value()) << it.key().toStdString();
        // QVariant compares numbers of different types by value, so the equality above would also
        // accept an int. Callers that look at the type need this check.
        EXPECT_EQ(map.value("statusClass").typeId(), QMetaType::LongLong);
        EXPECT_EQ(map.value("data").typeId(), QMetaType::QByteArray);
    }
    // Other integer widths, hashes and string lists are written in their
    // property-list form.
    const QVariantHash hash {{"n", int(-7)}, {"u", uint(7)}, {"names", QStringList {"a", "b"}}};
    // The types change on the way: the hash comes back as a QVariantMap, both integers as qint64,
    // and the QStringList as a QVariantList of strings.
    const QVariant parsed = PropertyList::parse(*PropertyList::serialize(hash, Format::Binary));
    EXPECT_EQ(parsed, QVariant(QVariantMap {
                          {"n", qint64(-7)}, {"u", qint64(7)}, {"names", QVariantList {"a", "b"}}}));
}

TEST(PropertyList, valuesWithoutAPropertyListFormAreRefused)
{
    // The invalid value inside a list inside a dictionary shows that one bad descendant makes the
    // whole call fail, instead of being dropped. The unsigned number is 2^63, one more than the
    // largest qint64. Strings and keys with a NUL are refused wherever the NUL stands, at the
    // start or at the end.
    const QVariant cases[] = {
        QVariant(),
        QVariant(QUrl("https://example.org")),
        QVariantMap {{"inner", QVariantList {QVariant()}}},
        QString(QChar(0)) + "tail",
        QVariantMap {{QString("k") + QChar(0), 1}},
        QVariant(quint64(0x8000000000000000ULL)),
        QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC),
    };
    for (const QVariant &value : cases) {
        // A new error for every case, so a code left by the previous one can't satisfy the checks.
        QDError error;
        EXPECT_FALSE(PropertyList::serialize(value, Format::Binary, &error)) << value.typeName();
        EXPECT_EQ(error.domain(), PropertyList::errorDomain);
        EXPECT_EQ(error.code(), PropertyList::NotSerializable);
    }
}

TEST(PropertyList, readsXmlWrittenByOtherWriters)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment -->
<dict>
	<key>successful</key>
	<true/>
	<key>blob</key>
	<data>
	AAH/
	</data>
	<key>count</key>
	<integer>-12</integer>
	<key>text</key>
	<string>a &amp; b &lt; c</string>
	<key>none</key>
	<string/>
	<key>date</key>
	<date>2001-01-01T00:00:00Z</date>
</dict>
</plist>
)";
    // toMap gives an empty map if parsing fails, and the lookups below then return invalid values
    // that match none of the expectations.
    const QVariantMap map = PropertyList::parse(xml).toMap();
    EXPECT_EQ(map.value("successful"), QVariant(true));
    // AAH/ is base64 for the bytes 00 01 ff. The line breaks and tabs around it in the element
    // must be ignored.
    EXPECT_EQ(map.value("blob").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(map.value("count"), QVariant(qint64(-12)));
    EXPECT_EQ(map.value("text"), QVariant("a & b < c"));
    // The self-closing element is an empty string, which differs from the invalid QVariant that a
    // missing key would give.
    EXPECT_EQ(map.value("none"), QVariant(""));
    EXPECT_EQ(map.value("date").toDateTime().toSecsSinceEpoch(), 978307200);
    // A bare value without the plist element is a property list too.
    EXPECT_EQ(PropertyList::parse("<true/>"), QVariant(true));
}

TEST(PropertyList, malformedAndHostileInputIsRefusedCleanly)
{
    // The arrays are never closed, yet the expected code is TooDeep: the depth limit has to act
    // while the elements are being opened, before the missing end tags matter.
    QByteArray deepXml("<plist>");
    for (int i = 0; i < 300000; ++i)
        deepXml += "<array>";
    // Exactly maximumDepth nested arrays, properly closed, must still be read. This pins the limit
    // as inclusive.
    QByteArray shallowXml("<plist>");
    for (int i = 0; i < PropertyList::maximumDepth; ++i)
        shallowXml += "<array>";
    for (int i = 0; i < PropertyList::maximumDepth; ++i)
        shallowXml += "</array>";
    shallowXml += "</plist>";

    // Each array holds one reference to the next, so nothing is shared and the expanded size stays
    // small. Only the depth of 40000 can be the reason for refusal. The indexes still fit the
    // two-byte references.
    QList<QByteArray> chain;
    for (int i = 0; i < 40000; ++i)
        chain.append(arrayObject({quint16(i + 1)}));
    chain.append(QByteArray(1, char(0x08)));
    // Only 61 objects, but 2^60 leaves once expanded. The expected code is TooLarge, so the size
    // must be judged without visiting every leaf.
    QList<QByteArray> laughs;
    for (int i = 0; i < 60; ++i)
        laughs.append(arrayObject({quint16(i + 1), quint16(i + 1)}));
    laughs.append(QByteArray(1, char(0x09)));
    // Valid as it stands. The truncated case drops its last byte, which leaves the 32-byte trailer
    // incomplete.
    const QByteArray validBinary = *PropertyList::serialize(QVariantList {1, 2}, Format::Binary);

    struct Case
    {
        const char *name;
        QByteArray data;
        int code;
    };
    // In the binary cases the numbers passed to arrayObject are object indexes: {0} in object 0
    // refers to itself, and {5} points past a list of one object. The byte D1 starts a dictionary
    // of one pair, followed by a two-byte key reference and a two-byte value reference. In the
    // first such case both lead to object 1, the value true, which is no valid key.
    const Case cases[] = {
        {"empty", QByteArray(), PropertyList::NotAPropertyList},
        {"text", "hello", PropertyList::NotAPropertyList},
        {"unclosed xml", "<plist><dict><key>a</key>", PropertyList::NotAPropertyList},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", PropertyList::NotAPropertyList},
        {"bad integer", "<plist><integer>12x</integer></plist>", PropertyList::NotAPropertyList},
        {"bad base64", "<plist><data>@@@</data></plist>", PropertyList::NotAPropertyList},
        {"two roots", "<plist><true/><false/></plist>", PropertyList::NotAPropertyList},
        {"deep xml", deepXml, PropertyList::TooDeep},
        {"binary header only", "bplist00", PropertyList::NotAPropertyList},
        {"truncated binary", validBinary.left(validBinary.size() - 1), PropertyList::NotAPropertyList},
        {"deep binary", binaryPlist(chain), PropertyList::TooDeep},
        {"binary that contains itself", binaryPlist({arrayObject({0})}), PropertyList::NotAPropertyList},
        {"reference out of range", binaryPlist({arrayObject({5})}), PropertyList::NotAPropertyList},
        {"dictionary key that is not a string", binaryPlist({QByteArray("\xD1\x00\x01\x00\x01", 5), "\x09"}),
         PropertyList::NotAPropertyList},
        {"dictionary key holding a NUL",
         binaryPlist({QByteArray("\xD1\x00\x01\x00\x02", 5), QByteArray("\x52\x61\x00", 3), "\x09"}),
         PropertyList::NotAPropertyList},
        {"binary that expands without end", binaryPlist(laughs), PropertyList::TooLarge},
    };
    for (const Case &c : cases) {
        QDError error;
        EXPECT_FALSE(PropertyList::parse(c.data, &error).isValid()) << c.name;
        EXPECT_EQ(error.code(), c.code) << c.name;
    }
    EXPECT_TRUE(PropertyList::parse(shallowXml).isValid());
    // Two references to one object are legal and read as two values. Sharing as such must not be
    // mistaken for a cycle.
    EXPECT_EQ(PropertyList::parse(binaryPlist({arrayObject({1, 1}), QByteArray(1, char(0x09))})),
              QVariant(QVariantList {true, true}));
}

TEST(PropertyList, sharedObjectsAreRefusedBeforeTheyExpandBeyondWhatTheListsSizeAllows)
{
    // 2^400 leaves exceed any built-in integer, so a plain running count would overflow. The
    // refusal must name the size, not the depth.
    QList<QByteArray> deepAndWide;
    for (int i = 0; i < 400; ++i)
        deepAndWide.append(arrayObject({quint16(i + 1), quint16(i + 1)}));
    deepAndWide.append(QByteArray(1, char(0x09)));
    const struct
    {
        const char *name;
        QByteArray data;
    } bombs[] = {
        {"gigabytes of shared data", expandsToGigabytes()},
        {"millions of shared values", expandsToMillionsOfValues()},
        {"a deep chain of shared arrays", binaryPlist(deepAndWide)},
        // A quarter of a million values from some 120 bytes.
        {"a quarter of a million values", doublingPlist(17, QByteArray(1, char(0x09)))},
    };
    for (const auto &bomb : bombs) {
        QDError error;
        EXPECT_FALSE(PropertyList::parse(bomb.data, &error).isValid()) << bomb.name;
        EXPECT_EQ(error.code(), PropertyList::TooLarge) << bomb.name;
        // The description is checked as well as the code, so changing the wording breaks this
        // test.
        EXPECT_EQ(error.description(), "the property list is too large") << bomb.name;
    }
    // Sharing within the allowance is read as usual.
    const QVariant shared = PropertyList::parse(doublingPlist(12, dataObject(100)));
    ASSERT_TRUE(shared.isValid());
    QVariant leaf = shared;
    // Follows the second reference at each of the 12 levels. If a level is missing, value(1)
    // returns an invalid QVariant, and the comparison after the loop fails instead of reading out
    // of bounds.
    for (int i = 0; i < 12; ++i)
        leaf = leaf.toList().value(1);
    EXPECT_EQ(leaf, QVariant(QByteArray(100, 'x')));
}

TEST(PropertyList, xmlThatDeclaresItsOwnEntitiesIsRefused)
{
    // One entity of 4000 characters used 1000 times would make a string of 4 million characters
    // from a document of some 7 KB. The expected error names the declaration, not the size.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"" + QByteArray(4000, 'a')
                        + "\">\n]>\n<plist><string>";
    for (int i = 0; i < 1000; ++i)
        laughs += "&a;";
    laughs += "</string></plist>";
    QDError error;
    EXPECT_FALSE(PropertyList::parse(laughs, &error).isValid());
    EXPECT_EQ(error.code(), PropertyList::NotAPropertyList);
    EXPECT_EQ(error.description(), "the property list declares entities of its own");
}

// A blob list as a backup writes it: a row per blob, the same column names
// in every row, shared by the writer. Large lists cost their readers in
// proportion to their size and are read whole.
TEST(PropertyList, largeOrdinaryListsWithSharedObjectsStillRead)
{
    QVariantList rows;
    // Every row has 13 keys and 13 values, which with the dictionary itself makes the 27 counted
    // below, or 81000 for 3000 rows. Names, checksums, sizes and dates differ between rows, so the
    // file grows with their number and its allowance with it.
    for (int i = 1; i <= 3000; ++i)
        rows.append(QVariantMap {
            {"row_id", i},
            {"file_name", QStringLiteral("scan-%1.pdf").arg(i)},
            {"file_md5", QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'))},
            {"file_size", 1000 + i},
            {"archive_type", 0},
            {"is_image", false},
            {"width", 0.0},
            {"height", 0.0},
            {"pdf_page_rotation", -1},
            {"created_by", 1},
            {"modified_by", 1},
            {"date_created", QDateTime::fromSecsSinceEpoch(1600000000 + i, Qt::UTC)},
            {"date_modified", QDateTime::fromSecsSinceEpoch(1600000000 + i, Qt::UTC)},
        });
    const std::optional<QByteArray> bytes = PropertyList::serialize(rows, Format::Binary);
    ASSERT_TRUE(bytes);
    // 27 values a row: more than the smallest lists may cost, so only its
    // size lets it through.
    ASSERT_LT(PropertyList::minimumExpansionAllowance, rows.size() * 27 * PropertyList::expandedValueCost);
    QDError error;
    const QVariant parsed = PropertyList::parse(*bytes, &error);
    ASSERT_TRUE(parsed.isValid()) << error.description().toStdString();
    ASSERT_EQ(parsed.toList().size(), rows.size());
    // Looks at the last row, to show that the end of the list was read with its own values.
    EXPECT_EQ(parsed.toList().last().toMap().value("file_name"), QVariant("scan-3000.pdf"));
}
