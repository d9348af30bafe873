#pragma once
// Reading code tables: their description and levels, their codes by level,
// the search over captions and pinyin initials, and the caption of one code.
// Shared by both builds of the code picker and by the field loaders.
//
// A code table holds one row per code: DmCod (the code), DmCpt (caption),
// DmAttr (yes/no: the code may be chosen; null counts as no), DmHnd (pinyin
// initials; null counts as empty). s_CodeTableDefine describes each table
// (dmgrp, codtbldsc); S_CodeLevDefine gives the code length (Bit) of each
// level (LevelNum) of a hierarchical table.
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace corv {

struct CodeRow {
    QString code;
    QString caption;
    bool choosable = false;
    QString initials;
};

class CodeTableReader {
public:
    explicit CodeTableReader(db::Connection& connection) : m_conn(connection) {}

    // The table's description; nothing when it has no row or a null one.
    std::optional<QString> Description(const QString& codeTable) const;
    // The code lengths of the levels, top level first; empty when not defined.
    QList<int> LevelLengths(const QString& codeTable) const;
    // Rows with a non-empty code of the given length and a non-empty caption,
    // in code order.
    QList<CodeRow> RowsOfLength(const QString& codeTable, int codeLength) const;
    // Choosable rows whose caption or initials hold the typed characters in
    // their order, not necessarily next to each other; in code order.
    QList<CodeRow> Search(const QString& codeTable, const QString& typed) const;
    // The caption of one code; nothing when the table has no such code.
    std::optional<QString> Caption(const QString& codeTable, const QVariant& code) const;

    // The LIKE pattern for typed characters: "%" then each character and "%";
    // "%", "_" and the escape character itself are escaped with kLikeEscape.
    static QString SearchPattern(const QString& typed);
    static constexpr QChar kLikeEscape = QLatin1Char('\\');

private:
    QString table(const QString& codeTable) const;
    db::Connection& m_conn;
};

} // namespace corv
