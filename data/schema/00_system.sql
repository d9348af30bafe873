-- System tables every edition needs to start.

-- The current funding category and the application year of new records
-- (one row in use; filled when the database is built).
CREATE TABLE ZZStyle (
  ZZType   VARCHAR(2)  COLLATE NOCASE,  -- "1".."7"
  TypeName VARCHAR(20) COLLATE NOCASE,  -- "A类".."G类"
  ZZYear   VARCHAR(4)  COLLATE NOCASE
);

-- The installation's own bureau-level unit (one row in use; empty until the
-- bureau-level edition sets it). All columns are text.
CREATE TABLE TS_DeptInfo (
  DeptID      VARCHAR(36) COLLATE NOCASE,  -- key of the row
  DeptName    VARCHAR(20) COLLATE NOCASE,  -- the unit: a code of RZQ94
  DeptAddr    VARCHAR(60) COLLATE NOCASE,
  PostNo      VARCHAR(6)  COLLATE NOCASE,
  DeptType    VARCHAR(20) COLLATE NOCASE,  -- unit category: a code of ZB04
  DeptKind    VARCHAR(20) COLLATE NOCASE,  -- unit nature: a code of RZQ88
  sName1      VARCHAR(60) COLLATE NOCASE,  -- leader in charge of talent work
  sZhiWu1     VARCHAR(60) COLLATE NOCASE,
  sTelPhone1  VARCHAR(60) COLLATE NOCASE,
  sName2      VARCHAR(60) COLLATE NOCASE,  -- head of the organisation department
  sZhiWu2     VARCHAR(60) COLLATE NOCASE,
  sTelPhone2  VARCHAR(60) COLLATE NOCASE,
  ZZDept      VARCHAR(50) COLLATE NOCASE,  -- department responsible for the funding work
  ZZLinkMan   VARCHAR(60) COLLATE NOCASE,
  ZZLinkPhone VARCHAR(60) COLLATE NOCASE
);

-- The database layout ("V2.0") and the value a receiving installation
-- requires in a package's copy ("0B"); the first row counts.
CREATE TABLE Version (
  VerCod   VARCHAR(10) COLLATE NOCASE,
  Ver      VARCHAR(10) COLLATE NOCASE,
  VerValue VARCHAR(10) COLLATE NOCASE
);

-- New record keys: each insert gets a fresh braced GUID (38 characters,
-- version 4) in id.
CREATE TABLE S_GUID (
  id  VARCHAR(38) COLLATE NOCASE DEFAULT (
        '{' || upper(hex(randomblob(4))) || '-' || upper(hex(randomblob(2))) || '-4'
        || substr(upper(hex(randomblob(2))), 2) || '-'
        || substr('89AB', 1 + (abs(random()) % 4), 1) || substr(upper(hex(randomblob(2))), 2) || '-'
        || upper(hex(randomblob(6))) || '}'),
  val VARCHAR(10) COLLATE NOCASE
);
