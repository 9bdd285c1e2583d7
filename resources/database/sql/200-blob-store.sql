-- The blob store: blob IDs, the upload lock, the blob files and the
-- clean-up of blobs that nothing refers to. Staff logins run the functions
-- that the client calls, the clean-up belongs to the database's owner (the
-- server utility's backup): 900-staff-rights.sql.
--
-- The file functions live in the C library "corvan_fslo"
-- (resources/database/fslo/), which the server finds through its
-- dynamic_library_path. Each blob's file lies in the cluster's data folder
-- under fslo/<database OID>/<row ID rounded down to 1000>/<row ID>.

-- Blob IDs come from a sequence of their own: an ID is never handed out
-- twice, also not after the upload that drew it was abandoned, so the file
-- of an abandoned upload can never be taken for a newer blob's.
CREATE SEQUENCE blob_row_id_seq AS integer OWNED BY blob.row_id;

-- A blob ID that no row uses yet.
CREATE FUNCTION next_blob_id() RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    candidate integer;
BEGIN
    LOOP
        candidate := nextval('public.blob_row_id_seq');
        EXIT WHEN NOT EXISTS (SELECT 1 FROM public.blob WHERE row_id = candidate);
    END LOOP;
    RETURN candidate;
END
$$;

-- Takes the upload lock of a blob that is not finished yet (no digest), for
-- the calling session: only that session may then write the blob's file, and
-- no other session can size or read it until unlock_blob. A finished blob
-- cannot be locked again, so its file never changes.
CREATE FUNCTION lock_blob(blob_id integer) RETURNS boolean
LANGUAGE plpgsql VOLATILE STRICT AS $$
BEGIN
    UPDATE public.blob SET locked_by_pid = pg_backend_pid()
     WHERE row_id = blob_id
       AND file_md5 IS NULL
       AND (locked_by_pid IS NULL OR locked_by_pid = pg_backend_pid());
    RETURN FOUND;
END
$$;

-- Checks the calling session's upload against file_size and file_md5, makes
-- its file durable and read-only and releases the lock.
CREATE FUNCTION unlock_blob(integer) RETURNS boolean
AS 'corvan_fslo', 'unlock_blob' LANGUAGE C VOLATILE STRICT;

-- An empty file for the calling session's upload, which this session must
-- create: a blob whose file exists already is refused. The text is not used.
CREATE FUNCTION fslo_create(integer, text) RETURNS boolean
AS 'corvan_fslo', 'fslo_create' LANGUAGE C VOLATILE STRICT;

-- Appends bytes to the calling session's upload.
CREATE FUNCTION fslo_append(integer, bytea) RETURNS boolean
AS 'corvan_fslo', 'fslo_append' LANGUAGE C VOLATILE STRICT;

-- Bytes of a finished blob: blob ID, offset, length (at most 16 MiB).
CREATE FUNCTION fslo_read(integer, bigint, bigint) RETURNS bytea
AS 'corvan_fslo', 'fslo_read' LANGUAGE C VOLATILE STRICT;

-- The size of a finished blob's file; NULL while it is not finished.
CREATE FUNCTION fslo_size(integer) RETURNS bigint
AS 'corvan_fslo', 'fslo_size' LANGUAGE C VOLATILE STRICT;

-- Removes the file of a blob whose row is gone, when the transaction commits;
-- false (and the file left for unlink_orphaned_fslos) while a backup holds
-- the unlink gate. The gate is taken only while the transaction commits, so
-- a transaction that stays open after the call holds up no backup.
CREATE FUNCTION fslo_unlink(integer) RETURNS boolean
AS 'corvan_fslo', 'fslo_unlink' LANGUAGE C VOLATILE STRICT;

-- Removes the files that no blob row names; the number of files.
CREATE FUNCTION unlink_orphaned_fslos() RETURNS integer
AS 'corvan_fslo', 'unlink_orphaned_fslos' LANGUAGE C VOLATILE;

-- Deletes the blob rows that no row of another table refers to; the number
-- of rows. A blob is attached to its media item only after its upload has
-- finished, so rows changed in the last two days are kept (also across the
-- time zones of the sessions that wrote them), and so are uploads whose
-- session is still connected.
CREATE FUNCTION delete_orphaned_blobs() RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    reference record;
    unreferenced text := '';
    deleted integer;
BEGIN
    FOR reference IN
        SELECT c.conrelid::regclass AS referencing, a.attname AS column_name
          FROM pg_constraint c
          JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
         WHERE c.contype = 'f' AND c.confrelid = 'public.blob'::regclass
           AND cardinality(c.conkey) = 1
    LOOP
        unreferenced := unreferenced
            || format(' AND NOT EXISTS (SELECT 1 FROM %s r WHERE r.%I = b.row_id)',
                      reference.referencing, reference.column_name);
    END LOOP;
    EXECUTE 'DELETE FROM public.blob b'
         || ' WHERE (b.date_modified IS NULL OR b.date_modified < localtimestamp - interval ''2 days'')'
         || ' AND (b.locked_by_pid IS NULL'
         || '      OR NOT EXISTS (SELECT 1 FROM pg_stat_activity s WHERE s.pid = b.locked_by_pid))'
         || unreferenced;
    GET DIAGNOSTICS deleted = ROW_COUNT;
    RETURN deleted;
END
$$;
