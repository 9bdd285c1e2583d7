-- Also run by the upgrade of an earlier database: every statement may run again.
-- The unlink gate: a transaction that removes blob files takes it in share
-- mode while it commits, the server utility's backup in exclusive mode while
-- it lists the rows and copies the files. It lies in a schema of its own, which
-- only the owner may use, so no staff login can lock it, hold it, or see it
-- among the practice tables.
-- A database installed by an earlier build gets it from the upgrade, so that
-- its backups and blob clean-ups work with this build's blob functions.
CREATE SCHEMA IF NOT EXISTS corvan_internal;
REVOKE ALL ON SCHEMA corvan_internal FROM PUBLIC;
CREATE TABLE IF NOT EXISTS corvan_internal.blob_unlink_gate ();
REVOKE ALL ON corvan_internal.blob_unlink_gate FROM PUBLIC;
