/*
 * Gives each Database object its own writable copy of the seed in a temporary folder, with a
 * connection open on it. Rows are written through insert, on which person builds a person with an
 * optional project. The key that person returns ties further rows to that person and reads single
 * values back.
 */
#pragma once
// A copy of the seed database with persons, project rows, members and
// report rows written by the tests, for the review, statistics and reminder
// logic and their windows.
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <QtTest>

namespace reviewtest {

using Values = QHash<QString, QVariant>;

inline QString seedDatabase()
{
    return QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb");
}

inline QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

class Database {
public:
    Database()
    {
        m_path = m_dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        // Nothing can be tested without the copy, so a failure aborts the whole run.
        if (!QFile::copy(seedDatabase(), m_path))
            qFatal("no seed database at %s", qPrintable(seedDatabase()));
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_connection.Open(m_path);
    }
    db::Connection& connection() { return m_connection; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // Names, marks and values are gathered in one pass, so they stay matched whatever order the
    // hash gives. Two entries yield "(a,b) VALUES (?,?)". Table and column names go into the text
    // as they are; only values are bound.
    void insert(const QString& table, const Values& values)
    {
        QStringList columns;
        QStringList marks;
        QVariantList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << it.key();
            marks << QStringLiteral("?");
            params << it.value();
        }
        m_connection.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                             params);
    }

    // A person (A01) with the next display order and, unless state is null,
    // a project row (P01) in that funding state. Returns the key.
    QString person(Values a01, const QVariant& state = QStringLiteral("01"), Values p01 = {})
    {
        const QString key = a01.contains(QStringLiteral("A00")) ? a01.value(QStringLiteral("A00")).toString() : newKey();
        a01.insert(QStringLiteral("A00"), key);
        // The counter advances only when no A0199 is given. The default name uses the counter as
        // it then stands.
        if (!a01.contains(QStringLiteral("A0199")))
            a01.insert(QStringLiteral("A0199"), ++m_order);
        if (!a01.contains(QStringLiteral("A0101")))
            a01.insert(QStringLiteral("A0101"), QStringLiteral("人员%1").arg(m_order));
        insert(QStringLiteral("A01"), a01);
        // The key and state passed here overwrite any A00 or P0123 already in p01.
        if (!state.isNull()) {
            p01.insert(QStringLiteral("A00"), key);
            p01.insert(QStringLiteral("P0123"), state);
            insert(QStringLiteral("P01"), p01);
        }
        return key;
    }

    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return m_connection.scalar(sql, params);
    }
    QVariant mark(const QString& key)
    {
        return value(QStringLiteral("SELECT P0110 FROM P01 WHERE A00 = ?"), {key});
    }
    QVariant remark(const QString& key)
    {
        return value(QStringLiteral("SELECT A0149 FROM A01 WHERE A00 = ?"), {key});
    }

private:
    // Members are destroyed in reverse order, so the connection closes before its folder is
    // removed.
    QTemporaryDir m_dir;
    QString m_path;
    db::Connection m_connection;
    int m_order = 0;
};

} // namespace reviewtest
