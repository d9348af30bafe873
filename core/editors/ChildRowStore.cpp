/*
 * Checks, reads and writes the numbered rows a person has in the tables C04, P02 and P03. Two
 * fixed tables drive it: one describes each kind's database table, columns and dialog fields, the
 * other lists its input checks, so both the SQL and the checking are built from data. Values
 * travel keyed by dialog field name until storedValues turns them into pairs of column and value.
 * add and modify do not run the checks themselves, so CheckChildRow has to come first. A stored
 * row is named by kind, person key and row number.
 */
#include "core/editors/ChildRowStore.h"

#include "base/MessageText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace corv {

namespace {

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Built once and never changed, so the references ChildRowSetOf hands out stay good. Both P03
// kinds use table P03 and number their rows in P0399, so a person's rows entered under one are
// also found under the other.
const QList<ChildRowSet>& childRowSets()
{
    static const QList<ChildRowSet> sets{
        {ChildRowKind::C04, QStringLiteral("C04"), QStringLiteral("C0499"),
         {{QStringLiteral("C0401"), text(u"用途"), QStringLiteral("txtC0401")},
          {QStringLiteral("C0402"), text(u"资金预算（万元）"), QStringLiteral("txtC0402")},
          {QStringLiteral("C0403"), text(u"资助款"), QStringLiteral("txtC0403")},
          {QStringLiteral("C0404"), text(u"单位匹配款"), QStringLiteral("txtC0404")},
          {QStringLiteral("C0405"), text(u"其他"), QStringLiteral("txtC0405")},
          {QStringLiteral("C0406"), text(u"用款年度"), QStringLiteral("txtC0406")}},
         false, false, text(u"项目总体经费使用安排"), text(u"在经费使用安排的数据绑定的时候出错误，错误原因为："),
         text(u"在删除经费使用安排数据时出错！出错原因为：")},
        {ChildRowKind::P03Budget, QStringLiteral("P03"), QStringLiteral("P0399"),
         {{QStringLiteral("P0301"), text(u"预算支出科目"), QStringLiteral("txtP0301_t")},
          {QStringLiteral("P0302"), text(u"金额（万元）"), QStringLiteral("txtP0302_t")}},
         false, true, text(u"申请资助经费预算"), text(u"在经费使用安排的数据绑定的时候出错误，错误原因为："),
         text(u"在删除经费使用安排数据时出错！出错原因为：")},
        {ChildRowKind::P03Fund, QStringLiteral("P03"), QStringLiteral("P0399"),
         {{QStringLiteral("P0301"), text(u"用途"), QStringLiteral("txtP0301_q")},
          {QStringLiteral("P0302"), text(u"预算金额（万元）"), QStringLiteral("txtP0302_q")},
          {QStringLiteral("P0303"), text(u"经费来源"), QStringLiteral("txtP0303_q")}},
         false, true, text(u"项目总体经费使用安排"), text(u"在经费使用安排的数据绑定的时候出错误，错误原因为："),
         text(u"在删除经费使用安排数据时出错！出错原因为：")},
        {ChildRowKind::P02, QStringLiteral("P02"), QStringLiteral("P0299"),
         {{QStringLiteral("P0201"), text(u"计划阶段起始年月"), QStringLiteral("txtP0201"), true},
          {QStringLiteral("P0202"), text(u"计划阶段截止年月"), QStringLiteral("txtP0202"), true},
          {QStringLiteral("P0203"), text(u"主要工作内容"), QStringLiteral("txtP0203")},
          {QStringLiteral("P0204"), text(u"考核指标成果"), QStringLiteral("txtP0204")}},
         true, true, text(u"申请资助项目进度计划"),
         text(u"在申请资助项目进度计划的数据绑定的时候出错误，错误原因为："),
         text(u"在删除申请资助项目进度计划时出错！出错原因为：")},
    };
    return sets;
}

// One check of a dialog layout, in the order the layout runs them.
enum class Rule { NotEmpty, AmountWithinLimit, OptionalAmountWithinLimit, MonthDate, Year };

// One input test: the dialog field it reads, the rule, and what to show when the rule fails.
struct Check {
    QString field;
    Rule rule;
    QString message;
    ui::Icon icon;
};

// The order is part of the rules: NotEmpty stands before AmountWithinLimit on the same field,
// because ReadAmount throws on an empty text instead of failing the check with its message. The
// optional amounts of C04 have no NotEmpty and are let through when blank.
const QList<Check>& checksOf(ChildRowKind kind)
{
    using ui::Icon;
    static const QList<Check> c04{
        {QStringLiteral("txtC0401"), Rule::NotEmpty, text(u"请您输入用途！"), Icon::Exclamation},
        {QStringLiteral("txtC0402"), Rule::NotEmpty, text(u"请您输入预算金额！"), Icon::Exclamation},
        {QStringLiteral("txtC0402"), Rule::AmountWithinLimit, text(u"预算金额的整数位数不能超过８位！"), Icon::Exclamation},
        {QStringLiteral("txtC0406"), Rule::Year, text(u"请您输入用款年度！"), Icon::Exclamation},
        {QStringLiteral("txtC0403"), Rule::OptionalAmountWithinLimit, text(u"资助款金额的整数位数不能超过８位！"),
         Icon::Exclamation},
        {QStringLiteral("txtC0404"), Rule::OptionalAmountWithinLimit, text(u"单位匹配款金额的整数位数不能超过８位！"),
         Icon::Exclamation},
        {QStringLiteral("txtC0405"), Rule::OptionalAmountWithinLimit, text(u"其他金额的整数位数不能超过８位！"),
         Icon::Exclamation},
    };
    static const QList<Check> budget{
        {QStringLiteral("txtP0301_t"), Rule::NotEmpty, text(u"请输入预算支出科目！"), Icon::Information},
        {QStringLiteral("txtP0302_t"), Rule::NotEmpty, text(u"请输入金额！"), Icon::Exclamation},
        {QStringLiteral("txtP0302_t"), Rule::AmountWithinLimit, text(u"金额的整数位数不能超过８位！"), Icon::Exclamation},
    };
    static const QList<Check> fund{
        {QStringLiteral("txtP0301_q"), Rule::NotEmpty, text(u"请输入用途！"), Icon::Information},
        {QStringLiteral("txtP0302_q"), Rule::NotEmpty, text(u"请输入金额！"), Icon::Exclamation},
        {QStringLiteral("txtP0302_q"), Rule::AmountWithinLimit, text(u"金额的整数位数不能超过８位！"), Icon::Exclamation},
        {QStringLiteral("txtP0303_q"), Rule::NotEmpty, text(u"请输入经费来源！"), Icon::Information},
    };
    static const QList<Check> schedule{
        {QStringLiteral("txtP0201"), Rule::MonthDate, text(u"请输入计划阶段起始年月！"), Icon::Information},
        {QStringLiteral("txtP0202"), Rule::MonthDate, text(u"请输入计划阶段截止年月！"), Icon::Exclamation},
        {QStringLiteral("txtP0203"), Rule::NotEmpty, text(u"请输入主要工作内容！"), Icon::Information},
        {QStringLiteral("txtP0204"), Rule::NotEmpty, text(u"请输入考核指标、成果！"), Icon::Information},
    };
    switch (kind) {
    case ChildRowKind::C04: return c04;
    case ChildRowKind::P03Budget: return budget;
    case ChildRowKind::P03Fund: return fund;
    case ChildRowKind::P02: return schedule;
    }
    return schedule;
}

bool isDateText(const QString& value)
{
    return db::parseDateText(value.trimmed(), nullptr);
}

// False means the check failed with its own message; an amount rule can also throw AmountError,
// when the text is no amount at all.
bool passes(Rule rule, const QString& value)
{
    switch (rule) {
    case Rule::NotEmpty:
        return !value.trimmed().isEmpty();
    case Rule::AmountWithinLimit:
        return ReadAmount(value) <= kAmountLimit;
    case Rule::OptionalAmountWithinLimit:
        return value.trimmed().isEmpty() || ReadAmount(value) <= kAmountLimit;
    case Rule::MonthDate:
        return isDateText(value);
    case Rule::Year:
        // A year is tested by completing it to a month: "2008" is tried as "2008-01".
        return isDateText(value + QStringLiteral("-01"));
    }
    return false;
}

// "2008年03月" -> "2008-03"; what the month columns hold.
QString monthText(const QString& value)
{
    QDateTime date;
    // A value that went past the checks ends here with an error, before any month is written.
    if (!db::parseDateText(value.trimmed(), &date))
        throw db::DbError(QStringLiteral("“%1”不是有效的年月。").arg(platform::shortForMessage(value.trimmed())));
    return date.date().toString(QStringLiteral("yyyy-MM"));
}

} // namespace

const ChildRowSet& ChildRowSetOf(ChildRowKind kind)
{
    const QList<ChildRowSet>& sets = childRowSets();
    for (const ChildRowSet& set : sets) {
        if (set.kind == kind)
            return set;
    }
    // A kind without an entry falls back to the first set, C04.
    return sets.first();
}

AmountError::AmountError(const QString& text)
    : platform::Error(QStringLiteral("“%1”不是有效的金额。").arg(platform::shortForMessage(text)))
{
}

double ReadAmount(const QString& text)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?(\\d+\\.?\\d*|\\.\\d+)")));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        throw AmountError(text);
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // A number too large for a double passes the pattern but is refused here.
    if (!ok || !std::isfinite(value))
        throw AmountError(text);
    // A currency amount keeps four decimals.
    return std::round(value * 10000.0) / 10000.0;
}

// Stops at the first failing check, so one problem is reported at a time, in the order of the
// list; no value means that the row passed. An AmountError from a rule goes on to the caller.
std::optional<ChildRowProblem> CheckChildRow(ChildRowKind kind, const ChildRowValues& values)
{
    for (const Check& check : checksOf(kind)) {
        if (!passes(check.rule, values.value(check.field)))
            return ChildRowProblem{check.message, check.icon, check.field};
    }
    return std::nullopt;
}

qint16 RowNumberFromText(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // Refused before the cast, which would wrap: 40000 would become -25536 and name another row.
    if (!ok || number < -32768 || number > 32767)
        throw db::DbError(QStringLiteral("无效的序号：%1").arg(text));
    return static_cast<qint16>(number);
}

ChildRowStore::ChildRowStore(db::Connection& conn)
    : m_conn(conn)
{
}

db::RecordsetPtr ChildRowStore::open(ChildRowKind kind, const QString& personId) const
{
    const ChildRowSet& set = ChildRowSetOf(kind);
    // The captions become the result's column names and are quoted because some hold characters
    // such as full-width parentheses. Table and column names come from the fixed set; only the
    // person key is a bound value.
    QStringList columns{QStringLiteral("%1 AS %2").arg(set.numberColumn,
                                                       db::Connection::quoteIdentifier(text(kRowNumberCaption)))};
    for (const ChildRowColumn& column : set.columns) {
        // Months are held as dates; the grid shows them as the dialog stores them.
        const QString value = column.month ? QStringLiteral("FORMAT_DATE(%1, 'yyyy-MM')").arg(column.column)
                                           : column.column;
        columns.append(QStringLiteral("%1 AS %2").arg(value, db::Connection::quoteIdentifier(column.caption)));
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ? ORDER BY %3")
                            .arg(columns.join(QStringLiteral(", ")), set.table, set.numberColumn);
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(sql, m_conn, {personId});
    return rs;
}

// With rows 1, 2 and 5 the next number is 6; after row 5 is deleted it is 3. A number can thus
// return, but a gap in the middle is not filled.
qint16 ChildRowStore::nextRowNumber(ChildRowKind kind, const QString& personId) const
{
    const ChildRowSet& set = ChildRowSetOf(kind);
    const QVariant greatest = m_conn.scalar(
        QStringLiteral("SELECT MAX(%1) FROM %2 WHERE A00 = ?").arg(set.numberColumn, set.table), {personId});
    const qint64 next = (greatest.isNull() ? 0 : greatest.toLongLong()) + 1;
    if (next > 32767)
        throw db::DbError(QStringLiteral("序号超出范围：%1 的序号已达到 32767。").arg(set.table));
    // Lifts the result to 1 when the stored numbers are negative: a greatest of -7 would otherwise
    // give -6.
    return static_cast<qint16>(std::max<qint64>(next, 1));
}

// The order of steps matters: trimming, then the month form, then toStorage with the column's
// description. Each pair keeps a column's name beside its value, so add and modify cannot get them
// out of step.
QList<std::pair<QString, QVariant>> ChildRowStore::storedValues(ChildRowKind kind, const ChildRowValues& values,
                                                                bool trimmed) const
{
    const ChildRowSet& set = ChildRowSetOf(kind);
    const QList<db::ColumnInfo> infos = m_conn.columns(set.table);
    QList<std::pair<QString, QVariant>> out;
    for (const ChildRowColumn& column : set.columns) {
        QString value = values.value(column.field);
        if (trimmed)
            value = value.trimmed();
        if (column.month)
            value = monthText(value);
        db::ColumnInfo info;
        info.name = column.column;
        for (const db::ColumnInfo& candidate : infos) {
            if (candidate.name.compare(column.column, Qt::CaseInsensitive) == 0)
                info = candidate;
        }
        out.append({column.column, db::toStorage(value, info)});
    }
    return out;
}

qint16 ChildRowStore::add(ChildRowKind kind, const QString& personId, const ChildRowValues& values)
{
    const ChildRowSet& set = ChildRowSetOf(kind);
    // Converted before the transaction opens, so a bad month throws before anything is begun.
    const auto stored = storedValues(kind, values, set.trimOnAdd);
    // The number is read and used within one transaction, and commit is reached only if the INSERT
    // did not throw.
    db::TransactionGuard transaction(m_conn);
    const qint16 number = nextRowNumber(kind, personId);
    // Both lists grow in step: key and number first, then the set's columns. C04 has six, so there
    // are eight names, eight values and eight marks.
    QStringList names{QStringLiteral("A00"), set.numberColumn};
    QVariantList params{personId, number};
    for (const auto& [name, value] : stored) {
        names.append(name);
        params.append(value);
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    m_conn.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(set.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   params);
    transaction.commit();
    return number;
}

void ChildRowStore::modify(ChildRowKind kind, const QString& personId, qint16 rowNumber, const ChildRowValues& values)
{
    const ChildRowSet& set = ChildRowSetOf(kind);
    // Trimming on modify follows its own flag, so a set may keep blanks on one path and drop them
    // on the other.
    const auto stored = storedValues(kind, values, set.trimOnModify);
    QStringList assignments;
    QVariantList params;
    for (const auto& [name, value] : stored) {
        assignments.append(name + QStringLiteral(" = ?"));
        params.append(value);
    }
    // The parameters must follow the question marks: the SET values first, then the person key and
    // the row number. For P02 that is four values and then two.
    params << personId << rowNumber;
    m_conn.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE A00 = ? AND %3 = ?")
                       .arg(set.table, assignments.join(QStringLiteral(", ")), set.numberColumn),
                   params);
}

// The rows left keep their numbers; nothing is renumbered.
void ChildRowStore::remove(ChildRowKind kind, const QString& personId, qint16 rowNumber)
{
    const ChildRowSet& set = ChildRowSetOf(kind);
    m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ? AND %2 = ?").arg(set.table, set.numberColumn),
                   {personId, rowNumber});
}

} // namespace corv
