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

-- The free slots of the schedule columns in the list, from the first to the
-- last date: per day and column, every gap of at least the wanted minutes
-- in the day's open hours that no appointment covers. A day's hours are its
-- stored schedule (schedule_date_info), else its weekday's template
-- (schedule_template, day_of_week 1 Sunday to 7 Saturday); a day with
-- neither, and a missing opening or closing minute alone, opens 07:00 or
-- closes 18:00 as the calendar shows it. A closed day, a day that closes
-- before it opens and a holiday of the staff member have no slots. A day
-- uses the columns its stored schedule names in schedule_column_date (its
-- template's in schedule_column_template), all when it names none.
-- Appointments in the trash, rescheduled (6) or cancelled (7) leave their
-- time free. The sixth argument is not used.
CREATE FUNCTION find_schedule_holes(column_ids integer[], first_date date, last_date date,
                                    wanted_minutes integer, for_staff_id integer, unused integer)
RETURNS TABLE (schedule_column_id integer, date date, start_time integer, duration integer)
LANGUAGE sql STABLE AS $$
    WITH days AS (
        SELECT d::date AS day, i.date IS NOT NULL AS stored, t.row_id AS template_id,
               coalesce(CASE WHEN i.date IS NOT NULL THEN i.open_time ELSE t.open_time END, 420) AS opens,
               coalesce(CASE WHEN i.date IS NOT NULL THEN i.close_time ELSE t.close_time END, 1080) AS closes,
               CASE WHEN i.date IS NOT NULL THEN i.is_closed ELSE t.is_closed END AS closed
        FROM pg_catalog.generate_series(first_date::timestamp, last_date::timestamp, interval '1 day') d
        LEFT JOIN public.schedule_date_info i ON i.date = d::date
        LEFT JOIN public.schedule_template t
               ON i.date IS NULL AND t.day_of_week = extract(dow FROM d)::integer + 1
    ), open_days AS (
        SELECT * FROM days
        WHERE NOT coalesce(closed, false) AND closes > opens
          AND NOT EXISTS (SELECT 1 FROM public.staff_holiday h
                          WHERE h.staff_id = for_staff_id AND h.date = days.day)
    ), column_days AS (
        SELECT d.day, d.opens, d.closes, c.row_id AS column_id
        FROM open_days d
        JOIN public.schedule_column c ON c.row_id = ANY(column_ids)
        WHERE CASE WHEN d.stored THEN
                       NOT EXISTS (SELECT 1 FROM public.schedule_column_date x WHERE x.date = d.day)
                       OR EXISTS (SELECT 1 FROM public.schedule_column_date x
                                  WHERE x.date = d.day AND x.schedule_column_id = c.row_id)
                   ELSE
                       NOT EXISTS (SELECT 1 FROM public.schedule_column_template x
                                   WHERE x.schedule_template_id = d.template_id)
                       OR EXISTS (SELECT 1 FROM public.schedule_column_template x
                                  WHERE x.schedule_template_id = d.template_id AND x.schedule_column_id = c.row_id)
              END
    ), busy AS (
        SELECT cd.day, cd.column_id,
               greatest(a.start_time, cd.opens) AS from_minute,
               least(a.start_time + coalesce(a.duration, 0), cd.closes) AS to_minute
        FROM column_days cd
        JOIN public.appointment a ON a.date = cd.day AND a.schedule_column_id = cd.column_id
        WHERE NOT coalesce(a.trash, false)
          AND coalesce(a.status, 0) NOT IN (6, 7)
          AND a.start_time IS NOT NULL
    ), spans AS (
        -- Each busy span with the end of the busy time before it (or the
        -- opening), then the closing after the last busy span.
        SELECT b.day, b.column_id, b.from_minute,
               coalesce(max(b.to_minute) OVER (PARTITION BY b.day, b.column_id
                                               ORDER BY b.from_minute, b.to_minute
                                               ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING),
                        cd.opens) AS free_from
        FROM busy b
        JOIN column_days cd ON cd.day = b.day AND cd.column_id = b.column_id
        WHERE b.to_minute > b.from_minute
        UNION ALL
        SELECT cd.day, cd.column_id, cd.closes,
               greatest(cd.opens, coalesce((SELECT max(b.to_minute) FROM busy b
                                            WHERE b.day = cd.day AND b.column_id = cd.column_id
                                              AND b.to_minute > b.from_minute), cd.opens))
        FROM column_days cd
    )
    SELECT s.column_id, s.day, s.free_from, s.from_minute - s.free_from
    FROM spans s
    WHERE s.from_minute - s.free_from >= greatest(coalesce(wanted_minutes, 0), 1)
$$;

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

CREATE FUNCTION create_user(user_name text, password text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF user_name IS NULL OR password IS NULL OR length(user_name) = 0 OR length(password) = 0
       OR public.corvan_is_password_verifier(password)
       OR NOT public.corvan_caller_is_superuser()
       OR EXISTS (SELECT 1 FROM pg_roles WHERE rolname = user_name) THEN
        RETURN false;
    END IF;
    EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE IN ROLE corvan_staff PASSWORD %L',
                   user_name, password);
    RETURN true;
EXCEPTION WHEN OTHERS THEN
    RETURN false;
END
$$;

CREATE FUNCTION set_user_password(user_name text, password text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF user_name IS NULL OR password IS NULL OR length(password) = 0
       OR public.corvan_is_password_verifier(password)
       OR NOT public.corvan_is_staff_login(user_name)
       OR NOT (user_name = session_user OR public.corvan_caller_is_superuser()) THEN
        RETURN false;
    END IF;
    EXECUTE format('ALTER ROLE %I PASSWORD %L', user_name, password);
    RETURN true;
EXCEPTION WHEN OTHERS THEN
    RETURN false;
END
$$;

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
