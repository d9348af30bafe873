-- The set catalogue, the field dictionary and the stage lists. Their rows
-- come from infosets.json and layouts.json (catalogue and dictionary, filled
-- by mkseed) and from tables/TS_SetCustomize.tsv. The information-set tables
-- themselves are created by mkseed from infosets.json.

-- One row per information set.
CREATE TABLE S_InfoTable (
  TblName    VARCHAR(20)  COLLATE NOCASE PRIMARY KEY,
  TblDesc    VARCHAR(50)  COLLATE NOCASE,  -- caption in the data-entry menu
  Property   BIT,                          -- true: one row per person or unit
  OtherProp  INTEGER,                      -- menu order
  orderfield VARCHAR(50)  COLLATE NOCASE,  -- grid sort column; empty: the row number
  maxnumber  SMALLINT                      -- most rows per holder; null or 0: no limit
);

-- One row per field of a set. Null reads: FieldLength "0", FldWidth 2000,
-- IsNUll true. "Check" and "IsNUll" are keywords to SQLite: statements must
-- quote them ("Check", [IsNUll]) or read the row with *.
CREATE TABLE s_infoitem (
  tblname     VARCHAR(20)  COLLATE NOCASE NOT NULL,
  ItemName    VARCHAR(20)  COLLATE NOCASE NOT NULL,
  ItemDesc    VARCHAR(200) COLLATE NOCASE,
  FieldType   VARCHAR(10)  COLLATE NOCASE,  -- Varchar, Ntext, int, datetime, bit
  FieldLength VARCHAR(10)  COLLATE NOCASE,
  CodeTable   VARCHAR(20)  COLLATE NOCASE,
  style       VARCHAR(20)  COLLATE NOCASE,
  "Check"     VARCHAR(50)  COLLATE NOCASE,
  FldOrder    SMALLINT,
  FldWidth    SMALLINT,
  FldExplain  VARCHAR(255) COLLATE NOCASE,
  "IsNUll"    BIT
);
CREATE UNIQUE INDEX s_infoitem_key ON s_infoitem (tblname, ItemName);

-- Stage lists: one row per funding category "01".."07", comma lists of set
-- codes for the menu groups basic, project and plan information.
CREATE TABLE TS_SetCustomize (
  DmCod       VARCHAR(2)   COLLATE NOCASE PRIMARY KEY,
  PersonItem  VARCHAR(255) COLLATE NOCASE,
  ProjectItem VARCHAR(255) COLLATE NOCASE,
  PlanItem    VARCHAR(255) COLLATE NOCASE
);
