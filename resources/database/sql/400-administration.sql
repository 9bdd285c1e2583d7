-- Also run by the upgrade of an earlier database: every statement may run again.
-- Who administers the office: the client permission model's superuser
-- rule, evaluated by the server, and the guard that lets only such a login
-- change who holds which permission and which login is which staff member.
--
-- The client shows or hides its screens by the same rule; here it decides
-- whether a change is made at all. A staff login may read and write the
-- practice (900-staff-rights.sql), so without this guard it could insert
-- its own administrator grant, or take over another staff row (row 1, or an
-- administrator's) by renaming user names, and the role functions
-- (300-query-functions.sql), which ask this rule, would then obey it.

-- Each trigger is dropped (when there) and made again, so that the file may
-- run again; a drop of a trigger not there yet says so in a notice, which a
-- new installation need not print.
SET client_min_messages = warning;

-- Whether any grant of the administrator permission exists: what the
-- client's query of the office's administrators
-- (staffRowsWithSuperuserPermission) finds, one row per grant. Volatile: each call reads with a snapshot of
-- its own, so a call after a lock wait sees what the lock's holder committed.
CREATE OR REPLACE FUNCTION corvan_office_has_administrator() RETURNS boolean
LANGUAGE sql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
    SELECT EXISTS (SELECT 1
                   FROM public.staff_permission sp
                   JOIN public.permission p ON p.row_id = sp.permission_id
                   WHERE p.tag = 1)
$$;

-- The superuser rule for the login of this session (session_user, which
-- SET ROLE does not change), in the client's order:
--   1. a login without a staff row: no;
--   2. staff row 1 (the built-in account of the installer): yes;
--   3. while no staff member holds the administrator permission (tag 1):
--      yes, every staff member;
--   4. otherwise: yes exactly when the login's staff row holds tag 1 (the
--      grants that permission lists show: "office_inventory" never counts).
-- The database's own superusers (the installer, the server utility) stand
-- outside the staff model and pass.
--
-- Rule 3 is decided under a lock, so that two workstations of an office
-- without an administrator cannot both make themselves one: the function
-- takes an EXCLUSIVE lock on the permission table (staff logins, which only
-- read that table, can neither take it nor hold it any other way; plain
-- reads go on, writers of staff_permission wait), then looks again with a
-- fresh snapshot, which shows whatever the lock's previous holder committed.
-- When there is still no administrator, the lock stays held until the
-- transaction ends, and a lock held that way is the transaction's memory of
-- the decision: its later changes (the other grants of a "select all" after
-- the administrator grant) pass too. When there is one, the lock is let go
-- at once (it was taken in a sub-transaction that is rolled back). A fresh
-- snapshot exists only at read committed, so at the stricter levels rule 3
-- refuses.
CREATE OR REPLACE FUNCTION corvan_caller_is_superuser() RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    caller integer;
BEGIN
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = session_user AND rolsuper) THEN
        RETURN true;
    END IF;
    SELECT s.row_id INTO caller FROM public.staff s WHERE s.user_name = session_user;
    IF caller IS NULL THEN
        RETURN false;
    END IF;
    IF caller = 1 THEN
        RETURN true;
    END IF;
    IF EXISTS (SELECT 1
               FROM public.staff_permission sp
               JOIN public.permission p ON p.row_id = sp.permission_id
               WHERE sp.staff_id = caller AND p.tag = 1 AND p.name <> 'office_inventory') THEN
        RETURN true;
    END IF;
    -- Rule 3, already decided in this transaction.
    IF EXISTS (SELECT 1 FROM pg_locks l
               WHERE l.locktype = 'relation'
                 AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
                 AND l.relation = 'public.permission'::regclass
                 AND l.pid = pg_backend_pid() AND l.mode = 'ExclusiveLock' AND l.granted) THEN
        RETURN true;
    END IF;
    IF public.corvan_office_has_administrator()
       OR current_setting('transaction_isolation') <> 'read committed' THEN
        RETURN false;
    END IF;
    BEGIN
        LOCK TABLE public.permission IN EXCLUSIVE MODE;
        IF public.corvan_office_has_administrator() THEN
            RAISE EXCEPTION USING ERRCODE = 'triggered_action_exception';
        END IF;
    EXCEPTION WHEN triggered_action_exception THEN
        RETURN false;
    END;
    RETURN true;
END
$$;

-- Refuses the change of the firing row unless the session's login passes
-- the superuser rule.
CREATE OR REPLACE FUNCTION corvan_guard_administration() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT public.corvan_caller_is_superuser() THEN
        RAISE EXCEPTION 'only an administrator may change %', TG_TABLE_NAME
            USING ERRCODE = 'insufficient_privilege',
                  HINT = 'Ask a staff member with the Administrator permission.';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

-- Every grant and withdrawal, and every change of the permissions
-- themselves.
DROP TRIGGER IF EXISTS guard_administration ON staff_permission;
CREATE TRIGGER guard_administration BEFORE INSERT OR UPDATE OR DELETE ON staff_permission
    FOR EACH ROW EXECUTE FUNCTION corvan_guard_administration();
DROP TRIGGER IF EXISTS guard_administration ON permission;
CREATE TRIGGER guard_administration BEFORE INSERT OR UPDATE OR DELETE ON permission
    FOR EACH ROW EXECUTE FUNCTION corvan_guard_administration();

-- Which login is which staff member: a staff row that gets, changes or
-- loses a login name, and a staff row that moves to another row ID (row 1
-- is always a superuser, and grants follow the row ID; the client moves
-- staff rows only in an administrator's chart merge). The staff member's
-- other columns (label, colour, preferences, active and doctor flags) stay
-- open to every staff login.
DROP TRIGGER IF EXISTS guard_administration_insert ON staff;
CREATE TRIGGER guard_administration_insert BEFORE INSERT ON staff
    FOR EACH ROW WHEN (NEW.user_name IS NOT NULL)
    EXECUTE FUNCTION corvan_guard_administration();
DROP TRIGGER IF EXISTS guard_administration_update ON staff;
CREATE TRIGGER guard_administration_update BEFORE UPDATE ON staff
    FOR EACH ROW WHEN (NEW.user_name IS DISTINCT FROM OLD.user_name OR NEW.row_id IS DISTINCT FROM OLD.row_id)
    EXECUTE FUNCTION corvan_guard_administration();
DROP TRIGGER IF EXISTS guard_administration_delete ON staff;
CREATE TRIGGER guard_administration_delete BEFORE DELETE ON staff
    FOR EACH ROW WHEN (OLD.user_name IS NOT NULL)
    EXECUTE FUNCTION corvan_guard_administration();

-- The office's password policy (whether every login must have a strong
-- password) is an office-wide default like the others, which every staff
-- login may write, but only an administrator may set it: otherwise a staff
-- member could switch the policy off for everyone from a plain SQL client.
DROP TRIGGER IF EXISTS guard_password_policy_insert ON integer_default;
CREATE TRIGGER guard_password_policy_insert BEFORE INSERT ON integer_default
    FOR EACH ROW WHEN (NEW.name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE')
    EXECUTE FUNCTION corvan_guard_administration();
DROP TRIGGER IF EXISTS guard_password_policy_update ON integer_default;
CREATE TRIGGER guard_password_policy_update BEFORE UPDATE ON integer_default
    FOR EACH ROW WHEN (OLD.name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE'
                       OR NEW.name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE')
    EXECUTE FUNCTION corvan_guard_administration();
DROP TRIGGER IF EXISTS guard_password_policy_delete ON integer_default;
CREATE TRIGGER guard_password_policy_delete BEFORE DELETE ON integer_default
    FOR EACH ROW WHEN (OLD.name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE')
    EXECUTE FUNCTION corvan_guard_administration();

-- Whether the session's login may do what the client guards with the
-- permission of the given tag: the superuser rule, or the tag held (the
-- client's checks: hasSuperuserPermissions, then isInGroup). Unlike
-- corvan_caller_is_superuser it takes no lock: an office without an
-- administrator treats everybody as one, as the client does, and a
-- deletion need not be ordered against the first administrator's grant.
-- Rule 1 (no staff row) refuses, rule 2 (row 1) and the database's own
-- superusers pass.
CREATE OR REPLACE FUNCTION corvan_caller_has_permission(required_tag integer) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    caller integer;
BEGIN
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = session_user AND rolsuper) THEN
        RETURN true;
    END IF;
    SELECT s.row_id INTO caller FROM public.staff s WHERE s.user_name = session_user;
    IF caller IS NULL THEN
        RETURN false;
    END IF;
    RETURN caller = 1
        OR EXISTS (SELECT 1
                   FROM public.staff_permission sp
                   JOIN public.permission p ON p.row_id = sp.permission_id
                   WHERE sp.staff_id = caller AND p.tag IN (1, required_tag)
                     AND p.name <> 'office_inventory')
        OR NOT public.corvan_office_has_administrator();
END
$$;

-- Whether the session's login holds any of the permissions of the given
-- tags by the rule above: what the client asks where two of its screens
-- offer the same deletion under different permissions. Only the guards
-- call it, which run as the owner already: no definer's rights and no
-- search path of its own, which would cost every deleting statement a
-- change of settings.
CREATE OR REPLACE FUNCTION corvan_caller_has_any_permission(required_tags text[]) RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
DECLARE
    tag text;
BEGIN
    FOREACH tag IN ARRAY required_tags LOOP
        IF public.corvan_caller_has_permission(tag::integer) THEN
            RETURN true;
        END IF;
    END LOOP;
    RETURN false;
END
$$;

-- Irreversible deletions, refused unless the session's login holds the
-- permission that the client asks for before it offers them (the trigger's
-- arguments, any one of them: 1 for the administrator's own, the superuser
-- rule). A staff login may write the practice tables with any SQL client;
-- these keep it to what the client would let it do. One statement-level
-- trigger per table: the deleted rows are counted once per statement, so a
-- statement that deletes nothing passes and a large deletion asks the rule
-- once.
CREATE OR REPLACE FUNCTION corvan_guard_deletion() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM deleted_rows)
       AND NOT public.corvan_caller_has_any_permission(TG_ARGV) THEN
        RAISE EXCEPTION 'deleting rows of % needs a permission this login does not hold', TG_TABLE_NAME
            USING ERRCODE = 'insufficient_privilege',
                  HINT = 'Ask a staff member with the Administrator permission.';
    END IF;
    RETURN NULL;
END
$$;

-- Persons (contacts deleted from the patient list, charts merged away) and
-- appointments and media deleted for good: the administrator's.
DROP TRIGGER IF EXISTS guard_deletion ON person;
CREATE TRIGGER guard_deletion AFTER DELETE ON person
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('1');
DROP TRIGGER IF EXISTS guard_deletion ON appointment;
CREATE TRIGGER guard_deletion AFTER DELETE ON appointment
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('1');
DROP TRIGGER IF EXISTS guard_deletion ON patient_media;
CREATE TRIGGER guard_deletion AFTER DELETE ON patient_media
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('1');
-- Billing transactions deleted for good: "can delete billing rows" (23).
DROP TRIGGER IF EXISTS guard_deletion ON patient_transaction;
CREATE TRIGGER guard_deletion AFTER DELETE ON patient_transaction
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('23');
-- History events deleted for good: the administrator's, as media items.
DROP TRIGGER IF EXISTS guard_deletion ON patient_event;
CREATE TRIGGER guard_deletion AFTER DELETE ON patient_event
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('1');
-- Attachments, as each list of them asks before it deletes one: a history
-- event's the administrator's; a ledger entry's and a quote's "modify
-- billing" (34), a quote's also with the quote itself ("patient quote",
-- 16, once its attachments have been copied to the ledger); a claim's the
-- insurance views' (9 office, 24 the patient's, whose claim lists delete
-- claims with their attachments); a reminder's, also with the reminder,
-- "reminders" (19). Without the row the media item is nobody's, and its
-- file goes with the orphan clean-up once it is taken out.
DROP TRIGGER IF EXISTS guard_deletion ON patient_event_attachment;
CREATE TRIGGER guard_deletion AFTER DELETE ON patient_event_attachment
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('1');
DROP TRIGGER IF EXISTS guard_deletion ON patient_transaction_attachment;
CREATE TRIGGER guard_deletion AFTER DELETE ON patient_transaction_attachment
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('34');
DROP TRIGGER IF EXISTS guard_deletion ON quote_attachment;
CREATE TRIGGER guard_deletion AFTER DELETE ON quote_attachment
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('34', '16');
DROP TRIGGER IF EXISTS guard_deletion ON insurance_claim_attachment;
CREATE TRIGGER guard_deletion AFTER DELETE ON insurance_claim_attachment
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('9', '24');
DROP TRIGGER IF EXISTS guard_deletion ON reminder_attachment;
CREATE TRIGGER guard_deletion AFTER DELETE ON reminder_attachment
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_deletion('19');

-- An administrator's staff row (row 1, or a holder of the administrator
-- permission) is changed only by an administrator: its label, flags and
-- preferences are his, and a colleague without the permission does not
-- edit them (the client's staff editor shows them only to administrators).
CREATE OR REPLACE FUNCTION corvan_guard_administrator_staff_row() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF (OLD.row_id = 1
        OR EXISTS (SELECT 1
                   FROM public.staff_permission sp
                   JOIN public.permission p ON p.row_id = sp.permission_id
                   WHERE sp.staff_id = OLD.row_id AND p.tag = 1 AND p.name <> 'office_inventory'))
       AND NOT public.corvan_caller_has_permission(1) THEN
        RAISE EXCEPTION 'only an administrator may change an administrator''s staff row'
            USING ERRCODE = 'insufficient_privilege',
                  HINT = 'Ask a staff member with the Administrator permission.';
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS guard_administrator_staff_row ON staff;
CREATE TRIGGER guard_administrator_staff_row BEFORE UPDATE ON staff
    FOR EACH ROW EXECUTE FUNCTION corvan_guard_administrator_staff_row();

-- A patient's stored documents are kept by the rule of the deletion of their
-- media items. The guard of patient_media alone leaves a way around it: take
-- the blob out of its media item, then delete the blob's row and its file.
-- So these three keep a document's file where the client would keep it.
--
-- A blob's row is deleted only by a login that may delete media items, but
-- for the caller's own unfinished uploads (a workstation taking back an
-- upload that failed). Rows that nobody refers to any more are otherwise
-- the orphan clean-up's, which the server utility runs as the owner.
CREATE OR REPLACE FUNCTION corvan_guard_blob_deletion() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM deleted_rows d
               WHERE (d.created_by = session_user
                      AND (d.file_md5 IS NULL OR d.locked_by_pid IS NOT NULL)) IS NOT TRUE)
       AND NOT public.corvan_caller_has_permission(1) THEN
        RAISE EXCEPTION 'deleting stored documents needs a permission this login does not hold'
            USING ERRCODE = 'insufficient_privilege',
                  HINT = 'Ask a staff member with the Administrator permission.';
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS guard_deletion ON blob;
CREATE TRIGGER guard_deletion AFTER DELETE ON blob
    REFERENCING OLD TABLE AS deleted_rows
    FOR EACH STATEMENT EXECUTE FUNCTION corvan_guard_blob_deletion();

-- A finished blob (its digest there, no upload lock) keeps the file that was
-- uploaded: its row keeps its ID, digest, size and archive type and never
-- becomes an upload again. A row made unfinished would hand its file to the
-- orphan clean-up, a row given another ID would leave the file without a
-- row, and a changed digest, size or archive type would spoil every
-- download. The other columns (name, picture size, page rotation) stay
-- open, and so does an upload until it is finished. The database's own
-- superusers stand outside the rule.
CREATE OR REPLACE FUNCTION corvan_guard_finished_blob() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF (NEW.row_id IS DISTINCT FROM OLD.row_id
        OR (OLD.file_md5 IS NOT NULL AND OLD.locked_by_pid IS NULL
            AND (NEW.file_md5 IS DISTINCT FROM OLD.file_md5
                 OR NEW.file_size IS DISTINCT FROM OLD.file_size
                 OR NEW.archive_type IS DISTINCT FROM OLD.archive_type
                 OR NEW.locked_by_pid IS NOT NULL)))
       AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = session_user AND rolsuper) THEN
        RAISE EXCEPTION 'the file of a stored document cannot change'
            USING ERRCODE = 'insufficient_privilege',
                  HINT = 'Store the changed file as a new document version.';
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS guard_finished_blob ON blob;
CREATE TRIGGER guard_finished_blob BEFORE UPDATE ON blob
    FOR EACH ROW EXECUTE FUNCTION corvan_guard_finished_blob();

-- The media item of a patient's media entry, history event or attachment
-- loses or swaps a blob only as the client does it for every staff member:
-- a blob put where there was none, a blob of the caller's own upload put in
-- (a new version of the file, an edited version, new thumbnails), or the
-- edited version and the thumbnails taken out beside an original file (the
-- revert to the original, or a new version that replaces the edited one).
-- Anything else, above all the original file taken out or swapped for a
-- blob someone else uploaded, needs the permission to delete the media
-- item.
CREATE OR REPLACE FUNCTION corvan_guard_document_blobs() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    old_ids integer[] := ARRAY[OLD.file_data_blob_id, OLD.file_thumbnail_blob_id,
                               OLD.edited_data_blob_id, OLD.edited_thumbnail_blob_id];
    new_ids integer[] := ARRAY[NEW.file_data_blob_id, NEW.file_thumbnail_blob_id,
                               NEW.edited_data_blob_id, NEW.edited_thumbnail_blob_id];
    slot integer;
    allowed boolean := true;
BEGIN
    FOR slot IN 1..4 LOOP
        CONTINUE WHEN old_ids[slot] IS NULL OR old_ids[slot] IS NOT DISTINCT FROM new_ids[slot];
        IF new_ids[slot] IS NULL THEN
            -- The original file (slot 1) is never taken out, the others
            -- only beside an original (the one there, or the caller's new
            -- version of it, which slot 1 checks).
            allowed := allowed AND slot <> 1 AND NEW.file_data_blob_id IS NOT NULL;
        ELSE
            allowed := allowed AND EXISTS (SELECT 1 FROM public.blob b
                                           WHERE b.row_id = new_ids[slot] AND b.created_by = session_user);
        END IF;
    END LOOP;
    -- What the client does for every staff member passes without a look
    -- at the items.
    IF allowed THEN
        RETURN NEW;
    END IF;
    -- A media item that a patient's item gave up earlier in this
    -- transaction is still that patient's: the item's own guard
    -- (corvan_guard_item_document below) judges the item at the end and may
    -- find it given back, so the change of its files is judged here.
    IF NOT (EXISTS (SELECT 1 FROM public.patient_media WHERE metablob_id = OLD.row_id)
            OR EXISTS (SELECT 1 FROM public.patient_event WHERE note_metablob_id = OLD.row_id)
            OR EXISTS (SELECT 1 FROM public.patient_event_attachment WHERE metablob_id = OLD.row_id)
            OR EXISTS (SELECT 1 FROM public.patient_transaction_attachment WHERE metablob_id = OLD.row_id)
            OR EXISTS (SELECT 1 FROM public.quote_attachment WHERE metablob_id = OLD.row_id)
            OR EXISTS (SELECT 1 FROM public.insurance_claim_attachment WHERE metablob_id = OLD.row_id)
            OR EXISTS (SELECT 1 FROM public.reminder_attachment WHERE metablob_id = OLD.row_id)
            OR EXISTS (SELECT 1 FROM pg_locks l
                       WHERE l.locktype = 'advisory'
                         AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
                         AND l.classid = 'public.metablob'::regclass AND l.objid = OLD.row_id::oid
                         AND l.objsubid = 2 AND l.pid = pg_backend_pid() AND l.granted))
       OR public.corvan_caller_has_permission(1) THEN
        RETURN NEW;
    END IF;
    RAISE EXCEPTION 'taking a stored document out of a patient''s media item needs a permission this login does not hold'
        USING ERRCODE = 'insufficient_privilege',
              HINT = 'Ask a staff member with the Administrator permission.';
END
$$;

DROP TRIGGER IF EXISTS guard_document_blobs ON metablob;
CREATE TRIGGER guard_document_blobs BEFORE UPDATE ON metablob
    FOR EACH ROW
    WHEN (NEW.file_data_blob_id IS DISTINCT FROM OLD.file_data_blob_id
          OR NEW.file_thumbnail_blob_id IS DISTINCT FROM OLD.file_thumbnail_blob_id
          OR NEW.edited_data_blob_id IS DISTINCT FROM OLD.edited_data_blob_id
          OR NEW.edited_thumbnail_blob_id IS DISTINCT FROM OLD.edited_thumbnail_blob_id)
    EXECUTE FUNCTION corvan_guard_document_blobs();

-- The media item of a patient's media entry, of a history event's note and
-- of an attachment is given up (the reference cleared or pointed elsewhere)
-- only by a login that may delete the entry, the event or the attachment,
-- judged on what the transaction leaves: an item taken out and put back is
-- no change. Two triggers on each reference, whose arguments are the
-- column, then the tags of the permissions (any one of them), those of the
-- deletion guards above.
--
-- corvan_remember_item_document, at once, for a login that may not give
-- the item up, takes a shared advisory lock on the media item (the
-- metablob table's OID and the item's row ID), held until the transaction
-- ends: the transaction's memory that the item was a patient's, so that
-- the guard of the item's files (above) judges it as one while it hangs
-- nowhere. Nobody lets go of such a lock before the transaction ends.
-- Should another session hold the same key exclusively (nothing of ours
-- does), no memory can be kept, and the change is judged at once instead.
--
-- corvan_guard_item_document, deferred to the commit, compares the
-- reference the statement found with the one the row holds then. A row
-- deleted since was judged by its deletion guard. A login that forces the
-- check earlier (SET CONSTRAINTS ... IMMEDIATE) only has it judged on what
-- it has done so far.
CREATE OR REPLACE FUNCTION corvan_remember_item_document() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    -- (A login that may give up the item needs no memory: no lock for each
    -- row of a large change of it.)
    IF NOT public.corvan_caller_has_any_permission(TG_ARGV[1:TG_NARGS - 1])
       AND NOT pg_try_advisory_xact_lock_shared('public.metablob'::regclass::oid::integer,
                                                (to_jsonb(OLD) ->> TG_ARGV[0])::integer) THEN
        RAISE EXCEPTION 'taking a stored document out of a patient''s % needs a permission this login does not hold', TG_TABLE_NAME
            USING ERRCODE = 'insufficient_privilege',
                  HINT = 'Ask a staff member with the Administrator permission.';
    END IF;
    RETURN NULL;
END
$$;

CREATE OR REPLACE FUNCTION corvan_guard_item_document() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    held_now integer;
    still_there boolean;
BEGIN
    EXECUTE format('SELECT %I, true FROM %I.%I WHERE row_id = $1', TG_ARGV[0], TG_TABLE_SCHEMA, TG_TABLE_NAME)
        INTO held_now, still_there USING OLD.row_id;
    IF still_there IS NOT TRUE
       OR held_now IS NOT DISTINCT FROM (to_jsonb(OLD) ->> TG_ARGV[0])::integer
       OR public.corvan_caller_has_any_permission(TG_ARGV[1:TG_NARGS - 1]) THEN
        RETURN NULL;
    END IF;
    RAISE EXCEPTION 'taking a stored document out of a patient''s % needs a permission this login does not hold', TG_TABLE_NAME
        USING ERRCODE = 'insufficient_privilege',
              HINT = 'Ask a staff member with the Administrator permission.';
END
$$;

DROP TRIGGER IF EXISTS remember_item_document ON patient_media;
CREATE TRIGGER remember_item_document AFTER UPDATE ON patient_media
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_remember_item_document('metablob_id', '1');
DROP TRIGGER IF EXISTS guard_item_document ON patient_media;
CREATE CONSTRAINT TRIGGER guard_item_document AFTER UPDATE ON patient_media
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_guard_item_document('metablob_id', '1');

DROP TRIGGER IF EXISTS remember_item_document ON patient_event;
CREATE TRIGGER remember_item_document AFTER UPDATE ON patient_event
    FOR EACH ROW WHEN (OLD.note_metablob_id IS NOT NULL
                       AND OLD.note_metablob_id IS DISTINCT FROM NEW.note_metablob_id)
    EXECUTE FUNCTION corvan_remember_item_document('note_metablob_id', '1');
DROP TRIGGER IF EXISTS guard_item_document ON patient_event;
CREATE CONSTRAINT TRIGGER guard_item_document AFTER UPDATE ON patient_event
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (OLD.note_metablob_id IS NOT NULL
                       AND OLD.note_metablob_id IS DISTINCT FROM NEW.note_metablob_id)
    EXECUTE FUNCTION corvan_guard_item_document('note_metablob_id', '1');

DROP TRIGGER IF EXISTS remember_item_document ON patient_event_attachment;
CREATE TRIGGER remember_item_document AFTER UPDATE ON patient_event_attachment
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_remember_item_document('metablob_id', '1');
DROP TRIGGER IF EXISTS guard_item_document ON patient_event_attachment;
CREATE CONSTRAINT TRIGGER guard_item_document AFTER UPDATE ON patient_event_attachment
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_guard_item_document('metablob_id', '1');

DROP TRIGGER IF EXISTS remember_item_document ON patient_transaction_attachment;
CREATE TRIGGER remember_item_document AFTER UPDATE ON patient_transaction_attachment
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_remember_item_document('metablob_id', '34');
DROP TRIGGER IF EXISTS guard_item_document ON patient_transaction_attachment;
CREATE CONSTRAINT TRIGGER guard_item_document AFTER UPDATE ON patient_transaction_attachment
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_guard_item_document('metablob_id', '34');

DROP TRIGGER IF EXISTS remember_item_document ON quote_attachment;
CREATE TRIGGER remember_item_document AFTER UPDATE ON quote_attachment
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_remember_item_document('metablob_id', '34', '16');
DROP TRIGGER IF EXISTS guard_item_document ON quote_attachment;
CREATE CONSTRAINT TRIGGER guard_item_document AFTER UPDATE ON quote_attachment
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_guard_item_document('metablob_id', '34', '16');

DROP TRIGGER IF EXISTS remember_item_document ON insurance_claim_attachment;
CREATE TRIGGER remember_item_document AFTER UPDATE ON insurance_claim_attachment
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_remember_item_document('metablob_id', '9', '24');
DROP TRIGGER IF EXISTS guard_item_document ON insurance_claim_attachment;
CREATE CONSTRAINT TRIGGER guard_item_document AFTER UPDATE ON insurance_claim_attachment
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_guard_item_document('metablob_id', '9', '24');

DROP TRIGGER IF EXISTS remember_item_document ON reminder_attachment;
CREATE TRIGGER remember_item_document AFTER UPDATE ON reminder_attachment
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_remember_item_document('metablob_id', '19');
DROP TRIGGER IF EXISTS guard_item_document ON reminder_attachment;
CREATE CONSTRAINT TRIGGER guard_item_document AFTER UPDATE ON reminder_attachment
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (OLD.metablob_id IS NOT NULL AND OLD.metablob_id IS DISTINCT FROM NEW.metablob_id)
    EXECUTE FUNCTION corvan_guard_item_document('metablob_id', '19');

RESET client_min_messages;
