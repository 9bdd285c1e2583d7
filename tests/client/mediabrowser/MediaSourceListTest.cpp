// The media source list on the test server: its tree follows another
// workstation's groupings and links, keeping what was open and chosen, and
// the filter it generates picks the rows an SQL count of the same rows gives.

#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "uilists/KROutlineView.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardItem>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

class MediaSourceList : public MediaBrowserTest
{
protected:
    void TearDown() override
    {
        delete list;
        MediaBrowserTest::TearDown();
    }

    void exec(const QString &sql)
    {
        QString error;
        EXPECT_TRUE(other->exec(sql, &error)) << qPrintable(error) << qPrintable(sql);
    }

    // The chart's media entry of the media item.
    qint32 entryOf(qint32 metablobID)
    {
        return scalar(
                   QStringLiteral("SELECT row_id FROM patient_media WHERE metablob_id = %1").arg(metablobID))
            .toInt();
    }

    void link(qint32 entry, qint32 grouping)
    {
        exec(QStringLiteral(
                 "INSERT INTO patient_media_grouping (patient_media_id, grouping_id) VALUES (%1, %2)")
                 .arg(entry)
                 .arg(grouping));
    }

    // How many of the browser's rows of the chart the list's filter lets
    // through.
    int filtered(const CorvanPerson &person)
    {
        const Predicate predicate = list->generatedPatientMediaViewPredicate();
        const auto rows = source()
                              .queriesInstance()
                              ->typedPatientMediaBrowserViewDataWithPersonRowID(person.rowID)
                              .execute();
        int count = 0;
        if (rows)
            for (const auto &row : *rows)
                count += predicate.evaluateWithObject(*row) ? 1 : 0;
        return count;
    }

    QStringList titlesUnder(QStandardItem *node) const
    {
        QStringList titles;
        for (int row = 0; row < node->rowCount(); ++row)
            titles << node->child(row)->text();
        return titles;
    }

    static QByteArray onePagePdf()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Scan"));
        painter.end();
        return bytes;
    }

    MediaGroupOutlineViewController *list = nullptr;
};

TEST_F(MediaSourceList, followsAnotherWorkstationAndFiltersAsSQLCounts)
{
    const CorvanPerson ann = storePerson("Ann", "Sources");
    const qint32 photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    const qint32 scan = importMedia(ann, "scan.pdf", onePagePdf());
    const qint32 note = importMedia(ann, "note.txt", QByteArray("a note"));
    const qint32 gone = importMedia(ann, "gone.png", png(quarters(10, 10)));
    const qint32 blank = importMedia(ann, "blank.png", png(quarters(12, 12)));
    const qint32 xrays = storeGrouping(QStringLiteral("X-Rays"), std::nullopt);
    const qint32 letters = storeGrouping(QStringLiteral("Letters"), ann.rowID);
    link(entryOf(photo), xrays);
    link(entryOf(gone), xrays);
    link(entryOf(blank), xrays);
    trash(gone);

    list = create<MediaGroupOutlineViewController>();
    list->view()->resize(260, 520);
    list->setCurrentPerson(ann);
    EXPECT_EVENTUALLY(list->groupingNodeWithRowID(xrays) != nullptr);
    QStandardItem *xraysNode = list->groupingNodeWithRowID(xrays);
    EXPECT_EQ(titlesUnder(xraysNode), QStringList({"photo.png", "blank.png"}))
        << "only entries not in the trash";
    QStandardItem *lettersNode = list->groupingNodeWithRowID(letters);
    ASSERT_NE(lettersNode, nullptr);
    EXPECT_EQ(lettersNode->parent(), list->localGroupsNode());
    EXPECT_EQ(xraysNode->parent(), list->systemGroupsNode());

    // What each choice lets through is what SQL counts of the same rows.
    const QString entries =
        QStringLiteral("FROM patient_media pm JOIN metablob m ON m.row_id = pm.metablob_id "
                       "LEFT JOIN blob b ON b.row_id = m.file_data_blob_id WHERE pm.patient_id = %1")
            .arg(*ann.rowID);
    const QString notTrashed = QStringLiteral(" AND pm.trash IS NOT TRUE");
    const struct
    {
        const char *what;
        QList<QStandardItem *> chosen;
        QString sql;
    } choices[] = {
        {"nothing", {}, entries + notTrashed},
        {"a grouping",
         {xraysNode},
         entries + notTrashed
             + QStringLiteral(" AND pm.row_id IN (SELECT patient_media_id FROM patient_media_grouping WHERE "
                              "grouping_id = %1)")
                   .arg(xrays)},
        {"an empty grouping", {lettersNode}, entries + QStringLiteral(" AND false")},
        {"groupless files",
         {list->grouplessFilesNode()},
         entries + notTrashed
             + QStringLiteral(
                 " AND pm.row_id NOT IN (SELECT patient_media_id FROM patient_media_grouping l JOIN "
                 "patient_media p ON p.row_id = l.patient_media_id WHERE p.trash IS NOT TRUE)")},
        {"image files",
         {list->imageFilesNode()},
         entries + notTrashed + QStringLiteral(" AND b.file_name ILIKE '%.png'")},
        {"images or PDFs",
         {list->imageFilesNode(), list->pdfFilesNode()},
         entries + notTrashed
             + QStringLiteral(" AND (b.file_name ILIKE '%.png' OR b.file_name ILIKE '%.pdf')")},
        {"document files",
         {list->documentFilesNode()},
         entries + notTrashed + QStringLiteral(" AND b.file_name ILIKE '%.txt'")},
        {"added today",
         {list->todayFilesNode()},
         entries + notTrashed + QStringLiteral(" AND pm.date_created >= current_date")},
        {"added yesterday",
         {list->yesterdayFilesNode()},
         entries + notTrashed
             + QStringLiteral(" AND pm.date_created >= current_date - 1 AND pm.date_created < current_date")},
        {"the trash", {list->trashNode()}, entries + QStringLiteral(" AND pm.trash")},
    };
    for (const auto &choice : choices) {
        list->selectNodes(choice.chosen);
        EXPECT_EQ(filtered(ann), number(QStringLiteral("SELECT count(*) ") + choice.sql)) << choice.what;
    }
    EXPECT_TRUE(list->trashSelected());
    // An entry whose trash flag is empty (the column allows none here, a
    // restored older practice may hold one) counts as not trashed.
    CorvanPatientMediaBrowserViewDataResult unflagged;
    unflagged.patientMedia.rowID = 1;
    EXPECT_FALSE(list->generatedPatientMediaViewPredicate().evaluateWithObject(unflagged));
    list->deselectAll();
    EXPECT_TRUE(list->generatedPatientMediaViewPredicate().evaluateWithObject(unflagged));

    // The trash is chosen alone, and leaves when another row is chosen.
    list->selectNodes({list->trashNode(), xraysNode});
    EXPECT_EQ(list->selectedNodes(), QList<QStandardItem *>({list->trashNode()}));
    list->selectNodes({list->trashNode(), xraysNode});
    EXPECT_EQ(list->selectedNodes(), QList<QStandardItem *>({xraysNode}));

    // Another workstation adds a link and a grouping: the list follows,
    // keeping the open grouping open and the chosen grouping chosen.
    list->selectNodes({xraysNode});
    list->outlineView()->expand(list->model()->indexFromItem(xraysNode));
    exec(QStringLiteral("INSERT INTO \"grouping\" (name, patient_id) VALUES ('Consents', %1)")
             .arg(*ann.rowID));
    link(entryOf(note), xrays);
    EXPECT_EVENTUALLY(list->groupingNodeWithRowID(xrays)
                      && list->groupingNodeWithRowID(xrays)->rowCount() == 3);
    EXPECT_EVENTUALLY_EQ(titlesUnder(list->localGroupsNode()).size(), 2);
    xraysNode = list->groupingNodeWithRowID(xrays);
    EXPECT_TRUE(list->nodeInfoForItem(xraysNode)->expanded);
    EXPECT_TRUE(list->outlineView()->isExpanded(list->model()->indexFromItem(xraysNode)));
    ASSERT_EQ(list->selectedNodes().size(), 1);
    EXPECT_EQ(list->selectedNodes().first(), xraysNode);
    EXPECT_EQ(list->selectedCorvanGrouping()->rowID, xrays);
    list->setNumberOfTrashItems(1);
    EXPECT_EQ(list->trashNode()->text(), QStringLiteral("Trash (1)"));
    list->view()->show();
    Screenshots::saveLightAndDark(list->view(), "media_source_list");
    Q_UNUSED(scan);
}

TEST(NodeInfoTest, kindsFollowEditableAndDropsAndAccessorsTheRowKind)
{
    const struct
    {
        bool editable;
        bool acceptsDrop;
        bool grouping;
        bool file;
    } kinds[] = {{true, false, false, true},
                 {true, true, true, false},
                 {false, true, false, false},
                 {false, false, false, false}};
    for (const auto &kind : kinds) {
        NodeInfo info(QStringLiteral("row"), QIcon(), true, kind.editable);
        info.acceptsDrop = kind.acceptsDrop;
        EXPECT_EQ(info.isGroupingNode(), kind.grouping) << kind.editable << kind.acceptsDrop;
        EXPECT_EQ(info.isFileNode(), kind.file) << kind.editable << kind.acceptsDrop;
        EXPECT_FALSE(info.canDrag);
    }

    auto media = std::make_shared<CorvanPatientMediaOutlineViewDataResult>();
    media->grouping.rowID = 7;
    media->patientMedia.rowID = 9;
    auto history = std::make_shared<CorvanPatientEventOutlineViewDataResult>();
    history->eventGrouping.rowID = 3;
    history->patientEvent.rowID = 4;
    const struct
    {
        const char *fileName;
        QString fileType;
    } types[] = {{"scan.PDF", "PDF"}, {"photo.jpeg", "jpeg"}, {"README", "fold"}};
    NodeInfo info;
    for (const auto &type : types) {
        media->blob.fileName = QString::fromLatin1(type.fileName);
        info.dataResult = media;
        EXPECT_EQ(info.fileType(), type.fileType) << type.fileName;
    }
    EXPECT_EQ(info.groupingRowID(), 7);
    EXPECT_EQ(info.fileRowID(), 9);
    EXPECT_FALSE(info.eventGrouping());
    EXPECT_FALSE(info.patientEvent());
    info.dataResult = history;
    EXPECT_EQ(info.groupingRowID(), 3);
    EXPECT_EQ(info.fileRowID(), 4);
    for (const bool none : {!info.grouping(), !info.patientMedia(), !info.patientMediaGrouping(),
                            !info.fileType(), !info.eventDate()})
        EXPECT_TRUE(none);
    EXPECT_TRUE(info.eventGrouping());
}

} // namespace
