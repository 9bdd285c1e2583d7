/*
 * Checks a catalogue of display texts grouped by category, where each entry has a numeric tag, a
 * stable identifier and an English name. CorvanStrings is the filled, shared catalogue, and
 * QDStringManager, tested last on a small instance of its own, shows the registering and lookup
 * rules in isolation. Lookups scan a category's entries in the order they were added and fall back
 * to the tag's decimal text. The totals and sample entries are fixed here, so a change to the
 * catalogue has to be matched in these tests.
 */
#include "vocabulary/CorvanStrings.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Collects the tags in list order and keeps repeats, so a comparison checks order as well as
// content.
QList<qint64> tagsOf(const QList<QDString> &strings)
{
    QList<qint64> tags;
    for (const QDString &string : strings)
        tags.append(string.tag());
    return tags;
}

} // namespace

TEST(CorvanStrings, holdsTheWholeCatalogueWithDistinctIdentifiers)
{
    const CorvanStrings &strings = CorvanStrings::sharedInstance();
    // Comparing addresses proves that both calls return the same object, not an equal copy.
    EXPECT_EQ(&strings, &CorvanStrings::sharedInstance());
    // Adding or removing a category changes this count, and adding or removing an entry changes
    // the 425 below.
    EXPECT_EQ(strings.stringsByKey().size(), 52);

    qsizetype entries = 0;
    for (const QList<QDString> &category : strings.stringsByKey())
        entries += category.size();
    EXPECT_EQ(entries, 425);

    const QStringList identifiers = strings.allIdentifiers();
    EXPECT_EQ(identifiers.size(), 425);
    // A set drops repeats, so its size matches the list's just when no identifier occurs twice.
    EXPECT_EQ(QSet<QString>(identifiers.begin(), identifiers.end()).size(), 425);
}

TEST(CorvanStrings, lookupsByTagFallBackToTheDecimalTag)
{
    const CorvanStrings &strings = CorvanStrings::sharedInstance();
    struct Case
    {
        QString key;
        qint64 tag;
        const char *name;
        const char *identifier;
    };
    // An unknown tag gives its decimal text both as name and as identifier, sign included: -7
    // gives "-7". An unknown category behaves the same way. Names are matched letter for letter,
    // because the identifiers are built from them.
    const Case cases[] = {
        {CorvanStrings_AppointmentStatus, 8, "Message Left", "CorvanStrings_AppointmentStatus_MessageLeft"},
        {CorvanStrings_AppointmentStatus, 9, "9", "9"},
        {CorvanStrings_InventoryStatus, -2, "Trashed", "CorvanStrings_InventoryStatus_Trashed"},
        {CorvanStrings_InventoryStatus, -7, "-7", "-7"},
        {CorvanStrings_SearchCategory, 10, "10", "10"},
        {"CorvanStrings_NoSuchCategory", 1, "1", "1"},
        {CorvanStrings_PhoneType, 20, "Custom...", "CorvanStrings_PhoneType_Custom"},
        {CorvanStrings_TelephoneFormat, 60, "###/###-####", "CorvanStrings_TelephoneFormat_60"},
        {CorvanStrings_EINFormat, 10, "##-#######", "CorvanStrings_EINFormat_10"},
        {CorvanStrings_PermissionType, 1, "Administrator: can do anything",
         "CorvanStrings_PermissionType_Administratorcandoanything"},
        {CorvanStrings_FileType, 2, "Genereric Text File", "CorvanStrings_FileType_GenerericTextFile"},
        {CorvanStrings_SearchCategory, 146, "Diagnosis Name contains\u2026",
         "CorvanStrings_SearchCategory_DiagnosisNamecontains"},
        {CorvanStrings_SearchCategory, 32, "Last Name begins with ...",
         "CorvanStrings_SearchCategory_LastNamebeginswith"},
        {CorvanStrings_TransactionType, 85, "Reimbursment:Insurance",
         "CorvanStrings_TransactionType_ReimbursmentInsurance"},
        {CorvanStrings_FlagType, 0, "White", "CorvanStrings_FlagType_White"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2").arg(c.key).arg(c.tag)));
        EXPECT_EQ(strings.stringForKey(c.key, c.tag), QString::fromUtf8(c.name));
        EXPECT_EQ(strings.identifierForKey(c.key, c.tag), QString::fromUtf8(c.identifier));
    }
    // An unknown category gives a null list, not an empty one, so callers must test the pointer
    // before using it.
    EXPECT_EQ(strings.stringsForKey("CorvanStrings_NoSuchCategory"), nullptr);

    EXPECT_EQ(strings.stringForAppointmentStatusTag(8), "Message Left");
    EXPECT_EQ(strings.stringForServicePlaceTag(99), "Other Unlisted Facility");
    EXPECT_EQ(strings.stringForWebsiteTypeTag(1), "homepage");
    // The methods for a single category share the fallback: a tag without an entry comes back as
    // its number.
    EXPECT_EQ(strings.stringForGenderTag(3), "3");
}

TEST(CorvanStrings, categoriesListTheirEntriesInRegistrationOrder)
{
    const CorvanStrings &strings = CorvanStrings::sharedInstance();
    const QList<QDString> *statuses = strings.stringsForKey(CorvanStrings_AppointmentStatus);
    // An ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(statuses, nullptr);
    EXPECT_EQ(tagsOf(*statuses), (QList<qint64> {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(statuses->first(), QDString(1, "CorvanStrings_AppointmentStatus_Unconfirmed", "Unconfirmed"));

    const QList<QDString> *inventory = strings.stringsForKey(CorvanStrings_InventoryStatus);
    ASSERT_NE(inventory, nullptr);
    // Tags may be negative, and the list keeps the order of registration.
    EXPECT_EQ(tagsOf(*inventory), (QList<qint64> {-3, -2, -1}));

    const QList<QDString> *search = strings.stringsForKey(CorvanStrings_SearchCategory);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->size(), 48);
    EXPECT_EQ(search->first().tag(), 20);
    EXPECT_EQ(search->last().tag(), 10000);

    // Every name is the English text, and every identifier is the key, an
    // underscore and the text's ASCII letters and digits (or the tag).
    for (auto it = strings.stringsByKey().begin(); it != strings.stringsByKey().end(); ++it) {
        for (const QDString &string : it.value()) {
            // Rebuilds the identifier's ending from the name: "Message Left" gives "MessageLeft",
            // while "###/###-####" has no letters or digits and takes its tag, 60.
            QString letters;
            for (QChar c : string.name()) {
                // isLetterOrNumber() also accepts accented and other foreign letters; the bound of
                // 0x80 keeps the result ASCII.
                if (c.unicode() < 0x80 && c.isLetterOrNumber())
                    letters.append(c);
            }
            if (letters.isEmpty())
                letters = QString::number(string.tag());
            EXPECT_EQ(string.identifier(), it.key() + '_' + letters);
        }
    }
}

TEST(QDStringManager, registersInOrderWithoutCheckingRepeats)
{
    QDStringManager manager;
    EXPECT_TRUE(manager.stringsByKey().isEmpty());
    manager.addStringWithTag(5, "K_five", "five", "K");
    manager.addStringWithTag(1, "K_one", "one", "K");
    // Tag 5 is used twice on purpose. Both entries stay in the list, and the lookups below return
    // the first, "five".
    manager.addStringWithTag(5, "K_again", "again", "K");
    // An entry without an identifier can still be found by its tag but is left out of
    // allIdentifiers(), which returns three of the four.
    manager.addStringWithTag(1, QString(), "anonymous", "L");

    ASSERT_NE(manager.stringsForKey("K"), nullptr);
    EXPECT_EQ(tagsOf(*manager.stringsForKey("K")), (QList<qint64> {5, 1, 5}));
    EXPECT_EQ(manager.stringForKey("K", 5), "five");
    EXPECT_EQ(manager.identifierForKey("K", 5), "K_five");
    EXPECT_EQ(manager.stringForKey("L", 1), "anonymous");
    // The smallest 64-bit value has no positive counterpart, so a fallback that negated the tag
    // before printing it would overflow here.
    EXPECT_EQ(manager.stringForKey("K", std::numeric_limits<qint64>::min()), "-9223372036854775808");

    QStringList identifiers = manager.allIdentifiers();
    // Sorted so that the test does not depend on the order in which identifiers are collected.
    identifiers.sort();
    EXPECT_EQ(identifiers, (QStringList {"K_again", "K_five", "K_one"}));
}
