-- The date ranges of the office ledger and the office statistics: a month of
-- transactions out of hundreds of thousands is read through this index
-- instead of the whole table.
CREATE INDEX patient_transaction_date_idx ON patient_transaction (date);
