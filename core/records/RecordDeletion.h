#pragma once
// Deletes whole records (persons or units): those chosen in the record list
// by their rows, the one open in the data-entry window by its key; their
// rows in every information set of the catalogue, A01, B01 and P01 included,
// in one transaction; then the persons' photos.
#include "core/Domain.h"
#include "core/KeyLists.h"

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

    // Deletes the records listed in A01 (persons) or B01 (units), each by
    // its row: the row id and the key as it was listed (NULL or empty
    // included), so that a row changed since is passed over. The rows of
    // the other sets go with the last record row of their key: a key that
    // another record row still holds (a repeated key, core/Keys.h) keeps
    // them, since they cannot be told to be the deleted record's. All in one
    // transaction. Returns the record rows deleted and the keys no record
    // row holds any more, as listed (their photos may go).
    struct Deleted {
        int records = 0;
        QStringList goneKeys;
    };
    Deleted deleteRows(ListKind kind, const QList<RecordChoice::Row>& rows) const;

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
