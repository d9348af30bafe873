#include "core/Keys.h"

#include "core/ValueText.h"

#include <QRegularExpression>

namespace corv {

bool IsGuidKey(const QString& key)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(
            QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    return shape.match(key).hasMatch();
}

QString GetGuid(db::Connection& conn)
{
    // Scratch rows only, but the three statements belong together: a
    // failure leaves the table as it was.
    db::TransactionGuard transaction(conn);
    conn.Execute(QStringLiteral("DELETE FROM S_GUID"));
    conn.Execute(QStringLiteral("INSERT INTO S_GUID(val) VALUES('a')"));
    const QString braced = ValueText(conn.scalar(QStringLiteral("SELECT id FROM S_GUID WHERE val = 'a'")));
    transaction.commit();
    const QString key = braced.mid(1, 36);
    if (!IsGuidKey(key))
        throw db::DbError(QStringLiteral("S_GUID 生成的编号无效：%1").arg(braced));
    return key;
}

} // namespace corv
