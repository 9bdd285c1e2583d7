-- Indexes for the person searches and the calendar.
--
-- The prefix searches compare upper(eliminate_accents(column)) with
-- LIKE 'TEXT%'. Sessions send their values as parameters of unnamed
-- statements, so the server plans with the actual text: eliminate_accents
-- and upper are immutable, the pattern folds to a constant, and a btree
-- index on the same expression with the pattern operators turns the prefix
-- into a range scan (whatever the database's collation). Without them every
-- search folds the accents of every person's column, one row after another.
CREATE INDEX person_name_last_search ON person (upper(eliminate_accents(name_last)) text_pattern_ops);
CREATE INDEX person_name_first_search ON person (upper(eliminate_accents(name_first)) text_pattern_ops);
CREATE INDEX person_name_middle_search ON person (upper(eliminate_accents(name_middle)) text_pattern_ops);
CREATE INDEX person_name_married_search ON person (upper(eliminate_accents(name_married)) text_pattern_ops);
CREATE INDEX person_name_maiden_search ON person (upper(eliminate_accents(name_maiden)) text_pattern_ops);
CREATE INDEX person_name_company_search ON person (upper(eliminate_accents(name_company)) text_pattern_ops);
CREATE INDEX person_name_title_search ON person (upper(eliminate_accents(name_title)) text_pattern_ops);
CREATE INDEX person_name_suffix_search ON person (upper(eliminate_accents(name_suffix)) text_pattern_ops);
CREATE INDEX person_name_nickname_search ON person (upper(eliminate_accents(name_nickname)) text_pattern_ops);
CREATE INDEX person_chart_number_search ON person (upper(eliminate_accents(chart_number)) text_pattern_ops);
CREATE INDEX person_medicare_number_search ON person (upper(eliminate_accents(medicare_number)) text_pattern_ops);
CREATE INDEX person_medicaid_number_search ON person (upper(eliminate_accents(medicaid_number)) text_pattern_ops);
CREATE INDEX person_va_number_search ON person (upper(eliminate_accents(va_number)) text_pattern_ops);
CREATE INDEX person_ei_number_search ON person (upper(eliminate_accents(ei_number)) text_pattern_ops);
CREATE INDEX person_social_insurance_number_search
    ON person (upper(eliminate_accents(social_insurance_number)) text_pattern_ops);

-- The searches by birth date, and the calendar's appointments of given
-- days (day views, the month view, the day-span search, the per-day
-- figures of the schedule), which would otherwise read every appointment.
CREATE INDEX person_date_of_birth ON person (date_of_birth);
CREATE INDEX appointment_date ON appointment (date);
-- The media search by event day compares the day of the stamp.
CREATE INDEX metablob_event_day ON metablob ((event_date::date));

-- The statements of the named queries are short and run often; compiling
-- them to machine code (which the server starts above a cost that a list of
-- a few thousand persons reaches) costs far more than it saves. Only the
-- database's owner may change its settings; elsewhere this stays as it was.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
EXCEPTION WHEN insufficient_privilege THEN
    RAISE NOTICE 'jit stays as configured: not the owner of the database';
END
$$;
