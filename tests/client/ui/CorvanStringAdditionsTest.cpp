// The text and path helpers every screen reads input and writes files with:
// what reaches the database or the disk is what the rule says, and nothing
// that exists on disk is ever handed out as a free path.

#include "uistrings/CorvanStringAdditions.h"

#include "support/DateFormatter.h"
#include "uistrings/DateAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace CorvanStringAdditions;

namespace {

// Typed as the optional itself so that it fits the case tables and compares directly with results.
// It is distinct from an optional holding an empty string, a difference many cases below depend
// on.
const std::optional<QString> none = std::nullopt;

// Creates an empty file, or empties an existing one; the file is closed when the QFile goes out of
// scope. The assertion leaves this helper alone, so a calling test is marked failed but continues.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
}

} // namespace

// Both functions trim the same way and give none for blank text, so callers never receive an empty
// string. The second one also drops accents.
TEST(CorvanStringAdditions, NormalizesAndUnaccents)
{
    struct Case
    {
        std::optional<QString> input;
        std::optional<QString> normalized;
        std::optional<QString> unaccented;
    };
    // Trimming covers spaces and tabs at the ends but not line breaks: "\tline\n" keeps its
    // newline, and the two blanks inside "a  b" stay. Normalizing does not compose characters, so
    // "e" plus a combining accent comes back as it went in. Unaccenting removes marks that can be
    // split off, as in ó, while Ł, Ø and ß have no such decomposition and remain.
    const Case cases[] = {
        {none, none, none},
        {QString(""), none, none},
        {QStringLiteral("  \t "), none, none},
        {QStringLiteral(" word "), QStringLiteral("word"), QStringLiteral("word")},
        {QStringLiteral("\tline\n"), QStringLiteral("line\n"), QStringLiteral("line\n")},
        {QStringLiteral(" a  b\t"), QStringLiteral("a  b"), QStringLiteral("a  b")},
        {QStringLiteral("Zoë Müller-Grégoire"), QStringLiteral("Zoë Müller-Grégoire"),
         QStringLiteral("Zoe Muller-Gregoire")},
        // Decomposed input, marks of other scripts, letters with no plain form.
        {QStringLiteral("Jose\u0301 "), QStringLiteral("Jose\u0301"), QStringLiteral("Jose")},
        {QStringLiteral("Łódź Øre straße"), QStringLiteral("Łódź Øre straße"),
         QStringLiteral("Łodz Øre straße")},
        {QStringLiteral("Ελένη"), QStringLiteral("Ελένη"), QStringLiteral("Ελενη")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.input.value_or(QStringLiteral("<none>"))));
        EXPECT_EQ(corvanNomalizedStringFromString(c.input), c.normalized);
        EXPECT_EQ(corvanUnaccentedStringFromString(c.input), c.unaccented);
    }
}

// The condensed form is what remains after dropping everything but digits and plus signs. The
// English form also turns the digits into ASCII and gives none unless the result is digits with at
// most one leading plus.
TEST(CorvanStringAdditions, CondensesPhoneNumbersKeepingEveryDigit)
{
    struct Case
    {
        std::optional<QString> input;
        std::optional<QString> condensed;
        std::optional<QString> english;
    };
    // In the first number the bracketed trunk zero is kept: +41, 0, 44 and 1234567 join to
    // +410441234567. Text without digits gives an empty condensed string, not none, so callers
    // that need a usable number should look at the English form.
    const Case cases[] = {
        {none, none, none},
        {QStringLiteral("+41 (0)44 123 45 67"), QStringLiteral("+410441234567"),
         QStringLiteral("+410441234567")},
        // A national number keeps its trunk zero; an international prefix of zeros stays.
        {QStringLiteral("044 123 45 67"), QStringLiteral("0441234567"), QStringLiteral("0441234567")},
        {QStringLiteral("0049-30-1234"), QStringLiteral("0049301234"), QStringLiteral("0049301234")},
        {QStringLiteral("(555) 010-9999 ext."), QStringLiteral("5550109999"), QStringLiteral("5550109999")},
        // Digits of other scripts are kept, then written in ASCII.
        {QStringLiteral("٠٥٠ ١٢٣"), QStringLiteral("٠٥٠١٢٣"), QStringLiteral("050123")},
        // No digits, a lone "+", or a "+" inside the number.
        {QStringLiteral("call me"), QString(""), none},
        {QStringLiteral(" + "), QStringLiteral("+"), none},
        {QStringLiteral("12+34"), QStringLiteral("12+34"), none},
        {QStringLiteral("++41"), QStringLiteral("++41"), none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.input.value_or(QStringLiteral("<none>"))));
        EXPECT_EQ(corvanCondensedPhoneNumberFromString(c.input), c.condensed);
        EXPECT_EQ(corvanEnglishCondensedPhoneNumberFromString(c.input), c.english);
    }
}

// The number goes in front of the last extension and counts up from 1 until nothing has that name.
TEST(CorvanStringAdditions, FreePathNeverNamesAnExistingItem)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    // These are all plain files, including "folder.d"; the real directory is made separately
    // below.
    for (const char *name : {"a.txt", "a-1.txt", "notes", "archive.tar.gz", ".profile", "folder.d"})
        touch(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("letters")));
    // A dangling symbolic link is something that exists too.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("link.pdf"))));

    struct Case
    {
        std::optional<QString> path;
        std::optional<QString> free;
    };
    // For "a.txt" the name "a-1.txt" is taken, so "a-2.txt" results. A number already in the name
    // is not counted up: "a-1.txt" becomes "a-1-1.txt". The leading dot of ".profile" starts no
    // extension, so the number goes at the end. "link.pdf" must count as taken although its target
    // is missing, which a plain exists() check would not notice because it follows the link. An
    // empty path and "/" come back unchanged.
    const Case cases[] = {
        {none, none},
        {QString(""), QString("")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {dir.filePath("free.txt"), dir.filePath("free.txt")},
        {dir.filePath("a.txt"), dir.filePath("a-2.txt")},
        {dir.filePath("a-1.txt"), dir.filePath("a-1-1.txt")},
        {dir.filePath("notes"), dir.filePath("notes-1")},
        {dir.filePath("archive.tar.gz"), dir.filePath("archive.tar-1.gz")},
        {dir.filePath(".profile"), dir.filePath(".profile-1")},
        {dir.filePath("letters"), dir.filePath("letters-1")},
        {dir.filePath("link.pdf"), dir.filePath("link-1.pdf")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.path.value_or(QStringLiteral("<none>"))));
        EXPECT_EQ(emptyPathByAppendingNumberToPathIfNeeded(c.path), c.free);
    }
}

// Puts folder, trimmed name and extension together and then applies the same numbering. The last
// argument decides whether a missing folder may be created.
TEST(CorvanStringAdditions, FreePathInDirectoryBuildsNameAndFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    touch(dir.filePath(QStringLiteral("report.pdf")));
    touch(dir.filePath(QStringLiteral("plain-file")));

    // " report " is trimmed to "report", and as "report.pdf" exists the result is "report-1.pdf".
    EXPECT_EQ(emptyPathByUsingFileName(QStringLiteral(" report "), QStringLiteral("pdf"), root.path(), false),
              dir.filePath("report-1.pdf"));
    // An extension already in the name stays; a blank extension adds nothing.
    EXPECT_EQ(
        emptyPathByUsingFileName(QStringLiteral("report.pdf"), QStringLiteral("pdf"), root.path(), false),
        dir.filePath("report.pdf.pdf"));
    EXPECT_EQ(emptyPathByUsingFileName(QStringLiteral("report"), QStringLiteral(" "), root.path(), false),
              dir.filePath("report"));

    // Upper-case hexadecimal groups without braces, anchored at both ends so that a number or any
    // other addition to the name would fail the match.
    const QRegularExpression uuidName(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.txt$"));
    // A missing, empty or blank name is replaced by a generated one, so the caller still gets a
    // usable path.
    for (const std::optional<QString> &blank :
         {none, std::optional<QString>(QString("")), std::optional<QString>(QStringLiteral(" \t"))}) {
        const auto path = emptyPathByUsingFileName(blank, QStringLiteral("txt"), root.path(), false);
        ASSERT_TRUE(path);
        EXPECT_EQ(QFileInfo(*path).path(), root.path());
        EXPECT_TRUE(uuidName.match(QFileInfo(*path).fileName()).hasMatch()) << qPrintable(*path);
    }

    // Two levels are missing, so creating the folder has to make its parent as well. The refusing
    // call runs first, while the folder is still absent, and the check after it shows that it left
    // nothing behind.
    const QString missing = dir.filePath(QStringLiteral("new/deeper"));
    EXPECT_EQ(emptyPathByUsingFileName(QStringLiteral("x"), none, none, true), none);
    EXPECT_EQ(emptyPathByUsingFileName(QStringLiteral("x"), none, missing, false), none);
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Without an extension the name is used alone, with no trailing dot.
    EXPECT_EQ(emptyPathByUsingFileName(QStringLiteral("x"), none, missing, true), missing + "/x");
    EXPECT_TRUE(QFileInfo(missing).isDir());
    // A file where the folder should be is no folder, and is left alone.
    EXPECT_EQ(emptyPathByUsingFileName(QStringLiteral("x"), none, dir.filePath("plain-file"), true), none);
    EXPECT_TRUE(QFileInfo(dir.filePath("plain-file")).isFile());
}

// Two ways to get a temporary path: by extension, with a generated name, or by a given name, which
// is kept exactly because the user may see it.
TEST(CorvanStringAdditions, TemporaryPathsLieInAPrivateFolder)
{
    const auto first = temporaryPathByUsingPathExtension(QStringLiteral("pdf"));
    const auto second = temporaryPathByUsingPathExtension(QStringLiteral("pdf"));
    ASSERT_TRUE(first && second);
    // Neither file exists yet, so the names must differ by themselves and not through a check of
    // what is on disk.
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->endsWith(QLatin1String(".pdf")));
    // Just the path is handed out; creating the file is left to the caller.
    EXPECT_FALSE(QFileInfo::exists(*first));

    // The folder is the user's alone and is not the shared temporary folder.
    const QString folder = QFileInfo(*first).path();
    EXPECT_NE(QDir::cleanPath(folder), QDir::cleanPath(QDir::tempPath()));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    // The mask cuts off the file type bits of st_mode. What remains must be read, write and search
    // for the owner and nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());

    // A taken name moves into a folder of its own rather than gaining a number.
    const auto named = temporaryPathByUsingFileName(QStringLiteral("Chart of Doe"), QStringLiteral("pdf"));
    ASSERT_TRUE(named);
    EXPECT_EQ(QFileInfo(*named).fileName(), QStringLiteral("Chart of Doe.pdf"));
    // The file must really exist before the second request, as that is what makes the name taken.
    touch(*named);
    const auto again = temporaryPathByUsingFileName(QStringLiteral("Chart of Doe"), QStringLiteral("pdf"));
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *named);
    EXPECT_EQ(QFileInfo(*again).fileName(), QStringLiteral("Chart of Doe.pdf"));
    // The second path lies in a subfolder of the same private folder, so it has the same
    // protection from other users.
    EXPECT_TRUE(QFileInfo(*again).path().startsWith(folder + QLatin1Char('/')));
    EXPECT_FALSE(QFileInfo::exists(*again));
    // The private folder is not a temporary directory owned by this test, so the file would
    // otherwise stay behind.
    QFile::remove(*named);
}

TEST(CorvanStringAdditions, RecognisesImageTypesByExtension)
{
    // The extension alone decides, ignoring case, and just the part after the last dot of the file
    // name: "a.b.Tiff" is a TIFF. A dot in a folder name does not count, so "jpg.d/readme" has no
    // type, nor does a name that ends in a dot. Extensions outside the known set give none.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("scan.JPG"), QStringLiteral("public.jpeg")},
        {QStringLiteral("/x/y/scan.jpeg"), QStringLiteral("public.jpeg")},
        {QStringLiteral("a.b.Tiff"), QStringLiteral("public.tiff")},
        {QStringLiteral("old.pct"), QStringLiteral("com.apple.pict")},
        {QStringLiteral("icon.ico"), QStringLiteral("com.microsoft.ico")},
        {QStringLiteral("logo.ai"), QStringLiteral("com.adobe.illustrator.ai-image")},
        {QStringLiteral("photo.webp"), none},
        {QStringLiteral("README"), none},
        {QStringLiteral("trailing."), none},
        {QStringLiteral("jpg.d/readme"), none},
        {none, none},
    };
    for (const auto &[name, type] : cases) {
        SCOPED_TRACE(qPrintable(name.value_or(QStringLiteral("<none>"))));
        EXPECT_EQ(UTTypeForFileName(name), type);
    }
}

TEST(CorvanStringAdditions, ChecksPathComponentsAddressesAndFileNames)
{
    struct PathCase
    {
        const char *child;
        std::optional<QString> parent;
        bool inside;
    };
    // Paths are compared component by component after cleaning, not as text: "/Users/xy" is not
    // inside "/Users/x", and "/Users/x/../y/a" is really "/Users/y/a". A path counts as inside
    // itself, and a missing or empty parent contains nothing.
    const PathCase paths[] = {
        {"/Users/x/Documents/a", QStringLiteral("/Users/x"), true},
        {"/Users/x/Documents/a", QStringLiteral("/Users/x/"), true},
        {"/Users/x", QStringLiteral("/Users/x"), true},
        {"/Users/x/Documents/a", QStringLiteral("/Users/x/Documents/a/b"), false},
        {"/Users/xy/a", QStringLiteral("/Users/x"), false},
        {"/home/Users/x/a", QStringLiteral("/Users/x"), false},
        {"/Users/x/../y/a", QStringLiteral("/Users/x"), false},
        {"/Users//x/./a", QStringLiteral("/Users/x"), true},
        {"/anything", QStringLiteral("/"), true},
        {"/Users/x/a", none, false},
        {"/Users/x/a", QString(""), false},
    };
    for (const PathCase &c : paths)
        EXPECT_EQ(isChildOfPath(QLatin1String(c.child), c.parent), c.inside) << c.child;
    // A tilde as the parent stands for the home folder.
    EXPECT_TRUE(isChildOfPath(QDir::homePath() + "/notes", QStringLiteral("~")));

    // The check takes the text as it is: nothing is trimmed or lower-cased first, so a trailing
    // blank or a capital letter makes an address invalid. The domain needs a dot or an IP address
    // in square brackets.
    const std::pair<const char *, bool> emails[] = {
        {"jane.doe@example.com", true},
        {"jane+tag@mail.example.co.uk", true},
        {"\"jane@home\"@example.com", true},
        {"\"jane doe\"@example.com", false}, // a space is not among the quoted characters
        {"jane@[192.168.1.20]", true},
        {"Jane.Doe@example.com", false},
        {"jane@Example.com", false},
        {"jane@localhost", false},
        {"jane@@example.com", false},
        {"jane@example.com ", false},
        {"jane.@example.com", false},
        {"", false},
    };
    for (const auto &[address, valid] : emails)
        EXPECT_EQ(isValidEmailAddress(QString::fromUtf8(address)), valid) << address;

    // "10.0.1" is rejected although the classic inet_aton() accepts such short forms. 256 exceeds
    // the range of one byte, host names are not resolved, and a trailing blank is not ignored.
    const std::pair<const char *, bool> addresses[] = {
        {"192.168.1.20", true},  {"::1", true},        {"fe80::1:2", true}, {"10.0.1", false},
        {"server.local", false}, {"256.1.1.1", false}, {"", false},         {"1.2.3.4 ", false},
    };
    for (const auto &[address, valid] : addresses)
        EXPECT_EQ(isValidIPAddress(QLatin1String(address)), valid) << address;

    // Without a replacement the underscore is used. The input holds ten characters that are not
    // allowed, and each becomes one underscore, so the length stays the same.
    EXPECT_EQ(
        sanitizedFileNameReplacingCharactersWith(QStringLiteral("a:b/c\\d?e%f*g|h\"i<j>k"), none, false),
        QStringLiteral("a_b_c_d_e_f_g_h_i_j_k"));
    EXPECT_EQ(
        sanitizedFileNameReplacingCharactersWith(QStringLiteral("Doe: 1/2"), QStringLiteral("-"), false),
        QStringLiteral("Doe- 1-2"));
    // An empty replacement is not the same as a missing one: it deletes the character.
    EXPECT_EQ(sanitizedFileNameReplacingCharactersWith(QStringLiteral("a/b"), QString(""), false),
              QStringLiteral("ab"));
    // The last argument matters for an empty name: with true the replacement itself becomes the
    // name, with false the name stays empty.
    EXPECT_EQ(sanitizedFileNameReplacingCharactersWith(QString(""), QStringLiteral("x"), true),
              QStringLiteral("x"));
    EXPECT_EQ(sanitizedFileNameReplacingCharactersWith(QString(""), QStringLiteral("x"), false), QString(""));

    EXPECT_EQ(firstCharacter(QStringLiteral("Éva")), QStringLiteral("É"));
    EXPECT_EQ(firstCharacter(QString()), QString(""));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(uuidString())
                    .hasMatch());
    // Each call makes a new value; generated file names rely on that.
    EXPECT_NE(uuidString(), uuidString());
}

// These functions return formatted text or none, so a file without the wanted date and a URL that
// is not local look the same to the caller.
TEST(CorvanStringAdditions, FileDatesAreMediumDatesWithoutTime)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString path = QDir(root.path()).filePath(QStringLiteral("note.txt"));
    touch(path);

    // A file that is no picture has no capture date; only local files count.
    EXPECT_EQ(exifCreationDateAtPath(path), none);
    EXPECT_EQ(exifCreationDateAtURL(QUrl::fromLocalFile(path)), none);
    EXPECT_EQ(fileSystemCreationDateNoTimeForFileAtURL(QUrl(QStringLiteral("https://example.com/note.txt"))),
              none);
    EXPECT_EQ(fileSystemCreationDateNoTimeForFileAtURL(QUrl::fromLocalFile(path + QStringLiteral(".gone"))),
              none);

    // Where the file system keeps creation times, the new file was made today.
    if (DateAdditions::fileSystemCreationDateForFileAtPath(path).isValid()) {
        // The expected text is built with a formatter that has a date style and no time, so an
        // added time of day would fail the comparison whatever the locale.
        DateFormatter medium;
        medium.setDateStyle(DateFormatter::Style::Medium);
        EXPECT_EQ(fileSystemCreationDateNoTimeForFileAtURL(QUrl::fromLocalFile(path)),
                  medium.stringFromDate(QDate::currentDate()));
    }
}
