-- Also run by the upgrade of an earlier database: every statement may run again.
-- A staff login's first and new passwords (the other rules of the staff
-- logins' functions: 300-query-functions.sql). While the office enforces
-- strong passwords (the office-wide default
-- KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE, which only an administrator sets:
-- 400-administration.sql), the password must pass the strong-password rule,
-- for a new login, one's own password and a reset alike: the client asks it
-- before it sends, but any staff login can call the functions from a plain
-- SQL client. As the client does, the rule judges the password
-- without the spaces and tabs at its ends, and the password stored is the
-- one given. A staff login that sets its password with ALTER ROLE meets the
-- same rule in the blob library's password check (corvan_fslo.c), which asks
-- corvan_office_refuses_password.

CREATE OR REPLACE FUNCTION corvan_password_is_strong(text) RETURNS boolean
AS 'corvan_fslo', 'corvan_password_is_strong' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
-- Only the login functions ask it (900-staff-rights.sql takes every right
-- back on a new database; an upgraded one gets its new helper here).
REVOKE ALL ON FUNCTION corvan_password_is_strong(text) FROM PUBLIC;

-- Whether the office enforces strong passwords: the default present and not
-- zero, as the client reads it (its name is unique).
CREATE OR REPLACE FUNCTION corvan_office_enforces_strong_passwords() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT COALESCE((SELECT d.default_value <> 0 FROM public.integer_default d
                     WHERE d.name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE'), false)
$$;
REVOKE ALL ON FUNCTION corvan_office_enforces_strong_passwords() FROM PUBLIC;

-- Whether the office's rule refuses a password.
CREATE OR REPLACE FUNCTION corvan_office_refuses_password(password text) RETURNS boolean
LANGUAGE sql STABLE STRICT SET search_path = pg_catalog, pg_temp AS $$
    SELECT public.corvan_office_enforces_strong_passwords()
           AND NOT public.corvan_password_is_strong(btrim(password, E' \t'))
$$;
REVOKE ALL ON FUNCTION corvan_office_refuses_password(text) FROM PUBLIC;

CREATE OR REPLACE FUNCTION create_user(user_name text, password text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF user_name IS NULL OR password IS NULL OR length(user_name) = 0 OR length(password) = 0
       OR public.corvan_is_password_verifier(password)
       OR NOT public.corvan_caller_is_superuser()
       OR EXISTS (SELECT 1 FROM pg_roles WHERE rolname = user_name)
       OR public.corvan_office_refuses_password(password) THEN
        RETURN false;
    END IF;
    EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE IN ROLE corvan_staff PASSWORD %L',
                   user_name, password);
    RETURN true;
EXCEPTION WHEN OTHERS THEN
    RETURN false;
END
$$;

CREATE OR REPLACE FUNCTION set_user_password(user_name text, password text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF user_name IS NULL OR password IS NULL OR length(password) = 0
       OR public.corvan_is_password_verifier(password)
       OR NOT public.corvan_is_staff_login(user_name)
       OR NOT (user_name = session_user OR public.corvan_caller_is_superuser())
       OR public.corvan_office_refuses_password(password) THEN
        RETURN false;
    END IF;
    EXECUTE format('ALTER ROLE %I PASSWORD %L', user_name, password);
    RETURN true;
EXCEPTION WHEN OTHERS THEN
    RETURN false;
END
$$;
