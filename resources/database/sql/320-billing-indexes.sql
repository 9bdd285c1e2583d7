-- The date ranges of the office ledger and the office statistics: a month of
-- transactions out of hundreds of thousands is read through this index
-- instead of the whole table.
CREATE INDEX patient_transaction_date_idx ON patient_transaction (date);

-- A patient's balance, the sum of (amount + tax1 + tax2) * units over the
-- patient's transactions, which every row of a person search and the patient
-- screens work out: read from this index alone rather than from each
-- transaction's row, which lie scattered over the table.
CREATE INDEX patient_transaction_balance_idx ON patient_transaction (patient_id) INCLUDE (amount, tax1, tax2, units);
