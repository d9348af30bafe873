#pragma once
// A fresh database file per test, with the tables the database tests use.

#include "db/Connection.h"

#include <QTemporaryDir>
#include <memory>

namespace dbtest {

inline const char* kSchema = R"sql(
CREATE TABLE T_Types (
  id INTEGER PRIMARY KEY,
  c_date DATETIME, c_text VARCHAR(10) COLLATE NOCASE, c_memo MEMO COLLATE NOCASE,
  c_small SMALLINT, c_int INTEGER, c_long LONG, c_double DOUBLE, c_float FLOAT,
  c_money CURRENCY, c_dec DECIMAL(10,2), c_bit BIT, c_yesno YESNO);
INSERT INTO T_Types VALUES (1, '1990-03-05', 'abc', 'long text', 7, 70000, 123456, 1.5, 2.25,
  12.3456, 3.14, 1, 0);
INSERT INTO T_Types VALUES (2, '1990-03-05 10:20:30', '', '', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL);
INSERT INTO T_Types (id) VALUES (3);

CREATE TABLE P02 (A00 VARCHAR(36) COLLATE NOCASE, P0299 SMALLINT, P0201 DATETIME,
  P0203 VARCHAR(50) COLLATE NOCASE, PRIMARY KEY (A00, P0299));
INSERT INTO P02 VALUES ('k1', 1, '2001-01-01', 'one'), ('k1', 2, '2002-02-01', 'two'),
  ('k2', 1, '2003-03-01', 'three');

CREATE TABLE NoKey (name VARCHAR(20) COLLATE NOCASE, born DATETIME, n INTEGER);
INSERT INTO NoKey VALUES ('same', '1990-01-01', 1), ('same', '1990-01-01', 1), ('other', NULL, 2);

CREATE TABLE People (A00 VARCHAR(36) PRIMARY KEY COLLATE NOCASE, A0101 VARCHAR(20) COLLATE NOCASE,
  A0106 DATETIME, A0199 INTEGER);
INSERT INTO People VALUES ('a', 'beta', '1990-01-01', 3), ('b', 'Alpha', NULL, 1),
  ('c', 'alpha', '1980-05-05', 2), ('d', NULL, '1985-01-01', 4), ('e', 'BETA', '1970-01-01', 5);
)sql";

struct Db {
    QTemporaryDir dir;
    db::Connection conn;
    QString path;

    Db()
    {
        path = dir.filePath(QStringLiteral("test.mdb"));
        conn.Open(path, false);
        // Test data need not survive a power cut: no syncs keeps the tests fast.
        conn.Execute(QStringLiteral("PRAGMA synchronous=OFF"));
        // One transaction: the schema is written with a single sync.
        conn.executeScript(QStringLiteral("BEGIN;") + QString::fromUtf8(kSchema) + QStringLiteral("COMMIT;"));
    }
};

} // namespace dbtest
