-- Also run by the upgrade of an earlier database: every statement may run again.
-- The free slots of the schedule columns in the list, from the first to the
-- last date: per day and column, every gap of at least the wanted minutes
-- in the day's open hours that no appointment covers. A day's hours are its
-- stored schedule (schedule_date_info), else its weekday's template
-- (schedule_template, day_of_week 1 Sunday to 7 Saturday); a day with
-- neither, and a missing opening or closing minute alone, opens 07:00 or
-- closes 18:00 as the calendar shows it. A closed day, a day that closes
-- before it opens and a holiday of the staff member have no slots. A day
-- uses the columns its stored schedule names in schedule_column_date (its
-- template's in schedule_column_template), all when it names none. Only a
-- column's own appointments make it busy, never the staff member's in
-- another column (parallel chairs are normal). Appointments in the trash,
-- rescheduled (6) or cancelled (7) leave their time free. Only time still
-- to come is offered: a day before today has no slots, and today's hours
-- start at the current minute (the session's zone is the workstation's), so
-- a span running through now starts now. The sixth argument is not used.
--
-- The searched span's appointments are read once, by the date index, and
-- matched to their day and column in memory; each column's last busy minute
-- comes from one grouping, not a look-up per day and column.
CREATE OR REPLACE FUNCTION find_schedule_holes(column_ids integer[], first_date date, last_date date,
                                               wanted_minutes integer, for_staff_id integer, unused integer)
RETURNS TABLE (schedule_column_id integer, date date, start_time integer, duration integer)
LANGUAGE sql STABLE AS $$
    WITH now_minute AS (
        SELECT (extract(hour FROM localtimestamp) * 60 + extract(minute FROM localtimestamp))::integer AS minute
    ), scheduled_days AS (
        SELECT d::date AS day, i.date IS NOT NULL AS stored, t.row_id AS template_id,
               coalesce(CASE WHEN i.date IS NOT NULL THEN i.open_time ELSE t.open_time END, 420) AS opens,
               coalesce(CASE WHEN i.date IS NOT NULL THEN i.close_time ELSE t.close_time END, 1080) AS closes,
               CASE WHEN i.date IS NOT NULL THEN i.is_closed ELSE t.is_closed END AS closed
        FROM pg_catalog.generate_series(greatest(first_date, current_date)::timestamp, last_date::timestamp,
                                        interval '1 day') d
        LEFT JOIN public.schedule_date_info i ON i.date = d::date
        LEFT JOIN public.schedule_template t
               ON i.date IS NULL AND t.day_of_week = extract(dow FROM d)::integer + 1
    ), days AS (
        SELECT s.day, s.stored, s.template_id,
               CASE WHEN s.day = current_date THEN greatest(s.opens, n.minute) ELSE s.opens END AS opens,
               s.closes, s.closed
        FROM scheduled_days s CROSS JOIN now_minute n
    ), column_days AS MATERIALIZED (
        SELECT d.day, d.opens, d.closes, c.row_id AS column_id
        FROM days d
        JOIN public.schedule_column c ON c.row_id = ANY(column_ids)
        WHERE NOT coalesce(d.closed, false) AND d.closes > d.opens
          AND NOT EXISTS (SELECT 1 FROM public.staff_holiday h
                          WHERE h.staff_id = for_staff_id AND h.date = d.day)
          AND CASE WHEN d.stored THEN
                       NOT EXISTS (SELECT 1 FROM public.schedule_column_date x WHERE x.date = d.day)
                       OR EXISTS (SELECT 1 FROM public.schedule_column_date x
                                  WHERE x.date = d.day AND x.schedule_column_id = c.row_id)
                   ELSE
                       NOT EXISTS (SELECT 1 FROM public.schedule_column_template x
                                   WHERE x.schedule_template_id = d.template_id)
                       OR EXISTS (SELECT 1 FROM public.schedule_column_template x
                                  WHERE x.schedule_template_id = d.template_id AND x.schedule_column_id = c.row_id)
              END
    ), taken AS MATERIALIZED (
        SELECT a.date, a.schedule_column_id, a.start_time, coalesce(a.duration, 0) AS duration
        FROM public.appointment a
        WHERE a.date BETWEEN first_date AND last_date
          AND a.schedule_column_id = ANY(column_ids)
          AND NOT coalesce(a.trash, false)
          AND coalesce(a.status, 0) NOT IN (6, 7)
          AND a.start_time IS NOT NULL
    ), busy AS MATERIALIZED (
        SELECT cd.day, cd.column_id, cd.opens,
               greatest(t.start_time, cd.opens) AS from_minute,
               least(t.start_time + t.duration, cd.closes) AS to_minute
        FROM taken t
        JOIN column_days cd ON cd.day = t.date AND cd.column_id = t.schedule_column_id
        WHERE least(t.start_time + t.duration, cd.closes) > greatest(t.start_time, cd.opens)
    ), spans AS (
        -- Each busy span with the end of the busy time before it (or the
        -- opening), then the closing after the last busy span.
        SELECT b.day, b.column_id, b.from_minute,
               coalesce(max(b.to_minute) OVER (PARTITION BY b.day, b.column_id
                                               ORDER BY b.from_minute, b.to_minute
                                               ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING),
                        b.opens) AS free_from
        FROM busy b
        UNION ALL
        SELECT cd.day, cd.column_id, cd.closes, greatest(cd.opens, coalesce(l.last_minute, cd.opens))
        FROM column_days cd
        LEFT JOIN (SELECT b.day, b.column_id, max(b.to_minute) AS last_minute
                   FROM busy b GROUP BY b.day, b.column_id) l
               ON l.day = cd.day AND l.column_id = cd.column_id
    )
    SELECT s.column_id, s.day, s.free_from, s.from_minute - s.free_from
    FROM spans s
    WHERE s.from_minute - s.free_from >= greatest(coalesce(wanted_minutes, 0), 1)
$$;
