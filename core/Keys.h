#pragma once
// Record keys (A00): minted by the database, 36 characters in the GUID shape.
// A stored key may have another shape (a record of an older file, a key with
// a trailing blank): statements take any key as a bound value, so only where
// a key becomes a file name (the photo) or arrives in a package is its shape
// checked, and there the file is passed over, never the record.
#include "core/Domain.h"
#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace corv {

// Whether a key has the shape of the keys the database mints:
// 8-4-4-4-12 hexadecimal digits.
bool IsGuidKey(const QString& key);
// That shape as a pattern, for names made of a key.
QString GuidKeyPattern();

// Whether a stored key names no record: NULL or the empty text (a damaged
// or hand-edited file). Such a row is listed and can be deleted by its row,
// but nothing that works by key can reach it.
bool IsKeyless(const QVariant& key);

// Keys compare as the key columns do (COLLATE NOCASE): ASCII letters without
// regard to case, every other character (blanks, non-ASCII letters) exactly.
// KeyFold gives the form under which equal keys are equal texts.
QString KeyFold(const QString& key);
bool SameKey(const QString& a, const QString& b);

// The words that name records an operation had to leave out for want of a
// key: "人员 张三、李四 的记录没有编号，不能<action>。" (units: "单位 ...").
// A name that is empty or blank is shown as "（无名称）".
QString KeylessNotice(ListKind kind, const QStringList& names, const QString& action);

// A key is one key as the key columns compare it. When several record rows
// (A01 and B01 together) hold one key, it names none of them alone: every
// statement by that key would act on all of them and on each one's rows in
// the other sets, which cannot be told apart. Such a repeated key is refused
// by every operation by key, which names its records in these words:
// "人员 张三、李四 的Id号重复，不能<action>。" (units: "单位 ...").
QString RepeatedKeyNotice(ListKind kind, const QStringList& names, const QString& action);

// The keys among `keys` that more than one record row holds, each as given
// and in the given order. One statement, the keys one bound parameter.
QStringList RepeatedKeys(db::Connection& conn, const QStringList& keys);

// An SQL condition on the statement's row of A01 (persons) or B01 (units)
// that holds when no other record row shares its key; a row without a key
// (NULL, or the empty text) shares none. Lists over every record (yearly lists, reminders, the review
// results) leave the others out with it.
QString SoleKeySql(ListKind kind);

// The join of the statement's row of A01 (persons) or B01 (units) with its
// project row: the first P01 row of its key, so that each record is one row
// of a list however many project rows its key has; the record's funding
// state is that row's, as everywhere else.
QString ProjectRowJoin(ListKind kind);

// A new key of 36 characters, minted through the scratch table S_GUID (which
// afterwards holds one row), in one transaction. A minted text that is not
// of the key shape is an error (db::DbError).
QString GetGuid(db::Connection& conn);

} // namespace corv
