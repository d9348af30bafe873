#include "core/Keys.h"

#include "core/ValueText.h"

#include <QRegularExpression>

namespace corv {

QString GuidKeyPattern()
{
    return QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
}

bool IsGuidKey(const QString& key)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(GuidKeyPattern()));
    return shape.match(key).hasMatch();
}

bool IsKeyless(const QVariant& key)
{
    return key.isNull() || key.toString().isEmpty();
}

QString KeyFold(const QString& key)
{
    QString folded = key;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

bool SameKey(const QString& a, const QString& b)
{
    return a.size() == b.size() && KeyFold(a) == KeyFold(b);
}

QString KeylessNotice(ListKind kind, const QStringList& names, const QString& action)
{
    QStringList shown;
    for (const QString& name : names)
        shown << (name.trimmed().isEmpty() ? QStringLiteral("（无名称）") : name.trimmed());
    return (kind == ListKind::Units ? QStringLiteral("单位 ") : QStringLiteral("人员 "))
        + shown.join(QStringLiteral("、")) + QStringLiteral(" 的记录没有编号，不能") + action + QStringLiteral("。");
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
