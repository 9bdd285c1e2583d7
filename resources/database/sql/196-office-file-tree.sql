-- Also run by the upgrade of an earlier database: every statement may run again.
-- The office file tree has no cycle: a folder moved into itself, or into
-- one of its own subfolders, would take itself and everything below it out
-- of the tree for every workstation. The client checks a move before it
-- sends it, but two workstations that move two folders into each other at
-- once would each pass that check, so the rule is kept here, where both
-- moves meet.
--
-- The guard walks up from the new parent and locks every ancestor it passes
-- (the moved row is locked by its own update). A second move that touches
-- one of those rows waits for the first to end and then walks the tree as
-- the first left it, or the two moves lock each other and the server breaks
-- the deadlock: either way one of them is refused. The walk ends on a node
-- seen before, so a cycle left by an earlier build cannot hang it.
CREATE OR REPLACE FUNCTION corvan_guard_office_file_node_cycle() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    ancestor int4 := NEW.parent_node_id;
    passed int4[] := ARRAY[]::int4[];
BEGIN
    WHILE ancestor IS NOT NULL LOOP
        IF ancestor = NEW.row_id THEN
            RAISE EXCEPTION 'office file node % cannot be placed below itself', NEW.row_id
                USING ERRCODE = 'check_violation',
                      HINT = 'Move the folder somewhere outside of it.';
        END IF;
        EXIT WHEN ancestor = ANY (passed);
        passed := passed || ancestor;
        SELECT n.parent_node_id INTO ancestor FROM public.office_file_node n
            WHERE n.row_id = ancestor FOR UPDATE;
    END LOOP;
    RETURN NEW;
END
$$;

-- Replaced in place, not dropped first: a drop of a trigger that is not
-- there yet would tell the installer's reader so.
CREATE OR REPLACE TRIGGER guard_cycle BEFORE INSERT OR UPDATE OF parent_node_id ON office_file_node
    FOR EACH ROW WHEN (NEW.parent_node_id IS NOT NULL)
    EXECUTE FUNCTION corvan_guard_office_file_node_cycle();
