// The catalogue's texts: every English text as the tables in resources/text
// give it, the fallbacks of a text, of a per-language lookup and of a
// vocabulary name, and the announcements of a change of language.

#include "records/CorvanPerson.h"
#include "records/CorvanSupplier.h"
#include "support/LanguageFolders.h"
#include "support/StringsTable.h"
#include "text/LocalizedStrings.h"
#include "vocabulary/CorvanStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Derived = QStringLiteral("lowercaseCommentLabel");

// The English tables as the extraction wrote them: key, text and where.
QList<std::pair<StringsTable::Entry, QString>> sourceEntries()
{
    QList<std::pair<StringsTable::Entry, QString>> entries;
    const QDir folder(QStringLiteral(CORVAN_TEXT_SOURCES));
    const QStringList tables = folder.entryList({"*.strings"}, QDir::Files, QDir::Name);
    EXPECT_EQ(tables.size(), 11);
    for (const QString &table : tables) {
        QFile file(folder.filePath(table));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(table);
        StringsTable::Error error;
        const std::optional<QList<StringsTable::Entry>> parsed =
            StringsTable::parseEntries(file.readAll(), &error);
        EXPECT_TRUE(parsed) << qPrintable(table) << ":" << error.line << ": " << qPrintable(error.message);
        for (const StringsTable::Entry &entry : parsed.value_or(QList<StringsTable::Entry>()))
            entries.append({entry, table});
    }
    return entries;
}

void write(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(Catalogue, everyEnglishTextIsTheTablesTextExactly)
{
    const QList<std::pair<StringsTable::Entry, QString>> entries = sourceEntries();
    // The 1,790 texts of the screens and printouts, two that the merge
    // engine's refusals of unusable templates added, the date picker's
    // "No Date", the two answers of an update check asked for, the two
    // first lines of the custom patient query's rule editor, the contact
    // list's refusal to delete the office chart and staff persons, the
    // refusal to open a program file from the database, and the fourteen of
    // the main window (a screen not yet available, the empty patient header,
    // the toolbar's customisation), the office's switch for translating
    // grouping names (two), the transcription editor's questions after a
    // failed save or another workstation's change (six), the help site that
    // could not be reached (one), and the contact
    // screens' empty lists and menus, export notice, chart merge hint and a
    // patient who left the search (six), and the reminders' type, expired
    // date and folder import (three), the office files' empty detail and
    // still-open file (two), and the stock entry's question before very many
    // units (two), and the mail settings, the authority of their
    // server's certificate, their test login and the confirmation sent but
    // not recorded (seventeen), and the chart export's
    // report of what it could not write and its wait for a cancelled run
    // (nine), and the media tab's page layout switch, its pictures per page
    // and its full-screen layout (five), and the Ontario screen's sign-in
    // page and the claim service's settings (eleven), and the messaging composers' views without a way out,
    // the text-message gateways' settings and the bulk e-mail's own texts
    // (nineteen), and the media browser's edit in the desktop's program (two),
    // and the empty recall list's hint (one), and the template download
    // sheet without a catalogue (one), and the charge entry's scan button without a
    // scanner (two), and the vCard import summary's lines and labels (eight),
    // and the patient history's two display switches (two), and the alert of a
    // made document that no program opens (one), and the office ledger's
    // per-unit column titles (two), and the files an import left out with
    // their reasons (seven), and the claim made with shortened values (one),
    // and the vCard import's refusals and the labels of what it drops (six), and
    // the diagnosis picker's empty list (one), and the media items Rotate
    // cannot turn, the printouts not filed, the text-message targets and the
    // numbers not valid (eight), and the charts exported and why Preferences
    // waits in sample mode (three), and the Word template with no merge
    // field to fill (one).
    EXPECT_EQ(entries.size() + 1, 1790 + 152);
    EXPECT_EQ(localizedTextCount, 1790 + 152);

    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const std::shared_ptr<const LanguageBundle> english = strings->languageBundleForLanguageCode("en");
    ASSERT_TRUE(english);
    strings->setCurrentLanguageCode("en");
    QHash<QString, QString> seen;
    for (const auto &[entry, table] : entries) {
        const QString where = table + ":" + QString::number(entry.line);
        EXPECT_FALSE(seen.contains(entry.key))
            << qPrintable(where) << " repeats " << qPrintable(seen.value(entry.key));
        seen.insert(entry.key, where);
        const std::optional<LocalizedText> text = LocalizedStrings::textOfKey(entry.key);
        ASSERT_TRUE(text) << qPrintable(where);
        EXPECT_EQ(LocalizedStrings::englishText(*text), entry.text) << qPrintable(where);
        EXPECT_EQ(english->find(entry.key), entry.text) << qPrintable(where);
        EXPECT_EQ(strings->text(*text), entry.text) << qPrintable(where);
    }
    // Every text of the catalogue is one of those, but for the derived one.
    for (int i = 0; i < localizedTextCount; ++i) {
        const QString key = LocalizedStrings::keyOfText(static_cast<LocalizedText>(i));
        EXPECT_TRUE(seen.contains(key) || key == Derived) << qPrintable(key);
    }
    EXPECT_FALSE(english->find(Derived));
    EXPECT_EQ(strings->lowercaseCommentLabel(), "comment");
    EXPECT_EQ(strings->superuserSmallNameLabel(), "");
    EXPECT_FALSE(strings->superuserSmallNameLabel().isNull());
    EXPECT_EQ(strings->rightToLeftMenuItemTitle(), " Right to Left");
    EXPECT_EQ(strings->rotateSelectedPages180Title(), QString::fromUtf8("Rotate Selected Pages 180º"));
    EXPECT_EQ(strings->eventText(), strings->textForKey("event"));

    // And every vocabulary entry's name under its identifier.
    int identifiers = 0;
    for (const auto &[key, entriesOfKey] : CorvanStrings::sharedInstance().stringsByKey().asKeyValueRange()) {
        for (const QDString &entry : entriesOfKey) {
            EXPECT_EQ(english->find(entry.identifier()), entry.name()) << qPrintable(entry.identifier());
            ++identifiers;
        }
    }
    EXPECT_EQ(identifiers, 425);
    EXPECT_EQ(english->table().size(), 1789 + 152 + 425);
}

TEST(Catalogue, aTextFallsBackToItsEnglishTextALookupToItsKey)
{
    QTemporaryDir root;
    write(root.filePath("de.lproj/Localizable.strings"),
          "\"commentLabel\" = \"Kommentar\";\n\"ok\" = \"OK (de)\";\n"
          "\"CorvanStrings_PhoneType_home\" = \"privat\";\n\"welcomeFormat\" = \"%1$@, willkommen!\";\n");
    write(root.filePath("en.lproj/Localizable.strings"), "\"ok\" = \"OK (en)\";\n");
    LocalizedStrings strings(root.path());
    strings.setCurrentLanguageCode("de-AT");
    EXPECT_EQ(strings.ok(), "OK (de)");
    EXPECT_EQ(strings.patientLabel(), "Patient");
    EXPECT_EQ(strings.localizedStringForProperty("patientLabel", "de"), "patientLabel");
    EXPECT_EQ(strings.localizedStringForProperty("ok", "de"), "OK (de)");
    EXPECT_EQ(strings.day(), "day");
    EXPECT_EQ(strings.weeks(), "weeks");
    EXPECT_EQ(strings.lowercaseCommentLabel(), "kommentar");
    EXPECT_EQ(strings.superuserSmallNameLabel(), "");
    EXPECT_EQ(strings.textForKey("noSuchKey"), QString());

    // Vocabulary names: the entry's, its identifier, or the tag in decimal.
    EXPECT_EQ(strings.stringForCorvanStringKey("CorvanStrings_PhoneType", 2, "de"), "privat");
    EXPECT_EQ(strings.stringForCorvanStringKey("CorvanStrings_PhoneType", 1, "de"),
              "CorvanStrings_PhoneType_work");
    EXPECT_EQ(strings.stringForCorvanStringKey("CorvanStrings_PhoneType", 77, "de"), "77");
    EXPECT_EQ(strings.stringForCorvanStringKey("CorvanStrings_InventoryStatus", -7, "de"), "-7");
    EXPECT_EQ(strings.stringForCorvanStringKey("NoSuchVocabulary", 2, "de"), "2");
    EXPECT_TRUE(strings.stringForCorvanStringKey(QString(), 2, "de").isNull());

    // Contact kinds by the record's class.
    const CorvanPerson person;
    const CorvanSupplier supplier;
    EXPECT_EQ(strings.labelForCorvanContact(&person, "de"), "patientLabel");
    EXPECT_EQ(strings.labelForCorvanContact(&supplier, "en"), "supplierLabel");
    EXPECT_EQ(LocalizedStrings::sharedInstance()->labelForCorvanContact(&person, "en"), "Patient");
    EXPECT_TRUE(strings.labelForCorvanContact(nullptr, "de").isNull());

    // The default language ("en" without a preferred one here) and an empty
    // code read alike; with no folder at all there are no texts.
    const QByteArray language = qgetenv("LANGUAGE"), all = qgetenv("LC_ALL");
    qputenv("LANGUAGE", "");
    qputenv("LC_ALL", "en_GB.UTF-8");
    strings.setCurrentLanguageCode(QString());
    EXPECT_EQ(strings.ok(), "OK (en)");
    strings.setCurrentLanguageCode(strings.defaultLanguageCode());
    EXPECT_EQ(strings.ok(), "OK (en)");
    qputenv("LANGUAGE", language);
    qputenv("LC_ALL", all);
    QTemporaryDir empty;
    LocalizedStrings none(empty.path());
    EXPECT_TRUE(none.ok().isNull());
    EXPECT_TRUE(none.lowercaseCommentLabel().isNull());
    EXPECT_EQ(none.localizedStringForProperty("ok", "en"), "ok");
    EXPECT_TRUE(none.stringForCorvanStringKey("CorvanStrings_PhoneType", 2, "en").isNull());
}

TEST(Catalogue, everyChangeOfLanguageIsAnnouncedAndRetitlesTheMenuOnceLater)
{
    QTemporaryDir root;
    write(root.filePath("fr.lproj/Localizable.strings"), "\"ok\" = \"D'accord\";\n");
    LocalizedStrings strings(root.path());
    QSignalSpy changed(&strings, &LocalizedStrings::currentLanguageCodeChanged);
    QSignalSpy retitle(&strings, &LocalizedStrings::mainMenuTitlesNeedLocalizing);
    QString seenInSignal;
    QObject::connect(&strings, &LocalizedStrings::currentLanguageCodeChanged, &strings,
                     [&] { seenInSignal = strings.ok(); });
    strings.setCurrentLanguageCode("fr");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(seenInSignal, "D'accord");
    strings.setCurrentLanguageCode("fr");
    EXPECT_EQ(changed.size(), 2);
    // Queued, not waited for: nothing yet, then once per change.
    EXPECT_EQ(retitle.size(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(retitle.size(), 2);
    EXPECT_EQ(strings.currentLanguageCode(), "fr");
    EXPECT_EQ(LocalizedStrings::sharedInstance(), LocalizedStrings::sharedInstance());
}
