#include "core/KeyLists.h"

#include "core/Keys.h"

namespace corv {

void CheckKeys(const QStringList& keys)
{
    for (const QString& key : keys) {
        if (!IsGuidKey(key))
            throw db::DbError(QStringLiteral("无效的记录编号：%1").arg(key));
    }
}

QList<KeyChunk> KeyChunks(const QStringList& keys, int chunkSize)
{
    CheckKeys(keys);
    if (chunkSize < 1)
        chunkSize = kKeyChunkSize;
    QList<KeyChunk> chunks;
    for (qsizetype start = 0; start < keys.size(); start += chunkSize) {
        const qsizetype count = std::min<qsizetype>(chunkSize, keys.size() - start);
        KeyChunk chunk;
        QStringList marks;
        marks.reserve(count);
        chunk.params.reserve(count);
        for (qsizetype i = start; i < start + count; ++i) {
            marks.append(QStringLiteral("?"));
            chunk.params.append(keys.at(i));
        }
        chunk.inList = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        chunks.append(std::move(chunk));
    }
    return chunks;
}

int ExecuteForKeys(db::Connection& conn, const QString& sql, const QStringList& keys, const QVariantList& before,
                   const QVariantList& after, int chunkSize)
{
    const QList<KeyChunk> chunks = KeyChunks(keys, chunkSize);
    if (chunks.isEmpty())
        return 0;
    static const QString kMarker = QStringLiteral("{keys}");
    if (!sql.contains(kMarker))
        throw db::DbError(QStringLiteral("语句中没有编号列表的位置：%1").arg(sql));
    db::TransactionGuard transaction(conn);
    int changed = 0;
    for (const KeyChunk& chunk : chunks) {
        QString statement = sql;
        statement.replace(kMarker, chunk.inList);
        changed += conn.Execute(statement, before + chunk.params + after);
    }
    transaction.commit();
    return changed;
}

} // namespace corv
