/*
 * Converts database values to display text, opens recordsets on the shared connection, places
 * windows on their screen and words exceptions for messages. FieldToText chooses the conversion by
 * its kind and relies on valueText, dateText and trimBlanks for the text itself. OpenRecordset
 * needs gConn to be open already. CenterForm feeds centeredPosition with sizes in twips, then
 * turns the result back into pixels.
 */
#include "shell/ValueHelpers.h"

#include "core/Twips.h"
#include "loader/ClassFactory.h"
#include "shell/FileHelpers.h"
#include "shell/Globals.h"

#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace quenby {

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    // The check against start ends this on a text of blanks alone: three blanks give start 3 and
    // end 3, so the result is empty.
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

namespace {

// The usual text of a value: texts as they are, dates as ISO dates (with the
// time only when there is one), yes/no as True/False.
QString valueText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString dateText(const QVariant& value)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(format);
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(format);
    default: {
        QDateTime parsed;
        if (db::parseDateText(trimBlanks(valueText(value)), &parsed))
            return parsed.date().toString(format);
        return valueText(value);
    }
    }
}

} // namespace

QString FieldToText(const QVariant& value, int kind)
{
    // Text of blanks alone counts as empty like null does, but a false or a 0 does not: they read
    // False and 0.
    const bool empty = !value.isValid() || value.isNull() || trimBlanks(valueText(value)).isEmpty();
    if (empty) {
        switch (kind) {
        case 0: return QStringLiteral(" ");
        case 1: return QStringLiteral("0");
        default: return QString(QLatin1String(""));
        }
    }
    // For a date-time of 2024-03-05 14:30:00, kind 2 gives 2024-03-05, while the other kinds keep
    // the time.
    switch (kind) {
    case 0: return trimBlanks(valueText(value));
    case 2: return dateText(value);
    default: return valueText(value);
    }
}

db::LockType lockTypeOf(int lockKind)
{
    switch (lockKind) {
    case 1: return db::LockType::Pessimistic;
    case 2: return db::LockType::Optimistic;
    case 3: return db::LockType::BatchOptimistic;
    default: return db::LockType::ReadOnly;
    }
}

db::RecordsetPtr OpenRecordset(const QString& sql, int lockKind, const QVariantList& params)
{
    if (!gConn || !gConn->isOpen())
        throw db::DbError(QStringLiteral("数据库连接未打开。"));
    auto recordset = std::make_shared<db::Recordset>();
    recordset->Open(sql, *gConn, lockTypeOf(lockKind), params);
    return recordset;
}

void ReleaseRecordset(db::RecordsetPtr& recordset)
{
    recordset.reset();
}

void setObjectEnabled(QObject* object, const QVariant& value)
{
    // setProperty on an unknown name would add a dynamic property instead of failing, hence the
    // check first.
    if (!object || object->metaObject()->indexOfProperty("enabled") < 0)
        throw std::invalid_argument("object has no Enabled property");
    bool on = false;
    if (value.metaType().id() == QMetaType::Bool) {
        on = value.toBool();
    } else {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (!isNumber)
            throw std::invalid_argument("Enabled needs a Boolean or a number");
        // Any number but zero enables, so -1 does as well as 1; numeric text also passes, the text
        // True does not.
        on = number != 0.0;
    }
    object->setProperty("enabled", on);
}

QPoint centeredPosition(double screenWidth, double screenHeight, double windowWidth, double windowHeight,
                        bool nearCentre)
{
    // Whole numbers with halves to the even neighbour, then halved towards zero.
    const auto half = [](double free) { return static_cast<long long>(std::nearbyint(free)) / 2; };
    // A free width of 3.5 rounds to 4 and gives 2; a window wider than the screen by 3 gives -1,
    // just past the left edge.
    const long long left = half(screenWidth - windowWidth);
    // The 1200 twips taken off the free height raise the window by half that: a screen 16200 high
    // and a window of 6000 give 4500, not 5100. Without nearCentre the window sits at the top
    // edge.
    const long long top = nearCentre ? half(screenHeight - windowHeight - 1200.0) : 0;
    return QPoint(int(left), int(top));
}

void CenterForm(QWidget* window, bool nearCentre)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(0, 0);
    const QSize windowSize = window->frameGeometry().size();
    const QPoint twips = centeredPosition(platform::pixelsToTwips(screenSize.width()),
                                          platform::pixelsToTwips(screenSize.height()),
                                          platform::pixelsToTwips(windowSize.width()),
                                          platform::pixelsToTwips(windowSize.height()), nearCentre);
    // The position counts from the screen's own corner; without this offset a window on a second
    // screen would be placed as if that screen began at 0,0.
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    window->move(origin + QPoint(platform::twipsToPixels(twips.x()), platform::twipsToPixels(twips.y())));
}

QString errorDescription(const std::exception& error)
{
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error))
        return dbError->description();
    if (const auto* loadError = dynamic_cast<const platform::LoadError*>(&error))
        return loadError->description();
    if (const auto* fileError = dynamic_cast<const FileError*>(&error))
        return fileError->description();
    // Other exceptions carry only what(), read here in the system's 8-bit encoding.
    return QString::fromLocal8Bit(error.what());
}

} // namespace quenby
