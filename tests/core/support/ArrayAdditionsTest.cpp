/*
 * Checks the list helpers: the file type lists, the choice of files to import from a folder, the
 * array texts made from numbers, dates and keyed values, the lookups by value and the set-like
 * operations. The import tests build small trees in temporary folders and compare file names, not
 * full paths. Many helpers return nullopt when there is nothing to give, and the tests tell that
 * apart from an empty list. Where a helper drops values of the wrong kind, its log output is
 * checked along with its result.
 */
#include "support/ArrayAdditions.h"
#include "support/Decimal.h"
#include "support/Timestamp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

using namespace ArrayAdditions;

namespace {

// Collects what the code under test logs, for the duration of a scope.
class LogCapture
{
public:
    // Empties the shared list first, so that a capture starts without the lines of the one before.
    LogCapture()
    {
        s_lines.clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and has to
        // write to a static list. The previous handler is kept for the destructor.
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { s_lines.append(message); });
    }
    // Puts back the handler found at the start, so captures that overlap have to end in the
    // reverse order of their start.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static const QStringList &lines() { return s_lines; }

private:
    // One list serves all captures: a second one started inside the first would clear the first
    // one's lines.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Makes a file of one byte and reports the outcome as a value, so that a test can wrap the call in
// ASSERT_TRUE and stop right there.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Keeps the last part of each path and sorts, so that a comparison depends neither on the
// temporary folder's name nor on the order of the listing. Capital letters come before small ones.
QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    names.sort();
    return names;
}

} // namespace

TEST(ArrayAdditions, fileTypeListsAreSharedAndComplete)
{
    EXPECT_EQ(corvanPDFFileTypes(), (QStringList {"PDF", "pdf"}));
    EXPECT_EQ(corvanAudioFileTypes().size(), 21);
    EXPECT_EQ(corvanAudioFileTypes().first(), "m4a");
    EXPECT_EQ(corvanAudioFileTypes().last(), "AMR");
    // The audio types come first and the PDF types follow, 21 + 2 = 23 entries.
    EXPECT_EQ(corvanPatientEventFileTypes(), corvanAudioFileTypes() + corvanPDFFileTypes());
    // Equal addresses show that both calls return a reference to the same list and not a fresh
    // copy.
    EXPECT_EQ(&corvanPatientEventFileTypes(), &corvanPatientEventFileTypes());
    EXPECT_EQ(corvanMovieFileTypes().size(), 121);
    // Four-character type codes stand in single quotes and keep their padding, so the space in
    // "'sdp '" is part of the entry.
    EXPECT_EQ(corvanMovieFileTypes().at(1), "'dvc!'");
    EXPECT_EQ(corvanMovieFileTypes().at(25), "'sdp '");
    EXPECT_EQ(corvanMovieFileTypes().last(), "'PLAY'");
    EXPECT_EQ(corvanImageFileTypes().size(), 147);
    EXPECT_EQ(corvanImageFileTypes().first(), "'PDF '");
    EXPECT_EQ(corvanImageFileTypes().last(), "heic");
    EXPECT_TRUE(corvanImageFileTypes().contains("jpg"));
    EXPECT_FALSE(corvanImageFileTypes().contains("JPG "));
}

TEST(ArrayAdditions, importListingTakesFilesAndPackagesButNotFoldersOrHiddenFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    ASSERT_TRUE(touch(dir.filePath("letter.pdf")));
    ASSERT_TRUE(touch(dir.filePath("scan.jpg")));
    ASSERT_TRUE(touch(dir.filePath(".hidden")));
    ASSERT_TRUE(dir.mkpath("sub"));
    ASSERT_TRUE(touch(dir.filePath("sub/inner.pdf")));
    ASSERT_TRUE(dir.mkpath("Viewer.app/Contents"));
    // The target is never made, so this link leads nowhere and must not be listed.
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("broken-link")));

    const std::optional<QStringList> paths =
        corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(folder.path());
    ASSERT_TRUE(paths);
    // "Viewer.app" is a folder on disk but counts as one item, and nothing inside it is listed.
    // "sub" is a plain folder: it is neither listed nor entered, so "inner.pdf" does not appear.
    EXPECT_EQ(fileNames(*paths), (QStringList {"Viewer.app", "letter.pdf", "scan.jpg"}));

    const auto urls =
        corvanFileURLsAcceptableForBlobImportAtPathOrDirectory(QUrl::fromLocalFile(folder.path()));
    ASSERT_TRUE(urls);
    EXPECT_EQ(urls->size(), 3);

    // A package given directly, a single file, and paths that lead nowhere.
    EXPECT_EQ(corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(dir.filePath("Viewer.app")),
              QStringList {dir.filePath("Viewer.app")});
    EXPECT_EQ(corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(dir.filePath("scan.jpg")),
              QStringList {dir.filePath("scan.jpg")});
    const QString missing = dir.filePath("missing");
    // The two forms differ for a path that does not exist: the URL form gives an empty list, the
    // path form nullopt.
    EXPECT_EQ(corvanFileURLsAcceptableForBlobImportAtPathOrDirectory(QUrl::fromLocalFile(missing)),
              QList<QUrl>());
    EXPECT_EQ(corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(missing), std::nullopt);
    ASSERT_TRUE(dir.mkpath("empty"));
    // An existing folder with nothing to import gives nullopt, not an empty list.
    EXPECT_EQ(corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(dir.filePath("empty")), std::nullopt);
    EXPECT_EQ(corvanFileURLsAcceptableForBlobImportAtPathOrDirectory(QUrl()), std::nullopt);
    EXPECT_EQ(corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(QString()), std::nullopt);
}

TEST(ArrayAdditions, importListingFollowsNoLinkAndNamesWhatItLeavesOut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    ASSERT_TRUE(dir.mkpath("shared/Letter.rtfd"));
    ASSERT_TRUE(dir.mkpath("private"));
    ASSERT_TRUE(touch(dir.filePath("private/id_rsa")));
    ASSERT_TRUE(touch(dir.filePath("shared/letter.pdf")));
    // Links to a file, to a folder and to a package. All three are left out, even the one whose
    // package is itself taken, so the kind of target makes no difference.
    ASSERT_TRUE(QFile::link(dir.filePath("private/id_rsa"), dir.filePath("shared/results.pdf")));
    ASSERT_TRUE(QFile::link(dir.filePath("private"), dir.filePath("shared/records")));
    ASSERT_TRUE(QFile::link(dir.filePath("shared/Letter.rtfd"), dir.filePath("shared/Copy.rtfd")));
    // A named pipe whose name looks like a document. Opening it for reading would normally block
    // until something writes to it, so it has to be told by its kind and not by its name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("shared/fax.pdf")).constData(), 0600), 0);

    using Refusal = CheckedFile::Refusal;
    const BlobImportSelection found = corvanFilesForBlobImportAtPaths({dir.filePath("shared")});
    EXPECT_EQ(fileNames(found.files), (QStringList {"Letter.rtfd", "letter.pdf"}));
    QStringList leftOut;
    // Name and reason go into one text for each entry. The list is not sorted here, so the
    // comparison also fixes the order of the result, which is by name.
    for (const BlobImportLeftOut &each : found.leftOut)
        leftOut << QStringLiteral("%1 %2").arg(QFileInfo(each.path).fileName()).arg(int(each.refusal));
    EXPECT_EQ(leftOut, (QStringList {QStringLiteral("Copy.rtfd %1").arg(int(Refusal::Link)),
                                     QStringLiteral("fax.pdf %1").arg(int(Refusal::Special)),
                                     QStringLiteral("records %1").arg(int(Refusal::Link)),
                                     QStringLiteral("results.pdf %1").arg(int(Refusal::Link))}));

    // Given by themselves: a link is left out as well, a folder is skipped
    // unless it is expanded.
    const BlobImportSelection given = corvanFilesForBlobImportAtPaths(
        {dir.filePath("shared/results.pdf"), dir.filePath("private"), dir.filePath("shared/letter.pdf")},
        false);
    // With false the folder "private" is skipped without being reported, so the link is the only
    // entry left out.
    EXPECT_EQ(fileNames(given.files), QStringList {"letter.pdf"});
    ASSERT_EQ(given.leftOut.size(), 1);
    EXPECT_EQ(given.leftOut.first().refusal, Refusal::Link);
    // This form has no place for a reason, so a refused link looks the same as finding nothing.
    EXPECT_EQ(corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(dir.filePath("shared/results.pdf")),
              std::nullopt);
}

TEST(ArrayAdditions, arrayTextsOfNumbersAndDates)
{
    // One row of the table: numbers picks the helper to call, text is the expected result, and
    // alert tells whether a log line is expected.
    struct Case
    {
        const char *name;
        QVariantList values;
        bool numbers;
        std::optional<QString> text;
        bool alert;
    };
    // Values of the wrong kind are dropped, so 3 and "x" give "{3}", while "x" alone leaves
    // nothing and gives nullopt. The value true counts as 1. A double may use an exponent, but a
    // Decimal is written in full and keeps its trailing zero, as in 12.50. Years have at least
    // four digits, so 999 becomes 0999, and the year -44 is written as 0044 with BC. A time of day
    // is cut off.
    const Case cases[] = {
        {"ids", {3, 17, 42}, true, "{3,17,42}", false},
        {"wide and unsigned",
         {qint64(-9000000000LL), quint64(18000000000000000000ULL), true},
         true,
         "{-9000000000,18000000000000000000,1}",
         false},
        {"doubles", {2.5, 1e20}, true, "{2.5,1e+20}", false},
        {"decimals",
         {QVariant::fromValue(*Decimal::fromString(u"12.50")),
          QVariant::fromValue(*Decimal::fromString(u"1E+20"))},
         true,
         "{12.50,100000000000000000000}",
         false},
        {"empty", {}, true, std::nullopt, false},
        {"number and text", {3, QStringLiteral("x")}, true, "{3}", true},
        {"only text", {QStringLiteral("x")}, true, std::nullopt, true},
        {"dates", {QDate(2019, 2, 28), QDate(2019, 3, 1)}, false, "{2019-02-28,2019-03-01}", false},
        {"early and late", {QDate(999, 1, 2), QDate(12345, 6, 7)}, false, "{0999-01-02,12345-06-07}", false},
        {"before the common era", {QDate(-44, 3, 15)}, false, "{0044-03-15 BC}", false},
        {"date-time", {QDateTime(QDate(2019, 2, 28), QTime(23, 59))}, false, "{2019-02-28}", false},
        {"timestamp",
         {QVariant::fromValue(Timestamp(QDate(2019, 2, 28), QTime(23, 59)))},
         false,
         "{2019-02-28}",
         false},
        {"empty dates", {}, false, std::nullopt, false},
        {"date and number", {QDate(2019, 2, 28), 5, QDate()}, false, "{2019-02-28}", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so the count below covers the one call that follows.
        LogCapture log;
        const std::optional<QString> text = c.numbers ? corvanSQLBracketedStringFromNumbers(c.values)
                                                      : corvanSQLBracketedStringFromDates(c.values);
        EXPECT_EQ(text, c.text);
        // The alert comes once per call and not per value: "date and number" holds both 5 and an
        // invalid date, yet one line is expected.
        EXPECT_EQ(log.lines().size(), c.alert ? 1 : 0);
        // A failed EXPECT_EQ does not stop the test, so the list is checked again before first(),
        // which must not be called on an empty list.
        if (c.alert && !log.lines().isEmpty()) {
            EXPECT_TRUE(
                log.lines().first().startsWith("Corvan Developer Alert: using method 'corvanSQLBracketed"));
        }
    }
}

TEST(ArrayAdditions, datesAreGregorianWithAsciiDigitsInEveryLocale)
{
    // Holds a copy of the default locale. The default applies to the whole process, and the checks
    // in the loop are EXPECTs, which do not return early, so the line that sets it back is reached
    // even after a failure.
    const QLocale previous;
    // Dates in these places are often written with another count of years or with other digits,
    // and the array text must not follow them.
    for (const char *name : {"th_TH", "ja_JP", "ar_EG", "fa_IR"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(corvanSQLBracketedStringFromDates({QDate(2024, 3, 5)}), "{2024-03-05}");
    }
    QLocale::setDefault(previous);
}

TEST(ArrayAdditions, valuesForAKeyBecomeASafeArrayText)
{
    // The elements mix QVariantMap and QVariantHash, and the second one has no "id".
    const QVariantList people = {
        QVariantMap {{"id", 7}, {"name", "O'Neil, \"Jr\" {x}"}},
        QVariantMap {{"name", "no id"}},
        QVariantHash {{"id", 9}, {"name", "NULL"}},
    };
    // A missing key gives a bare NULL and is not skipped, so the positions in the text still match
    // those of the elements.
    EXPECT_EQ(corvanBracketedStringFromValuesForKey(people, "id"), "{7,NULL,9}");
    // Texts that need it are put in quotes with their inner quotes escaped, so the comma and the
    // braces in the first name do not split the array. The name "NULL" is quoted too, which keeps
    // it apart from a missing value.
    EXPECT_EQ(corvanBracketedStringFromValuesForKey(people, "name"),
              R"({"O'Neil, \"Jr\" {x}","no id","NULL"})");
    EXPECT_EQ(corvanBracketedStringFromValuesForKey(people, QString()), std::nullopt);
    EXPECT_EQ(corvanBracketedStringFromValuesForKey(QVariantList(), "id"), std::nullopt);

    const QList<QVariantMap> typed = {{{"born", QDate(1970, 1, 2)}}, {{"born", QVariant()}}};
    // A null value under an existing key gives the same bare NULL as a missing key.
    EXPECT_EQ(corvanBracketedStringFromValuesForKey(typed, "born"), R"({"1970-01-02",NULL})");
}

TEST(ArrayAdditions, lookupsByValueFindTheFirstMatch)
{
    // A QObject is searched through its properties with the same key as the maps.
    QObject first;
    first.setProperty("rowID", 5);
    const QVariantList elements = {
        QVariantMap {{"rowID", 4}},
        QVariant::fromValue(&first),
        QVariantMap {{"rowID", qint64(5)}},
        QVariantMap {{"other", 5}},
    };
    // Positions 1 and 2 both hold 5, once as int and once as qint64, and the earlier one wins.
    EXPECT_EQ(indexOfObjectWithValue(elements, 5, "rowID"), 1);
    EXPECT_EQ(indexOfObjectWithValue(elements, 4, "rowID"), 0);
    EXPECT_EQ(indexOfObjectWithValue(elements, 6, "rowID"), -1);
    // A null value finds nothing, not even the last map, which has no "rowID" at all.
    EXPECT_EQ(indexOfObjectWithValue(elements, QVariant(), "rowID"), -1);
    EXPECT_EQ(indexOfObjectWithValue(elements, 5, QString()), -1);
    const std::optional<QVariant> found = objectWithValue(elements, 5, "rowID");
    ASSERT_TRUE(found);
    // The lookup returns the element itself, not the value stored under the key.
    EXPECT_EQ(found->value<QObject *>(), &first);
    EXPECT_EQ(objectWithValue(elements, 6, "rowID"), std::nullopt);
}

TEST(ArrayAdditions, kindsFirstAndIdentity)
{
    QObject object;
    QTimer timer;
    const QVariantList mixed = {QVariant::fromValue(&object), QVariant::fromValue(&timer), 3};
    // An empty list has no element that could fail, so the answer is true.
    EXPECT_TRUE(allObjectsAreKindOfClass({}, QMetaType::fromType<QString>()));
    EXPECT_FALSE(allObjectsAreKindOfClass(mixed, QMetaType::fromType<QObject *>()));
    // The timer passes as a QObject because QTimer derives from it; in the full list it is the
    // number 3 that fails.
    EXPECT_TRUE(allObjectsAreKindOfClass(mixed.mid(0, 2), QMetaType::fromType<QObject *>()));
    // It does not work the other way round: the plain QObject is not taken for a QTimer.
    EXPECT_EQ(objectsWithKindOfClass(mixed, QMetaType::fromType<QTimer *>()),
              QVariantList {QVariant::fromValue(&timer)});
    EXPECT_EQ(objectsWithKindOfClass(mixed, QMetaType::fromType<int>()), QVariantList {3});

    EXPECT_EQ(corvanFirstObject(QVariantList()), std::nullopt);
    EXPECT_EQ(corvanFirstObject(QList<int> {4, 5}), 4);

    QObject twin;
    EXPECT_TRUE(corvanContainsObjectIdenticalTo(mixed, &timer));
    // The twin is of the same type as the first element, but only the address counts, and its own
    // is not in the list.
    EXPECT_FALSE(corvanContainsObjectIdenticalTo(mixed, &twin));
    // Two strings with equal text at two addresses show that the contents are not compared.
    const auto a = std::make_shared<QString>("same");
    const auto b = std::make_shared<QString>("same");
    EXPECT_TRUE(corvanContainsObjectIdenticalTo(QList<std::shared_ptr<QString>> {a}, a.get()));
    EXPECT_FALSE(corvanContainsObjectIdenticalTo(QList<std::shared_ptr<QString>> {a}, b.get()));
}

TEST(ArrayAdditions, setLikeOperations)
{
    using Ints = QList<int>;
    // Taking away 2 removes both of its occurrences. The ordered forms keep the order of the first
    // list and drop repeats, so {3, 1, 3} met with {1, 3} gives {3, 1}.
    EXPECT_EQ(orderedMinusArray(Ints {1, 2, 2, 3}, Ints {2}), (Ints {1, 3}));
    EXPECT_EQ(orderedIntersectArray(Ints {3, 1, 3}, Ints {1, 3}), (Ints {3, 1}));
    EXPECT_EQ(orderedMinusArray(Ints {}, Ints {1}), Ints {});

    // The results of the forms without "ordered" are sorted before the comparison, so these checks
    // do not depend on their order. The list is taken by value, so the sorting works on its own
    // copy.
    auto sorted = [](Ints list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    // The 2 stands twice in the first list but once in the result.
    EXPECT_EQ(sorted(intersectArray(Ints {1, 2, 2, 3}, Ints {2, 3, 4})), (Ints {2, 3}));
    EXPECT_EQ(sorted(minusArray(Ints {1, 1, 2}, Ints {2})), (Ints {1}));
    EXPECT_EQ(sorted(unionArray(Ints {3, 1}, Ints {1, 2})), (Ints {1, 2, 3}));

    // Elements without a hash (QVariant) go the same way by equality.
    EXPECT_EQ(orderedMinusArray(QVariantList {1, "a", 1, 2.5}, QVariantList {2.5}), (QVariantList {1, "a"}));
    // A QVariant with int 1 equals one with qint64 1, so the union keeps a single 1.
    EXPECT_EQ(unionArray(QVariantList {1}, QVariantList {qint64(1), "b"}), (QVariantList {1, "b"}));
}

TEST(ArrayAdditions, addingHelpersSkipNull)
{
    QVariantList list;
    corvanAddObjectIfNotNil(list, QVariant());
    corvanAddObjectIfNotNil(list, 1);
    corvanAddObjectIfUniqueAndNotNil(list, 1);
    corvanAddObjectIfUniqueAndNotNil(list, QVariant());
    corvanAddObjectIfUniqueAndNotNil(list, "x");
    corvanAddMutableCopyIfString(list, "x");
    corvanAddMutableCopyIfString(list, 2);
    corvanAddMutableCopyIfString(list, QVariant());
    // Traced through the calls: 1 goes in, the second 1 is refused as already there, and "x" goes
    // in. The copying helper does not look for repeats, so it adds "x" again, and it adds 2
    // although that is no string. The three null values add nothing.
    EXPECT_EQ(list, (QVariantList {1, "x", "x", 2}));

    QList<int> ints;
    // For a list of plain values an empty optional plays the part of the null QVariant.
    corvanAddObjectIfNotNil(ints, std::optional<int>());
    corvanAddObjectIfNotNil(ints, std::optional<int>(3));
    corvanAddObjectIfUniqueAndNotNil(ints, std::optional<int>(3));
    EXPECT_EQ(ints, QList<int> {3});
}
