#pragma once
// The display order of persons (A01.A0199): the persons in their present
// order, and the new numbers of those whose place changed.
#include "db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace corv {

class PersonOrderStore {
public:
    explicit PersonOrderStore(db::Connection& connection) : m_conn(connection) {}

    // Every person in display order: A0199, A00, A0101, A0114, A0106, the
    // caption of the sex A0104, and the row id of the A01 row.
    std::unique_ptr<db::Recordset> persons() const;

    struct NewNumber {
        QVariant key;  // A00 as stored: NULL or empty for a row without a key
        double number; // the new A0199
        qint64 row = 0; // the A01 row id as listed; 0: the key alone names the person
        QString name = {}; // A0101, to name a person whose number could not be stored
    };
    // Writes the new numbers in one transaction (all or none). A listed row
    // is found by its row id and its key as stored (NULL included), so a row
    // without a key keeps its place too; a number given by key alone goes to
    // the rows of that key. A number that finds no row is a failure
    // (db::DbError naming the persons), and nothing is written. Returns the
    // rows changed.
    int save(const QList<NewNumber>& numbers);

private:
    db::Connection& m_conn;
};

} // namespace corv
