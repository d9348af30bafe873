#pragma once
// Deletes whole records (persons or units) chosen in the record list: their
// rows in every information set of the catalogue, A01, B01 and P01 included,
// in one transaction; then the persons' photos.
#include "core/Domain.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace corv {

class RecordDeletion {
public:
    explicit RecordDeletion(db::Connection& connection) : m_conn(connection) {}

    // The tables that hold rows of a record: every set of the catalogue that
    // has a key column A00, and A01, B01 and P01, each checked against the
    // schema, each once.
    QStringList recordTables() const;

    // Deletes the records' rows from every table of recordTables() in one
    // transaction: all or nothing. Any stored key is taken as it is, also one
    // not of the minted shape; an empty key names no record and is passed
    // over. Returns the number of rows deleted from A01 and B01.
    int deleteRecords(const QStringList& keys) const;

    // The same and, in the same transaction, the rows of A01 (persons) or
    // B01 (units) without a key (NULL or empty), by row id: each such row
    // alone, since no other set's row can be told to belong to it. A row id
    // whose row has a key is passed over. Returns the rows deleted from A01
    // and B01.
    int deleteRecords(const QStringList& keys, ListKind kind, const QList<qint64>& keylessRows) const;

private:
    db::Connection& m_conn;
};

// Deletes "<key>.jpg" in the photo folder for each key, in order, read-only
// files included; a missing photo is no failure. Only plain names inside the
// folder are touched (a key that is no record key is skipped). Returns the
// description of the first failure, after which the following photos are
// left alone; an empty text when all went well.
QString deletePhotos(const QString& photoFolder, const QStringList& keys);

} // namespace corv
