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

    // Every person in display order: A0199, A00, A0101, A0114, A0106 and the
    // caption of the sex A0104.
    std::unique_ptr<db::Recordset> persons() const;

    struct NewNumber {
        QString key;   // A00
        double number; // the new A0199
    };
    // Writes the new numbers in one statement (all or none); returns the rows
    // changed. Keys are matched as stored, whatever their shape.
    int save(const QList<NewNumber>& numbers);

private:
    db::Connection& m_conn;
};

} // namespace corv
