-- Also run by the upgrade of an earlier database: every statement may run again.
-- A reminder is personal or it is not: the periodic check counts the due
-- reminders that are not someone else's personal ones, and a NULL there would
-- drop a due reminder for all staff out of every count. Databases installed
-- before the column had its default may hold NULLs; they meant "not
-- personal".
UPDATE reminder SET is_private = false WHERE is_private IS NULL;
ALTER TABLE reminder ALTER COLUMN is_private SET NOT NULL;
