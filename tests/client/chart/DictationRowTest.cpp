// The dictation pool's rows: their texts and export fields, and the media
// item view model kept per recording.

#include "HistoryTestSupport.h"
#include "chart/DictationTableViewController_DataObject.h"
#include "media/MetablobDataObject.h"
#include "uistrings/AttributedString.h"

#include <QPalette>

namespace {

// Checks how a row of the dictation pool turns a result into labels and export fields, and which
// view model it holds for its recording. dictationResult builds the results in memory, so the
// first test walks a plain table of cases. The second test stores two recordings through the other
// connection first, since the row's model has to find them there.
class DictationRow : public HistoryTest
{
};

std::shared_ptr<CorvanSummarizedDictationDataResult>
dictationResult(std::optional<qint32> rowID, std::optional<qint32> staffID, std::optional<QString> staffLabel,
                std::optional<qint32> status, std::optional<qint32> metablobID = std::nullopt)
{
    auto result = std::make_shared<CorvanSummarizedDictationDataResult>();
    result->dictation.rowID = rowID;
    result->dictation.pendingStaffID = staffID;
    result->dictation.pendingStatus = status;
    result->dictation.metablobID = metablobID;
    result->staffLabel = staffLabel;
    return result;
}

TEST_F(DictationRow, StaffStatusAndExportFields)
{
    struct Case
    {
        std::optional<qint32> staffID;
        std::optional<QString> label;
        std::optional<qint32> status;
        QStringList csv;
        // Whether the staff label is drawn in the palette's link colour, here expected just for
        // the row without a staff ID.
        bool blue;
    };
    // The export fields are record number, staff and status. A staff ID without a label, as in the
    // second case, gives "Staff Unknown", and an unset status gives an empty field, not a missing
    // one.
    const QList<Case> cases = {
        {std::nullopt,
         std::nullopt,
         1,
         {QStringLiteral("KR7"), QStringLiteral("Select Staff"), QStringLiteral("Pending Transcription")},
         true},
        {3,
         std::nullopt,
         4,
         {QStringLiteral("KR7"), QStringLiteral("Staff Unknown"), QStringLiteral("Approved")},
         false},
        {3,
         QStringLiteral("Dr. Typist"),
         std::nullopt,
         {QStringLiteral("KR7"), QStringLiteral("Dr. Typist"), QString()},
         false},
    };
    for (const Case &c : cases) {
        DictationTableViewController_DataObject row;
        row.setDataResult(dictationResult(7, c.staffID, c.label, c.status));
        EXPECT_EQ(row.csvFriendlyStringData(), c.csv);
        const std::optional<AttributedString> staff = row.staffLabelAttributedString();
        ASSERT_TRUE(staff);
        EXPECT_EQ(staff->formatAt(0).foreground().color() == QPalette().color(QPalette::Link), c.blue)
            << c.csv.join(QLatin1Char('|')).toStdString();
    }
    DictationTableViewController_DataObject empty;
    EXPECT_FALSE(empty.staffLabelAttributedString());
    EXPECT_FALSE(empty.pendingStatusString());
}

TEST_F(DictationRow, OneViewModelPerRecording)
{
    const QString first =
        other->scalar(QStringLiteral("INSERT INTO metablob (transcription) VALUES ('a') RETURNING row_id"));
    const QString second =
        other->scalar(QStringLiteral("INSERT INTO metablob (transcription) VALUES ('b') RETURNING row_id"));
    DictationTableViewController_DataObject row;
    row.setDataResult(dictationResult(9, std::nullopt, std::nullopt, 2, first.toInt()));
    MetablobDataObject *model = row.noteMetablobDataObject();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->metablobRowID(), first.toInt());
    // The type is known only some time after the model exists, so it is waited for.
    CORVAN_TRY_VERIFY(model->isCorvanFreeTextType());
    // A new result with the same recording keeps the model object, so pointers to it outlast a
    // refresh of staff or status.
    row.setDataResult(dictationResult(9, 3, QStringLiteral("X"), 3, first.toInt()));
    EXPECT_EQ(row.noteMetablobDataObject(), model);
    // From here the old model pointer is no longer used, because a different recording ID may
    // replace the object behind it.
    row.setDataResult(dictationResult(9, 3, QStringLiteral("X"), 3, second.toInt()));
    ASSERT_TRUE(row.noteMetablobDataObject());
    EXPECT_EQ(row.noteMetablobDataObject()->metablobRowID(), second.toInt());
    row.setDataResult(dictationResult(9, 3, QStringLiteral("X"), 3));
    EXPECT_FALSE(row.noteMetablobDataObject());
}

} // namespace
