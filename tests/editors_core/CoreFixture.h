/*
 * Gives each test a database file of its own in a temporary directory, so that no test sees
 * another's changes. One kind is built from the SQL script below and is ready as soon as it is
 * constructed; the other copies the prebuilt seed and is usable only after its open step has
 * returned true. In both, a shared connection works on the file, and the directory disappears with
 * the object. The key constants repeat keys that the script spells out as literals, so the two
 * must be changed together.
 */
#pragma once
// Small databases for the library-core tests: a fresh file per test with the
// dictionary, catalogue, key table, code tables and a few information sets,
// laid out as in the working database; and a private copy of the seed.
#include "db/Connection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace coretest {

// The person with data: an A01 row with name, sex and birth date, two A02 rows, and one row each
// in A03, A04 and A07.
inline const char* kKey1 = "0A1B2C3D-0000-4000-8000-000000000001";
// The sparse person: only an A01 row, whose name and birth date are null and whose A0104 is '9', a
// code that TS does not contain.
inline const char* kKey2 = "0A1B2C3D-0000-4000-8000-000000000002";
// No table in the script has a row with this key; the unit in B01 uses a key ending in 9.
inline const char* kKeyWithoutRows = "0A1B2C3D-0000-4000-8000-000000000003";

// Runs as one transaction. Several rows are irregular on purpose and tests depend on them: A05 is
// catalogued without items or a table, A0401 is an item whose column A04 lacks, A03 names the code
// table NOPE, which has a level but no table, A0601 is 40000 wide, beyond 16 bits, and A07 and 'A0
// 1' carry names that are not plain identifiers. In TC, 1402 has no parent 14 and 19 has an empty
// caption. Repairing such a row takes away the case it stands for.
inline const char* kSchema = R"sql(
BEGIN;
CREATE TABLE S_InfoTable (TblName VARCHAR(20) COLLATE NOCASE PRIMARY KEY, TblDesc VARCHAR(50) COLLATE NOCASE,
  Property BIT, OtherProp INTEGER, orderfield VARCHAR(50) COLLATE NOCASE, maxnumber SMALLINT);
INSERT INTO S_InfoTable VALUES ('A01', '人员基本信息', 1, 1, NULL, NULL), ('A02', '工作经历', 0, 2, NULL, 10),
  ('A05', '无属性', NULL, 3, NULL, NULL);

CREATE TABLE s_infoitem (tblname VARCHAR(20) COLLATE NOCASE NOT NULL, ItemName VARCHAR(20) COLLATE NOCASE NOT NULL,
  ItemDesc VARCHAR(200) COLLATE NOCASE, FieldType VARCHAR(10) COLLATE NOCASE, FieldLength VARCHAR(10) COLLATE NOCASE,
  CodeTable VARCHAR(20) COLLATE NOCASE, style VARCHAR(20) COLLATE NOCASE, "Check" VARCHAR(50) COLLATE NOCASE,
  FldOrder SMALLINT, FldWidth SMALLINT, FldExplain VARCHAR(255) COLLATE NOCASE, "IsNUll" BIT);
INSERT INTO s_infoitem VALUES
  ('A01', 'A0101', '姓名', 'Varchar', '20', NULL, NULL, 'A 20', 1, 1500, '填写姓名', 0),
  ('A01', 'A0104', '性别', 'Varchar', '1', 'TS', '', '', 2, 800, '', 1),
  ('A01', 'A0106', '出生日期', 'datetime', NULL, '', 'yyyy-MM', 'B 1900-01,2050-12', NULL, NULL, NULL, NULL),
  ('A02', 'A0299', '序号', 'int', '4', '', '', '', 0, 600, '', 1),
  ('A02', 'A0201', '开始时间', 'datetime', '', '', 'yyyy-MM', '', 1, 1200, '', 1),
  ('A02', 'A0205', '单位所在地', 'Varchar', '6', 'TC', '', '', 2, 1600, '', 1),
  ('A02', 'A0210', '职务', 'Varchar', '50', '', '', '', 3, 2000, '', 1),
  ('A03', 'A0301', '编码', 'Varchar', '10', 'NOPE', '', '', 1, 1000, '', 1),
  ('A04', 'A0401', '缺列', 'Varchar', '10', '', '', '', 1, 1000, '', 1),
  ('A06', 'A0601', '过宽', 'Varchar', '10', '', '', '', 1, 40000, '', 1),
  ('A07', 'A0701', '代码', 'Varchar', '10', 'TS; DELETE FROM A01', '', '', 1, 1000, '', 1),
  ('A0 1', 'A0101', '坏表名', 'Varchar', '10', '', '', '', 1, 1000, '', 1);

CREATE TABLE S_GUID (
  id  VARCHAR(38) COLLATE NOCASE DEFAULT (
        '{' || upper(hex(randomblob(4))) || '-' || upper(hex(randomblob(2))) || '-'
        || upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(2))) || '-'
        || upper(hex(randomblob(6))) || '}'),
  val VARCHAR(10) COLLATE NOCASE);

CREATE TABLE A01 (A00 VARCHAR(36) COLLATE NOCASE PRIMARY KEY, A0101 VARCHAR(20) COLLATE NOCASE,
  A0104 VARCHAR(1) COLLATE NOCASE, A0106 DATETIME);
INSERT INTO A01 VALUES ('0A1B2C3D-0000-4000-8000-000000000001', '张三', '1', '1960-05-01'),
  ('0A1B2C3D-0000-4000-8000-000000000002', NULL, '9', NULL);
CREATE TABLE B01 (A00 VARCHAR(36) COLLATE NOCASE PRIMARY KEY, B0101 VARCHAR(100) COLLATE NOCASE);
INSERT INTO B01 VALUES ('0A1B2C3D-0000-4000-8000-000000000009', '测试单位');
-- Row 2 first: without a row number the database returns it first.
CREATE TABLE A02 (A00 VARCHAR(36) COLLATE NOCASE, A0299 SMALLINT, A0201 DATETIME,
  A0205 VARCHAR(6) COLLATE NOCASE, A0210 VARCHAR(50) COLLATE NOCASE);
INSERT INTO A02 VALUES ('0A1B2C3D-0000-4000-8000-000000000001', 2, '1990-03-01', '1201', '科长'),
  ('0A1B2C3D-0000-4000-8000-000000000001', 1, '1980-09-01', '110101', NULL);
CREATE TABLE A03 (A00 VARCHAR(36) COLLATE NOCASE, A0301 VARCHAR(10) COLLATE NOCASE);
INSERT INTO A03 VALUES ('0A1B2C3D-0000-4000-8000-000000000001', 'x');
CREATE TABLE A04 (A00 VARCHAR(36) COLLATE NOCASE, A0499 SMALLINT);
INSERT INTO A04 VALUES ('0A1B2C3D-0000-4000-8000-000000000001', 1);
CREATE TABLE A06 (A00 VARCHAR(36) COLLATE NOCASE, A0601 VARCHAR(10) COLLATE NOCASE);
CREATE TABLE A07 (A00 VARCHAR(36) COLLATE NOCASE, A0701 VARCHAR(10) COLLATE NOCASE);
INSERT INTO A07 VALUES ('0A1B2C3D-0000-4000-8000-000000000001', '1');

CREATE TABLE s_CodeTableDefine (dmgrp VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY, codtbldsc VARCHAR(100) COLLATE NOCASE);
INSERT INTO s_CodeTableDefine VALUES ('TC', '测试地区'), ('TF', NULL), ('TS', '性别'), ('TE', '无顶层');
CREATE TABLE S_CodeLevDefine (dmgrp VARCHAR(20) COLLATE NOCASE NOT NULL, LevelNum SMALLINT NOT NULL,
  Bit SMALLINT NOT NULL, PRIMARY KEY (dmgrp, LevelNum));
-- Levels listed out of order: LevelNum decides.
INSERT INTO S_CodeLevDefine VALUES ('TC', 3, 6), ('TC', 1, 2), ('TC', 2, 4), ('TS', 1, 1), ('TE', 1, 2), ('TE', 2, 4),
  ('NOPE', 1, 2);  -- levels of a code table that does not exist

-- Hierarchical: codes of 2, 4 and 6 characters.
CREATE TABLE TC (codeId INTEGER, DmCpt VARCHAR(100) COLLATE NOCASE, DmCod VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DmAbr VARCHAR(50) COLLATE NOCASE, DmHnd VARCHAR(50) COLLATE NOCASE, DmAttr BIT, IsParent BIT);
INSERT INTO TC (DmCod, DmCpt, DmHnd, DmAttr) VALUES
  ('110101', '东城区', 'DCQ', 1), ('11', '北京市', 'BJS', 1), ('1101', '北京市辖区', 'BJSXQ', 0),
  ('110102', '西城区', 'XCQ', 1), ('12', '天津市', 'TJS', NULL), ('1201', '天津市辖区', 'TJSXQ', 1),
  ('13', '河北省', 'HBS', 1), ('1402', '太原市', 'TYS', 1), ('140201', '小店区', 'XDQ', 1),
  ('15', '内蒙古自治区', 'NMGZZQ', 1), ('1501', '呼和浩特市', 'HHHTS', 1),
  ('16', '100%合格', 'BFB', 1), ('17', 'A_B类', 'AB', 1), ('18', '合格', 'HG', 1), ('19', '', 'KB', 1);

-- Flat: no level definition.
CREATE TABLE TF (codeId INTEGER, DmCpt VARCHAR(100) COLLATE NOCASE, DmCod VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DmAbr VARCHAR(50) COLLATE NOCASE, DmHnd VARCHAR(50) COLLATE NOCASE, DmAttr BIT, IsParent BIT);
INSERT INTO TF (DmCod, DmCpt, DmHnd, DmAttr) VALUES
  ('6', 'bj路', NULL, 1), ('1', '北京', 'BJ', 1), ('2', '南京', 'NJ', 1), ('3', '北极', 'BJ', 0),
  ('4', '白金', 'BJ', 1), ('5', '京北', 'JB', 1);

CREATE TABLE TS (codeId INTEGER, DmCpt VARCHAR(100) COLLATE NOCASE, DmCod VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DmAbr VARCHAR(50) COLLATE NOCASE, DmHnd VARCHAR(50) COLLATE NOCASE, DmAttr BIT, IsParent BIT);
INSERT INTO TS (DmCod, DmCpt, DmHnd, DmAttr) VALUES ('1', '男', 'N', 1), ('2', '女', 'N', 1);

-- Levels defined, but no code of the top level.
CREATE TABLE TE (codeId INTEGER, DmCpt VARCHAR(100) COLLATE NOCASE, DmCod VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DmAbr VARCHAR(50) COLLATE NOCASE, DmHnd VARCHAR(50) COLLATE NOCASE, DmAttr BIT, IsParent BIT);
INSERT INTO TE (DmCod, DmCpt, DmHnd, DmAttr) VALUES ('1101', '孤儿', 'GE', 1);
COMMIT;
)sql";

// A fresh database file with the schema above.
struct Db {
    // Declared before conn because members are destroyed in reverse order: this object's hold on
    // the connection goes first, and the directory is removed last.
    QTemporaryDir dir;
    // Shared, so that a test can also hand the same connection to the library, as the PickCode
    // tests do.
    std::shared_ptr<db::Connection> conn = std::make_shared<db::Connection>();
    QString path;

    // A Db needs no further call before use. The file does not exist yet when Open runs, so the
    // script must follow it to create the tables.
    Db()
    {
        path = dir.filePath(QStringLiteral("core.mdb"));
        conn->Open(path, false);
        // The script holds Chinese captions that tests compare exactly, hence the decoding as
        // UTF-8.
        conn->executeScript(QString::fromUtf8(kSchema));
    }
};

// A private copy of the seed database built from data/.
struct SeedCopy {
    QTemporaryDir dir;
    std::shared_ptr<db::Connection> conn = std::make_shared<db::Connection>();
    QString path;

    // CORV_BINARY_DIR must be defined by the build as a string literal, since it is joined to the
    // path at compile time.
    static QString seedPath() { return QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb"); }

    // False when the seed has not been built.
    bool open()
    {
        // Lets a test skip instead of fail when the seed is absent; conn then stays unopened and
        // must not be used.
        if (!QFile::exists(seedPath()))
            return false;
        path = dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        // QFile::copy does not overwrite, which is no obstacle here because the directory is new.
        // Calling open() a second time on the same object would therefore return false.
        if (!QFile::copy(seedPath(), path))
            return false;
        // A copy takes over the permissions of its source, so a read-only seed would give a copy
        // that addPerson could not write to.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        conn->Open(path, true);
        return true;
    }

    // Stores a person with its project row, as a saved application leaves it.
    void addPerson(const QString& key, const QString& name)
    {
        // Needs a successful open() first. Key and name are bound as parameters, so a name may
        // contain quotes.
        conn->Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0136, A0137, A0199) VALUES (?, ?, '01', '2026', 1)"),
                      {key, name});
        // The same key ties the project row to the person.
        conn->Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '01')"), {key});
    }
};

} // namespace coretest
