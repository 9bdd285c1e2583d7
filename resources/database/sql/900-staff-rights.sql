-- What staff logins may do in the practice database.
--
-- The client logs in as a staff member, never as the database's owner: a
-- staff login is a role that is a member of corvan_staff (create_user makes
-- it one), and what it may do is what this file grants corvan_staff: what
-- the client's row access, named queries, blob transfers and permission
-- editors need, and nothing else. Runs last, so that it sees every table,
-- sequence and function the steps before it made: it first takes every
-- right from everybody, then grants by list, so a function added later is
-- nobody's until it is named here, and a table added later is the client's
-- to read and write like the others (tests/core/schema/StaffRightsTest.cpp
-- walks the catalogue against the same lists). The owner and the
-- database's superusers keep everything.

-- Roles belong to the whole cluster, so an earlier installation (or a
-- concurrent one) may have made the group already.
DO $$
BEGIN
    CREATE ROLE corvan_staff NOLOGIN;
EXCEPTION
    WHEN duplicate_object OR unique_violation THEN NULL;
END
$$;

-- Nothing for anybody. Functions are executable by everybody unless taken
-- back; those of extensions (pg_trgm's) are the server's own, like the
-- built-in ones, and stay as the extension made them.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC, corvan_staff;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC, corvan_staff;
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN
        SELECT p.oid FROM pg_catalog.pg_proc p
        WHERE p.pronamespace = 'public'::regnamespace
          AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                          WHERE d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid
                            AND d.deptype = 'e')
    LOOP
        EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM PUBLIC, corvan_staff', f);
    END LOOP;
END
$$;

-- The practice tables: the client reads and writes them all, through its
-- row access and its named queries, with these exceptions:
-- - permission: the permissions are the database's content, which the client
--   only reads;
-- - staff_permission: a grant is inserted, a withdrawal deleted, never
--   updated (and only by an administrator: 400-administration.sql);
-- - practice_data: the client never inserts or deletes the one practice
--   record, and changes only the installation identifier and the two
--   template columns; the database's UUID and versions are the installer's.
-- No TRUNCATE, REFERENCES or TRIGGER anywhere. The keys that the server
-- assigns come from identity columns, whose sequences need no right.
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO corvan_staff;
REVOKE INSERT, UPDATE, DELETE ON permission FROM corvan_staff;
REVOKE UPDATE ON staff_permission FROM corvan_staff;
REVOKE INSERT, UPDATE, DELETE ON practice_data FROM corvan_staff;
GRANT UPDATE (installation_uuid, templates_plist_blob_id, template_plist_last_check)
    ON practice_data TO corvan_staff;

-- Blob IDs: next_blob_id() draws them, as the caller.
GRANT USAGE ON SEQUENCE blob_row_id_seq TO corvan_staff;

-- The functions the client calls: the blob transfer's, the named queries'
-- and the staff logins' (which check the
-- caller's authority themselves). Not the blob clean-ups
-- (delete_orphaned_blobs, unlink_orphaned_fslos: the server utility's
-- backup runs them as the owner), nor the helpers that only other functions
-- and triggers call (the superuser rule, the trigger functions).
GRANT EXECUTE ON FUNCTION
    next_blob_id(), lock_blob(integer), unlock_blob(integer), fslo_create(integer, text),
    fslo_append(integer, bytea), fslo_read(integer, bigint, bigint), fslo_size(integer),
    fslo_unlink(integer),
    make_timestamp(date, integer), like_prefix_lower(text), like_prefix_upper(text),
    find_schedule_holes(integer[], date, date, integer, integer, integer),
    create_user(text, text), set_user_password(text, text), set_user_is_active(text, boolean)
    TO corvan_staff;

-- eliminate_accents is also part of the person search indexes, and a
-- function in an index is run by whoever writes the table: everybody keeps
-- it, as an IMMUTABLE function without any access of its own.
GRANT EXECUTE ON FUNCTION eliminate_accents(text) TO PUBLIC;

-- A transaction left open (a workstation that stopped half-way, a plain SQL
-- client forgotten at its prompt) holds its locks until it ends; the server
-- ends a session that stays idle inside a transaction for 30 minutes. Set
-- for the practice database, so for every staff login, present and future;
-- the server utility's own sessions, which stay idle in a transaction while
-- a backup's dump runs, switch it off for themselves.
DO $$
BEGIN
    EXECUTE pg_catalog.format('ALTER DATABASE %I SET idle_in_transaction_session_timeout TO %L',
                              pg_catalog.current_database(), '30min');
END
$$;
