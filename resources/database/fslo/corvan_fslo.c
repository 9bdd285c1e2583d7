/*
 * Blob files of the practice database.
 *
 * Every row of the table blob owns one file under the cluster's data folder:
 *
 *     fslo/<database OID>/<row ID rounded down to 1000>/<row ID>
 *
 * The functions here are the only way to reach those files. What they rely
 * on in the table:
 *
 * - An upload in progress is a row whose locked_by_pid is the uploading
 *   backend (set by lock_blob). Only that backend may create or append to
 *   the file.
 * - A finished blob is a row with file_md5 set and no lock. unlock_blob
 *   checks the file against file_size and file_md5, makes it durable and
 *   read-only, and then clears the lock. Only finished blobs (or the caller's
 *   own upload) can be sized or read, so no reader ever sees half a file,
 *   also not after the uploader died.
 * - An upload in progress also holds the upload lock of its blob (the
 *   advisory lock FSLO_UPLOAD_LOCK_CLASS, blob ID) from fslo_create on, in
 *   its session, and from unlock_blob on until that transaction ends. The
 *   lock is what other sessions can see of an upload whose row they cannot
 *   see yet (not committed, or newer than their snapshot).
 * - A blob becomes this session's upload only when this session created its
 *   file, exclusively: a file that exists already (a finished blob's, or
 *   anybody else's) is never taken over, whatever the row says. The row's
 *   lock column is only as good as the caller's snapshot, and a staff login
 *   can write any value into it in a transaction of its own.
 * - A file is removed only when no row of its blob is there in the latest
 *   committed state (whatever the caller's snapshot) and no other session
 *   holds its upload lock, only when the transaction that asked for it
 *   commits, and never while a backup holds the unlink gate (the backup
 *   copies the files after it has listed the rows): a file that cannot go
 *   at the commit is left for the orphan clean-up.
 * - A session that ends, however it ends, removes the files it created for
 *   uploads whose rows are not finished in the latest committed state
 *   (unless a backup holds the unlink gate: the orphan clean-up then takes
 *   them).
 *
 * The unlink gate is the table corvan_internal.blob_unlink_gate, which only
 * the database's owner may reach: the backup takes it in exclusive mode, and
 * a transaction that removes files takes it in share mode (never waiting)
 * only while it commits, when no statement of the caller's can run any
 * more. A staff session that asked for a removal and then stays in its
 * transaction therefore holds nothing a backup waits for; no staff login can
 * take or hold the gate any other way, unlike an advisory lock.
 *
 * The library is loaded into every session (session_preload_libraries) for
 * two more rules: only a table's owner may LOCK it in a mode stronger than
 * ROW EXCLUSIVE (staff logins may write the practice tables, which would
 * otherwise let them lock any table against every workstation), and only a
 * superuser may give a role a password verifier instead of a password or a
 * password that the office's strong-password rule refuses.
 *
 * Messages to clients never name a file: paths go to the server log only.
 */
#include "postgres.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include "access/xact.h"
#include "catalog/namespace.h"
#include "catalog/pg_authid.h"
#include "catalog/pg_type.h"
#include "commands/user.h"
#include "executor/spi.h"
#include "fmgr.h"
#include "miscadmin.h"
#include "nodes/parsenodes.h"
#include "nodes/value.h"
#include "parser/parse_func.h"
#include "storage/fd.h"
#include "storage/ipc.h"
#include "storage/lmgr.h"
#include "tcop/utility.h"
#include "utils/acl.h"
#include "utils/builtins.h"
#include "utils/fmgrprotos.h"
#include "utils/lsyscache.h"
#include "utils/memutils.h"
#include "utils/snapmgr.h"

PG_MODULE_MAGIC;

/* The table that a backup locks while it copies the blob files. */
#define FSLO_GATE_SCHEMA "corvan_internal"
#define FSLO_GATE_TABLE "blob_unlink_gate"

/*
 * The first key of the upload lock of a blob (the two-key advisory lock
 * FSLO_UPLOAD_LOCK_CLASS, blob ID).
 */
#define FSLO_UPLOAD_LOCK_CLASS 1002

/* The largest range one fslo_read call returns. Clients read 256 KiB. */
#define FSLO_READ_MAX (16 * 1024 * 1024)

PG_FUNCTION_INFO_V1(fslo_create);
PG_FUNCTION_INFO_V1(fslo_append);
PG_FUNCTION_INFO_V1(fslo_read);
PG_FUNCTION_INFO_V1(fslo_size);
PG_FUNCTION_INFO_V1(fslo_unlink);
PG_FUNCTION_INFO_V1(unlock_blob);
PG_FUNCTION_INFO_V1(unlink_orphaned_fslos);

void _PG_init(void);

/* What the row of a blob allows the calling backend to do. */
typedef enum BlobAccess {
    BLOB_NO_ROW, /* no visible row */
    BLOB_OWN_UPLOAD, /* locked by this backend */
    BLOB_FINISHED, /* unlocked, with its digest */
    BLOB_UNAVAILABLE /* locked by someone else, or never finished */
} BlobAccess;

typedef struct BlobRow
{
    BlobAccess access;
    bool has_size;
    int64 file_size;
    bool has_md5;
    char file_md5[33];
} BlobRow;

/* Files to remove when the transaction commits, newest first. */
typedef struct PendingUnlink
{
    struct PendingUnlink *next;
    SubTransactionId subid;
    char path[FLEXIBLE_ARRAY_MEMBER];
} PendingUnlink;

static PendingUnlink *pending_unlinks = NULL;

/*
 * The uploads whose files this session created and that have not finished
 * for good. An upload settles when the transaction that finished it
 * (unlock_blob) or removed its file (fslo_unlink) commits; until then
 * settled_in names that (sub)transaction.
 */
typedef struct OwnUpload
{
    struct OwnUpload *next;
    int32 blob_id;
    bool holds_lock; /* the session-level upload lock */
    SubTransactionId settled_in;
    char path[MAXPGPATH];
} OwnUpload;

static OwnUpload *own_uploads = NULL;

/*
 * The running digest of the upload this backend appends to, so that
 * unlock_blob can check the file without reading it again. Any doubt (another
 * blob, a size that does not match) falls back to reading the file.
 */
static struct
{
    int32 blob_id;
    int64 size;
    bool valid;
    EVP_MD_CTX *context;
} upload_digest;

static SPIPlanPtr row_plan = NULL;
static SPIPlanPtr unlock_plan = NULL;

static bool valid_blob_id(int32 blob_id)
{
    return blob_id > 0;
}

static void blob_directory(int32 blob_id, char *path)
{
    snprintf(path, MAXPGPATH, "%s/fslo/%u/%d", DataDir, MyDatabaseId, (blob_id / 1000) * 1000);
}

static void blob_path(int32 blob_id, char *path)
{
    snprintf(path, MAXPGPATH, "%s/fslo/%u/%d/%d", DataDir, MyDatabaseId, (blob_id / 1000) * 1000, blob_id);
}

static SPIPlanPtr keep_plan(const char *sql, int nargs, Oid *types)
{
    SPIPlanPtr plan = SPI_prepare(sql, nargs, types);

    if (plan == NULL)
        elog(ERROR, "could not prepare \"%s\": %s", sql, SPI_result_code_string(SPI_result));
    if (SPI_keepplan(plan) != 0)
        elog(ERROR, "could not keep the plan of \"%s\"", sql);
    return plan;
}

/*
 * Reads the blob's row as the caller sees it, or, with latest, as it is now:
 * committed by anyone, or changed by the caller. Runs inside SPI.
 */
static void read_blob_row(int32 blob_id, BlobRow *row, bool latest)
{
    Datum args[1];
    bool isnull;
    Datum value;
    HeapTuple tuple;
    TupleDesc desc;
    int status;

    if (row_plan == NULL) {
        Oid types[1] = {INT4OID};

        row_plan = keep_plan("SELECT locked_by_pid, file_md5, file_size FROM public.blob WHERE row_id = $1",
                             1, types);
    }
    memset(row, 0, sizeof(*row));
    args[0] = Int32GetDatum(blob_id);
    if (latest)
        status =
            SPI_execute_snapshot(row_plan, args, NULL, GetLatestSnapshot(), InvalidSnapshot, false, false, 1);
    else
        status = SPI_execute_plan(row_plan, args, NULL, false, 1);
    if (status != SPI_OK_SELECT)
        elog(ERROR, "could not read the row of blob %d", blob_id);
    if (SPI_processed == 0) {
        row->access = BLOB_NO_ROW;
        return;
    }
    tuple = SPI_tuptable->vals[0];
    desc = SPI_tuptable->tupdesc;

    value = SPI_getbinval(tuple, desc, 2, &isnull);
    if (!isnull) {
        text *md5 = DatumGetTextPP(value);

        row->has_md5 = true;
        text_to_cstring_buffer(md5, row->file_md5, sizeof(row->file_md5));
    }
    value = SPI_getbinval(tuple, desc, 3, &isnull);
    if (!isnull) {
        row->has_size = true;
        row->file_size = DatumGetInt64(value);
    }
    value = SPI_getbinval(tuple, desc, 1, &isnull);
    if (!isnull)
        row->access = DatumGetInt32(value) == MyProcPid ? BLOB_OWN_UPLOAD : BLOB_UNAVAILABLE;
    else
        row->access = row->has_md5 ? BLOB_FINISHED : BLOB_UNAVAILABLE;
}

static BlobRow blob_row(int32 blob_id, bool latest)
{
    BlobRow row;

    if (SPI_connect() != SPI_OK_CONNECT)
        elog(ERROR, "could not connect to SPI");
    read_blob_row(blob_id, &row, latest);
    SPI_finish();
    return row;
}

/* A finished blob, or the caller's own upload: its file may be sized and read. */
static bool readable_blob(int32 blob_id)
{
    BlobAccess access;

    if (!valid_blob_id(blob_id))
        return false;
    access = blob_row(blob_id, false).access;
    return access == BLOB_FINISHED || access == BLOB_OWN_UPLOAD;
}

static Oid unlink_gate(void)
{
    Oid schema = get_namespace_oid(FSLO_GATE_SCHEMA, true);

    return OidIsValid(schema) ? get_relname_relid(FSLO_GATE_TABLE, schema) : InvalidOid;
}

/*
 * Takes the unlink gate in share mode for the rest of the transaction,
 * without waiting; false while a backup holds it (or waits for it), and in a
 * database without the gate.
 */
static bool try_unlink_lock(void)
{
    Oid gate = unlink_gate();

    return OidIsValid(gate) && ConditionalLockRelationOid(gate, ShareLock);
}

/*
 * Whether the unlink gate is open now, without keeping it: a removal asked
 * for now will most likely happen at the commit (unless a backup starts
 * meanwhile). A share the transaction holds already stays.
 */
static bool unlink_gate_open(void)
{
    Oid gate = unlink_gate();

    if (!OidIsValid(gate) || !ConditionalLockRelationOid(gate, ShareLock))
        return false;
    UnlockRelationOid(gate, ShareLock);
    return true;
}

static bool try_upload_xact_lock(int32 blob_id)
{
    return DatumGetBool(DirectFunctionCall2(pg_try_advisory_xact_lock_int4,
                                            Int32GetDatum(FSLO_UPLOAD_LOCK_CLASS), Int32GetDatum(blob_id)));
}

static OwnUpload *own_upload(int32 blob_id)
{
    OwnUpload *upload;

    for (upload = own_uploads; upload != NULL; upload = upload->next)
        if (upload->blob_id == blob_id)
            return upload;
    return NULL;
}

static bool try_session_upload_lock(int32 blob_id)
{
    return DatumGetBool(DirectFunctionCall2(pg_try_advisory_lock_int4, Int32GetDatum(FSLO_UPLOAD_LOCK_CLASS),
                                            Int32GetDatum(blob_id)));
}

static void release_session_upload_lock(int32 blob_id)
{
    DirectFunctionCall2(pg_advisory_unlock_int4, Int32GetDatum(FSLO_UPLOAD_LOCK_CLASS),
                        Int32GetDatum(blob_id));
}

/*
 * The blob whose file this session has just created, holding its upload
 * lock, becomes one of its uploads.
 */
static void add_own_upload(int32 blob_id)
{
    OwnUpload *upload = MemoryContextAllocZero(TopMemoryContext, sizeof(OwnUpload));

    upload->blob_id = blob_id;
    blob_path(blob_id, upload->path);
    upload->holds_lock = true;
    upload->settled_in = InvalidSubTransactionId;
    upload->next = own_uploads;
    own_uploads = upload;
}

/*
 * Makes sure this session holds the upload lock of its own upload (one whose
 * file it created), taking it when it does not; false for a blob that is not
 * its upload and when another session holds the lock.
 */
static bool hold_upload_lock(int32 blob_id)
{
    OwnUpload *upload = own_upload(blob_id);

    if (upload == NULL)
        return false;
    if (upload->holds_lock)
        return true;
    if (!try_session_upload_lock(blob_id))
        return false;
    upload->holds_lock = true;
    upload->settled_in = InvalidSubTransactionId;
    return true;
}

/*
 * The transaction now settles this session's upload: the session-level
 * upload lock becomes a transaction-level one, which other sessions see
 * until the outcome is committed (or rolled back).
 */
static void settle_own_upload(OwnUpload *upload)
{
    if (upload->holds_lock) {
        DirectFunctionCall2(pg_advisory_xact_lock_int4, Int32GetDatum(FSLO_UPLOAD_LOCK_CLASS),
                            Int32GetDatum(upload->blob_id));
        DirectFunctionCall2(pg_advisory_unlock_int4, Int32GetDatum(FSLO_UPLOAD_LOCK_CLASS),
                            Int32GetDatum(upload->blob_id));
        upload->holds_lock = false;
    }
    upload->settled_in = GetCurrentSubTransactionId();
}

/* Commit: settled uploads are done with. Rollback: they are not. */
static void end_own_uploads(bool commit)
{
    OwnUpload **link = &own_uploads;

    while (*link != NULL) {
        OwnUpload *upload = *link;

        if (commit && upload->settled_in != InvalidSubTransactionId) {
            *link = upload->next;
            pfree(upload);
            continue;
        }
        upload->settled_in = InvalidSubTransactionId;
        link = &upload->next;
    }
}

/*
 * A session that ends removes the files it created for uploads that did not
 * finish: nobody else may ever write them, and nobody can read them. Whether
 * an upload finished is read in a transaction of its own, after the
 * session's own transaction is rolled back (an upload settled there did not
 * finish), from the latest committed rows; the session's upload locks are
 * still held then, so no other session can have taken an upload over. Runs
 * before the server's own end-of-session clean-up, like the removal of
 * temporary tables.
 */
static void fslo_session_exit(int code, Datum arg)
{
    OwnUpload *upload;

    if (own_uploads == NULL)
        return;
    AbortOutOfAnyTransaction();
    StartTransactionCommand();
    PushActiveSnapshot(GetTransactionSnapshot());
    if (!try_unlink_lock()) {
        ereport(LOG_SERVER_ONLY,
                (errmsg("a backup runs: the files of unfinished uploads are left for the orphan clean-up")));
    } else {
        if (SPI_connect() != SPI_OK_CONNECT)
            elog(ERROR, "could not connect to SPI");
        for (upload = own_uploads; upload != NULL; upload = upload->next) {
            BlobRow row;

            read_blob_row(upload->blob_id, &row, true);
            if (row.access == BLOB_FINISHED)
                continue;
            if (unlink(upload->path) == 0)
                ereport(LOG_SERVER_ONLY,
                        (errmsg("removed the file of the unfinished upload of blob %d", upload->blob_id)));
            else if (errno != ENOENT)
                ereport(LOG_SERVER_ONLY, (errmsg("could not remove blob file \"%s\": %m", upload->path)));
        }
        SPI_finish();
    }
    own_uploads = NULL;
    PopActiveSnapshot();
    CommitTransactionCommand();
}

static ProcessUtility_hook_type previous_process_utility = NULL;
static check_password_hook_type previous_check_password = NULL;

/*
 * Whether the office's strong-password rule refuses a password, asked of the
 * database's own function (public.corvan_office_refuses_password, which
 * reads the office's setting and judges the password as the login functions
 * do) with the rights of the cluster's bootstrap superuser: no staff login
 * may call it itself. A database without the function (postgres, template1)
 * holds no office and no rule.
 */
static bool office_refuses_password(const char *password)
{
    Oid argument_types[1] = {TEXTOID};
    Oid function = LookupFuncName(
        list_make2(makeString(pstrdup("public")), makeString(pstrdup("corvan_office_refuses_password"))), 1,
        argument_types, true);
    Oid saved_user;
    int saved_context;
    bool refuses = false;

    if (!OidIsValid(function))
        return false;
    GetUserIdAndSecContext(&saved_user, &saved_context);
    SetUserIdAndSecContext(BOOTSTRAP_SUPERUSERID,
                           saved_context | SECURITY_LOCAL_USERID_CHANGE | SECURITY_RESTRICTED_OPERATION);
    PG_TRY();
    {
        refuses = DatumGetBool(OidFunctionCall1(function, CStringGetTextDatum(password)));
    }
    PG_FINALLY();
    {
        SetUserIdAndSecContext(saved_user, saved_context);
    }
    PG_END_TRY();
    return refuses;
}

/*
 * A login that sets its own password (ALTER ROLE ... PASSWORD) gives the
 * password itself, never a verifier (an MD5 or SCRAM hash, which the server
 * would store as it is and which no rule can judge), and while the office
 * enforces strong passwords that password must pass its rule, as it must in
 * the login functions. Superusers may do either: a restore sets the saved
 * verifiers again, and the login functions (SECURITY DEFINER, so a
 * superuser's here) judge the password themselves.
 */
static void fslo_check_password(const char *username, const char *shadow_pass, PasswordType password_type,
                                Datum validuntil_time, bool validuntil_null)
{
    if (!superuser()) {
        if (password_type != PASSWORD_TYPE_PLAINTEXT)
            ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                            errmsg("a password must be given as typed, not as a verifier")));
        if (office_refuses_password(shadow_pass))
            ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                            errmsg("the password does not meet the office's strong-password rule")));
    }
    if (previous_check_password != NULL)
        previous_check_password(username, shadow_pass, password_type, validuntil_time, validuntil_null);
}

/*
 * LOCK TABLE in SHARE UPDATE EXCLUSIVE mode or stronger stalls every writer
 * of the table; only the table's owner (the database's own functions and
 * the server utility) and superusers may. Staff logins, which may write the
 * practice tables, are refused here instead of by their table rights.
 */
static void fslo_process_utility(PlannedStmt *pstmt, const char *queryString, bool readOnlyTree,
                                 ProcessUtilityContext context, ParamListInfo params,
                                 QueryEnvironment *queryEnv, DestReceiver *dest, QueryCompletion *qc)
{
    Node *statement = pstmt->utilityStmt;

    if (statement != NULL && IsA(statement, LockStmt) && ((LockStmt *)statement)->mode > RowExclusiveLock
        && !superuser()) {
        ListCell *cell;

        foreach (cell, ((LockStmt *)statement)->relations) {
            RangeVar *relation = lfirst_node(RangeVar, cell);
            Oid relid = RangeVarGetRelid(relation, NoLock, true);

            if (OidIsValid(relid) && !pg_class_ownercheck(relid, GetUserId()))
                ereport(ERROR,
                        (errcode(ERRCODE_INSUFFICIENT_PRIVILEGE),
                         errmsg("only the owner of table %s may lock it in this mode", relation->relname),
                         errhint("Staff logins may lock tables in ROW EXCLUSIVE mode at most.")));
        }
    }
    if (previous_process_utility != NULL)
        previous_process_utility(pstmt, queryString, readOnlyTree, context, params, queryEnv, dest, qc);
    else
        standard_ProcessUtility(pstmt, queryString, readOnlyTree, context, params, queryEnv, dest, qc);
}

static void schedule_unlink(const char *path)
{
    size_t length = strlen(path) + 1;
    PendingUnlink *entry = MemoryContextAlloc(TopMemoryContext, offsetof(PendingUnlink, path) + length);

    memcpy(entry->path, path, length);
    entry->subid = GetCurrentSubTransactionId();
    entry->next = pending_unlinks;
    pending_unlinks = entry;
}

static void forget_unlinks(bool perform)
{
    while (pending_unlinks != NULL) {
        PendingUnlink *entry = pending_unlinks;

        pending_unlinks = entry->next;
        if (perform && unlink(entry->path) != 0 && errno != ENOENT)
            ereport(LOG_SERVER_ONLY, (errmsg("could not remove blob file \"%s\": %m", entry->path)));
        pfree(entry);
    }
}

/*
 * Just before the commit (after every trigger and statement of the caller's)
 * the files asked for take the unlink gate, without waiting. While a backup
 * holds it they stay, for the orphan clean-up: their rows are gone, and the
 * backup has listed the rows already or will list them without these.
 */
static void take_gate_for_unlinks(void)
{
    int count = 0;
    PendingUnlink *entry;

    if (pending_unlinks == NULL || try_unlink_lock())
        return;
    for (entry = pending_unlinks; entry != NULL; entry = entry->next)
        count++;
    ereport(LOG_SERVER_ONLY,
            (errmsg("a backup runs: %d blob files are left for the orphan clean-up", count)));
    forget_unlinks(false);
}

static void fslo_xact_callback(XactEvent event, void *arg)
{
    switch (event) {
    case XACT_EVENT_PRE_COMMIT:
        take_gate_for_unlinks();
        break;
    case XACT_EVENT_COMMIT:
    case XACT_EVENT_PARALLEL_COMMIT:
        forget_unlinks(true);
        end_own_uploads(true);
        break;
    case XACT_EVENT_ABORT:
    case XACT_EVENT_PARALLEL_ABORT:
        forget_unlinks(false);
        end_own_uploads(false);
        break;
    case XACT_EVENT_PRE_PREPARE:
        if (pending_unlinks != NULL)
            ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                            errmsg("cannot prepare a transaction that removes blob files")));
        break;
    default:
        break;
    }
}

static void fslo_subxact_callback(SubXactEvent event, SubTransactionId mySubid, SubTransactionId parentSubid,
                                  void *arg)
{
    PendingUnlink **link = &pending_unlinks;
    OwnUpload *upload;

    for (upload = own_uploads; upload != NULL; upload = upload->next) {
        if (upload->settled_in != mySubid)
            continue;
        if (event == SUBXACT_EVENT_ABORT_SUB)
            upload->settled_in = InvalidSubTransactionId;
        else if (event == SUBXACT_EVENT_COMMIT_SUB)
            upload->settled_in = parentSubid;
    }
    while (*link != NULL) {
        PendingUnlink *entry = *link;

        if (entry->subid == mySubid && event == SUBXACT_EVENT_ABORT_SUB) {
            *link = entry->next;
            pfree(entry);
            continue;
        }
        if (entry->subid == mySubid && event == SUBXACT_EVENT_COMMIT_SUB)
            entry->subid = parentSubid;
        link = &entry->next;
    }
}

/*
 * Every append and read moves a message of 256 KiB, which the backend
 * allocates and frees again per statement. With the C library's defaults the
 * freed memory goes back to the kernel each time and comes back as fresh
 * pages on the next statement, which costs more than the transfer itself; a
 * backend that serves blobs keeps a few MiB instead.
 */
#define FSLO_MMAP_THRESHOLD (4 * 1024 * 1024)
#define FSLO_TRIM_THRESHOLD (16 * 1024 * 1024)

void _PG_init(void)
{
    RegisterXactCallback(fslo_xact_callback, NULL);
    RegisterSubXactCallback(fslo_subxact_callback, NULL);
    before_shmem_exit(fslo_session_exit, (Datum)0);
    previous_process_utility = ProcessUtility_hook;
    ProcessUtility_hook = fslo_process_utility;
    previous_check_password = check_password_hook;
    check_password_hook = fslo_check_password;
    mallopt(M_MMAP_THRESHOLD, FSLO_MMAP_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, FSLO_TRIM_THRESHOLD);
}

static void digest_start(int32 blob_id)
{
    if (upload_digest.context == NULL)
        upload_digest.context = EVP_MD_CTX_new();
    upload_digest.blob_id = blob_id;
    upload_digest.size = 0;
    upload_digest.valid =
        upload_digest.context != NULL && EVP_DigestInit_ex(upload_digest.context, EVP_md5(), NULL) == 1;
}

static void digest_append(int32 blob_id, int64 offset, const char *data, size_t length)
{
    if (!upload_digest.valid || upload_digest.blob_id != blob_id || upload_digest.size != offset) {
        upload_digest.valid = false;
        return;
    }
    if (EVP_DigestUpdate(upload_digest.context, data, length) != 1) {
        upload_digest.valid = false;
        return;
    }
    upload_digest.size += length;
}

static void hex_digest(const unsigned char *digest, char *hex)
{
    static const char digits[] = "0123456789abcdef";
    int i;

    for (i = 0; i < 16; i++) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 15];
    }
    hex[32] = '\0';
}

/* The MD5 of the open file's first size bytes, read from the start. */
static bool digest_of_file(int fd, int64 size, char *hex)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    char *buffer = palloc(BLCKSZ * 32);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_length = 0;
    int64 offset = 0;
    bool ok = context != NULL && EVP_DigestInit_ex(context, EVP_md5(), NULL) == 1;

    while (ok && offset < size) {
        ssize_t got = pread(fd, buffer, BLCKSZ * 32, offset);

        if (got <= 0)
            ok = false;
        else {
            ok = EVP_DigestUpdate(context, buffer, got) == 1;
            offset += got;
        }
    }
    ok = ok && offset == size && EVP_DigestFinal_ex(context, digest, &digest_length) == 1;
    if (ok)
        hex_digest(digest, hex);
    EVP_MD_CTX_free(context);
    pfree(buffer);
    return ok;
}

static bool file_matches_digest(int32 blob_id, int fd, int64 size, const char *expected)
{
    char hex[33];

    if (upload_digest.valid && upload_digest.blob_id == blob_id && upload_digest.size == size) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digest_length = 0;

        upload_digest.valid = false;
        if (EVP_DigestFinal_ex(upload_digest.context, digest, &digest_length) != 1)
            return false;
        hex_digest(digest, hex);
    } else if (!digest_of_file(fd, size, hex))
        return false;
    return pg_strcasecmp(hex, expected) == 0;
}

/*
 * fslo_create(blob ID, text): an empty file for the caller's own upload. The
 * text argument is not used; the file's place follows from the blob ID only.
 */
Datum fslo_create(PG_FUNCTION_ARGS)
{
    int32 blob_id = PG_GETARG_INT32(0);
    char directory[MAXPGPATH];
    char path[MAXPGPATH];
    bool ours;
    int fd;

    if (!valid_blob_id(blob_id) || blob_row(blob_id, false).access != BLOB_OWN_UPLOAD)
        PG_RETURN_BOOL(false);
    /*
     * A file this session made for its upload may be emptied again; any
     * other must not exist yet. The upload lock comes first, so two sessions
     * never race for the same file.
     */
    ours = own_upload(blob_id) != NULL;
    if (ours ? !hold_upload_lock(blob_id) : !try_session_upload_lock(blob_id))
        PG_RETURN_BOOL(false);

    blob_directory(blob_id, directory);
    if (pg_mkdir_p(directory, S_IRWXU) != 0 && errno != EEXIST) {
        ereport(WARNING,
                (errcode_for_file_access(), errmsg("could not create the folder of blob %d: %m", blob_id),
                 errdetail_log("The folder is \"%s\".", directory)));
        if (!ours)
            release_session_upload_lock(blob_id);
        PG_RETURN_BOOL(false);
    }
    blob_path(blob_id, path);
    fd = OpenTransientFilePerm(path, O_WRONLY | O_CREAT | (ours ? O_TRUNC : O_EXCL) | PG_BINARY,
                               S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST)
            ereport(WARNING,
                    (errcode(ERRCODE_DUPLICATE_FILE),
                     errmsg("blob %d has a file already, which this session did not create", blob_id)));
        else
            ereport(WARNING,
                    (errcode_for_file_access(), errmsg("could not create the file of blob %d: %m", blob_id),
                     errdetail_log("The file is \"%s\".", path)));
        if (!ours)
            release_session_upload_lock(blob_id);
        PG_RETURN_BOOL(false);
    }
    CloseTransientFile(fd);
    if (!ours)
        add_own_upload(blob_id);
    digest_start(blob_id);
    PG_RETURN_BOOL(true);
}

/* fslo_append(blob ID, bytes): appends to the caller's own upload. */
Datum fslo_append(PG_FUNCTION_ARGS)
{
    int32 blob_id = PG_GETARG_INT32(0);
    bytea *data = PG_GETARG_BYTEA_PP(1);
    const char *bytes = VARDATA_ANY(data);
    size_t length = VARSIZE_ANY_EXHDR(data);
    size_t written = 0;
    char path[MAXPGPATH];
    struct stat before;
    int fd;

    if (!valid_blob_id(blob_id) || blob_row(blob_id, false).access != BLOB_OWN_UPLOAD
        || !hold_upload_lock(blob_id))
        PG_RETURN_BOOL(false);

    blob_path(blob_id, path);
    fd = OpenTransientFile(path, O_WRONLY | O_APPEND | PG_BINARY);
    if (fd < 0)
        PG_RETURN_BOOL(false);
    if (fstat(fd, &before) != 0) {
        CloseTransientFile(fd);
        PG_RETURN_BOOL(false);
    }
    while (written < length) {
        ssize_t count = write(fd, bytes + written, length - written);

        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            /* A failed append leaves the file as it was (a full disk, say). */
            ereport(WARNING, (errcode_for_file_access(),
                              errmsg("could not append to the file of blob %d: %m", blob_id),
                              errdetail_log("The file is \"%s\".", path)));
            if (ftruncate(fd, before.st_size) != 0)
                upload_digest.valid = false;
            CloseTransientFile(fd);
            PG_RETURN_BOOL(false);
        }
        written += count;
    }
    if (CloseTransientFile(fd) != 0) {
        upload_digest.valid = false;
        PG_RETURN_BOOL(false);
    }
    digest_append(blob_id, before.st_size, bytes, length);
    PG_RETURN_BOOL(true);
}

/*
 * fslo_read(blob ID, offset, length): the bytes of that range (fewer at the
 * end of the file). NULL for a blob that is not finished or not there.
 */
Datum fslo_read(PG_FUNCTION_ARGS)
{
    int32 blob_id = PG_GETARG_INT32(0);
    int64 offset = PG_GETARG_INT64(1);
    int64 length = PG_GETARG_INT64(2);
    char path[MAXPGPATH];
    bytea *result;
    int64 got = 0;
    int fd;

    if (offset < 0 || length < 0)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("fslo_read needs a non-negative offset and length")));
    if (length > FSLO_READ_MAX)
        ereport(ERROR, (errcode(ERRCODE_PROGRAM_LIMIT_EXCEEDED),
                        errmsg("fslo_read reads at most %d bytes at a time", FSLO_READ_MAX)));
    if (!readable_blob(blob_id))
        PG_RETURN_NULL();

    blob_path(blob_id, path);
    fd = OpenTransientFile(path, O_RDONLY | PG_BINARY);
    if (fd < 0)
        PG_RETURN_NULL();
    result = palloc(VARHDRSZ + length);
    while (got < length) {
        ssize_t count = pread(fd, VARDATA(result) + got, length - got, offset + got);

        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            CloseTransientFile(fd);
            ereport(ERROR,
                    (errcode_for_file_access(), errmsg("could not read the file of blob %d: %m", blob_id),
                     errdetail_log("The file is \"%s\".", path)));
        }
        if (count == 0)
            break;
        got += count;
    }
    CloseTransientFile(fd);
    SET_VARSIZE(result, VARHDRSZ + got);
    PG_RETURN_BYTEA_P(result);
}

/* fslo_size(blob ID): the file's size; NULL unless finished (or one's own). */
Datum fslo_size(PG_FUNCTION_ARGS)
{
    int32 blob_id = PG_GETARG_INT32(0);
    char path[MAXPGPATH];
    struct stat status;

    if (!readable_blob(blob_id))
        PG_RETURN_NULL();
    blob_path(blob_id, path);
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        PG_RETURN_NULL();
    PG_RETURN_INT64((int64)status.st_size);
}

/*
 * fslo_unlink(blob ID): removes the file when the transaction commits; true
 * when it will. The file stays (false) while the blob has a row in the
 * latest committed state or in the caller's own changes, whatever the
 * caller's snapshot; while another session holds the blob's upload lock (an
 * upload whose row the caller cannot see yet); and while a backup holds its
 * lock. A backup that takes its lock before the commit keeps the file too
 * (true was said, but the file is left for unlink_orphaned_fslos). The
 * caller never waits, and holds nothing a backup waits for. The caller's own
 * upload lock goes with its file.
 */
Datum fslo_unlink(PG_FUNCTION_ARGS)
{
    int32 blob_id = PG_GETARG_INT32(0);
    char path[MAXPGPATH];
    OwnUpload *upload;

    if (!valid_blob_id(blob_id) || !unlink_gate_open() || !try_upload_xact_lock(blob_id)
        || blob_row(blob_id, true).access != BLOB_NO_ROW)
        PG_RETURN_BOOL(false);
    blob_path(blob_id, path);
    schedule_unlink(path);
    upload = own_upload(blob_id);
    if (upload != NULL)
        settle_own_upload(upload);
    PG_RETURN_BOOL(true);
}

static bool sync_directory(const char *path)
{
    return fsync_fname_ext(path, true, false, LOG_SERVER_ONLY) == 0;
}

/*
 * unlock_blob(blob ID): ends the caller's upload. True only when the file
 * holds exactly file_size bytes whose MD5 is file_md5, has reached the disk,
 * and the lock is released; the file is read-only from then on.
 */
Datum unlock_blob(PG_FUNCTION_ARGS)
{
    int32 blob_id = PG_GETARG_INT32(0);
    BlobRow row;
    char path[MAXPGPATH];
    char folder[MAXPGPATH];
    struct stat status;
    bool ok;
    int fd;

    if (!valid_blob_id(blob_id))
        PG_RETURN_BOOL(false);
    if (SPI_connect() != SPI_OK_CONNECT)
        elog(ERROR, "could not connect to SPI");
    read_blob_row(blob_id, &row, false);
    if (row.access != BLOB_OWN_UPLOAD || !row.has_md5 || !row.has_size || !hold_upload_lock(blob_id)) {
        SPI_finish();
        PG_RETURN_BOOL(false);
    }

    blob_path(blob_id, path);
    fd = OpenTransientFile(path, O_RDONLY | PG_BINARY);
    ok = fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == row.file_size
         && file_matches_digest(blob_id, fd, row.file_size, row.file_md5) && fchmod(fd, S_IRUSR) == 0
         && pg_fsync(fd) == 0;
    if (fd >= 0)
        CloseTransientFile(fd);
    if (ok) {
        /* The new name entries, up to the fslo folder, reach the disk too. */
        blob_directory(blob_id, folder);
        ok = sync_directory(folder);
        *strrchr(folder, '/') = '\0';
        ok = ok && sync_directory(folder);
        *strrchr(folder, '/') = '\0';
        ok = ok && sync_directory(folder);
        if (!ok)
            ereport(WARNING, (errcode(ERRCODE_IO_ERROR),
                              errmsg("could not make the file of blob %d durable", blob_id)));
    }
    if (ok) {
        Datum args[2];

        if (unlock_plan == NULL) {
            Oid types[2] = {INT4OID, INT4OID};

            unlock_plan = keep_plan("UPDATE public.blob SET locked_by_pid = NULL "
                                    "WHERE row_id = $1 AND locked_by_pid = $2",
                                    2, types);
        }
        args[0] = Int32GetDatum(blob_id);
        args[1] = Int32GetDatum(MyProcPid);
        ok = SPI_execute_plan(unlock_plan, args, NULL, false, 0) == SPI_OK_UPDATE && SPI_processed == 1;
    }
    if (ok)
        settle_own_upload(own_upload(blob_id));
    SPI_finish();
    PG_RETURN_BOOL(ok);
}

static bool parse_number(const char *name, int32 *number)
{
    int64 value = 0;
    const char *c;

    if (*name == '\0' || strlen(name) > 10)
        return false;
    for (c = name; *c != '\0'; c++) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + (*c - '0');
    }
    if (value > PG_INT32_MAX)
        return false;
    *number = (int32)value;
    return true;
}

/* A blob ID and whether its row in the latest committed state is finished. */
typedef struct BlobState
{
    int32 blob_id;
    bool finished;
} BlobState;

static int compare_blob_state(const void *left, const void *right)
{
    int32 a = ((const BlobState *)left)->blob_id;
    int32 b = ((const BlobState *)right)->blob_id;

    return a < b ? -1 : a > b;
}

/*
 * unlink_orphaned_fslos(): removes, when the transaction commits, every blob
 * file of this database that no row of blob names, and every file of an
 * unfinished row whose upload lock nobody holds (its uploader is gone); the
 * number of files. The rows are read as they are now, whatever the caller's
 * snapshot. Does nothing (0) while another session holds the unlink gate.
 * Waits for uploads whose rows are not yet committed, so their files are
 * kept.
 */
Datum unlink_orphaned_fslos(PG_FUNCTION_ARGS)
{
    char root[MAXPGPATH];
    char folder[MAXPGPATH];
    char path[MAXPGPATH];
    BlobState *rows;
    uint64 row_count;
    uint64 i;
    int32 removed = 0;
    DIR *top;
    struct dirent *group;
    SPIPlanPtr plan;

    if (!try_unlink_lock())
        PG_RETURN_INT32(0);

    if (SPI_connect() != SPI_OK_CONNECT)
        elog(ERROR, "could not connect to SPI");
    if (SPI_execute("LOCK TABLE public.blob IN SHARE MODE", false, 0) != SPI_OK_UTILITY)
        elog(ERROR, "could not lock the table blob");
    plan = SPI_prepare("SELECT row_id, file_md5 IS NOT NULL AND locked_by_pid IS NULL FROM public.blob "
                       "WHERE row_id IS NOT NULL ORDER BY row_id",
                       0, NULL);
    if (plan == NULL
        || SPI_execute_snapshot(plan, NULL, NULL, GetLatestSnapshot(), InvalidSnapshot, true, false, 0)
               != SPI_OK_SELECT)
        elog(ERROR, "could not read the blob IDs");
    row_count = SPI_processed;
    rows = palloc(sizeof(BlobState) * (row_count + 1));
    for (i = 0; i < row_count; i++) {
        bool isnull;

        rows[i].blob_id =
            DatumGetInt32(SPI_getbinval(SPI_tuptable->vals[i], SPI_tuptable->tupdesc, 1, &isnull));
        rows[i].finished =
            DatumGetBool(SPI_getbinval(SPI_tuptable->vals[i], SPI_tuptable->tupdesc, 2, &isnull));
    }

    snprintf(root, MAXPGPATH, "%s/fslo/%u", DataDir, MyDatabaseId);
    top = AllocateDir(root);
    if (top == NULL) {
        if (errno != ENOENT)
            ereport(ERROR, (errcode_for_file_access(), errmsg("could not list the blob files: %m"),
                            errdetail_log("The folder is \"%s\".", root)));
        SPI_finish();
        PG_RETURN_INT32(0);
    }
    while ((group = ReadDirExtended(top, root, LOG_SERVER_ONLY)) != NULL) {
        int32 group_number;
        DIR *inner;
        struct dirent *entry;

        if (!parse_number(group->d_name, &group_number))
            continue;
        snprintf(folder, MAXPGPATH, "%s/%s", root, group->d_name);
        inner = AllocateDir(folder);
        if (inner == NULL)
            continue;
        while ((entry = ReadDirExtended(inner, folder, LOG_SERVER_ONLY)) != NULL) {
            BlobState key;
            BlobState *row;

            if (!parse_number(entry->d_name, &key.blob_id))
                continue;
            row = bsearch(&key, rows, row_count, sizeof(BlobState), compare_blob_state);
            if (row != NULL
                && (row->finished || own_upload(key.blob_id) != NULL || !try_upload_xact_lock(key.blob_id)))
                continue;
            snprintf(path, MAXPGPATH, "%s/%s", folder, entry->d_name);
            schedule_unlink(path);
            removed++;
        }
        FreeDir(inner);
    }
    FreeDir(top);
    SPI_finish();
    PG_RETURN_INT32(removed);
}
