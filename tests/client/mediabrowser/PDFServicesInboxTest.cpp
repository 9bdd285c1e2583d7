// The program's print inbox: one entry folder per running client, the
// user's alone, taken again by the next run, and removed only when it is
// the program's own and empty: nothing a user or a printer put there is
// ever deleted.

#include "mediaimport/PDFServicesInbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "QtTestWaits.h"

#include <gtest/gtest.h>

namespace PDFServicesInboxTests {

const QString Entry = QStringLiteral("Save PDF to Corvan Chart");
const QStringList EveryLanguage {Entry, QStringLiteral("In Corvan-Akte sichern")};

class PDFServicesInboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        folder = QDir(home.path()).filePath(QStringLiteral("PDF Services"));
    }
    // rwx for the owner, nothing for group and others.
    static bool isPrivate(const QString &path)
    {
        using P = QFileDevice;
        const P::Permissions owner = P::ReadOwner | P::WriteOwner | P::ExeOwner;
        const P::Permissions others =
            P::ReadGroup | P::WriteGroup | P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
        return (QFileInfo(path).permissions() & (owner | others)) == owner;
    }
    QString at(const QString &name) const { return QDir(folder).filePath(name); }
    static bool write(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n%%EOF\n") > 0;
    }

    QTemporaryDir home;
    QString folder;
};

TEST_F(PDFServicesInboxTest, theEntryIsMadePrivateTakenAgainAloneAndNumberedBesideAnotherClient)
{
    PDFServicesInbox first;
    first.setFolder(folder);
    ASSERT_TRUE(first.create(Entry, false));
    EXPECT_EQ(first.entryPath(), at(Entry));
    EXPECT_TRUE(QFileInfo(first.entryPath()).isDir());
    EXPECT_TRUE(isPrivate(first.entryPath()));

    // A client beside it: the next free number, its own watch.
    PDFServicesInbox second;
    second.setFolder(folder);
    ASSERT_TRUE(second.create(Entry, true));
    EXPECT_EQ(second.entryPath(), at(Entry + QStringLiteral("-1")));
    QSignalSpy firstSpy(&first, &PDFServicesInbox::pdfArrived);
    QSignalSpy secondSpy(&second, &PDFServicesInbox::pdfArrived);
    ASSERT_TRUE(write(QDir(second.entryPath()).filePath(QStringLiteral("Printed.pdf"))));
    CORVAN_TRY_COMPARE(secondSpy.size(), 1);
    QTest::qWait(50);
    EXPECT_EQ(firstSpy.size(), 0);

    // The second ends with a printout still in its entry: kept, file and all.
    second.remove(EveryLanguage, true);
    EXPECT_TRUE(QFileInfo::exists(at(Entry + QStringLiteral("-1/Printed.pdf"))));
    EXPECT_TRUE(second.entryPath().isEmpty());

    // The first ends alone: its empty entry goes; the next run alone takes
    // the same name again.
    first.remove(EveryLanguage, false);
    EXPECT_FALSE(QFileInfo::exists(at(Entry)));
    PDFServicesInbox next;
    next.setFolder(folder);
    ASSERT_TRUE(next.create(Entry, false));
    EXPECT_EQ(next.entryPath(), at(Entry));
}

// A folder the program made for its entry goes with it once empty; one the
// user already had stays.
TEST_F(PDFServicesInboxTest, aFolderTheProgramMadeGoesWithItsEmptyEntry)
{
    PDFServicesInbox inbox;
    inbox.setFolder(folder);
    ASSERT_FALSE(QFileInfo::exists(folder));
    ASSERT_TRUE(inbox.create(Entry, false));
    inbox.remove(EveryLanguage, false);
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A run that made the folder and crashed (no remove): the next run
    // removes it with its entry.
    {
        PDFServicesInbox crashed;
        crashed.setFolder(folder);
        ASSERT_TRUE(crashed.create(Entry, false));
    }
    ASSERT_TRUE(QFileInfo(folder).isDir());
    PDFServicesInbox next;
    next.setFolder(folder);
    ASSERT_TRUE(next.create(Entry, false));
    next.remove(EveryLanguage, false);
    EXPECT_FALSE(QFileInfo::exists(folder));

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(inbox.create(Entry, false));
    inbox.remove(EveryLanguage, false);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(PDFServicesInboxTest, nothingButTheProgramsOwnEmptyEntriesIsEverRemoved)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // The user's own things, named like the entry or beginning with it.
    ASSERT_TRUE(write(at(Entry)));
    ASSERT_TRUE(write(at(Entry + QStringLiteral(" copy.pdf"))));
    ASSERT_TRUE(QDir().mkpath(at(Entry + QStringLiteral(" old"))));
    // An earlier run's entry in another language, empty, and one holding a
    // printout.
    ASSERT_TRUE(QDir().mkpath(at(EveryLanguage[1])));
    ASSERT_TRUE(QDir().mkpath(at(Entry + QStringLiteral("-7"))));
    ASSERT_TRUE(write(at(Entry + QStringLiteral("-7/Waiting.pdf"))));

    PDFServicesInbox inbox;
    inbox.setFolder(folder);
    // The name is taken by a file: the first free number instead.
    ASSERT_TRUE(inbox.create(Entry, false));
    EXPECT_EQ(inbox.entryPath(), at(Entry + QStringLiteral("-1")));
    inbox.remove(EveryLanguage, false);

    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QStringList expected {Entry, Entry + QStringLiteral(" copy.pdf"), Entry + QStringLiteral(" old"),
                          Entry + QStringLiteral("-7")};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(at(Entry + QStringLiteral("-7/Waiting.pdf"))));

    // Names that would leave the folder are refused.
    for (const QString &name : {QStringLiteral("../Elsewhere"), QStringLiteral(".hidden"), QString()})
        EXPECT_FALSE(inbox.create(name, false)) << name.toStdString();
}

// The only client at start clears what earlier runs left in every
// language: their empty entries, as made or numbered, go; one holding a
// printout stays and is listed as waiting; the user's own folders stay.
TEST_F(PDFServicesInboxTest, atStartTheEmptyEntriesLeftInAnyLanguageGoAndOnesWithPrintoutsAreTold)
{
    const QString other = EveryLanguage[1];
    ASSERT_TRUE(QDir().mkpath(at(other)));
    ASSERT_TRUE(QDir().mkpath(at(other + QStringLiteral("-3"))));
    ASSERT_TRUE(QDir().mkpath(at(Entry + QStringLiteral("-1"))));
    ASSERT_TRUE(QDir().mkpath(at(other + QStringLiteral("-2"))));
    ASSERT_TRUE(write(at(other + QStringLiteral("-2/Waiting.pdf"))));
    ASSERT_TRUE(QDir().mkpath(at(Entry + QStringLiteral(" old"))));
    ASSERT_TRUE(QDir().mkpath(at(other + QStringLiteral("-x"))));

    // Beside another client, the others' entries are theirs: nothing goes.
    PDFServicesInbox beside;
    beside.setFolder(folder);
    ASSERT_TRUE(beside.create(Entry, true, EveryLanguage));
    EXPECT_TRUE(beside.waitingEntries().isEmpty());
    EXPECT_TRUE(QFileInfo(at(other)).isDir());
    beside.remove({}, true);

    PDFServicesInbox inbox;
    inbox.setFolder(folder);
    ASSERT_TRUE(inbox.create(Entry, false, EveryLanguage));
    EXPECT_EQ(inbox.entryPath(), at(Entry));
    EXPECT_EQ(inbox.waitingEntries(), QStringList({at(other + QStringLiteral("-2"))}));
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QStringList expected {Entry, Entry + QStringLiteral(" old"), other + QStringLiteral("-2"),
                          other + QStringLiteral("-x")};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(at(other + QStringLiteral("-2/Waiting.pdf"))));
}

} // namespace PDFServicesInboxTests
