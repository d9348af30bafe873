#pragma once
// The records of an output run: the key list a selection window hands over
// ("('k1','k2')", an apostrophe in a key written twice), and the records it
// names read in display order with their category and name.
#include "core/Domain.h"
#include "error/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
}

namespace corv::output {

// A key list that is not of that shape.
class KeyListError : public platform::Error {
public:
    using platform::Error::Error;
};

// Parses "('k1','k2',...)" into its keys, in order, each as stored ("''"
// inside a key is one apostrophe). Throws KeyListError for an empty or
// malformed list.
QStringList parseKeyList(const QString& a00Lst);
// The key list text for keys ("('k1','k2')", an apostrophe written twice),
// empty for none.
QString keyListText(const QStringList& keys);

// "Gr" persons, "Jt" units (exact spelling); nothing for any other text.
std::optional<corv::ListKind> recordKindOf(const QString& projectType);

struct RunRecord {
    QString key;
    QVariant category; // A0136 of a person, "06" for a unit; null when not stored
    QString name;      // A0101 or B0101, for the output file's name
};

// The records of the keys that exist, in display order (A0199 or B0199).
// The keys reach the statement as one bound parameter.
QList<RunRecord> runRecords(db::Connection& connection, corv::ListKind kind, const QStringList& keys);

} // namespace corv::output
