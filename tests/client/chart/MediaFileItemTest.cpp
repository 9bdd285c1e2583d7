// One import item: the name and date it proposes and how they are
// corrected, typed notes and their text file, the browser version and who
// hears of changes and of the upload's end.

#include "chart/MediaFileItem.h"
#include "text/LocalizedStrings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A panel or list that shows items, answering the messages it was made for
// and writing down what it heard.
class Party : public QObject, public MediaFileItemDelegate
{
public:
    Party(QString name, int answers, QStringList *heard)
        : m_name(std::move(name))
        , m_answers(answers)
        , m_heard(heard)
    { }
    int answeredMessages() const override { return m_answers; }
    void mediaFileItemDidUpdate(MediaFileItem *) override { m_heard->append(m_name + ": update"); }
    void mediaFileItemDidUploadWithSuccess(MediaFileItem *) override
    {
        m_heard->append(m_name + ": success");
    }
    void mediaFileItemDidUploadWithFailure(MediaFileItem *) override
    {
        m_heard->append(m_name + ": failure");
    }

private:
    QString m_name;
    int m_answers;
    QStringList *m_heard;
};

TEST(MediaFileItemTest, ProposedFileNamesKeepTheFilesExtension)
{
    MediaFileItem item;
    item.setFileURL(QUrl::fromLocalFile(QStringLiteral("/tmp/scans/Page 3.PDF")));
    EXPECT_EQ(item.proposedFileName(), "Page 3.PDF");
    struct Case
    {
        std::optional<QString> typed;
        QString stored;
    } cases[] = {
        {QStringLiteral("Referral.txt"), QStringLiteral("Referral.PDF")},
        {QStringLiteral("  Referral  "), QStringLiteral("Referral.PDF")},
        {QStringLiteral("Report 2024.01"), QStringLiteral("Report 2024.PDF")},
        {QStringLiteral("   "), QStringLiteral("Page 3.PDF")},
        {QString(), QStringLiteral("Page 3.PDF")},
        {std::nullopt, QStringLiteral("Page 3.PDF")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(item.validatedProposedFileName(c.typed), c.stored)
            << c.typed.value_or("(none)").toStdString();

    // A typed note has no file name; a missing date becomes now.
    MediaFileItem note;
    note.setProposedTranscription(QStringLiteral("Called the lab."));
    EXPECT_FALSE(note.validatedProposedFileName(QStringLiteral("note.txt")));
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_GE(MediaFileItem::validatedProposedEventDate(QDateTime()), before);
    EXPECT_TRUE(note.validate());
}

TEST(MediaFileItemTest, TypedNotesAndEmptyItems)
{
    MediaFileItem empty;
    EXPECT_FALSE(empty.isCorvanFreeTextType());
    EXPECT_FALSE(empty.isSelectable());
    EXPECT_TRUE(empty.freeTextURL().isEmpty());

    MediaFileItem note;
    note.setProposedTranscription(QStringLiteral("Allergy to latex \u2013 confirmed"));
    EXPECT_TRUE(note.isCorvanFreeTextType());
    EXPECT_TRUE(note.isSelectable());
    const QUrl url = note.freeTextURL();
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_TRUE(url.fileName().endsWith(".txt"));
    EXPECT_EQ(note.imageRepresentation().fileName().right(4), ".txt");
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // UTF-16 with its byte-order mark.
    ASSERT_GE(bytes.size(), 2);
    EXPECT_TRUE(bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"));
    EXPECT_EQ(
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2),
        note.proposedTranscription());
    // The text file is new on each request, and a preview shows it.
    EXPECT_NE(note.freeTextURL(), url);
    EXPECT_TRUE(note.previewItemTitle().endsWith(".txt"));
    file.remove();

    // An entry for a stored document is not editable.
    EXPECT_TRUE(note.canEdit());
    note.setMetablob(CorvanMetablob());
    EXPECT_FALSE(note.canEdit());
}

TEST(MediaFileItemTest, VersionsAndWhoHearsOfThem)
{
    QStringList heard;
    Party panel(QStringLiteral("panel"),
                MediaFileItemDelegate::DidUpdate | MediaFileItemDelegate::DidUploadWithSuccess
                    | MediaFileItemDelegate::DidUploadWithFailure,
                &heard);
    Party reminders(QStringLiteral("reminders"), MediaFileItemDelegate::DidUploadWithFailure, &heard);
    MediaFileItem item;
    EXPECT_EQ(item.imageVersion(), 1u);
    EXPECT_FALSE(item.imageUID().isEmpty());
    EXPECT_NE(item.imageUID(), MediaFileItem().imageUID());
    item.setDelegate(&panel);
    item.setListener(&reminders);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scan.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    // Choosing a file proposes its name and its date: two versions.
    item.setFileURL(QUrl::fromLocalFile(path));
    EXPECT_EQ(item.imageVersion(), 3u);
    EXPECT_EQ(heard, QStringList({"panel: update", "panel: update"}));
    EXPECT_EQ(item.imageTitle(), "scan.pdf");

    // Staff and location change no picture; an empty list is no list.
    heard.clear();
    item.setProposedStaff(CorvanStaff());
    item.setProposedLocation(CorvanLocation());
    EXPECT_TRUE(heard.isEmpty());
    item.setProposedCorvanDiagnoses(QList<CorvanDiagnosis>());
    EXPECT_FALSE(item.proposedCorvanDiagnoses());
    EXPECT_EQ(item.imageVersion(), 4u);

    // With the date as title, the subtitle goes.
    item.setProposedEventDate(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    item.setShowDateAsTitle(true);
    EXPECT_NE(item.imageTitle(), "scan.pdf");
    EXPECT_FALSE(item.imageSubtitle());

    // The upload's end: delegate first, then the listener, each only with
    // the messages it answers.
    heard.clear();
    item.uploadOperationDidEndWithSuccess(false);
    item.uploadOperationDidEndWithSuccess(true);
    EXPECT_EQ(heard, QStringList({"panel: failure", "reminders: failure", "panel: success"}));
}

} // namespace
