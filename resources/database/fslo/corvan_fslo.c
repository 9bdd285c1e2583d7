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
 * - A file is removed only when no row of its blob is visible, only when the
 *   transaction that asked for it commits, and never while a backup holds
 *   the advisory lock 1001 (the backup copies the files after it has listed
 *   the rows).
 */
#include "postgres.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include "access/xact.h"
#include "catalog/pg_type.h"
#include "executor/spi.h"
#include "fmgr.h"
#include "miscadmin.h"
#include "storage/fd.h"
#include "utils/builtins.h"
#include "utils/fmgrprotos.h"
#include "utils/memutils.h"

PG_MODULE_MAGIC;

/* The advisory lock that a backup holds while it copies the blob files. */
#define FSLO_UNLINK_LOCK_KEY INT64CONST(1001)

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
typedef enum BlobAccess
{
	BLOB_NO_ROW,				/* no visible row */
	BLOB_OWN_UPLOAD,			/* locked by this backend */
	BLOB_FINISHED,				/* unlocked, with its digest */
	BLOB_UNAVAILABLE			/* locked by someone else, or never finished */
} BlobAccess;

typedef struct BlobRow
{
	BlobAccess	access;
	bool		has_size;
	int64		file_size;
	bool		has_md5;
	char		file_md5[33];
} BlobRow;

/* Files to remove when the transaction commits, newest first. */
typedef struct PendingUnlink
{
	struct PendingUnlink *next;
	SubTransactionId subid;
	char		path[FLEXIBLE_ARRAY_MEMBER];
} PendingUnlink;

static PendingUnlink *pending_unlinks = NULL;

/*
 * The running digest of the upload this backend appends to, so that
 * unlock_blob can check the file without reading it again. Any doubt (another
 * blob, a size that does not match) falls back to reading the file.
 */
static struct
{
	int32		blob_id;
	int64		size;
	bool		valid;
	EVP_MD_CTX *context;
}			upload_digest;

static SPIPlanPtr row_plan = NULL;
static SPIPlanPtr unlock_plan = NULL;

static bool
valid_blob_id(int32 blob_id)
{
	return blob_id > 0;
}

static void
blob_directory(int32 blob_id, char *path)
{
	snprintf(path, MAXPGPATH, "%s/fslo/%u/%d", DataDir, MyDatabaseId, (blob_id / 1000) * 1000);
}

static void
blob_path(int32 blob_id, char *path)
{
	snprintf(path, MAXPGPATH, "%s/fslo/%u/%d/%d", DataDir, MyDatabaseId, (blob_id / 1000) * 1000,
			 blob_id);
}

static SPIPlanPtr
keep_plan(const char *sql, int nargs, Oid *types)
{
	SPIPlanPtr	plan = SPI_prepare(sql, nargs, types);

	if (plan == NULL)
		elog(ERROR, "could not prepare \"%s\": %s", sql, SPI_result_code_string(SPI_result));
	if (SPI_keepplan(plan) != 0)
		elog(ERROR, "could not keep the plan of \"%s\"", sql);
	return plan;
}

/* Reads the blob's row as the caller sees it. Runs inside SPI. */
static void
read_blob_row(int32 blob_id, BlobRow *row)
{
	Datum		args[1];
	bool		isnull;
	Datum		value;
	HeapTuple	tuple;
	TupleDesc	desc;

	if (row_plan == NULL)
	{
		Oid			types[1] = {INT4OID};

		row_plan = keep_plan("SELECT locked_by_pid, file_md5, file_size FROM public.blob WHERE row_id = $1",
							 1, types);
	}
	memset(row, 0, sizeof(*row));
	args[0] = Int32GetDatum(blob_id);
	if (SPI_execute_plan(row_plan, args, NULL, false, 1) != SPI_OK_SELECT)
		elog(ERROR, "could not read the row of blob %d", blob_id);
	if (SPI_processed == 0)
	{
		row->access = BLOB_NO_ROW;
		return;
	}
	tuple = SPI_tuptable->vals[0];
	desc = SPI_tuptable->tupdesc;

	value = SPI_getbinval(tuple, desc, 2, &isnull);
	if (!isnull)
	{
		text	   *md5 = DatumGetTextPP(value);

		row->has_md5 = true;
		text_to_cstring_buffer(md5, row->file_md5, sizeof(row->file_md5));
	}
	value = SPI_getbinval(tuple, desc, 3, &isnull);
	if (!isnull)
	{
		row->has_size = true;
		row->file_size = DatumGetInt64(value);
	}
	value = SPI_getbinval(tuple, desc, 1, &isnull);
	if (!isnull)
		row->access = DatumGetInt32(value) == MyProcPid ? BLOB_OWN_UPLOAD : BLOB_UNAVAILABLE;
	else
		row->access = row->has_md5 ? BLOB_FINISHED : BLOB_UNAVAILABLE;
}

static BlobRow
blob_row(int32 blob_id)
{
	BlobRow		row;

	if (SPI_connect() != SPI_OK_CONNECT)
		elog(ERROR, "could not connect to SPI");
	read_blob_row(blob_id, &row);
	SPI_finish();
	return row;
}

/* A finished blob, or the caller's own upload: its file may be sized and read. */
static bool
readable_blob(int32 blob_id)
{
	BlobAccess	access;

	if (!valid_blob_id(blob_id))
		return false;
	access = blob_row(blob_id).access;
	return access == BLOB_FINISHED || access == BLOB_OWN_UPLOAD;
}

static bool
try_unlink_lock(void)
{
	return DatumGetBool(DirectFunctionCall1(pg_try_advisory_xact_lock_int8,
											Int64GetDatum(FSLO_UNLINK_LOCK_KEY)));
}

static void
schedule_unlink(const char *path)
{
	size_t		length = strlen(path) + 1;
	PendingUnlink *entry = MemoryContextAlloc(TopMemoryContext,
											  offsetof(PendingUnlink, path) + length);

	memcpy(entry->path, path, length);
	entry->subid = GetCurrentSubTransactionId();
	entry->next = pending_unlinks;
	pending_unlinks = entry;
}

static void
forget_unlinks(bool perform)
{
	while (pending_unlinks != NULL)
	{
		PendingUnlink *entry = pending_unlinks;

		pending_unlinks = entry->next;
		if (perform && unlink(entry->path) != 0 && errno != ENOENT)
			elog(LOG, "could not remove blob file \"%s\": %m", entry->path);
		pfree(entry);
	}
}

static void
fslo_xact_callback(XactEvent event, void *arg)
{
	switch (event)
	{
		case XACT_EVENT_COMMIT:
		case XACT_EVENT_PARALLEL_COMMIT:
			forget_unlinks(true);
			break;
		case XACT_EVENT_ABORT:
		case XACT_EVENT_PARALLEL_ABORT:
			forget_unlinks(false);
			break;
		case XACT_EVENT_PRE_PREPARE:
			if (pending_unlinks != NULL)
				ereport(ERROR,
						(errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
						 errmsg("cannot prepare a transaction that removes blob files")));
			break;
		default:
			break;
	}
}

static void
fslo_subxact_callback(SubXactEvent event, SubTransactionId mySubid, SubTransactionId parentSubid,
					  void *arg)
{
	PendingUnlink **link = &pending_unlinks;

	while (*link != NULL)
	{
		PendingUnlink *entry = *link;

		if (entry->subid == mySubid && event == SUBXACT_EVENT_ABORT_SUB)
		{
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

void
_PG_init(void)
{
	RegisterXactCallback(fslo_xact_callback, NULL);
	RegisterSubXactCallback(fslo_subxact_callback, NULL);
	mallopt(M_MMAP_THRESHOLD, FSLO_MMAP_THRESHOLD);
	mallopt(M_TRIM_THRESHOLD, FSLO_TRIM_THRESHOLD);
}

static void
digest_start(int32 blob_id)
{
	if (upload_digest.context == NULL)
		upload_digest.context = EVP_MD_CTX_new();
	upload_digest.blob_id = blob_id;
	upload_digest.size = 0;
	upload_digest.valid = upload_digest.context != NULL
		&& EVP_DigestInit_ex(upload_digest.context, EVP_md5(), NULL) == 1;
}

static void
digest_append(int32 blob_id, int64 offset, const char *data, size_t length)
{
	if (!upload_digest.valid || upload_digest.blob_id != blob_id || upload_digest.size != offset)
	{
		upload_digest.valid = false;
		return;
	}
	if (EVP_DigestUpdate(upload_digest.context, data, length) != 1)
	{
		upload_digest.valid = false;
		return;
	}
	upload_digest.size += length;
}

static void
hex_digest(const unsigned char *digest, char *hex)
{
	static const char digits[] = "0123456789abcdef";
	int			i;

	for (i = 0; i < 16; i++)
	{
		hex[2 * i] = digits[digest[i] >> 4];
		hex[2 * i + 1] = digits[digest[i] & 15];
	}
	hex[32] = '\0';
}

/* The MD5 of the open file's first size bytes, read from the start. */
static bool
digest_of_file(int fd, int64 size, char *hex)
{
	EVP_MD_CTX *context = EVP_MD_CTX_new();
	char	   *buffer = palloc(BLCKSZ * 32);
	unsigned char digest[EVP_MAX_MD_SIZE];
	unsigned int digest_length = 0;
	int64		offset = 0;
	bool		ok = context != NULL && EVP_DigestInit_ex(context, EVP_md5(), NULL) == 1;

	while (ok && offset < size)
	{
		ssize_t		got = pread(fd, buffer, BLCKSZ * 32, offset);

		if (got <= 0)
			ok = false;
		else
		{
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

static bool
file_matches_digest(int32 blob_id, int fd, int64 size, const char *expected)
{
	char		hex[33];

	if (upload_digest.valid && upload_digest.blob_id == blob_id && upload_digest.size == size)
	{
		unsigned char digest[EVP_MAX_MD_SIZE];
		unsigned int digest_length = 0;

		upload_digest.valid = false;
		if (EVP_DigestFinal_ex(upload_digest.context, digest, &digest_length) != 1)
			return false;
		hex_digest(digest, hex);
	}
	else if (!digest_of_file(fd, size, hex))
		return false;
	return pg_strcasecmp(hex, expected) == 0;
}

/*
 * fslo_create(blob ID, text): an empty file for the caller's own upload. The
 * text argument is not used; the file's place follows from the blob ID only.
 */
Datum
fslo_create(PG_FUNCTION_ARGS)
{
	int32		blob_id = PG_GETARG_INT32(0);
	char		directory[MAXPGPATH];
	char		path[MAXPGPATH];
	int			fd;

	if (!valid_blob_id(blob_id) || blob_row(blob_id).access != BLOB_OWN_UPLOAD)
		PG_RETURN_BOOL(false);

	blob_directory(blob_id, directory);
	if (pg_mkdir_p(directory, S_IRWXU) != 0 && errno != EEXIST)
	{
		ereport(WARNING, (errcode_for_file_access(),
						  errmsg("could not create blob folder \"%s\": %m", directory)));
		PG_RETURN_BOOL(false);
	}
	/* A finished blob's file is read-only, so it can never be emptied again. */
	blob_path(blob_id, path);
	fd = OpenTransientFilePerm(path, O_WRONLY | O_CREAT | O_TRUNC | PG_BINARY, S_IRUSR | S_IWUSR);
	if (fd < 0)
	{
		ereport(WARNING, (errcode_for_file_access(), errmsg("could not create blob file \"%s\": %m", path)));
		PG_RETURN_BOOL(false);
	}
	CloseTransientFile(fd);
	digest_start(blob_id);
	PG_RETURN_BOOL(true);
}

/* fslo_append(blob ID, bytes): appends to the caller's own upload. */
Datum
fslo_append(PG_FUNCTION_ARGS)
{
	int32		blob_id = PG_GETARG_INT32(0);
	bytea	   *data = PG_GETARG_BYTEA_PP(1);
	const char *bytes = VARDATA_ANY(data);
	size_t		length = VARSIZE_ANY_EXHDR(data);
	size_t		written = 0;
	char		path[MAXPGPATH];
	struct stat before;
	int			fd;

	if (!valid_blob_id(blob_id) || blob_row(blob_id).access != BLOB_OWN_UPLOAD)
		PG_RETURN_BOOL(false);

	blob_path(blob_id, path);
	fd = OpenTransientFile(path, O_WRONLY | O_APPEND | PG_BINARY);
	if (fd < 0)
		PG_RETURN_BOOL(false);
	if (fstat(fd, &before) != 0)
	{
		CloseTransientFile(fd);
		PG_RETURN_BOOL(false);
	}
	while (written < length)
	{
		ssize_t		count = write(fd, bytes + written, length - written);

		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
		{
			/* A failed append leaves the file as it was (a full disk, say). */
			ereport(WARNING, (errcode_for_file_access(),
							  errmsg("could not append to blob file \"%s\": %m", path)));
			if (ftruncate(fd, before.st_size) != 0)
				upload_digest.valid = false;
			CloseTransientFile(fd);
			PG_RETURN_BOOL(false);
		}
		written += count;
	}
	if (CloseTransientFile(fd) != 0)
	{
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
Datum
fslo_read(PG_FUNCTION_ARGS)
{
	int32		blob_id = PG_GETARG_INT32(0);
	int64		offset = PG_GETARG_INT64(1);
	int64		length = PG_GETARG_INT64(2);
	char		path[MAXPGPATH];
	bytea	   *result;
	int64		got = 0;
	int			fd;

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
	while (got < length)
	{
		ssize_t		count = pread(fd, VARDATA(result) + got, length - got, offset + got);

		if (count < 0 && errno == EINTR)
			continue;
		if (count < 0)
		{
			CloseTransientFile(fd);
			ereport(ERROR, (errcode_for_file_access(), errmsg("could not read blob file \"%s\": %m", path)));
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
Datum
fslo_size(PG_FUNCTION_ARGS)
{
	int32		blob_id = PG_GETARG_INT32(0);
	char		path[MAXPGPATH];
	struct stat status;

	if (!readable_blob(blob_id))
		PG_RETURN_NULL();
	blob_path(blob_id, path);
	if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
		PG_RETURN_NULL();
	PG_RETURN_INT64((int64) status.st_size);
}

/*
 * fslo_unlink(blob ID): removes the file when the transaction commits. Only
 * the file of a blob without a (visible) row goes, and never while a backup
 * holds its lock: the file is then left for unlink_orphaned_fslos, and the
 * caller does not wait.
 */
Datum
fslo_unlink(PG_FUNCTION_ARGS)
{
	int32		blob_id = PG_GETARG_INT32(0);
	char		path[MAXPGPATH];

	if (!valid_blob_id(blob_id) || blob_row(blob_id).access != BLOB_NO_ROW || !try_unlink_lock())
		PG_RETURN_BOOL(false);
	blob_path(blob_id, path);
	schedule_unlink(path);
	PG_RETURN_BOOL(true);
}

static bool
sync_directory(const char *path)
{
	return fsync_fname_ext(path, true, false, WARNING) == 0;
}

/*
 * unlock_blob(blob ID): ends the caller's upload. True only when the file
 * holds exactly file_size bytes whose MD5 is file_md5, has reached the disk,
 * and the lock is released; the file is read-only from then on.
 */
Datum
unlock_blob(PG_FUNCTION_ARGS)
{
	int32		blob_id = PG_GETARG_INT32(0);
	BlobRow		row;
	char		path[MAXPGPATH];
	char		folder[MAXPGPATH];
	struct stat status;
	bool		ok;
	int			fd;

	if (!valid_blob_id(blob_id))
		PG_RETURN_BOOL(false);
	if (SPI_connect() != SPI_OK_CONNECT)
		elog(ERROR, "could not connect to SPI");
	read_blob_row(blob_id, &row);
	if (row.access != BLOB_OWN_UPLOAD || !row.has_md5 || !row.has_size)
	{
		SPI_finish();
		PG_RETURN_BOOL(false);
	}

	blob_path(blob_id, path);
	fd = OpenTransientFile(path, O_RDONLY | PG_BINARY);
	ok = fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == row.file_size
		&& file_matches_digest(blob_id, fd, row.file_size, row.file_md5)
		&& fchmod(fd, S_IRUSR) == 0 && pg_fsync(fd) == 0;
	if (fd >= 0)
		CloseTransientFile(fd);
	if (ok)
	{
		/* The new name entries, up to the fslo folder, reach the disk too. */
		blob_directory(blob_id, folder);
		ok = sync_directory(folder);
		*strrchr(folder, '/') = '\0';
		ok = ok && sync_directory(folder);
		*strrchr(folder, '/') = '\0';
		ok = ok && sync_directory(folder);
	}
	if (ok)
	{
		Datum		args[2];

		if (unlock_plan == NULL)
		{
			Oid			types[2] = {INT4OID, INT4OID};

			unlock_plan = keep_plan("UPDATE public.blob SET locked_by_pid = NULL "
									"WHERE row_id = $1 AND locked_by_pid = $2",
									2, types);
		}
		args[0] = Int32GetDatum(blob_id);
		args[1] = Int32GetDatum(MyProcPid);
		ok = SPI_execute_plan(unlock_plan, args, NULL, false, 0) == SPI_OK_UPDATE && SPI_processed == 1;
	}
	SPI_finish();
	PG_RETURN_BOOL(ok);
}

static bool
parse_number(const char *name, int32 *number)
{
	int64		value = 0;
	const char *c;

	if (*name == '\0' || strlen(name) > 10)
		return false;
	for (c = name; *c != '\0'; c++)
	{
		if (*c < '0' || *c > '9')
			return false;
		value = value * 10 + (*c - '0');
	}
	if (value > PG_INT32_MAX)
		return false;
	*number = (int32) value;
	return true;
}

static int
compare_int32(const void *left, const void *right)
{
	int32		a = *(const int32 *) left;
	int32		b = *(const int32 *) right;

	return a < b ? -1 : a > b;
}

/*
 * unlink_orphaned_fslos(): removes, when the transaction commits, every blob
 * file of this database that no row of blob names; the number of files.
 * Does nothing (0) while another session holds the backup's lock. Waits for
 * uploads whose rows are not yet committed, so their files are kept.
 */
Datum
unlink_orphaned_fslos(PG_FUNCTION_ARGS)
{
	char		root[MAXPGPATH];
	char		folder[MAXPGPATH];
	char		path[MAXPGPATH];
	int32	   *row_ids;
	uint64		row_count;
	uint64		i;
	int32		removed = 0;
	DIR		   *top;
	struct dirent *group;

	if (!try_unlink_lock())
		PG_RETURN_INT32(0);

	if (SPI_connect() != SPI_OK_CONNECT)
		elog(ERROR, "could not connect to SPI");
	if (SPI_execute("LOCK TABLE public.blob IN SHARE MODE", false, 0) != SPI_OK_UTILITY)
		elog(ERROR, "could not lock the table blob");
	if (SPI_execute("SELECT row_id FROM public.blob WHERE row_id IS NOT NULL ORDER BY row_id", false, 0)
		!= SPI_OK_SELECT)
		elog(ERROR, "could not read the blob IDs");
	row_count = SPI_processed;
	row_ids = MemoryContextAlloc(CurrentMemoryContext, sizeof(int32) * (row_count + 1));
	for (i = 0; i < row_count; i++)
	{
		bool		isnull;

		row_ids[i] = DatumGetInt32(SPI_getbinval(SPI_tuptable->vals[i], SPI_tuptable->tupdesc, 1, &isnull));
	}

	snprintf(root, MAXPGPATH, "%s/fslo/%u", DataDir, MyDatabaseId);
	top = AllocateDir(root);
	if (top == NULL && errno == ENOENT)
	{
		SPI_finish();
		PG_RETURN_INT32(0);
	}
	while ((group = ReadDir(top, root)) != NULL)
	{
		int32		group_number;
		DIR		   *inner;
		struct dirent *entry;

		if (!parse_number(group->d_name, &group_number))
			continue;
		snprintf(folder, MAXPGPATH, "%s/%s", root, group->d_name);
		inner = AllocateDir(folder);
		if (inner == NULL)
			continue;
		while ((entry = ReadDir(inner, folder)) != NULL)
		{
			int32		blob_id;

			if (!parse_number(entry->d_name, &blob_id))
				continue;
			if (bsearch(&blob_id, row_ids, row_count, sizeof(int32), compare_int32) != NULL)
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
