-- The rows the practice database comes with.

-- The practice record: one row. The installation identifier "corvan" is the
-- placeholder that the client replaces when the user confirms; the installer
-- fills server_version.
INSERT INTO practice_data (database_uuid, installation_uuid, protocol_version)
VALUES (gen_random_uuid()::text, 'corvan', 1);

-- Person 1 is the office's own chart (the owner of the office's media and
-- documents); staff 1, sharing its row ID, is the built-in account of the
-- database user that installs the schema.
INSERT INTO person (row_id) OVERRIDING SYSTEM VALUE VALUES (1);
SELECT setval(pg_get_serial_sequence('person', 'row_id'), 1);
INSERT INTO staff (row_id, user_name, is_active, is_doctor) VALUES (1, session_user, true, false);

-- The permissions that can be granted, known to the client by their tags.
-- The inventory module's permission carries the name "office_inventory",
-- which the client leaves out of every permission list.
INSERT INTO permission (tag, name, order_num) VALUES
    (1, 'administrator', 1),
    (2, 'office_billing', 2),
    (4, 'office_dictation', 3),
    (8, 'patient_media', 4),
    (9, 'office_insurance', 5),
    (10, 'office_inventory', 6),
    (13, 'patient_history', 7),
    (14, 'trash_patient_history', 8),
    (16, 'patient_quote', 9),
    (17, 'billing_reimbursement', 10),
    (18, 'office_calendar', 11),
    (19, 'office_reminders', 12),
    (20, 'office_files_deletion', 13),
    (21, 'patient_chart', 14),
    (22, 'patient_billing', 15),
    (23, 'billing_deletion', 16),
    (24, 'patient_insurance', 17),
    (25, 'office_quote', 18),
    (26, 'office_media', 19),
    (27, 'office_statistics', 20),
    (28, 'office_mass_emailer', 21),
    (31, 'diagnosis_edit', 22),
    (32, 'product_edit', 23),
    (33, 'price_list_edit', 24),
    (34, 'billing_edit', 25),
    (35, 'trash_patient_media', 26),
    (36, 'trash_office_media', 27),
    (50, 'mobile_login', 28);

-- The system folders of the office file tree: the root "$files_root$"
-- without a parent, "$Corvan$" in it, "$Templates$" in that, and one folder
-- per kind of merge template in "$Templates$".
WITH files_root AS (
    INSERT INTO office_file_node (label, node_type, system_flag)
    VALUES ('$files_root$', 1, true)
    RETURNING row_id
), corvan AS (
    INSERT INTO office_file_node (label, node_type, parent_node_id, system_flag)
    SELECT '$Corvan$', 1, row_id, true FROM files_root
    RETURNING row_id
), templates AS (
    INSERT INTO office_file_node (label, node_type, parent_node_id, system_flag)
    SELECT '$Templates$', 1, row_id, true FROM corvan
    RETURNING row_id
)
INSERT INTO office_file_node (label, node_type, parent_node_id, system_flag)
SELECT folder.label, 1, templates.row_id, true
FROM templates,
     (VALUES (1, '$Person_Templates$'),
             (2, '$Transaction_Templates$'),
             (3, '$CMS_1500_Templates$'),
             (4, '$Invoice_Templates$'),
             (5, '$Ledger_Templates$'),
             (6, '$Price_List_Templates$'),
             (7, '$Package_List_Templates$'),
             (8, '$Appointment_Day_Sheet_Templates$'),
             (9, '$Quote_Templates$')) AS folder (position, label)
ORDER BY folder.position;
