#pragma once
// What the output tests share: user folders of their own (the documents
// folder among them), outputs opened into a list, recordsets from a small
// table.
#include "../platform/CoreTestMain.h"

#include "base/Environment.h"
#include "core/output/DocumentOutput.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace outputtest {

inline QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The user's documents folder, emptied.
inline QString freshDocumentsFolder()
{
    const QString folder = platform::documentsFolder();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// The outputs a writer opened, in order; opening answers result.
struct OpenedDocuments {
    QStringList paths;
    bool result = true;
    corv::output::OutputTarget target()
    {
        return {platform::documentsFolder(), [this](const QString& path) {
                    paths.append(path);
                    return result;
                }};
    }
};

inline QStringList documentsIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// A table of rows with three text columns; values may be null.
class RowTable {
public:
    RowTable()
    {
        m_connection.Open(m_dir.filePath(QStringLiteral("rows.mdb")), false);
        m_connection.Execute(QStringLiteral(
            "CREATE TABLE Rows (k INTEGER PRIMARY KEY, a VARCHAR(50), b VARCHAR(50), c VARCHAR(50))"));
    }
    void fill(const QList<QVariantList>& rows)
    {
        m_connection.Execute(QStringLiteral("DELETE FROM Rows"));
        int k = 0;
        for (const QVariantList& row : rows)
            m_connection.Execute(QStringLiteral("INSERT INTO Rows VALUES (?, ?, ?, ?)"),
                                 QVariantList{++k} + row);
    }
    // Rows "r<i>c<j>" for i below count.
    void fillNumbered(int count)
    {
        QList<QVariantList> rows;
        for (int i = 0; i < count; ++i)
            rows.append({QStringLiteral("r%1c0").arg(i), QStringLiteral("r%1c1").arg(i), QStringLiteral("r%1c2").arg(i)});
        fill(rows);
    }
    // The columns, in order, standing on the first row.
    std::unique_ptr<db::Recordset> open(const QString& columns = QStringLiteral("a, b, c"))
    {
        auto rs = std::make_unique<db::Recordset>();
        rs->Open(QStringLiteral("SELECT %1 FROM Rows ORDER BY k").arg(columns), m_connection);
        return rs;
    }

private:
    QTemporaryDir m_dir;
    db::Connection m_connection;
};

} // namespace outputtest
