/*
 * Supplies the SQL text that fills the database for the claim export benchmarks, together with the
 * number of claims it makes. The benchmarks hand the text to loadRows and then address the rows by
 * the ids fixed in it, so no query is needed to find them. Statements run from people, payer and
 * facility through policies to claims and their lines, so a row comes after the ones it refers to.
 * Changing an id or a range here means changing the requests built in the benchmarks as well.
 */
#pragma once

// The practice of the claim export benchmarks: one doctor (staff 7) and
// payer (company 10), facility 20, and 1,000 claims (10000 to 10999) of two
// service lines each.
namespace ClaimBatchRows {

// Has to agree with generate_series(0, 999) in the SQL, which does not read this constant. Claim c
// takes guarantor 100 + c % 100 and policy 1000 + c % 100; an odd c moves the patient 100 ids up,
// to the dependant. So c = 103 gives claim 10103 with guarantor 103, policy 1003, patient 203 and
// relation 3, while c = 104 has person 104 as both guarantor and patient, with relation 1.
constexpr int Claims = 1000;

// One doctor and payer, 100 subscribers with a dependant each, and 1,000
// claims spread over them, half for the dependants, each with two lines.
inline constexpr char Rows[] = R"(
INSERT INTO person (row_id, name_first, name_last, ei_number) OVERRIDING SYSTEM VALUE
VALUES (7, 'Lin', 'Hu', '12-3456789');
INSERT INTO staff (row_id, label, npi, specialty_code) VALUES (7, 'Dr. Hu', '1234567893', '207Q00000X');
INSERT INTO person_phone (person_id, type, number) VALUES (7, 1, '555-0100'), (7, 7, '555-0101');
INSERT INTO person_email (person_id, type, email) VALUES (7, 1, 'lin.hu@clinic.example');
INSERT INTO person_address (person_id, type, street, city, state, postal_code)
VALUES (7, 1, '12 Main Street', 'Albany', 'NY', '12207');
INSERT INTO insurance_company (row_id, name_company, npi) OVERRIDING SYSTEM VALUE VALUES (10, 'Acme Health', 'ACME01');
INSERT INTO insurance_company_address (insurance_company_id, type, street, city, state, postal_code)
VALUES (10, 1, '1 Insurance Plaza', 'Hartford', 'CT', '06103');
INSERT INTO insurance_company_staff (insurance_company_id, staff_id, etin, reference_identifier_type,
                                     reference_identifier) VALUES (10, 7, 'ETIN12345', 13, 'G2-555');
INSERT INTO location (row_id, name_company, npi) OVERRIDING SYSTEM VALUE VALUES (20, 'North Clinic', '1098765432');
INSERT INTO location_address (location_id, type, street, city, state, postal_code)
VALUES (20, 1, '12 Main Street', 'Albany', 'NY', '12207');
INSERT INTO person (row_id, name_first, name_last, date_of_birth, gender, signature_on_file)
OVERRIDING SYSTEM VALUE
SELECT 100 + i, 'Subscriber' || i, 'Família' || i, date '1970-01-01' + i * 30, 1 + i % 2, date '2025-01-01'
FROM generate_series(0, 199) AS i;
INSERT INTO person_address (person_id, type, street, city, state, postal_code)
SELECT 100 + i, 2, i || ' Elm Road', 'Troy', 'NY', '12180' FROM generate_series(0, 199) AS i;
INSERT INTO insurance_policy (row_id, guarantor_id, company_id, policy_number, policy_name, guarantor_number)
OVERRIDING SYSTEM VALUE
SELECT 1000 + i, 100 + i, 10, 'GRP100', 'Acme Gold', 'MEM' || i FROM generate_series(0, 99) AS i;
INSERT INTO insurance_claim (row_id, patient_id, guarantor_id, guarantor_policy_id, guarantor_policy_type,
                             relation_to_guarantor, guarantor_patient_tracker, doctor_id, facility_id,
                             provider_federal_tax_type, accept_assignment)
OVERRIDING SYSTEM VALUE
SELECT 10000 + c, 100 + (c % 100) + 100 * (c % 2), 100 + c % 100, 1000 + c % 100, 5,
       CASE WHEN c % 2 = 0 THEN 1 ELSE 3 END, 'MEM' || c, 7, 20, 2, 2
FROM generate_series(0, 999) AS c;
INSERT INTO insurance_claim_charge (insurance_claim_id, service_start, service_place, intervention_code, charge,
                                    days_units, diagnosis_code_1, diagnosis_code_2)
SELECT 10000 + c, date '2026-03-02', '11', CASE WHEN l = 1 THEN '99213' ELSE '94640' END, 40 + l * 12.5, l,
       'J45.909', CASE WHEN l = 2 THEN 'R05' END
FROM generate_series(0, 999) AS c, generate_series(1, 2) AS l;
)";

} // namespace ClaimBatchRows
