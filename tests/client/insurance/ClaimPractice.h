#pragma once

// A practice whose claims make whole interchanges, shared by the tests of
// the claim file and of the export window.
namespace ClaimPractice {

// The practice. Dr. Lin Hu (person and staff 1) bills everything through
// Acme Health (10), whose payer identifier is ACME01 and who knows the
// doctor as ETIN12345 with a provider commercial number (type 13, "G2").
// Ada Lovelace (2) is the subscriber of policy 40; her son Tom (3) is
// covered by it as a dependant; her husband Bob (4) holds policy 41 with
// Beta Mutual (11). Fiona (5) has a last name of 44 characters, Zoë (6)
// accents everywhere; Giorgos (7, Greek, with a street on two lines of 41
// and 36 characters), Anna (8, Cyrillic) and Laila (9, Arabic) are written
// in their own scripts only, and Max (10) has a last name of punctuation.
// Claims (all by Dr. Hu at the North Clinic, 20):
//   100 Ada, two lines                  101-103 a batch with Tom's claim 102
//   104 Ada with Bob's policy as other payer
//   105 referred by Dr. Grace Hopper (referrer 50, with an NPI)
//   106 employment and auto accident    107 eight diagnoses over three lines
//   108 units other than one            109 Fiona    110 Zoë
//   111-114 Giorgos, Anna, Laila and Max, each with their own policy
inline const char *const Practice = R"SQL(
INSERT INTO person (row_id, name_first, name_last, name_middle, date_of_birth, gender, signature_on_file,
                    social_insurance_number, ei_number) OVERRIDING SYSTEM VALUE VALUES
 (1, 'Lin', 'Hu', NULL, NULL, NULL, NULL, NULL, '12-3456789'),
 (2, 'Ada', 'Lovelace', 'B', '1980-02-03', 2, '2025-01-01', '123-45-6789', NULL),
 (3, 'Tom', 'Lovelace', NULL, '2015-06-07', 1, NULL, NULL, NULL),
 (4, 'Bob', 'Lovelace', NULL, '1978-09-10', 1, NULL, NULL, NULL),
 (5, 'Fiona', 'Featherstonehaugh-Cholmondeley-Marjoribanks', NULL, '1990-12-31', 2, '2025-01-01', NULL, NULL),
 (6, 'Zoë', 'Ångström-Núñez', 'Léa', '1985-07-14', NULL, '2025-01-01', NULL, NULL),
 (7, 'Γιώργος', 'Παπαδόπουλος', NULL, '1970-01-02', 1, '2025-01-01', NULL, NULL),
 (8, 'Анна', 'Иванова', NULL, '1971-03-04', 2, '2025-01-01', NULL, NULL),
 (9, 'ليلى', 'حداد', NULL, '1972-05-06', 2, '2025-01-01', NULL, NULL),
 (10, 'Max', '«—»', NULL, '1973-07-08', 1, '2025-01-01', NULL, NULL);
INSERT INTO staff (row_id, label, npi, specialty_code) VALUES (1, 'Dr. Hu', '1234567893', '207Q00000X');
INSERT INTO person_phone (person_id, type, number) VALUES
 (1, 2, '555-0199'), (1, 1, '555-0100'), (1, 5, '555-0102'), (1, 7, '555-0101');
INSERT INTO person_email (person_id, type, email) VALUES
 (1, 2, 'lin@home.example'), (1, 1, 'lin.hu@clinic.example');
INSERT INTO person_address (person_id, type, street, city, state, postal_code) VALUES
 (1, 2, '9 Home Lane', 'Albany', 'NY', '12203'),
 (1, 1, E'12 Main Street\nSuite 4', 'Albany', 'ny', '12207'),
 (2, 2, '5 Elm Road', 'Troy', 'NY', '12180'),
 (3, 2, '5 Elm Road', 'Troy', 'NY', '12180'),
 (4, 2, '5 Elm Road', 'Troy', 'NY', '12180'),
 (5, 2, '77 Long Avenue', 'Schenectady', 'NY', '12305'),
 (6, 2, 'Rue de l''Église 5', 'Cañon City', 'co', '81212'),
 (7, 2, E'Apartment 12, Riverside Gardens Residence\nBuilding C, North Entrance, Floor 30', 'Troy', 'NY', '12180'),
 (8, 2, '5 Elm Road', 'Troy', 'NY', '12180'),
 (9, 2, '5 Elm Road', 'Troy', 'NY', '12180'),
 (10, 2, '5 Elm Road', 'Troy', 'NY', '12180');
INSERT INTO insurance_company (row_id, name_company, npi) OVERRIDING SYSTEM VALUE VALUES
 (10, 'Acme Health', 'ACME01'), (11, 'Beta Mutual', 'BETA02');
INSERT INTO insurance_company_address (insurance_company_id, type, street, city, state, postal_code) VALUES
 (10, 1, '1 Insurance Plaza', 'Hartford', 'CT', '06103');
INSERT INTO insurance_company_staff (insurance_company_id, staff_id, etin, reference_identifier_type,
                                     reference_identifier) VALUES (10, 1, 'ETIN12345', 13, 'G2-555');
INSERT INTO location (row_id, name_company, npi) OVERRIDING SYSTEM VALUE VALUES (20, 'North Clinic', '1098765432');
INSERT INTO location_address (location_id, type, street, city, state, postal_code) VALUES
 (20, 1, '12 Main Street', 'Albany', 'NY', '12207');
INSERT INTO referrer (row_id, name_first, name_last, npi, specialty_code) OVERRIDING SYSTEM VALUE VALUES
 (50, 'Grace', 'Hopper', '1555555555', '207R00000X');
INSERT INTO insurance_policy (row_id, guarantor_id, company_id, policy_number, policy_name, guarantor_number)
 OVERRIDING SYSTEM VALUE VALUES
 (40, 2, 10, 'GRP100', 'Acme Gold', 'MEM200'),
 (41, 4, 11, 'GRP900', 'Beta Basic', 'BM400'),
 (42, 5, 10, 'GRP100', 'Acme Gold', 'MEM500'),
 (43, 6, 10, 'GRP100', 'Acme Gold', 'MEM600'),
 (44, 7, 10, 'GRP100', 'Acme Gold', 'MEM700'),
 (45, 8, 10, 'GRP100', 'Acme Gold', 'MEM800'),
 (46, 9, 10, 'GRP100', 'Acme Gold', 'MEM900'),
 (47, 10, 10, 'GRP100', 'Acme Gold', 'MEM1000');
INSERT INTO insurance_claim (row_id, patient_id, guarantor_id, guarantor_policy_id, guarantor_policy_type,
                             relation_to_guarantor, guarantor_patient_tracker, doctor_id, facility_id,
                             provider_federal_tax_type, accept_assignment, employment_accident, auto_accident,
                             other_accident, auto_accident_state, date_of_condition, date_last_work,
                             referrer_id, other_guarantor_id, other_guarantor_policy_id,
                             other_guarantor_policy_type, relation_to_other_guarantor)
 OVERRIDING SYSTEM VALUE VALUES
 (100, 2, 2, 40, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (101, 2, 2, 40, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (102, 3, 2, 40, 5, 3, 'MEM201', 1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (103, 2, 2, 40, 5, 1, NULL,     1, 20, 2, 1, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (104, 2, 2, 40, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, 4, 41, 5, 2),
 (105, 2, 2, 40, 1, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, 50, NULL, NULL, NULL, NULL),
 (106, 2, 2, 40, 5, 1, NULL,     1, 20, 2, 2, 2, 2, 1, 'ny', '2026-02-20', '2026-02-21', NULL, NULL, NULL,
  NULL, NULL),
 (107, 2, 2, 40, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (108, 2, 2, 40, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (109, 5, 5, 42, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (110, 6, 6, 43, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (111, 7, 7, 44, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (112, 8, 8, 45, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (113, 9, 9, 46, 5, 1, NULL,     1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (114, 10, 10, 47, 5, 1, NULL,   1, 20, 2, 2, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO insurance_claim_charge (row_id, insurance_claim_id, service_start, service_place, intervention_code,
                                    intervention_modifier_1, charge, days_units, diagnosis_code_1,
                                    diagnosis_code_2, diagnosis_code_3, diagnosis_code_4, emg, family_plan)
 OVERRIDING SYSTEM VALUE VALUES
 (1001, 100, '2026-03-02', '11', '94640', '59', 25.00, 1, 'R05', NULL, NULL, NULL, 1, NULL),
 (1000, 100, '2026-03-02', '11', '99213', NULL, 80.00, 1, 'J45.909', ' R05', NULL, NULL, NULL, NULL),
 (1010, 101, '2026-03-01', '11', '99212', NULL, 60.00, 1, 'J06.9', NULL, NULL, NULL, NULL, NULL),
 (1020, 102, '2026-03-01', '11', '99392', NULL, 120.00, 1, 'Z00.129', NULL, NULL, NULL, NULL, 1),
 (1030, 103, '2026-03-03', '11', '99213', NULL, 80.00, 1, 'I10', NULL, NULL, NULL, NULL, NULL),
 (1040, 104, '2026-03-02', '11', '99214', NULL, 110.00, 1, 'E11.9', NULL, NULL, NULL, NULL, NULL),
 (1050, 105, '2026-03-02', '11', '99243', NULL, 150.00, 1, 'R07.9', NULL, NULL, NULL, NULL, NULL),
 (1060, 106, '2026-02-20', '23', '99284', NULL, 300.00, 1, 'S13.4XXA', NULL, NULL, NULL, 1, NULL),
 (1070, 107, '2026-03-02', '11', '99215', NULL, 150.00, 1, 'M54.5', 'R51', 'Z00.00', 'E11.9', NULL, NULL),
 (1071, 107, '2026-03-02', '11', '81002', NULL, 10.00, 1, 'R51', 'I10', 'J45.909', 'K21.9', NULL, NULL),
 (1072, 107, '2026-03-02', '11', '36415', NULL, 5.00, 1, 'N39.0', NULL, NULL, NULL, NULL, NULL),
 (1080, 108, '2026-03-02', '11', '97110', 'GP', 45.50, 3, 'M54.5', NULL, NULL, NULL, NULL, NULL),
 (1081, 108, '2026-03-02', '11', '97140', 'GP', 12.25, 2, 'M54.5', NULL, NULL, NULL, NULL, NULL),
 (1090, 109, '2026-03-02', '11', '99213', NULL, 80.00, 1, 'R05', NULL, NULL, NULL, NULL, NULL),
 (1100, 110, '2026-03-02', '11', '99213', NULL, 80.00, 1, 'R05', NULL, NULL, NULL, NULL, NULL),
 (1110, 111, '2026-03-02', '11', '99213', NULL, 80.00, 1, 'R05', NULL, NULL, NULL, NULL, NULL),
 (1120, 112, '2026-03-02', '11', '99213', NULL, 80.00, 1, 'R05', NULL, NULL, NULL, NULL, NULL),
 (1130, 113, '2026-03-02', '11', '99213', NULL, 80.00, 1, 'R05', NULL, NULL, NULL, NULL, NULL),
 (1140, 114, '2026-03-02', '11', '99213', NULL, 80.00, 1, 'R05', NULL, NULL, NULL, NULL, NULL);
)SQL";

inline const char *const Tables =
    "insurance_claim_charge, insurance_claim, insurance_policy, referrer, location_address, "
    "location, insurance_company_staff, insurance_company_address, insurance_company, "
    "person_address, person_email, person_phone, staff, person";

} // namespace ClaimPractice
