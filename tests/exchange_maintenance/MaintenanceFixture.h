#pragma once
// Program folders with the shared connection open, database files made from
// the seed for restoring, and byte comparisons of files.
#include "SettingsFixture.h"

#include <QCryptographicHash>

namespace maintenancetest {

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray fileHash(const QString& path)
{
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}

// A copy of the seed at `path`, changed by `statements` (run in order).
inline void seedCopy(const QString& path, const QStringList& statements = {})
{
    QFile::remove(path);
    QFile::copy(shelltest::seedDatabase(), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::Connection conn;
    conn.Open(path);
    for (const QString& statement : statements)
        conn.Execute(statement);
}

inline QVariant scalarIn(const QString& path, const QString& sql, const QVariantList& params = {})
{
    db::Connection conn;
    conn.Open(path);
    return conn.scalar(sql, params);
}

// A window's child by its object name; the test stops when there is none.
template <typename T>
T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace maintenancetest
