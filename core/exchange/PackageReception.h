#pragma once
// What the import wizard reads of an unpacked package before the merge: the
// version and sender checks, the package year, and which ticked records
// already exist locally. Members are read without a connection; a member
// that cannot be read is thrown as an ExchangeError naming the member as the
// package holds it and the package file, never the work folder.
#include "core/exchange/ExchangePackage.h"

#include <QSet>
#include <optional>

namespace db {
class Recordset;
}

namespace corv::exchange {

// A package as received: the file the clerk chose, and the work folder it
// was unpacked into.
struct UnpackedPackage {
    QString file;
    QString folder;
};

// "数据包 <file> 中文件 <member> 不存在！"
QString missingMemberText(const UnpackedPackage& package, const QString& member);

// Opens a member as a recordset standing on its first row. Throws
// ExchangeError when it cannot be read.
void openMember(db::Recordset& rs, const UnpackedPackage& package, const QString& member);

// The full path of a member in the unpack folder.
QString memberPath(const QString& folder, const QString& member);
// True when the member is a regular file of the folder.
bool memberExists(const QString& folder, const QString& member);

// The version member's first row carries VerValue "0B" exactly.
inline const QString kPackageVersion = QStringLiteral("0B");
bool versionAccepted(const UnpackedPackage& package);

// The member holds at least one row.
bool memberHoldsRows(const UnpackedPackage& package, const QString& member);

// The year of the package: SHBYear of the first row of "E02.xml", else
// A0137 of the first row of "A01.xml"; nullopt when neither member holds a
// row (the label keeps its text). A null value gives an empty text.
std::optional<QString> packageYear(const UnpackedPackage& package);

// A display list member ("PersonLst.xml", "DeptLst.xml") names each record
// once: a row without a key A00, or a key that an earlier row holds (letter
// case ignored, as the database compares keys), refuses the package
// (ExchangeError naming the member and the key). The member must exist.
void requireDistinctListKeys(const UnpackedPackage& package, const QString& member);

// The keys A00 found in any of the members that exist in the folder.
QSet<QString> keysInMembers(const UnpackedPackage& package, const QStringList& members);

// Stage members that leave a ticked record out of the overwrite question.
QStringList personStageMembers();
QStringList unitStageMembers();

// Names (nameColumn of table, trimmed; an empty name gives one blank) of the
// keys that the local table holds, joined with ",".
QString existingNames(db::Connection& conn, const QStringList& keys, const QString& table,
                      const QString& nameColumn);

}  // namespace corv::exchange
