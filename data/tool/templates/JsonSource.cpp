/*
 * Reads a JSON file into its root object and hands out single values with their types checked. The
 * accessors that take a name look the value up and, on a wrong type, fail at the place of that
 * key, so bad input ends in a TemplateError telling where it sits. A place holds only text for
 * messages; the object is passed in with each call.
 */
#include "JsonSource.h"

#include "TemplateError.h"

#include <QFile>
#include <QJsonDocument>

namespace templates {

QJsonObject readJsonFile(const std::filesystem::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError("cannot read " + file.string());
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // Valid JSON with an array at its root is refused as well, since the result is an object.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw TemplateError(file.string() + ": " + err.errorString().toStdString() + " at offset "
                            + std::to_string(err.offset));
    return doc.object();
}

void JsonPlace::fail(const QString& what) const
{
    throw TemplateError((m_where + QStringLiteral(": ") + what).toStdString());
}

QString JsonPlace::string(const QJsonObject& o, const QString& name) const
{
    const QJsonValue v = o.value(name);
    // An empty text counts as missing here, while the overload with a fallback lets it through.
    if (!v.isString() || v.toString().isEmpty())
        key(name).fail(QStringLiteral("a text is required"));
    return v.toString();
}

QString JsonPlace::string(const QJsonObject& o, const QString& name, const QString& fallback) const
{
    const QJsonValue v = o.value(name);
    // Only an absent key gives the fallback; a key set to null fails.
    if (v.isUndefined())
        return fallback;
    if (!v.isString())
        key(name).fail(QStringLiteral("not a text"));
    return v.toString();
}

int JsonPlace::integer(const QJsonObject& o, const QString& name, int fallback) const
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined())
        return fallback;
    // toInt gives 0 for a fraction or a number beyond int, so 2.5 is compared with 0 and fails,
    // while 3.0 passes as 3.
    if (!v.isDouble() || v.toDouble() != double(v.toInt()))
        key(name).fail(QStringLiteral("not a whole number"));
    return v.toInt();
}

double JsonPlace::number(const QJsonObject& o, const QString& name, double fallback) const
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble())
        key(name).fail(QStringLiteral("not a number"));
    return v.toDouble();
}

bool JsonPlace::boolean(const QJsonObject& o, const QString& name, bool fallback) const
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        key(name).fail(QStringLiteral("not true or false"));
    return v.toBool();
}

QJsonArray JsonPlace::array(const QJsonObject& o, const QString& name) const
{
    const QJsonValue v = o.value(name);
    if (!v.isArray())
        key(name).fail(QStringLiteral("a list is required"));
    return v.toArray();
}

// The unnamed bool only picks this overload; true and false do the same.
QJsonArray JsonPlace::array(const QJsonObject& o, const QString& name, bool) const
{
    const QJsonValue v = o.value(name);
    if (v.isUndefined())
        return {};
    if (!v.isArray())
        key(name).fail(QStringLiteral("not a list"));
    return v.toArray();
}

QJsonObject JsonPlace::object(const QJsonValue& v) const
{
    if (!v.isObject())
        fail(QStringLiteral("an object is required"));
    return v.toObject();
}

} // namespace templates
