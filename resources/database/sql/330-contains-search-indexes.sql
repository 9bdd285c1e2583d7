-- Indexes for the person searches by any part of a name or an address.
--
-- Those searches compare upper(eliminate_accents(column)) with
-- LIKE '%TEXT%'. A btree cannot serve a pattern that starts with a wildcard,
-- so without these every search folds the accents of every person's names
-- (or every address) one row after another. A trigram index on the same
-- expression finds the rows that hold the text's three-letter pieces; the
-- server then checks each of them against the pattern itself, so what the
-- searches find stays the same, wildcards of the text included. Texts
-- shorter than three letters have no pieces to look up and still read the
-- whole table.
--
-- The indexes take their rows at once (fastupdate off): a list of pending
-- rows would be read through by every search until the next vacuum, and
-- above a few thousand of them the planner goes back to reading the table.
-- Persons and addresses are written one at a time; searched all day.
--
-- pg_trgm is a trusted extension: the database's owner may create it, and
-- a restored dump creates it again before its indexes.
CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public;

CREATE INDEX person_name_last_contains ON person
    USING gin (upper(eliminate_accents(name_last)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_name_first_contains ON person
    USING gin (upper(eliminate_accents(name_first)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_name_middle_contains ON person
    USING gin (upper(eliminate_accents(name_middle)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_name_married_contains ON person
    USING gin (upper(eliminate_accents(name_married)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_name_maiden_contains ON person
    USING gin (upper(eliminate_accents(name_maiden)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_name_company_contains ON person
    USING gin (upper(eliminate_accents(name_company)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_name_title_contains ON person
    USING gin (upper(eliminate_accents(name_title)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_name_suffix_contains ON person
    USING gin (upper(eliminate_accents(name_suffix)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_name_nickname_contains ON person
    USING gin (upper(eliminate_accents(name_nickname)) gin_trgm_ops) WITH (fastupdate = off);

CREATE INDEX person_address_street_contains ON person_address
    USING gin (upper(eliminate_accents(street)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_address_city_contains ON person_address
    USING gin (upper(eliminate_accents(city)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_address_state_contains ON person_address
    USING gin (upper(eliminate_accents(state)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_address_country_contains ON person_address
    USING gin (upper(eliminate_accents(country)) gin_trgm_ops) WITH (fastupdate = off);
CREATE INDEX person_address_postal_code_contains ON person_address
    USING gin (upper(eliminate_accents(postal_code)) gin_trgm_ops) WITH (fastupdate = off);
