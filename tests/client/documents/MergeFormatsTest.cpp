// The merges of the three template formats, their token rule, the archive
// reader's refusals and the private folder of merged files. Merged files
// are read back by an independent reader (DocumentFixtures.h).

#include "DocumentFixtures.h"

#include "access/CorvanQueries.h"
#include "documents/KRMailMergeManager.h"
#include "documents/MergeTokens.h"
#include "documents/OfficeArchive.h"
#include "documents/OfficeXml.h"
#include "documents/RtfText.h"
#include "documents/WordDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <minizip/zip.h>

#include <ostream>
#include <sys/stat.h>

namespace {

using namespace DocumentFixtures;
using Dictionary = MergeTokens::TokenDictionary;

// Takes the place of the messages to the user. It keeps the keys and not the shown text, so the
// checks do not depend on a translation.
struct RecordingAlerts : MergeAlerts
{
    QStringList alerts;
    // Grows together with alerts: the values at index i belong to the alert at index i. A test
    // that clears one list has to clear the other.
    QList<QStringList> arguments;
    void postAlert(const QString &titleKey, const QString &textKey, const QStringList &values) override
    {
        alerts.append(titleKey + u'/' + textKey);
        arguments.append(values);
    }
};

class MergeFormatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test works with an
        // invalid folder.
        ASSERT_TRUE(m_dir.isValid());
        m_alerts = std::make_shared<RecordingAlerts>();
        // Merged files go to a subfolder, apart from the templates, so a merged "Letter.docx" can
        // keep its template's name without overwriting it. The alerts object is shared with the
        // manager, which lets a test read what the manager posted.
        m_manager = std::make_unique<KRMailMergeManager>(
            CorvanQueries::sharedInstance(), MergedFileFolder(m_dir.filePath(QStringLiteral("merged"))),
            m_alerts);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Members are destroyed in reverse order, so the manager is gone before this folder is removed
    // from disk with all it holds.
    QTemporaryDir m_dir;
    std::shared_ptr<RecordingAlerts> m_alerts;
    std::unique_ptr<KRMailMergeManager> m_manager;
};

TEST(MergeTokensTest, ReplacesKnownTokensLeftToRight)
{
    // "loop" has a value that is a token itself, and "empty" is a known key without text, which
    // has to be told apart from an unknown key.
    const Dictionary dictionary {{QStringLiteral("a"), QStringLiteral("1")},
                                 {QStringLiteral("name"), QStringLiteral("Ana")},
                                 {QStringLiteral("loop"), QStringLiteral("$:a:$")},
                                 {QStringLiteral("empty"), QString()}};
    const struct
    {
        // In the stray case the key runs from the first "$:" to the first ":$" after it, which
        // gives " then $:a". That is unknown, and scanning goes on behind its closing marker, so
        // the "$:a:$" inside it is not replaced.
        const char *text;
        const char *expected;
    } cases[] = {
        {"$:a:$ and $:a:$", "1 and 1"}, // every occurrence
        {"$:x:$ $:a:$", "$:x:$ 1"}, // unknown stays, scanning goes on
        {"$::$ $:a:$", "$::$ 1"}, // an empty key is no token
        {"$:$ rest", "$:$ rest"}, // ":$" is searched after the "$:"
        {"text ending in $:", "text ending in $:"},
        {"stray $: then $:a:$", "stray $: then $:a:$"}, // the key runs from the stray marker
        {"$:loop:$", "$:a:$"}, // a value is never expanded
        {"$:A:$ $:Name:$", "$:A:$ $:Name:$"}, // keys match case-sensitively
        {"[$:empty:$]", "[]"},
        {"", ""},
        {"no tokens at all", "no tokens at all"},
    };
    for (const auto &c : cases) {
        // The swap changes its argument in place, so each case starts from a string of its own.
        QString text = QString::fromUtf8(c.text);
        KRMailMergeManager::swapTokensInString(text, dictionary);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(OfficeXmlTest, EscapesValuesCompletelyAndDropsForbiddenCharacters)
{
    // After the five characters that XML escapes come three that XML 1.0 forbids: a control
    // character, U+FFFF and half a surrogate pair. The last four bytes form one character beyond
    // U+FFFF, which QString stores as a full pair. The filter must therefore drop a lone surrogate
    // and keep a paired one.
    const QString value = QStringLiteral("Smith & Sons <\"Ltd\"> l'ami") + QChar(0x01) + QChar(0xFFFF)
                          + QChar(0xD800) + QStringLiteral("\t\n") + QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(OfficeXml::escapedCharacterData(value),
              QStringLiteral("Smith &amp; Sons &lt;&quot;Ltd&quot;&gt; l&apos;ami\t\n")
                  + QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(OfficeXml::isWellFormed("<a><b></a>"));
    // By the XML rules this text is well-formed, as the entity is declared. The check is stricter
    // and refuses it, while the predefined &amp; in the next line passes.
    EXPECT_FALSE(OfficeXml::isWellFormed("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>"));
    EXPECT_TRUE(OfficeXml::isWellFormed("<?xml version=\"1.0\"?><a>&amp;</a>"));
}

TEST(WordDocumentTest, ReadsMergeFieldNames)
{
    // Extra blanks around the name and the formatting switch after it are not part of the name.
    EXPECT_EQ(WordDocument::mergeFieldName(QStringLiteral(" MERGEFIELD  person_nameLast \\* MERGEFORMAT ")),
              QStringLiteral("person_nameLast"));
    EXPECT_EQ(WordDocument::mergeFieldName(QStringLiteral("MERGEFIELD \"dateToday_long\"")),
              QStringLiteral("dateToday_long"));
    // The keyword is matched in any case, but the name is returned as written, the dot included.
    EXPECT_EQ(WordDocument::mergeFieldName(QStringLiteral(" mergefield a.b ")), QStringLiteral("a.b"));
    // Another kind of field gives an empty name, the sign that it is not a merge field.
    EXPECT_EQ(WordDocument::mergeFieldName(QStringLiteral(" PAGE ")), QString());
}

TEST_F(MergeFormatsTest, WordMergeFillsSimpleAndComplexFieldsEverywhere)
{
    const QString bold = QStringLiteral("<w:rPr><w:b/></w:rPr>");
    // One field for each way a merge can go: a simple one with formatting, a complex one, a value
    // with line break and tab, a key without a value, and a key whose value is empty.
    const QString body =
        paragraph(textRun(QStringLiteral("Dear ")) + simpleField(QStringLiteral("person_nameFirst"), bold)
                  + textRun(QStringLiteral(" ")) + complexField(QStringLiteral("person_nameLast")))
        + paragraph(simpleField(QStringLiteral("person_note")))
        + paragraph(complexField(QStringLiteral("person_missing")))
        + paragraph(simpleField(QStringLiteral("person_empty")));
    const QString header = paragraph(complexField(QStringLiteral("dateToday_long")));
    ASSERT_TRUE(writeDocx(path(QStringLiteral("Letter.docx")), body, header));
    // The form feed after "Jr" is forbidden in XML and has to vanish. person_missing is left out
    // on purpose, whereas person_empty is present with no text: the first field stays as it is,
    // the second is replaced by nothing.
    const Dictionary values {
        {QStringLiteral("person_nameFirst"), QStringLiteral("Zoë & <Al>")},
        {QStringLiteral("person_nameLast"), QStringLiteral("O'Neil \"Jr\"") + QChar(0x0C)},
        {QStringLiteral("person_note"), QStringLiteral("line one\nline two\tend")},
        {QStringLiteral("person_empty"), QString()},
        {QStringLiteral("dateToday_long"), QStringLiteral("January 5, 2024")},
    };
    const QString merged = m_manager->mailMergeDOCXTemplate(path(QStringLiteral("Letter.docx")), values);
    ASSERT_FALSE(merged.isEmpty());
    EXPECT_EQ(QFileInfo(merged).fileName(), QStringLiteral("Letter.docx"));
    const ReadDocument read = readDocument(merged);
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    // The reader shows a line break inside a paragraph as " / " and joins paragraphs with "\n".
    // The "\n" at the end therefore comes from the last paragraph, left empty by person_empty.
    EXPECT_EQ(read.text,
              QStringLiteral("Dear Zoë & <Al> O'Neil \"Jr\"\nline one / line two\tend\n«person_missing»\n"));
    EXPECT_EQ(read.mergeFields, 1) << "only the field without a value stays";

    // The reader gives plain text only, so formatting, header and settings are checked in the raw
    // parts of the archive.
    OfficeArchive archive;
    ASSERT_TRUE(archive.read(merged));
    const QByteArray document = archive.member(QStringLiteral("word/document.xml"))->data;
    EXPECT_TRUE(
        document.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Zoë &amp; &lt;Al&gt;"))
        << "the value keeps the field's formatting";
    EXPECT_TRUE(archive.member(QStringLiteral("word/header1.xml"))->data.contains("January 5, 2024"));
    // The link to the data source lies in two parts, the settings and their relationships, and has
    // to go from both.
    EXPECT_FALSE(archive.member(QStringLiteral("word/settings.xml"))->data.contains("mailMerge"));
    EXPECT_FALSE(archive.member(QStringLiteral("word/_rels/settings.xml.rels"))->data.contains("someone"));

    // A second merge of the same template gets a name of its own.
    const QString second = m_manager->mailMergeDOCXTemplate(path(QStringLiteral("Letter.docx")), values);
    // The first merged file is still in the folder, so its name is taken and the next one gets
    // "-1".
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Letter-1.docx"));
}

// A Word template is filled through its merge fields: one written with the
// RTF templates' "$:" tokens (or whose fields the merge does not know)
// comes out as it stands, and the person is told which template and why.
TEST_F(MergeFormatsTest, AWordTemplateWithNothingToFillSaysSo)
{
    const Dictionary values {{QStringLiteral("patient_nameLast"), QStringLiteral("Lind")}};
    // The message depends on whether any field was filled. In the last case one of two fields gets
    // its value, and that is enough for no message, though the other stays as it was.
    const struct
    {
        const char *name;
        QString body;
        const char *text;
        bool told;
    } cases[] = {
        {"Tokens.docx", paragraph(textRun(QStringLiteral("Dear $:patient_nameLast:$,"))),
         "Dear $:patient_nameLast:$,", true},
        {"Unknown.docx", paragraph(simpleField(QStringLiteral("patient_nickname"))), "«patient_nickname»",
         true},
        {"Field.docx",
         paragraph(textRun(QStringLiteral("Dear ")) + simpleField(QStringLiteral("patient_nameLast"))
                   + simpleField(QStringLiteral("patient_nickname"))),
         "Dear Lind«patient_nickname»", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lists belong to the fixture and would carry the alerts of one case over to the next.
        m_alerts->alerts.clear();
        m_alerts->arguments.clear();
        ASSERT_TRUE(writeDocx(path(QLatin1String(c.name)), c.body));
        const QString merged = m_manager->mailMergeDOCXTemplate(path(QLatin1String(c.name)), values);
        // The message is no refusal: a merged file is made in each of the three cases.
        ASSERT_FALSE(merged.isEmpty());
        EXPECT_EQ(readDocument(merged).text.trimmed(), QString::fromUtf8(c.text));
        if (c.told) {
            EXPECT_EQ(m_alerts->alerts, QStringList {QStringLiteral(
                                            "templateFileIssueTitle/wordTemplateHoldsNoMergeFieldAlert")});
            // value(0) gives an empty list when nothing was posted, so a missing alert fails the
            // comparison and does not end the run. The alert carries the file's name without its
            // folder.
            EXPECT_EQ(m_alerts->arguments.value(0), QStringList {QLatin1String(c.name)});
        } else {
            EXPECT_TRUE(m_alerts->alerts.isEmpty()) << m_alerts->alerts.join(u',').toStdString();
        }
    }
}

TEST_F(MergeFormatsTest, TableFillGrowsTheTableAndKeepsWhatItDoesNotReach)
{
    // The first table has 2 rows of 2 cells and is to take 3 rows of 3, so it must grow both ways.
    // The second table shows that the rest of the body is left alone.
    const QString body =
        paragraph(textRun(QStringLiteral("Invoice")))
        + table({{QStringLiteral("H1"), QStringLiteral("H2")}, {QStringLiteral("a"), QStringLiteral("b")}})
        + paragraph(QString()) + table({{QStringLiteral("other")}}, true);
    ASSERT_TRUE(writeDocx(path(QStringLiteral("Invoice.docx")), body));
    // "$$$" and "&" check that cell text is taken literally and escaped.
    const KRMailMergeManager::Table rows {
        {QStringLiteral("Date"), QStringLiteral("Transaction"), QStringLiteral("Total")},
        {QStringLiteral("Jan 5"), QStringLiteral("Fee\nCleaning"), QStringLiteral("$10.00")},
        {QStringLiteral("Jan 6"), QStringLiteral("Payment $$$ & more"), QStringLiteral("-$5.00")},
    };
    // Tables are counted from 1: this fills the one with "H1", not the one with "other".
    const QString merged =
        m_manager->mailMergeDOCXTemplate(path(QStringLiteral("Invoice.docx")), {}, 1, rows);
    ASSERT_FALSE(merged.isEmpty());
    const ReadDocument read = readDocument(merged);
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    EXPECT_EQ(read.text,
              QStringLiteral("Invoice\nDate | Transaction | Total\nJan 5 | Fee / Cleaning | $10.00\n"
                             "Jan 6 | Payment $$$ & more | -$5.00\n\nother"));

    OfficeArchive archive;
    ASSERT_TRUE(archive.read(merged));
    XmlDocument document;
    ASSERT_TRUE(document.parse(archive.member(QStringLiteral("word/document.xml"))->data));
    const XmlNode &table1 = *document.root.child(u"w:document")->child(u"w:body")->child(u"w:tbl");
    // A width of type pct is counted in fiftieths of a percent, so 5000 is the full width. The
    // template had type auto and 0.
    EXPECT_EQ(table1.child(u"w:tblPr")->child(u"w:tblW")->attribute(u"w:type"), QStringLiteral("pct"));
    EXPECT_EQ(table1.child(u"w:tblPr")->child(u"w:tblW")->attribute(u"w:w"), QStringLiteral("5000"));
    int gridColumns = 0;
    // isElement() gives a bool that adds 0 or 1, so child nodes of another kind are not counted.
    // The template's grid had two columns.
    for (const XmlNode &column : table1.child(u"w:tblGrid")->children)
        gridColumns += column.isElement(u"w:gridCol");
    EXPECT_EQ(gridColumns, 3);
    // Cells without a font size get the default of 8 points.
    EXPECT_TRUE(
        table1.child(u"w:tr")->child(u"w:tc")->child(u"w:p")->child(u"w:r")->child(u"w:rPr")->child(u"w:sz"));
    // The size is in half points: 16 is 8 points.
    EXPECT_EQ(table1.child(u"w:tr")
                  ->child(u"w:tc")
                  ->child(u"w:p")
                  ->child(u"w:r")
                  ->child(u"w:rPr")
                  ->child(u"w:sz")
                  ->attribute(u"w:val"),
              QStringLiteral("16"));

    // A template without the table: nothing, and the user is told.
    ASSERT_TRUE(writeDocx(path(QStringLiteral("NoTable.docx")), paragraph(textRun(QStringLiteral("x")))));
    EXPECT_TRUE(
        m_manager->mailMergeDOCXTemplate(path(QStringLiteral("NoTable.docx")), {}, 1, rows).isEmpty());
    // The list is compared whole, so it also shows that the first merge, which had an empty
    // dictionary and a template without merge fields, posted nothing.
    EXPECT_EQ(m_alerts->alerts,
              QStringList {QStringLiteral("executionErrorTitle/mailMergeMissingDataAlert")});
}

TEST_F(MergeFormatsTest, DispatchGoesByTheExactExtension)
{
    // The content is a proper Word document, so a refusal can only come from the upper-case
    // extension.
    ASSERT_TRUE(writeDocx(path(QStringLiteral("Upper.DOCX")), paragraph(textRun(QStringLiteral("x")))));
    EXPECT_TRUE(m_manager->mailMergeTemplate(path(QStringLiteral("Upper.DOCX")), Dictionary()).isEmpty());
    EXPECT_TRUE(m_manager->mailMergeTemplate(path(QStringLiteral("missing.docx")), Dictionary()).isEmpty());
    // nullopt means that there are no values at all, unlike the empty dictionary passed above.
    EXPECT_TRUE(m_manager->mailMergeTemplate(path(QStringLiteral("Upper.DOCX")), std::nullopt).isEmpty());
    // The three refused calls post two alerts between them, in this order.
    EXPECT_EQ(m_alerts->alerts,
              (QStringList {QStringLiteral("executionErrorTitle/mailMergeRequiresDocxOrPagesFilesAlert"),
                            QStringLiteral("executionErrorTitle/mailMergeMissingDataAlert")}));
}

TEST_F(MergeFormatsTest, RtfMergeKeepsTheFormattingOfTheTokensFirstCharacter)
{
    QFile file(path(QStringLiteral("Note.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The tokens are split by formatting: only the "$" of the name token is bold, and part of the
    // balance key is italic. The merge has to find tokens in the visible text and map them back to
    // the source.
    file.write(
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}\n"
        "\\f0\\fs24 Dear {\\b $}:name:$, your balance is $:bal{\\i ance}:$.\\par\n"
        "Empty [$:empty:$] unknown $:nope:$ brace $:brace:$\\par\n"
        "}");
    file.close();
    const Dictionary values {{QStringLiteral("name"), QStringLiteral("Zoë {B}")},
                             {QStringLiteral("balance"), QStringLiteral("$12.50\nthanks")},
                             {QStringLiteral("empty"), QString()},
                             {QStringLiteral("brace"), QStringLiteral("\\x}")}};
    const QString merged = m_manager->mailMergeRTFTemplate(path(QStringLiteral("Note.rtf")), values);
    ASSERT_FALSE(merged.isEmpty());
    QFile out(merged);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray rtf = out.readAll();
    EXPECT_TRUE(rtf.contains("{\\b Zo\\u235? \\{B\\}}")) << rtf.toStdString();
    const ReadDocument read = readDocument(merged);
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    // The balance token starts outside the italic group. Its value brings a "$" and a line break,
    // and both come back as text.
    EXPECT_EQ(read.text, QStringLiteral("Dear Zoë {B}, your balance is $12.50\nthanks.\n"
                                        "Empty [] unknown $:nope:$ brace \\x}"));
    EXPECT_EQ(RtfText::visibleText("{\\rtf1{\\*\\generator x;}a\\'e9\\u8364?b}"), QStringLiteral("aé€b"));
}

TEST_F(MergeFormatsTest, PagesMergeEditsTheDocumentXml)
{
    ASSERT_TRUE(writePages(path(QStringLiteral("Letter.pages")),
                           {QStringLiteral("Dear $:name:$"), QStringLiteral("[$:empty:$] $:nope:$")}));
    const Dictionary values {{QStringLiteral("name"), QStringLiteral("Smith & <Sons> \"Q\"")},
                             {QStringLiteral("empty"), QString()}};
    const QString merged = m_manager->mailMergePagesTemplate(path(QStringLiteral("Letter.pages")), values);
    ASSERT_FALSE(merged.isEmpty());
    const ReadDocument read = readDocument(merged);
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    // In a Pages document an empty value leaves a zero-width space, U+200B, where Word and RTF
    // templates get nothing. The unknown token stays.
    EXPECT_EQ(read.text,
              QStringLiteral("Dear Smith & <Sons> \"Q\"\n[") + QChar(0x200B) + QStringLiteral("] $:nope:$"));
    OfficeArchive archive;
    ASSERT_TRUE(archive.read(merged));
    // The merge edits index.xml but has to carry the other members over; the preview stands for
    // them.
    EXPECT_TRUE(archive.member(QStringLiteral("QuickLook/Thumbnail.png")));
}

// A single file without "index.xml" at its top gives nothing, with the log
// line only; a package folder, which only Pages could convert, is refused
// with a message.
TEST_F(MergeFormatsTest, PagesDocumentsOfNewerFormatsAreRefusedWithAMessage)
{
    // A readable archive whose only member is not "index.xml"; its bytes have no meaning here.
    OfficeArchive newer;
    newer.setMember(QStringLiteral("Index/Document.iwa"), QByteArray(32, '\x01'));
    ASSERT_TRUE(newer.write(path(QStringLiteral("Newer.pages"))));
    // Makes a real folder whose name ends in ".pages", so the path exists but is not a file.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Package.pages/Index")));
    for (const char *name : {"Newer.pages", "Package.pages"})
        EXPECT_TRUE(m_manager->mailMergePagesTemplate(path(QLatin1String(name)), {}).isEmpty()) << name;
    EXPECT_EQ(m_alerts->alerts,
              QStringList(1, QStringLiteral("pagesFileIncompatibleTitle/pagesFileNewerFormatAlert")));
}

// Writes a zip file with one entry of the name and content, a link when
// asked.
bool writeZipEntry(const QString &zipPath, const char *name, const QByteArray &content, bool link = false)
{
    // minizip is used directly, so that the entry's name and attributes are stored just as given.
    zipFile zip = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    zip_fileinfo info {};
    // The upper 16 bits of the external attributes hold the Unix file mode. With S_IFLNK there the
    // entry is a symbolic link, and its content is the path it points to.
    if (link)
        info.external_fa = (uLong(S_IFLNK | 0777) << 16);
    // The value (3 << 8) | 30 is the "version made by": the 3 stands for Unix and tells a reader
    // to take the attributes as a Unix mode.
    bool ok = zipOpenNewFileInZip4_64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0,
                                      -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                      (3 << 8) | 30, 0, 1)
              == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())) == ZIP_OK;
    // The calls that close come before "&& ok", so the entry and the archive are closed even when
    // an earlier step failed, and the failure is still reported.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

TEST_F(MergeFormatsTest, TemplateArchivesFromOutsideAreRefusedWhole)
{
    // Three names that lead out of the target folder, one of them with backslashes, then a link
    // under an ordinary name, then a member one byte over the size limit.
    const struct
    {
        const char *name;
        QByteArray content;
        bool link;
    } cases[] = {
        {"../escape.xml", "<a/>", false},
        {"/etc/escape.xml", "<a/>", false},
        {"word\\..\\escape.xml", "<a/>", false},
        {"word/document.xml", "/etc/passwd", true},
        {"word/document.xml", QByteArray(OfficeArchive::MaximumMemberSize + 1, '\0'), false},
    };
    for (const auto &c : cases) {
        // The pointer difference is the index of the case, so the files are numbered 0 to 4 and
        // none overwrites another.
        const QString zip = path(QStringLiteral("evil-%1.docx").arg(&c - cases));
        ASSERT_TRUE(writeZipEntry(zip, c.name, c.content, c.link)) << c.name;
        OfficeArchive archive;
        EXPECT_FALSE(archive.read(zip)) << c.name;
        // A refusal leaves no members behind, so a caller that ignores the result has nothing to
        // go on with.
        EXPECT_TRUE(archive.members().isEmpty()) << c.name;
        EXPECT_TRUE(m_manager->mailMergeDOCXTemplate(zip, {}).isEmpty()) << c.name;
    }
    // This path lies in the parent of the temporary folder, where an entry written by its own name
    // would have landed.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("../escape.xml"))));
}

// Templates come from outside: nesting without end (a few kilobytes packed)
// and a document beyond the limit of a template's text are refused, each
// refusal naming the template, while ordinary nesting still merges.
TEST_F(MergeFormatsTest, TemplatesNestedWithoutEndOrTooLargeAreRefusedByName)
{
    const auto nested = [](int depth, const QString &inner) {
        return QStringLiteral("<w:sdt>").repeated(depth) + inner + QStringLiteral("</w:sdt>").repeated(depth);
    };
    const Dictionary values {{QStringLiteral("person_nameLast"), QStringLiteral("Ng")}};
    // 400000 levels of 7 and 8 byte tags are 6 MB of XML, yet the repetition packs to less than
    // the 64 KB checked below. The size of the file on disk therefore says little about the work
    // of parsing it.
    ASSERT_TRUE(writeDocx(path(QStringLiteral("Deep.docx")),
                          nested(400000, paragraph(simpleField(QStringLiteral("person_nameLast"))))));
    ASSERT_LT(QFileInfo(path(QStringLiteral("Deep.docx"))).size(), 64 * 1024);
    // The 10 levels left free have to hold the elements around and inside the nesting: document
    // and body outside, and paragraph, field, run and text inside, 6 in all.
    ASSERT_TRUE(writeDocx(
        path(QStringLiteral("Nested.docx")),
        nested(OfficeXml::MaximumDepth - 10, paragraph(simpleField(QStringLiteral("person_nameLast"))))));

    // True only if every byte was written, so a short write fails the test here and not later in
    // the merge.
    const auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(writeFile(QStringLiteral("Deep.rtf"), "{\\rtf1 " + QByteArray(400000, '{')
                                                          + "$:person_nameLast:$" + QByteArray(400000, '}')
                                                          + "}"));
    // The filler alone has the size of the limit, so the few bytes before and after it take the
    // file over.
    QByteArray large = "{\\rtf1 $:person_nameLast:$ ";
    large.append(QByteArray(OfficeArchive::MaximumMemberSize, 'x'));
    large.append('}');
    ASSERT_TRUE(writeFile(QStringLiteral("Large.rtf"), large));
    // The bytes are on disk now, and the large buffer is not needed for the merges below.
    large.clear();
    large.squeeze();
    ASSERT_TRUE(
        writeFile(QStringLiteral("Nested.rtf"),
                  "{\\rtf1 " + QByteArray(200, '{') + "$:person_nameLast:$" + QByteArray(200, '}') + "}"));

    // Too deep and too large end in the same alert, in both formats. The name in its arguments is
    // what tells the user which template is meant.
    for (const char *name : {"Deep.docx", "Deep.rtf", "Large.rtf"}) {
        m_alerts->alerts.clear();
        m_alerts->arguments.clear();
        EXPECT_TRUE(m_manager->mailMergeTemplate(path(QLatin1String(name)), values).isEmpty()) << name;
        EXPECT_EQ(m_alerts->alerts,
                  QStringList {QStringLiteral("templateFileIssueTitle/templateNotCompatibleAlert")})
            << name;
        EXPECT_EQ(m_alerts->arguments.value(0), QStringList {QLatin1String(name)}) << name;
    }
    const QString nestedWord = m_manager->mailMergeTemplate(path(QStringLiteral("Nested.docx")), values);
    OfficeArchive archive;
    ASSERT_TRUE(archive.read(nestedWord));
    const QByteArray document = archive.member(QStringLiteral("word/document.xml"))->data;
    EXPECT_TRUE(document.contains(">Ng</w:t>"));
    // Each wrapper is still there after the merge, so only the field in the middle was changed.
    EXPECT_EQ(document.count("<w:sdt>"), OfficeXml::MaximumDepth - 10);
    EXPECT_TRUE(OfficeXml::isWellFormed(document));
    const QString nestedRtf = m_manager->mailMergeTemplate(path(QStringLiteral("Nested.rtf")), values);
    QFile rtf(nestedRtf);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    // An exact comparison: apart from the token, no byte of the RTF source may change.
    EXPECT_EQ(rtf.readAll(), "{\\rtf1 " + QByteArray(200, '{') + "Ng" + QByteArray(200, '}') + "}");
    const auto plain = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    // The limit itself is allowed and one level more is refused.
    EXPECT_FALSE(OfficeXml::isWellFormed(plain(OfficeXml::MaximumDepth + 1)));
    EXPECT_TRUE(OfficeXml::isWellFormed(plain(OfficeXml::MaximumDepth)));
}

TEST_F(MergeFormatsTest, MergedFilesArePrivateAndCleanedUpAfterThreeDays)
{
    const MergedFileFolder &folder = m_manager->mergedFileFolder();
    // Blanks around the name are trimmed. The call also creates the file, which is how the next
    // one finds "Letter.docx" taken.
    const QString first = folder.reserveFile(QStringLiteral(" Letter "), QStringLiteral("docx"));
    const QString second = folder.reserveFile(QStringLiteral("Letter"), QStringLiteral("docx"));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Letter.docx"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Letter-1.docx"));
    // A name with a path in it must not lead out of the folder, whatever the file is called in the
    // end.
    EXPECT_EQ(QFileInfo(folder.reserveFile(QStringLiteral("../x"), QString())).path(), folder.path());
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder.path()).constData(), &info), 0);
    // The mask keeps all permission bits, the special ones included, so the comparison is exact:
    // the owner may use the folder and nobody else has any right to it.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // The keeping time runs from the file's last change.
    const QDateTime now = QDateTime::currentDateTime();
    // setFileTime() works only on an open file. ReadWrite does not truncate it.
    const auto age = [](const QString &file, const QDateTime &when) {
        QFile f(file);
        return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
    };
    // The first file is exactly as old as the limit and must go, so the limit counts as expired.
    // The second is 60 seconds younger and must stay.
    ASSERT_TRUE(age(first, now.addSecs(-MergedFileFolder::RetentionSeconds)));
    ASSERT_TRUE(age(second, now.addSecs(-MergedFileFolder::RetentionSeconds + 60)));
    EXPECT_TRUE(folder.cleanUp(now));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    // Clean-up removes files only; the folder stays for the next merge.
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
}

} // namespace
