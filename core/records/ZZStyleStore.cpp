/*
 * Keeps the last chosen category and year in ZZStyle and turns the stored text into a category
 * number. SavedCategory chains ReadZZStyle and CategoryOfZZType and turns a failed read into the
 * first category, whereas the other functions let database errors reach their caller.
 */
#include "core/records/ZZStyleStore.h"

#include "core/Domain.h"
#include "core/Logging.h"
#include "db/Recordset.h"
#include "error/Error.h"

namespace corv {

ZZStyleRow ReadZZStyle(db::Connection& conn)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from ZZStyle"), conn);
    ZZStyleRow row;
    if (!rs.Eof()) {
        row.exists = true;
        row.zzType = rs.value(QStringLiteral("ZZType")).toString();
        // A table without this column still reads; typeName then stays empty.
        if (rs.hasField(QStringLiteral("TypeName")))
            row.typeName = rs.value(QStringLiteral("TypeName")).toString();
        row.zzYear = rs.value(QStringLiteral("ZZYear")).toString();
    }
    return row;
}

int CategoryOfZZType(const QString& text)
{
    // Whole texts are compared because a number conversion would also accept forms such as "01" or
    // " 1".
    for (int category = kFirstCategory; category <= kLastCategory; ++category) {
        if (text == QString::number(category))
            return category;
    }
    return kFirstCategory;
}

int SavedCategory(db::Connection& conn)
{
    try {
        return CategoryOfZZType(ReadZZStyle(conn).zzType);
    } catch (const std::exception& error) {
        qCWarning(corv::lcRecords).noquote() << "reading the funding category failed, the first is taken:"
                                             << platform::errorReport(error);
        return kFirstCategory;
    }
}

void SaveZZStyle(db::Connection& conn, const QString& zzType, const QString& typeName, const QString& zzYear)
{
    db::TransactionGuard transaction(conn);
    const QVariantList values = {zzType, typeName, zzYear};
    // The update has no WHERE, so should several rows exist they all become equal, and
    // ReadZZStyle, which takes the first row without an ORDER BY, still finds the saved values.
    if (conn.scalar(QStringLiteral("select count(*) from ZZStyle")).toLongLong() == 0)
        conn.Execute(QStringLiteral("insert into ZZStyle (ZZType, TypeName, ZZYear) values (?, ?, ?)"), values);
    else
        conn.Execute(QStringLiteral("update ZZStyle set ZZType = ?, TypeName = ?, ZZYear = ?"), values);
    transaction.commit();
}

} // namespace corv
