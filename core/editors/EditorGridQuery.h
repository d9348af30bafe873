#pragma once
// The query behind an editor's grid: the holder's rows of a multi-row set,
// one column per captioned dictionary entry of the set, named by its caption;
// coded columns show the caption of their code, columns with a display style
// their formatted value. Table, column and code-table names come from the
// dictionary and are checked against the schema; the key is a parameter.
#include "core/fields/cWhInfo.h"
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace corv {

struct GridQuery {
    QString sql;                // empty when the dictionary gives no grid column
    QVariantList params;
    QList<qint16> columnWidths; // twips, in column order
    bool isEmpty() const { return sql.isEmpty(); }
};

class EditorGridQuery {
public:
    explicit EditorGridQuery(db::Connection& connection) : m_conn(connection) {}

    // The grid of WhInfo.TabId for WhInfo.personID, sorted by WhInfo.FldOrder
    // when the set has several rows and a sort is given. Throws db::DbError.
    GridQuery build(const cWhInfo& info) const;

    // The caption of the set's row-number column (set code + "99"); empty
    // when the dictionary has no captioned entry for it.
    QString rowNumberCaption(const QString& setCode) const;

private:
    QString orderBy(const QString& table, const QString& sortSpec) const;
    db::Connection& m_conn;
};

} // namespace corv
