#pragma once
// Composes the query of one form section: the columns come out under the
// names of the bookmarks (or in the order of the table's cells) they fill,
// code captions through outer joins of the code tables, dates formatted in
// the database, yes/no as "是"/"否". The record's key is the parameter ?1,
// a report year (where one is used) ?2.
//
//   FormQuery("A01").caption("A01.A0104", "GB22611").date("A01.A0106", "yyyy.mm.dd").sql()
//
// A date "as stored" is written DICT_DATE(table.column) and printed in the
// field dictionary's display pattern for that column (resolveDictionaryDates).
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace corv::output {

class FormQuery {
public:
    // The section's main table; its rows are those of the key.
    explicit FormQuery(const QString& table);

    // A column (or expression) under a name; the name defaults to the
    // column's own (the part after the table).
    FormQuery& col(const QString& column, const QString& as = QString());
    // The caption of the column's code in the code table (outer join, so a
    // code without a caption gives null).
    FormQuery& caption(const QString& column, const QString& codeTable, const QString& as = QString());
    // A date by a pattern of the field dictionary's kind ("yyyy.mm").
    FormQuery& date(const QString& column, const QString& pattern, const QString& as = QString());
    // A date as stored: in the dictionary's own pattern for the column.
    FormQuery& stored(const QString& column, const QString& as = QString());
    // One blank when null or empty, "否" for 0, "是" for anything else.
    FormQuery& yesNo(const QString& column, const QString& as = QString());
    // Another set of the same key, joined (outer) on A00.
    FormQuery& withSet(const QString& table);
    // A join clause as written.
    FormQuery& join(const QString& clause);
    // A further condition (AND).
    FormQuery& where(const QString& condition);
    // Only the rows of the report year (?2) of the main table.
    FormQuery& ofYear();
    FormQuery& orderBy(const QString& order);
    // Only the first row.
    FormQuery& first();

    QString sql() const;
    operator QString() const { return sql(); }

    // The joined caption of a code, for use inside an expression.
    QString captionExpr(const QString& column, const QString& codeTable);

private:
    static QString nameOf(const QString& column, const QString& as);

    QString m_table;
    QStringList m_columns;
    QStringList m_joins;
    QStringList m_where;
    QString m_order;
    bool m_first = false;
    int m_aliases = 0;
};

// A value converted as a text place prints it, in SQL: trimmed, one blank
// when empty (for parts joined into one value).
QString sqlPlaceText(const QString& expression);

// Replaces every DICT_DATE(table.column) by the column formatted in its
// display pattern from the field dictionary (s_infoitem.style), or by the
// column itself when the dictionary gives none.
QString resolveDictionaryDates(const QString& sql, db::Connection& connection);

} // namespace corv::output
