/*
 * Opens an existing SQLite database and hands query results back as Qt values. Every statement
 * passes through rows(), which prepares it, binds the parameters, steps to the end and finalises
 * it; the other query methods reshape or drop its result. A failure to open, prepare or step is
 * thrown as std::runtime_error. The object owns its connection until it is destroyed.
 */
#pragma once
// Reads a database file with plain SQLite, so these checks of the seed data
// depend on nothing but the file.

#include <QFile>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

class SqliteFile {
public:
    // Opening without the create flag makes a wrong path throw instead of leaving a new, empty
    // database behind.
    explicit SqliteFile(const QString& path)
    {
        if (!QFile::exists(path)
            || sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~SqliteFile() { sqlite3_close(m_db); }
    // A copy would close the same handle a second time.
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Every row of a query; integers, reals, texts and nulls as QVariant.
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& params = {}) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error((sql + ": " + sqlite3_errmsg(m_db)).toStdString());
        for (int i = 0; i < params.size(); ++i) {
            // Each parameter is bound as text, counted from 1. SQLITE_TRANSIENT makes SQLite take
            // its own copy, which it needs because text is gone before the first step.
            const QByteArray text = params[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        std::vector<QVariantList> out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(st, c)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(st, c));
                    break;
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                }
            }
            out.push_back(row);
        }
        // The result is kept so that the statement can be finalised before the throw and does not
        // leak.
        const bool failed = rc != SQLITE_DONE;
        sqlite3_finalize(st);
        if (failed)
            throw std::runtime_error((sql + ": " + sqlite3_errmsg(m_db)).toStdString());
        return out;
    }

    // No row and a null value both give a null QVariant, which toInt() turns into 0.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const
    {
        const auto r = rows(sql, params);
        return r.empty() || r[0].isEmpty() ? QVariant() : r[0][0];
    }

    QStringList column(const QString& sql, const QVariantList& params = {}) const
    {
        QStringList out;
        for (const auto& r : rows(sql, params))
            out << r.value(0).toString();
        return out;
    }

    bool tableExists(const QString& name) const
    {
        return scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE", {name}).toInt() == 1;
    }

    // Runs one statement per call, since rows() ignores whatever follows the first.
    void exec(const QString& sql) const { rows(sql); }

private:
    sqlite3* m_db = nullptr;
};

inline QString seedDatabasePath() { return QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb"); }
