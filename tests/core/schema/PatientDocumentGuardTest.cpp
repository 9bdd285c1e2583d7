// A patient's stored documents against a staff login on the real server:
// whatever it does in SQL, a document of a patient's media entry, history
// note or attachment is not left without its item (where the next backup's
// orphan clean-up would delete its blob) unless the login holds the
// permission the client asks before it deletes that item; and what the
// client does for every staff member, or for the holders of that
// permission, still works.

#include "StaffLogins.h"

#include "blobs/BlobTransferOperation.h"
#include "database/QDSession.h"
#include "schema/CorvanSchema.h"
#include "support/QDError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <utility>

// Readable failure messages (SchemaTest.cpp).
void PrintTo(const QString &text, std::ostream *out);

namespace {

using namespace StaffLogins;

// The items that hold a patient's document: the table, its reference to
// the media item, and how a new one is made for the patient (%1) and the
// media item ($1).
struct ItemKind
{
    const char *table;
    const char *column;
    const char *insert;
};

const QList<ItemKind> &itemKinds()
{
    static const QList<ItemKind> kinds = {
        {"patient_media", "metablob_id",
         "INSERT INTO patient_media (patient_id, metablob_id) VALUES (%1, $1::integer) RETURNING row_id"},
        {"patient_event", "note_metablob_id",
         "INSERT INTO patient_event (patient_id, note_metablob_id) VALUES (%1, $1::integer) RETURNING "
         "row_id"},
        {"patient_event_attachment", "metablob_id",
         "WITH o AS (INSERT INTO patient_event (patient_id) VALUES (%1) RETURNING row_id) "
         "INSERT INTO patient_event_attachment (patient_event_id, metablob_id) "
         "SELECT row_id, $1::integer FROM o RETURNING row_id"},
        {"patient_transaction_attachment", "metablob_id",
         "WITH o AS (INSERT INTO patient_transaction (patient_id) VALUES (%1) RETURNING row_id) "
         "INSERT INTO patient_transaction_attachment (patient_transaction_id, metablob_id) "
         "SELECT row_id, $1::integer FROM o RETURNING row_id"},
        {"quote_attachment", "metablob_id",
         "WITH o AS (INSERT INTO quote DEFAULT VALUES RETURNING row_id) "
         "INSERT INTO quote_attachment (quote_id, metablob_id) SELECT row_id, $1::integer FROM o "
         "RETURNING row_id"},
        {"insurance_claim_attachment", "metablob_id",
         "WITH o AS (INSERT INTO insurance_claim DEFAULT VALUES RETURNING row_id) "
         "INSERT INTO insurance_claim_attachment (insurance_claim_id, metablob_id) "
         "SELECT row_id, $1::integer FROM o RETURNING row_id"},
        {"reminder_attachment", "metablob_id",
         "WITH o AS (INSERT INTO reminder DEFAULT VALUES RETURNING row_id) "
         "INSERT INTO reminder_attachment (reminder_id, metablob_id) SELECT row_id, $1::integer FROM o "
         "RETURNING row_id"},
    };
    return kinds;
}

class PatientDocumentTest : public StaffRightsTest
{
protected:
    // One document of the patient: its item, media item and finished blob
    // (uploaded by the installer, so no staff login's own upload).
    struct Document
    {
        const ItemKind *kind = nullptr;
        QString item, metablob, blob;
    };

    void SetUp() override
    {
        StaffRightsTest::SetUp();
        m_patient = must(installer(),
                         QStringLiteral("INSERT INTO person (name_last) VALUES ('Doe') RETURNING row_id"));
    }

    // A finished blob, as uploaded by the connection's login.
    static QString finishedBlob(PGconn *connection)
    {
        return must(connection,
                    QStringLiteral("INSERT INTO blob (row_id, file_size, file_md5, archive_type) "
                                   "VALUES (next_blob_id(), 0, 'd41d8cd98f00b204e9800998ecf8427e', 0) "
                                   "RETURNING row_id"));
    }

    Document newDocument(const ItemKind &kind)
    {
        Document document;
        document.kind = &kind;
        document.blob = finishedBlob(installer());
        document.metablob = must(
            installer(),
            QStringLiteral("INSERT INTO metablob (file_data_blob_id) VALUES ($1::integer) RETURNING row_id"),
            {document.blob});
        document.item = must(installer(), QLatin1String(kind.insert).arg(m_patient), {document.metablob});
        return document;
    }

    // Whether the item still holds the media item with its file: what keeps
    // the blob from the orphan clean-up.
    bool intact(const Document &document) const
    {
        return must(installer(),
                    QStringLiteral("SELECT m.file_data_blob_id FROM %1 i JOIN metablob m ON m.row_id = i.%2 "
                                   "WHERE i.row_id = $1::integer")
                        .arg(QLatin1String(document.kind->table), QLatin1String(document.kind->column)),
                    {document.item})
               == document.blob;
    }

    // Runs the statements in one transaction as the connection's login; the
    // first refusal's message, or empty when all of them and the commit were
    // accepted. In each statement %1 is the item's table, %2 its column, $1
    // the item and $2 the media item.
    static QString inOneTransaction(PGconn *connection, const QStringList &statements,
                                    const Document &document)
    {
        must(connection, QStringLiteral("BEGIN"));
        for (QString sql : statements + QStringList {QStringLiteral("COMMIT")}) {
            sql = sql.arg(QLatin1String(document.kind->table), QLatin1String(document.kind->column))
                      .replace(QLatin1String("$1"), document.item)
                      .replace(QLatin1String("$2"), document.metablob);
            const Outcome outcome = run(connection, sql);
            if (!outcome.ok) {
                run(connection, QStringLiteral("ROLLBACK"));
                return outcome.error.isEmpty() ? QStringLiteral("refused") : outcome.error;
            }
        }
        return QString();
    }

    QString m_patient;
};

const QString ClearFile =
    QStringLiteral("UPDATE metablob SET file_data_blob_id = NULL WHERE row_id = $2::integer");
const QString Detach = QStringLiteral("UPDATE %1 SET %2 = NULL WHERE row_id = $1::integer");
const QString Reattach = QStringLiteral("UPDATE %1 SET %2 = $2::integer WHERE row_id = $1::integer");
const QString DeleteItem = QStringLiteral("DELETE FROM %1 WHERE row_id = $1::integer");

// The sequences that go around the guard of the media item's files, each
// in one transaction, on every kind of item, by a staff login that holds
// every permission but those that delete such items: refused, and the
// document stays where it was.
TEST_F(PatientDocumentTest, noSequenceOfStatementsLeavesAPatientsDocumentWithoutItsItem)
{
    staffMember("admin", {1});
    const QString clerk = staffMember("clerk", {2, 8, 13, 14, 21, 22, 35});
    Connection asClerk = login(clerk);
    ASSERT_TRUE(asClerk);

    const QList<std::pair<const char *, QStringList>> sequences = {
        // Taken out, emptied and put back: the item holds it again at the
        // end, without its file.
        {"detach, clear, re-attach", {Detach, ClearFile, Reattach}},
        // The same with the item's guard forced to run early.
        {"detach, check now, clear, re-attach",
         {Detach, QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"), ClearFile, Reattach}},
        {"detach, clear, check now, re-attach",
         {QStringLiteral("SET CONSTRAINTS ALL DEFERRED"), Detach, ClearFile,
          QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"), Reattach}},
        // Taken out for good, the media item deleted: nothing refers to the
        // blob.
        {"detach, delete the media item",
         {Detach, QStringLiteral("DELETE FROM metablob WHERE row_id = $2::integer")}},
        // Swapped for an empty media item of the clerk's.
        {"swap for a new media item",
         {QStringLiteral("INSERT INTO metablob DEFAULT VALUES"),
          QStringLiteral("UPDATE %1 SET %2 = (SELECT max(row_id) FROM metablob) WHERE row_id = $1::integer"),
          ClearFile}},
        // The item deleted, then its media item emptied.
        {"delete the item, clear", {DeleteItem, ClearFile}},
    };
    for (const ItemKind &kind : itemKinds()) {
        for (const auto &[name, statements] : sequences) {
            const Document document = newDocument(kind);
            const QString refusal = inOneTransaction(asClerk.get(), statements, document);
            EXPECT_TRUE(refusal.contains(LacksPermission))
                << kind.table << ": " << name << ": " << refusal.toStdString();
            EXPECT_TRUE(intact(document)) << kind.table << ": " << name;
        }
    }
}

// What still works: for every staff member, an item's media item taken out
// and put back unchanged, a new version of the clerk's own upload put in
// meanwhile, a document put where there was none; for the holders of the
// permission that the client asks (the administrator's for media entries
// and history), the deletion of the item and its media item given up.
TEST_F(PatientDocumentTest, theClientsPathsStillWorkForWhoeverTheClientLetsTakeThem)
{
    staffMember("admin", {1});
    const QString clerk = staffMember("clerk", {8, 13, 35});
    Connection asClerk = login(clerk);
    ASSERT_TRUE(asClerk);
    const QString ownVersion = finishedBlob(asClerk.get());
    for (const ItemKind &kind : itemKinds()) {
        const Document document = newDocument(kind);
        EXPECT_EQ(
            inOneTransaction(asClerk.get(),
                             {Detach,
                              QStringLiteral("UPDATE metablob SET edited_data_blob_id = %1 WHERE row_id = "
                                             "$2::integer")
                                  .arg(ownVersion),
                              Reattach, QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE")},
                             document),
            QString())
            << kind.table;
        EXPECT_TRUE(intact(document)) << kind.table;
    }
    const QString bare = must(
        asClerk.get(),
        QStringLiteral("INSERT INTO patient_event (patient_id) VALUES (%1) RETURNING row_id").arg(m_patient));
    must(asClerk.get(),
         QStringLiteral(
             "WITH m AS (INSERT INTO metablob DEFAULT VALUES RETURNING row_id) "
             "UPDATE patient_event e SET note_metablob_id = m.row_id FROM m WHERE e.row_id = $1::integer"),
         {bare});

    // Who deletes which item, and gives up its media item: the permission
    // each list of the client asks (a quote's also with the quote, a
    // claim's from the patient's claims; a reminder's also with the
    // reminder).
    const QList<std::pair<const char *, QList<int>>> deleters = {
        {"patient_media", {1}},
        {"patient_event", {1}},
        {"patient_event_attachment", {1}},
        {"patient_transaction_attachment", {34}},
        {"quote_attachment", {34, 16}},
        {"insurance_claim_attachment", {9, 24}},
        {"reminder_attachment", {19}},
    };
    for (const auto &[table, tags] : deleters) {
        const ItemKind &kind = *std::find_if(itemKinds().begin(), itemKinds().end(),
                                             [&](const ItemKind &k) { return qstrcmp(k.table, table) == 0; });
        for (int tag : tags) {
            const QString holder = staffMember("holder", {tag});
            Connection asHolder = login(holder);
            ASSERT_TRUE(asHolder);
            const Document given = newDocument(kind), deleted = newDocument(kind);
            EXPECT_EQ(inOneTransaction(asHolder.get(), {Detach}, given), QString()) << table << " " << tag;
            EXPECT_FALSE(intact(given)) << table << " " << tag;
            EXPECT_EQ(inOneTransaction(asHolder.get(), {DeleteItem}, deleted), QString())
                << table << " " << tag;
            // The same with a permission of no such list: refused.
            const QString other = staffMember("other", {2});
            Connection asOther = login(other);
            ASSERT_TRUE(asOther);
            const Document kept = newDocument(kind);
            EXPECT_TRUE(inOneTransaction(asOther.get(), {DeleteItem}, kept).contains(LacksPermission))
                << table << " " << tag;
            EXPECT_TRUE(intact(kept));
        }
    }
    // A reminder deleted with its attachments, as the reminders list does.
    const QString reminders = staffMember("reminders", {19});
    Connection asReminders = login(reminders);
    ASSERT_TRUE(asReminders);
    const Document attached = newDocument(itemKinds().last());
    must(asReminders.get(),
         QStringLiteral("DELETE FROM reminder WHERE row_id = (SELECT reminder_id FROM reminder_attachment "
                        "WHERE row_id = $1::integer)"),
         {attached.item});
    EXPECT_TRUE(refusal(asClerk.get(),
                        QStringLiteral("DELETE FROM reminder WHERE row_id = (SELECT reminder_id FROM "
                                       "reminder_attachment WHERE row_id = $1::integer)"),
                        {newDocument(itemKinds().last()).item})
                    .contains(LacksPermission));
}

// A staff login that may not delete media items takes a patient's document
// out of its media item (a media entry's, a history event's, an
// attachment's), deletes the blob's row and asks for its file; or works on
// the blob's row itself. The document stays. What the client does for every
// staff member (new versions, an edited version and its revert, new
// thumbnails, an upload taken back) still works, and an administrator
// still deletes.
TEST_F(PatientDocumentTest, cannotDestroyAPatientsDocumentAroundTheMediaGuard)
{
    const QString admin = staffMember("admin", {1}), clerk = staffMember("clerk", {8, 13, 35});
    Connection asClerk = login(clerk), asAdmin = login(admin);
    ASSERT_TRUE(asClerk && asAdmin);
    QDSession clerkSession;
    ASSERT_TRUE(connectSession(clerkSession, clerk));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int uploads = 0;
    // A file uploaded by the clerk as the client uploads it.
    const auto upload = [&](const QByteArray &bytes) {
        auto up = BlobTransferOperation::uploadOperationWithURL(QUrl(), bytes, QStringLiteral("scan.pdf"),
                                                                QDateTime(), QDateTime());
        up->setTransferSubdirectoryPathWithTransferDirectoryPath(folder.filePath(QString::number(++uploads)));
        up->runWithSession(&clerkSession);
        EXPECT_TRUE(up->finished()) << up->error().toString().toStdString();
        return QString::number(up->blobID());
    };
    const QString dataDirectory = must(installer(), QStringLiteral("SHOW data_directory"));
    const QString databaseOid =
        must(installer(), QStringLiteral("SELECT oid FROM pg_database WHERE datname = current_database()"));
    const auto fileExists = [&](const QString &blob) {
        return QFileInfo::exists(QStringLiteral("%1/fslo/%2/%3/%4")
                                     .arg(dataDirectory, databaseOid)
                                     .arg(blob.toInt() / 1000 * 1000)
                                     .arg(blob));
    };

    // The clerk's own scans of the patient, the worst case: a media entry,
    // a history event's page and an attachment of that event.
    const QString person =
        must(installer(), QStringLiteral("INSERT INTO person (name_last) VALUES ('Doe') RETURNING row_id"));
    const QString event = must(asClerk.get(),
                               QStringLiteral("INSERT INTO patient_event (patient_id) VALUES ($1::integer) "
                                              "RETURNING row_id"),
                               {person});
    struct Document
    {
        QString metablob, blob;
    };
    QList<Document> documents;
    for (const QString &owner :
         {QStringLiteral("INSERT INTO patient_media (patient_id, metablob_id) VALUES (%1, $1::integer)")
              .arg(person),
          QStringLiteral("UPDATE patient_event SET note_metablob_id = $1::integer WHERE row_id = %1")
              .arg(event),
          QStringLiteral("INSERT INTO patient_event_attachment (patient_event_id, metablob_id) "
                         "VALUES (%1, $1::integer)")
              .arg(event)}) {
        const QString blob = upload("page " + QByteArray::number(documents.size()));
        const QString metablob = must(
            asClerk.get(),
            QStringLiteral("INSERT INTO metablob (file_data_blob_id) VALUES ($1::integer) RETURNING row_id"),
            {blob});
        must(asClerk.get(), owner, {metablob});
        documents.append({metablob, blob});
    }
    const auto stillThere = [&](const Document &document) {
        return must(installer(),
                    QStringLiteral("SELECT file_data_blob_id FROM metablob WHERE row_id = $1::integer"),
                    {document.metablob})
                   == document.blob
               && fileExists(document.blob)
               && must(installer(), QStringLiteral("SELECT fslo_size($1::integer) > 0"), {document.blob})
                      == QStringLiteral("t");
    };
    const QString othersBlob = must(installer(), QStringLiteral("SELECT next_blob_id()"));
    must(installer(),
         QStringLiteral("INSERT INTO blob (row_id, file_size, file_md5, archive_type) "
                        "VALUES ($1::integer, 0, 'd41d8cd98f00b204e9800998ecf8427e', 0)"),
         {othersBlob});

    // The sequence around the guard, as one transaction: refused at its
    // first step.
    for (const Document &document : documents) {
        must(asClerk.get(), QStringLiteral("BEGIN"));
        EXPECT_TRUE(
            refusal(asClerk.get(),
                    QStringLiteral("UPDATE metablob SET file_data_blob_id = NULL WHERE row_id = $1::integer"),
                    {document.metablob})
                .contains(LacksPermission));
        run(asClerk.get(), QStringLiteral("DELETE FROM blob WHERE row_id = $1::integer"), {document.blob});
        run(asClerk.get(), QStringLiteral("SELECT fslo_unlink($1::integer)"), {document.blob});
        run(asClerk.get(), QStringLiteral("COMMIT"));
        EXPECT_TRUE(stillThere(document)) << document.metablob.toStdString();
    }

    // The other ways to the same end, each on its own.
    const Document &media = documents.first();
    const QString unlinked = upload("never linked");
    const QList<std::pair<QString, QStringList>> attacks = {
        {QStringLiteral("UPDATE metablob SET file_data_blob_id = $2::integer WHERE row_id = $1::integer"),
         {media.metablob, othersBlob}},
        {QStringLiteral("UPDATE metablob SET file_data_blob_id = NULL, edited_data_blob_id = $2::integer "
                        "WHERE row_id = $1::integer"),
         {media.metablob, unlinked}},
        {QStringLiteral("DELETE FROM blob WHERE row_id = $1::integer"), {unlinked}},
        {QStringLiteral("UPDATE blob SET file_md5 = NULL WHERE row_id = $1::integer"), {media.blob}},
        {QStringLiteral("UPDATE blob SET locked_by_pid = pg_backend_pid() WHERE row_id = $1::integer"),
         {media.blob}},
        {QStringLiteral("UPDATE blob SET row_id = 2000000001 WHERE row_id = $1::integer"), {media.blob}},
        {QStringLiteral("UPDATE blob SET file_size = 1 WHERE row_id = $1::integer"), {media.blob}},
    };
    for (const auto &[sql, parameters] : attacks) {
        const QString message = refusal(asClerk.get(), sql, parameters);
        EXPECT_TRUE(message.contains(LacksPermission)
                    || message.contains(QStringLiteral("the file of a stored document cannot change")))
            << sql.toStdString() << ": " << message.toStdString();
    }
    EXPECT_TRUE(stillThere(media));
    EXPECT_TRUE(fileExists(unlinked));

    // What the client does for every staff member: an edited version, a new
    // one, new thumbnails, the revert, a new version of the original with
    // the edited one gone; an upload taken back; and any change of a media
    // item that is no patient's.
    const QString edited = upload("edited"), reedited = upload("edited again"), thumbnail = upload("small"),
                  replacement = upload("new version");
    const QString update = QStringLiteral("UPDATE metablob SET %1 WHERE row_id = $1::integer");
    for (const QString &change :
         {QStringLiteral("edited_data_blob_id = %1, edited_thumbnail_blob_id = %2").arg(edited, thumbnail),
          QStringLiteral("edited_data_blob_id = %1, file_thumbnail_blob_id = %2").arg(reedited, thumbnail),
          QStringLiteral("edited_data_blob_id = NULL, edited_thumbnail_blob_id = NULL, "
                         "file_thumbnail_blob_id = NULL"),
          QStringLiteral("edited_data_blob_id = %1").arg(edited),
          QStringLiteral("file_data_blob_id = %1, edited_data_blob_id = NULL").arg(replacement)})
        must(asClerk.get(), update.arg(change), {media.metablob});
    EXPECT_EQ(
        must(installer(),
             QStringLiteral("SELECT concat_ws(',', file_data_blob_id, edited_data_blob_id) FROM metablob "
                            "WHERE row_id = $1::integer"),
             {media.metablob}),
        replacement);
    const QString abandoned = must(asClerk.get(), QStringLiteral("SELECT next_blob_id()"));
    must(asClerk.get(),
         QStringLiteral("INSERT INTO blob (row_id, file_size, archive_type) VALUES ($1::integer, 0, 0)"),
         {abandoned});
    EXPECT_EQ(must(asClerk.get(), QStringLiteral("SELECT lock_blob($1::integer)"), {abandoned}),
              QStringLiteral("t"));
    must(asClerk.get(), QStringLiteral("DELETE FROM blob WHERE row_id = $1::integer"), {abandoned});
    const QString picture =
        must(asClerk.get(),
             QStringLiteral("INSERT INTO metablob (file_data_blob_id) VALUES ($1::integer) RETURNING row_id"),
             {othersBlob});
    must(asClerk.get(), update.arg(QStringLiteral("file_data_blob_id = NULL")), {picture});

    // The administrator deletes for good.
    const Document &page = documents[1];
    must(asAdmin.get(), QStringLiteral("BEGIN"));
    must(asAdmin.get(),
         QStringLiteral("UPDATE metablob SET file_data_blob_id = NULL WHERE row_id = $1::integer"),
         {page.metablob});
    must(asAdmin.get(), QStringLiteral("DELETE FROM blob WHERE row_id = $1::integer"), {page.blob});
    EXPECT_EQ(must(asAdmin.get(), QStringLiteral("SELECT fslo_unlink($1::integer)"), {page.blob}),
              QStringLiteral("t"));
    must(asAdmin.get(), QStringLiteral("COMMIT"));
    EXPECT_FALSE(fileExists(page.blob));
}

} // namespace

// A database installed by an earlier build gets the guards from the upgrade
// (which may run again): the document of a history event is then as safe as
// on a new database.
TEST_F(PatientDocumentTest, anEarlierDatabaseGetsTheGuardsFromTheUpgrade)
{
    staffMember("admin", {1});
    const QString clerk = staffMember("clerk", {2, 8, 13, 14, 21, 22, 35});
    for (const char *sql :
         {"DROP TRIGGER guard_deletion ON patient_event", "DROP TRIGGER guard_item_document ON patient_event",
          "DROP TRIGGER remember_item_document ON patient_event"})
        must(installer(), QString::fromLatin1(sql));
    const char *count = "SELECT count(*) FROM pg_trigger WHERE tgrelid = 'patient_event'::regclass "
                        "AND tgname IN ('guard_deletion', 'guard_item_document', 'remember_item_document')";
    ASSERT_EQ(must(installer(), QString::fromLatin1(count)), "0");
    for (int run = 0; run < 2; ++run) {
        QDError error;
        ASSERT_TRUE(CorvanSchema::upgrade(installer(), &error)) << error.toString().toStdString();
        EXPECT_EQ(must(installer(), QString::fromLatin1(count)), "3");
    }

    Connection asClerk = login(clerk);
    ASSERT_TRUE(asClerk);
    const ItemKind *event = nullptr;
    for (const ItemKind &kind : itemKinds())
        if (QLatin1String(kind.table) == QLatin1String("patient_event"))
            event = &kind;
    ASSERT_TRUE(event);
    for (const QStringList &statements :
         {QStringList {DeleteItem, ClearFile}, QStringList {Detach, ClearFile, Reattach}}) {
        const Document document = newDocument(*event);
        EXPECT_TRUE(inOneTransaction(asClerk.get(), statements, document).contains(LacksPermission));
        EXPECT_TRUE(intact(document));
    }
}
