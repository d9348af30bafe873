-- System tables every edition needs to start.
CREATE TABLE ZZStyle (
  ZZType   VARCHAR(2)  COLLATE NOCASE,
  TypeName VARCHAR(20) COLLATE NOCASE,
  ZZYear   VARCHAR(4)  COLLATE NOCASE
);

-- The installation's own bureau-level unit (one row in use; empty until set).
CREATE TABLE TS_DeptInfo (
  DeptCode    VARCHAR(20)  COLLATE NOCASE,
  DeptAddress VARCHAR(100) COLLATE NOCASE,
  DeptPost    VARCHAR(6)   COLLATE NOCASE,
  LinkMan     VARCHAR(20)  COLLATE NOCASE,
  LinkTel     VARCHAR(30)  COLLATE NOCASE
);

CREATE TABLE Version (
  VerCod   VARCHAR(10) COLLATE NOCASE,
  Ver      VARCHAR(10) COLLATE NOCASE,
  VerValue VARCHAR(10) COLLATE NOCASE
);

-- New record keys: each insert gets a fresh braced GUID in id.
CREATE TABLE S_GUID (
  id  VARCHAR(38) COLLATE NOCASE DEFAULT (
        '{' || upper(hex(randomblob(4))) || '-' || upper(hex(randomblob(2))) || '-'
        || upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(2))) || '-'
        || upper(hex(randomblob(6))) || '}'),
  val VARCHAR(10) COLLATE NOCASE
);

CREATE TABLE RZQ94 (
  DmCod    VARCHAR(20)  COLLATE NOCASE PRIMARY KEY,
  dmcpt    VARCHAR(100) COLLATE NOCASE,
  dmattr   VARCHAR(10)  COLLATE NOCASE,
  dmhnd    VARCHAR(50)  COLLATE NOCASE,
  DmAbr    VARCHAR(50)  COLLATE NOCASE,
  IsParent BIT
);
