-- Server functions that the named queries call.

-- An accented letter of either case as its plain letter; every other
-- character, "%" and "_" above all, unchanged, so LIKE patterns keep their
-- wildcards. IMMUTABLE, so that expression indexes can back the searches.
-- In C (the library corvan_fslo, beside the blob-file functions): the
-- searches fold every candidate row's names, and the indexes every name
-- written.
CREATE FUNCTION eliminate_accents(text) RETURNS text
AS 'corvan_fslo', 'eliminate_accents' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The range of texts that begin with a LIKE pattern's literal prefix (the
-- part before its first "%", "_" or backslash), in the byte order of the
-- text_pattern_ops indexes: like_prefix_lower(p) <= t < like_prefix_upper(p).
-- The prefix searches compare their indexed expression with the two, so the
-- index serves them whatever the value of the pattern's parameter.
CREATE FUNCTION like_prefix_lower(text) RETURNS text
AS 'corvan_fslo', 'like_prefix_lower' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION like_prefix_upper(text) RETURNS text
AS 'corvan_fslo', 'like_prefix_upper' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The moment that many minutes after the start of the day; minutes beyond a
-- day roll into the next ones. Beside the server's own six-argument
-- make_timestamp.
CREATE FUNCTION make_timestamp(date, integer) RETURNS timestamp without time zone
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT $1 + pg_catalog.make_interval(mins => $2)
$$;

-- find_schedule_holes, the free slots of the schedule columns: in
-- 305-schedule-holes.sql, which the upgrade also runs.

-- Database logins of staff members. A staff login is the role of a staff
-- row's user name that is a member of corvan_staff (not the group itself),
-- and no superuser and no role manager. Only a caller who passes the
-- permission model's superuser rule (corvan_caller_is_superuser,
-- 400-administration.sql) creates logins, enables or disables them and sets
-- others' passwords; any staff login may set its own password. Each answers
-- true when the change was made and false otherwise, errors included, so
-- that no error report (which would quote the statement) carries a password.
-- Identifiers are quoted, passwords are literals that the server hashes at
-- once. Who may run them: 900-staff-rights.sql.

CREATE FUNCTION corvan_is_staff_login(user_name text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM pg_roles r
                   WHERE r.rolname = user_name AND r.rolname <> 'corvan_staff'
                     AND NOT r.rolsuper AND NOT r.rolcreaterole
                     AND pg_has_role(r.oid, 'corvan_staff', 'MEMBER'))
       AND EXISTS (SELECT 1 FROM public.staff s WHERE s.user_name = corvan_is_staff_login.user_name)
$$;

-- Whether a text is a password verifier (a hash in a form the server stores
-- as it is given) rather than a password. The server takes such a text as
-- the login's verifier instead of hashing it, so a login could be given a
-- password that nobody typed and no password rule saw, or an MD5 verifier,
-- which is as good as the password to whoever reads the globals of a
-- backup. The role functions refuse them.
CREATE FUNCTION corvan_is_password_verifier(password text) RETURNS boolean
LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $$
    SELECT password ~ '^md5[0-9a-f]{32}$' OR password ~ '^SCRAM-SHA-256\$'
$$;

-- create_user and set_user_password, which also apply the office's password
-- rule: in 306-user-password.sql, which the upgrade also runs.

CREATE FUNCTION set_user_is_active(user_name text, is_active boolean) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF user_name IS NULL OR is_active IS NULL
       OR NOT public.corvan_is_staff_login(user_name)
       OR NOT public.corvan_caller_is_superuser() THEN
        RETURN false;
    END IF;
    EXECUTE format(CASE WHEN is_active THEN 'ALTER ROLE %I LOGIN' ELSE 'ALTER ROLE %I NOLOGIN' END, user_name);
    RETURN true;
EXCEPTION WHEN OTHERS THEN
    RETURN false;
END
$$;
