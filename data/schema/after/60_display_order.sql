-- The record list reads persons and units in display order.
CREATE INDEX IF NOT EXISTS IX_A01_A0199 ON A01 (A0199);
CREATE INDEX IF NOT EXISTS IX_B01_B0199 ON B01 (B0199);
