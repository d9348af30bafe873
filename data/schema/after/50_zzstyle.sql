-- A new database starts on funding category A, with the year it was built as
-- the application year of new records.
INSERT INTO ZZStyle (ZZType, TypeName, ZZYear)
SELECT '1', 'A类', strftime('%Y', 'now')
WHERE NOT EXISTS (SELECT 1 FROM ZZStyle);
