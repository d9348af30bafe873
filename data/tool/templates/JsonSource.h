#pragma once
// Reading the template sources: JSON files with a few typed accessors that
// name the file and the key in their error messages.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <filesystem>

namespace templates {

QJsonObject readJsonFile(const std::filesystem::path& file);

// Where a value sits, for messages: "documents/formA.json: blocks[3].rows[2]".
class JsonPlace {
public:
    explicit JsonPlace(QString where) : m_where(std::move(where)) {}
    JsonPlace key(const QString& name) const { return JsonPlace(m_where + QLatin1Char('.') + name); }
    JsonPlace index(qsizetype i) const { return JsonPlace(m_where + QStringLiteral("[%1]").arg(i)); }
    [[noreturn]] void fail(const QString& what) const;

    QString string(const QJsonObject& o, const QString& name) const;                 // required
    QString string(const QJsonObject& o, const QString& name, const QString& fallback) const;
    int integer(const QJsonObject& o, const QString& name, int fallback) const;
    double number(const QJsonObject& o, const QString& name, double fallback) const;
    bool boolean(const QJsonObject& o, const QString& name, bool fallback) const;
    QJsonArray array(const QJsonObject& o, const QString& name) const;               // required
    QJsonArray array(const QJsonObject& o, const QString& name, bool) const;         // optional: empty
    QJsonObject object(const QJsonValue& v) const;

private:
    QString m_where;
};

} // namespace templates
