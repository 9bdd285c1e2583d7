// The office file tree and appointment deletion against the real server:
// moves that would make a cycle or touch a system node are refused as a
// whole, folder names are made unique among their siblings, copies share
// their blobs, imports make one node per file; appointments go to the trash
// first and are deleted for good only by an administrator who confirms.

#include "MediaTestSupport.h"

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "media/MediaPermissions.h"

namespace {

// Rows are set up with plain SQL, handed to the manager as records, and checked with SQL again, so
// that what the manager reports is compared with what the database holds. Refusals are proved by a
// digest of the node and media item tables taken before the call and compared after it. Several
// steps depend on how old a record is: one read before a change made elsewhere stands for a
// workstation with outdated data, and stored() reads the current one.
const QStringList NodeTables {"office_file_node", "metablob"};

// Helpers that make nodes and appointments and read back single facts about them, past the manager
// under test.
class OfficeFilesAndAppointments : public MediaStoreTest
{
protected:
    // A file of the bytes in one of the test's folders.
    static void writeInto(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        QFile file(folder + QLatin1Char('/') + name);
        // A failure here leaves this helper but not the test that called it. The folder has to
        // exist already; folder() of the base class creates it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Appends the RETURNING clause itself, so the statement must end without one and without a
    // semicolon.
    qint32 insert(const QString &sql) { return scalar(sql + QStringLiteral(" RETURNING row_id")).toInt(); }

    // The text holds the four column values in the order listed below, for example "2, 5, NULL,
    // false" for an unlabelled file node in folder 5. The node is read back so that the record
    // matches its row.
    CorvanOfficeFileNode node(const QString &values)
    {
        const qint32 id =
            insert(QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id, label, "
                                  "system_flag) VALUES (%1)")
                       .arg(values));
        return stored(id);
    }
    // Reads the row as it is now. The row must exist, because the record is taken from the result
    // without a check.
    CorvanOfficeFileNode stored(std::optional<qint32> id)
    {
        return *queries().typedOfficeFileNodeWithRowID(id, false).execute()->last()->record();
    }
    // Makes a node of type 1, at the top of the tree when no parent is given. The label is set
    // between quotes as it is, so it must not contain a quote.
    CorvanOfficeFileNode folderNode(const QString &label, const std::optional<CorvanOfficeFileNode> &parent,
                                    bool system = false)
    {
        return node(QStringLiteral("1, %1, '%2', %3")
                        .arg(parent ? QString::number(*parent->rowID) : QStringLiteral("NULL"), label,
                             system ? "true" : "false"));
    }
    QString parentOf(const CorvanOfficeFileNode &node)
    {
        return scalar(
            QStringLiteral(
                "SELECT coalesce(parent_node_id::text, 'top') FROM office_file_node WHERE row_id = %1")
                .arg(*node.rowID));
    }

    CorvanAppointment appointment(bool trash)
    {
        const qint32 id = insert(
            QStringLiteral("INSERT INTO appointment (trash) VALUES (%1)").arg(trash ? "true" : "false"));
        return *manager->fetchAppointmentWithRowID(id, false);
    }
    // Answers "true" or "false" for the trash flag and "gone" for a deleted row. The outer join
    // from a one-row select yields a row even when the appointment no longer exists, and coalesce
    // turns its null into "gone".
    QString stateOf(const CorvanAppointment &appointment)
    {
        return scalar(
            QStringLiteral("SELECT coalesce(trash::text, 'gone') FROM (SELECT 1) one LEFT JOIN appointment "
                           "ON row_id = %1")
                .arg(*appointment.rowID));
    }
};

TEST_F(OfficeFilesAndAppointments, aMoveThatWouldMakeACycleOrTouchASystemNodeIsRefusedAsAWhole)
{
    // The tree is Letters, 2024, March, one inside the other, with Other, Archive and the system
    // folder Templates beside Letters at the top.
    const CorvanOfficeFileNode letters = folderNode("Letters", std::nullopt);
    const CorvanOfficeFileNode year = folderNode("2024", letters);
    const CorvanOfficeFileNode month = folderNode("March", year);
    const CorvanOfficeFileNode other = folderNode("Other", std::nullopt);
    const CorvanOfficeFileNode archive = folderNode("Archive", std::nullopt);
    const CorvanOfficeFileNode system = folderNode("Templates", std::nullopt, true);
    const QString before = digest(NodeTables);

    struct Case
    {
        const char *name;
        // In the first three cases the list begins with Other, which could move by itself. If the
        // move were done node by node, Other would have a new parent and the digest would differ.
        QList<CorvanOfficeFileNode> nodes;
        CorvanOfficeFileNode target;
    };
    // March lies two levels below Letters, so looking at the target's direct parent would not find
    // the cycle; the whole chain upwards matters.
    for (const Case &c : QList<Case> {
             {"into its own sub-sub-folder, after a node that could move", {other, letters}, month},
             {"onto itself", {other, archive}, archive},
             {"a system node in the list", {other, system}, archive},
             {"a target without row ID", {other}, CorvanOfficeFileNode()},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(manager->moveCorvanOfficeNodes(c.nodes, c.target));
        EXPECT_EQ(digest(NodeTables), before);
    }
    // An empty list counts as done and changes nothing.
    EXPECT_TRUE(manager->moveCorvanOfficeNodes({}, archive));
    EXPECT_EQ(digest(NodeTables), before);

    // Another workstation moved the folder meanwhile: the move of the
    // folder as read is refused rather than undoing theirs.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE office_file_node SET parent_node_id = %1 WHERE row_id = %2")
                            .arg(*archive.rowID)
                            .arg(*other.rowID)));
    // The record still says that Other is at the top, while its row now names Archive as the
    // parent.
    EXPECT_FALSE(manager->moveCorvanOfficeNodes({other}, letters));

    // Moving up is allowed: March goes from 2024 to its grandparent Letters. Archive goes along in
    // the same call, from the top of the tree.
    ASSERT_TRUE(manager->moveCorvanOfficeNodes({month, archive}, letters));
    EXPECT_EQ(parentOf(month), QString::number(*letters.rowID));
    EXPECT_EQ(parentOf(archive), QString::number(*letters.rowID));
}

TEST_F(OfficeFilesAndAppointments, aRenamedFolderTakesTheNextFreeNumberAndOnlyPlainFoldersAreRenamed)
{
    const CorvanOfficeFileNode parent = folderNode("Correspondence", std::nullopt);
    folderNode("Letters", parent);
    folderNode("Letters-1", parent);
    const CorvanOfficeFileNode renamed = folderNode("Drafts", parent);
    // A file node without a label; the check below reads its null label as an empty text.
    const CorvanOfficeFileNode file = node(QStringLiteral("2, %1, NULL, false").arg(*parent.rowID));
    const CorvanOfficeFileNode system = folderNode("Inbox", parent, true);

    struct Case
    {
        const char *name;
        CorvanOfficeFileNode node;
        std::optional<QString> label;
        bool done;
        QString stored;
    };
    // The cases run in this order on the same folder: Drafts becomes Letters-2, as Letters and
    // Letters-1 are taken, then Invoices, and the refused call without a label has to leave
    // Invoices in place.
    for (const Case &c : QList<Case> {
             {"beside Letters and Letters-1", renamed, QStringLiteral("Letters"), true, "Letters-2"},
             {"a free name stays", renamed, QStringLiteral("Invoices"), true, "Invoices"},
             {"a file node", file, QStringLiteral("Letters"), false, ""},
             {"a system folder", system, QStringLiteral("Mail"), false, "Inbox"},
             {"no label", renamed, std::nullopt, false, "Invoices"},
         }) {
        SCOPED_TRACE(c.name);
        std::optional<bool> answer;
        // The node is read again for each case, because the record in the table is outdated once
        // the first rename is done. The answer has to be given before setLabel returns, as nothing
        // waits for it; the next line tests that there is an answer, not that it is yes.
        manager->setLabel(c.label, stored(c.node.rowID), [&](bool done) { answer = done; });
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.done);
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(label, '') FROM office_file_node WHERE row_id = %1")
                             .arg(*c.node.rowID)),
                  c.stored);
    }
}

TEST_F(OfficeFilesAndAppointments, filesComeInAsNodesOfTheirOwnAndDeletionSparesSystemNodes)
{
    const CorvanOfficeFileNode folder = folderNode("Forms", std::nullopt);
    const QString forms = this->folder("forms");
    writeInto(forms, "a.txt", "a");
    writeInto(forms, "b.txt", "b");
    writeInto(forms, "c.txt", "c");
    int calls = 0;
    // One folder is handed in and the callback is expected once per file in it, hence three calls.
    manager->importOfficeFileNodeFiles({forms}, folder, [&](const MediaImportResult &r) {
        ++calls;
        EXPECT_TRUE(r.success);
    });
    CORVAN_TRY_COMPARE(calls, 3);
    // Counting distinct media items shows that no two of the nodes share one.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(DISTINCT metablob_id) FROM office_file_node WHERE parent_node_id = %1 "
                         "AND node_type = 2")
                         .arg(*folder.rowID)),
              "3");

    // A copy into another folder names the same blob through a media item
    // of its own.
    const CorvanOfficeFileNode copies = folderNode("Copies", std::nullopt);
    // The smallest ID picks the same one of the three items each time the query runs.
    const qint32 itemID =
        scalar(QStringLiteral("SELECT min(metablob_id) FROM office_file_node WHERE parent_node_id = %1")
                   .arg(*folder.rowID))
            .toInt();
    const CorvanMetablob item = *manager->fetchMetablobWithRowID(itemID, false);
    ASSERT_TRUE(manager->copyCorvanMetablobs({item}, copies));
    // Counts nodes in Copies whose media item is a new row but names the original's blob; one such
    // node is expected.
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT count(*) FROM office_file_node n JOIN metablob m ON m.row_id = n.metablob_id "
                   "WHERE n.parent_node_id = %1 AND m.row_id <> %2 AND m.file_data_blob_id = %3")
                   .arg(*copies.rowID)
                   .arg(itemID)
                   .arg(*item.fileDataBlobID)),
        "1");

    // Exporting a folder alone writes nothing; file nodes write their files.
    QList<CorvanOfficeFileNode> nodes;
    // The IDs come back as one text such as "4,5,6", in ascending order, and are read one by one
    // into records, which are used for the export and the deletions below.
    for (const QString &id :
         scalar(QStringLiteral("SELECT string_agg(row_id::text, ',' ORDER BY row_id) FROM "
                               "office_file_node WHERE parent_node_id = %1")
                    .arg(*folder.rowID))
             .split(u','))
        nodes << stored(id.toInt());
    const QString out = this->folder("out");
    // No answer and an empty list both pass here; for the file nodes a list of three is required.
    EXPECT_TRUE(manager->exportCorvanOfficeFileNodes({folder}, out).value_or(QStringList()).isEmpty());
    EXPECT_EQ(manager->exportCorvanOfficeFileNodes(nodes, out)->size(), 3);

    // Without the right to delete office files nothing is deleted; with it,
    // a system node in the list keeps every node of it.
    const CorvanOfficeFileNode system = folderNode("Templates", std::nullopt, true);
    const QString before = digest(NodeTables);
    EXPECT_FALSE(manager->deleteCorvanOfficeFileNodes({nodes[0], nodes[1]}));
    EXPECT_EQ(digest(NodeTables), before);
    media.granted.deleteOfficeFiles = true;
    // The first node could be deleted alone, as the call after this one shows, so an unchanged
    // digest means that the system node held back the whole list.
    EXPECT_FALSE(manager->deleteCorvanOfficeFileNodes({nodes[0], system}));
    EXPECT_EQ(digest(NodeTables), before);
    // Two of the three imported nodes go, which leaves the one counted below.
    EXPECT_TRUE(manager->deleteCorvanOfficeFileNodes({nodes[0], nodes[1]}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM office_file_node WHERE parent_node_id = %1")
                         .arg(*folder.rowID)),
              "1");
}

TEST_F(OfficeFilesAndAppointments,
       deletingAppointmentsTrashesFirstAndDeletesForGoodOnlyAsAConfirmedAdministrator)
{
    const int first = AlertPresenter::FirstButtonReturn; // Cancel
    const int second = AlertPresenter::FirstButtonReturn + 1; // Delete
    struct Case
    {
        const char *name;
        bool superuser;
        QList<int> answers;
        bool handled;
        QString trashed; // the one in the trash, after
        QString active; // the active one, after
    };
    // The lists mix a trashed and an active appointment. In the refused cases the active one is
    // not moved to the trash either, so the states stay "true" and "false".
    for (const Case &c : QList<Case> {
             {"not an administrator: neither changes", false, {first}, false, "true", "false"},
             {"administrator cancels: neither changes", true, {first}, false, "true", "false"},
             {"administrator deletes: one gone, one in the trash", true, {second}, true, "gone", "true"},
         }) {
        SCOPED_TRACE(c.name);
        // Rights are set anew for each case; the first value is the administrator's, the other
        // three stay off.
        media.granted = MediaPermissions::Rights {c.superuser, false, false, false};
        const CorvanAppointment trashed = appointment(true);
        const CorvanAppointment active = appointment(false);
        // Answers are queued before the call, since the result is expected as soon as
        // smartDeleteCorvanAppointments returns.
        for (int answer : c.answers)
            alerts.answerNext(answer);
        std::optional<bool> done;
        manager->smartDeleteCorvanAppointments({trashed, active}, [&](bool ok) { done = ok; });
        ASSERT_TRUE(done);
        EXPECT_EQ(*done, c.handled);
        EXPECT_EQ(stateOf(trashed), c.trashed);
        EXPECT_EQ(stateOf(active), c.active);
    }

    // An active one goes to the trash without a question or a right; one
    // another workstation trashed meanwhile counts as done.
    media.granted = MediaPermissions::Rights {};
    const CorvanAppointment active = appointment(false);
    // Read while still active, then trashed behind the record's back by the update below.
    const CorvanAppointment elsewhere = appointment(false);
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE appointment SET trash = true WHERE row_id = %1").arg(*elsewhere.rowID)));
    const qsizetype asked = alerts.alerts().size();
    std::optional<bool> done;
    manager->smartDeleteCorvanAppointments({active, elsewhere}, [&](bool ok) { done = ok; });
    // Comparing the optional itself also fails when the callback was not called.
    EXPECT_EQ(done, true);
    EXPECT_EQ(stateOf(active), "true");
    EXPECT_EQ(alerts.alerts().size(), asked);

    // A deletion the database refuses, or of a row changed since it was
    // read, deletes none of the list.
    media.granted = MediaPermissions::Rights {true, false, false, false};
    // Read again, because the record in "active" dates from before it went to the trash. This one
    // is up to date and stands first in the list, so finding it still in the trash afterwards
    // shows that nothing was deleted by halves.
    const CorvanAppointment gone = *manager->fetchAppointmentWithRowID(active.rowID, false);
    const CorvanAppointment changed = appointment(true);
    // Changes the row after its record was read, which makes the record outdated.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE appointment SET notes = 'moved' WHERE row_id = %1").arg(*changed.rowID)));
    // Two alerts are expected: the question, answered with Delete, and then the report of the
    // problem, closed with its first button.
    alerts.answerNext(second);
    alerts.answerNext(first);
    done.reset();
    manager->confirmAndPermanentlyDeleteCorvanAppointments({gone, changed}, [&](bool ok) { done = ok; });
    EXPECT_EQ(done, false);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("File Deletion Problem"));
    EXPECT_EQ(stateOf(gone), "true");
    EXPECT_EQ(stateOf(changed), "true");
}

} // namespace
