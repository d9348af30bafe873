/*
 * Judges a typed text against its field's rule and returns a message, or an empty string when it
 * passes. CheckFieldValue refuses apostrophes, splits the rule into a kind and a parameter list,
 * and hands these to one of four check functions. The small parsers they share return nullopt for
 * what they cannot read, so each check decides for itself what an unreadable parameter means.
 */
#include "core/fields/CheckFieldValue.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace corv {

namespace {

const QString kApostropheMessage = QStringLiteral("输入存在非法字符 ” ' “，请您将其改为 “ ‘ ”，或者去掉。 ");

// Characters, not UTF-16 units: a character outside the basic plane counts once.
int charCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> numberOf(const QString& text)
{
    // The grouping must be tested before the commas go: "1,234.5" becomes 1234.5, while "12,34" is
    // refused instead of turning into 1234.
    if (!IsNumericText(text))
        return std::nullopt;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A date as typed or as a bound is written, with the precision it was
// written with: "2015" is a year, "2015-04", "2015.04" and "2015年04月" a
// month, "2015-04-15", "2015/4/15" and "2015年4月15日" a day.
enum class Precision { Year, Month, Day };
struct DatePoint {
    QDate date;
    Precision precision;
};

std::optional<DatePoint> dateOf(const QString& text)
{
    // The back reference demands the same separator twice, so "2015-04/15" is no date. The
    // separator takes a group of its own, which puts month and day in groups 3 and 4 here, but in
    // 2 and 3 in the other pattern.
    static const QRegularExpression separated(
        QRegularExpression::anchoredPattern(
            QStringLiteral("([0-9]{4})(?:([-./])([0-9]{1,2})(?:\\2([0-9]{1,2}))?)?")));
    static const QRegularExpression chinese(
        QRegularExpression::anchoredPattern(
            QStringLiteral("([0-9]{4})年(?:([0-9]{1,2})月(?:([0-9]{1,2})日)?)?")));
    QRegularExpressionMatch m = separated.match(text);
    int monthGroup = 3;
    int dayGroup = 4;
    if (!m.hasMatch()) {
        m = chinese.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        monthGroup = 2;
        dayGroup = 3;
    }
    const int year = m.captured(1).toInt();
    const bool hasMonth = m.capturedLength(monthGroup) > 0;
    const bool hasDay = m.capturedLength(dayGroup) > 0;
    // Parts left out count as 1, so "2015" becomes January 1st; isValid then turns down impossible
    // days such as "2015-02-30".
    const QDate date(year, hasMonth ? m.captured(monthGroup).toInt() : 1, hasDay ? m.captured(dayGroup).toInt() : 1);
    if (!date.isValid())
        return std::nullopt;
    return DatePoint{date, hasDay ? Precision::Day : (hasMonth ? Precision::Month : Precision::Year)};
}

// Compares a date with a bound at the bound's precision: within the bound's
// month (or year) counts as equal.
int compareWithBound(const QDate& value, const DatePoint& bound)
{
    // Folds a date into one sortable number, dropping what is finer than the bound. Against the
    // bound "2015-04", 2015-04-20 gives 20150400 on both sides and is equal. The text "2015", read
    // as January 1st, gives 20150100 and lies below it.
    auto key = [&](const QDate& d) {
        switch (bound.precision) {
        case Precision::Year: return d.year() * 10000;
        case Precision::Month: return d.year() * 10000 + d.month() * 100;
        case Precision::Day: break;
        }
        return d.year() * 10000 + d.month() * 100 + d.day();
    };
    const int a = key(value);
    const int b = key(bound.date);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Whether the text lies between the bounds, both included. Bounds that are
// numbers compare the text as a number, bounds that are dates compare it as a
// date; a text that is neither lies outside. Other bounds compare texts.
bool withinBounds(const QString& text, const QString& lower, const QString& upper, bool datesFirst)
{
    // nullopt means the bounds are not both numbers, so another reading may be tried; false means
    // they are and the text failed, which must not fall through to the text comparison.
    auto asNumbers = [&]() -> std::optional<bool> {
        const auto lo = numberOf(lower);
        const auto hi = numberOf(upper);
        if (!lo || !hi)
            return std::nullopt;
        const auto value = numberOf(text);
        return value && *value >= *lo && *value <= *hi;
    };
    auto asDates = [&]() -> std::optional<bool> {
        const auto lo = dateOf(lower);
        const auto hi = dateOf(upper);
        if (!lo || !hi)
            return std::nullopt;
        const auto value = dateOf(text);
        return value && compareWithBound(value->date, *lo) >= 0 && compareWithBound(value->date, *hi) <= 0;
    };
    // The order matters when the bounds fit both readings: between "1900" and "2050" the text
    // "2015-04" passes as a date but fails as a number.
    std::optional<bool> result = datesFirst ? asDates() : asNumbers();
    if (!result)
        result = datesFirst ? asNumbers() : asDates();
    if (result)
        return *result;
    return QString::compare(text, lower, Qt::CaseSensitive) >= 0 && QString::compare(text, upper, Qt::CaseSensitive) <= 0;
}

// An empty result also covers what is not checked: other field types and too few parameters.
// "datetime" needs exactly two, while "varchar" ignores those after the second.
QString checkRange(const cFieldItem& item, const QStringList& params, const QString& text, const QDate& today)
{
    const QString lower = params.value(0);
    QString upper = params.value(1);
    const QString type = item.FieldType.toLower();
    const QDate fiveYearsOn = today.addYears(5);
    bool datesFirst = false;
    if (type == QLatin1String("datetime")) {
        if (params.size() != 2)
            return QString();
        // For these styles the rule's own upper bound gives way to the month or day five years
        // from today, and the message shows the replacement.
        if (item.Style == QLatin1String("yyyy.MM") || item.Style == QLatin1String("yyyy-MM"))
            upper = fiveYearsOn.toString(QStringLiteral("yyyy-MM"));
        else if (item.Style == QLatin1String("yyyy.MM.dd") || item.Style == QLatin1String("yyyy-MM-dd"))
            upper = fiveYearsOn.toString(QStringLiteral("yyyy-MM-dd"));
        datesFirst = true;
    } else if (type == QLatin1String("varchar")) {
        if (params.size() < 2)
            return QString();
        // An unreadable length yields nullopt, which is unequal to 4.0, so the rule's upper bound
        // then stays.
        if (numberOf(item.FieldLength) == 4.0)
            upper = QStringLiteral("%1").arg(fiveYearsOn.year(), 4, 10, QLatin1Char('0'));
    } else {
        return QString();
    }
    if (withinBounds(text, lower, upper, datesFirst))
        return QString();
    return item.ItemDesc + QStringLiteral("应该在") + lower + QStringLiteral("至") + upper + QStringLiteral("之间。");
}

QString checkLengths(const cFieldItem& item, const QStringList& params, const QString& text)
{
    const int length = charCount(text);
    for (const QString& param : params) {
        // A parameter that is no whole number equals no length and is passed over. With "L 15,18"
        // a text of 16 characters gets the message.
        if (wholeNumber(param) == length)
            return QString();
    }
    return item.ItemDesc + QStringLiteral("长度应该为") + params.join(QStringLiteral("或")) + QStringLiteral("位。");
}

QString checkNumber(const cFieldItem& item, const QStringList& params, const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (!IsNumericText(text))
        return item.ItemDesc + QStringLiteral("应该为数字！");
    const auto total = params.size() == 2 ? wholeNumber(params.at(0)) : std::nullopt;
    const auto decimals = params.size() == 2 ? wholeNumber(params.at(1)) : std::nullopt;
    if (!total || !decimals)
        return QString();
    // The sign, the commas and the point count towards the total too.
    if (charCount(text) > *total)
        return item.ItemDesc + QStringLiteral("数据长度应小于") + QString::number(*total) + QStringLiteral("！");
    const int point = text.indexOf(QLatin1Char('.'));
    const QString integerPart = point >= 0 ? text.left(point) : text;
    const int integerDigits = *total - *decimals;
    // For "N 8,2" the integer part may have 8 - 2 = 6 characters: "1234567" is within the total
    // but fails here.
    if (charCount(integerPart) > integerDigits)
        return item.ItemDesc + QStringLiteral("整数位数最多为") + QString::number(integerDigits) + QStringLiteral("位！");
    return QString();
}

QString checkCharacters(const cFieldItem& item, const QStringList& params, const QString& text)
{
    const auto limit = params.isEmpty() ? std::nullopt : wholeNumber(params.at(0));
    if (!limit)
        return QString();
    if (charCount(text) > *limit)
        return item.ItemDesc + QStringLiteral("最多可以录入") + QString::number(*limit) + QStringLiteral("个字符！");
    return QString();
}

} // namespace

bool IsNumericText(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            QStringLiteral("[+-]?(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]*)(?:\\.[0-9]*)?")));
    // The pattern alone would accept an empty text, "+" or ".", since both of its digit parts are
    // optional.
    const bool hasDigit = std::any_of(text.cbegin(), text.cend(),
                                      [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!hasDigit)
        return false;
    return pattern.match(text).hasMatch();
}

int FieldInputLimit(const cFieldItem& item)
{
    const QString type = item.FieldType.toLower();
    if (type != QLatin1String("varchar") && type != QLatin1String("ntext"))
        return 0;
    if (item.isCoded() || item.FieldLength.isEmpty())
        return 0;
    const auto limit = wholeNumber(item.FieldLength);
    // The dictionary loader writes "0" for a null length, which comes out here as no limit.
    return limit && *limit > 0 ? *limit : 0;
}

QString CheckFieldValue(const cFieldItem& item, const QString& text, const QDate& today)
{
    // Comes before the rule is read, so fields without a rule refuse apostrophes too.
    if (text.contains(QLatin1Char('\'')))
        return item.ItemDesc + kApostropheMessage;
    const QString rule = item.Check;
    if (rule.isEmpty() || !rule.contains(QLatin1Char(' ')))
        return QString();
    const QStringList pieces = rule.split(QLatin1Char(' '));
    const QString kind = pieces.at(0).toUpper();
    const QString parameterList = pieces.value(1);
    // Splitting an empty text would give one empty entry, and the checks rely on the size of the
    // list.
    const QStringList params = parameterList.isEmpty() ? QStringList() : parameterList.split(QLatin1Char(','));
    if (kind == QLatin1String("B"))
        return checkRange(item, params, text, today);
    if (kind == QLatin1String("L"))
        return checkLengths(item, params, text);
    if (kind == QLatin1String("N"))
        return checkNumber(item, params, text);
    if (kind == QLatin1String("A"))
        return checkCharacters(item, params, text);
    return QString();
}

} // namespace corv
