/*
 * Turns the JSON description of the information sets into tables, indexes, catalogue rows and
 * dictionary rows, and stops at the first disagreement with the editor layouts. build first
 * collects the columns the editors show, then checks each set in full before creating its table
 * and writing its rows. The helpers report trouble by throwing Failure, which buildInfoSets turns
 * into its false result and error text. Db passes the statements to SQLite on a connection the
 * caller owns.
 */
#include "InfoSets.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <optional>

namespace seed {
namespace {

struct Failure {
    QString what;
};

// Refuses a file that cannot be opened or parsed, and also valid JSON whose top level is an array,
// since callers look up keys at once.
QJsonObject readJson(const std::filesystem::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read %1").arg(f.fileName())};
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw Failure{QStringLiteral("%1: %2 at offset %3").arg(f.fileName(), err.errorString()).arg(err.offset)};
    return doc.object();
}

// Names are pasted into the SQL text because a bound parameter cannot stand for a table or column.
// "A_1" passes; "1A", "A-1" and an empty name throw.
void checkIdentifier(const QString& name, const QString& where)
{
    static const QRegularExpression id(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!id.match(name).hasMatch())
        throw Failure{QStringLiteral("%1: \"%2\" is not a table or column name").arg(where, name)};
}

// The field type the dictionary gives a column of this declared type, and the
// length the editors limit it to. The editors cap typing only for "Varchar"
// and "Ntext" spelt so; every number kind is "int" to the checks on save.
struct DictType {
    QString fieldType;
    // Empty for kinds without a length limit; FieldLength is then stored as null.
    std::optional<int> length;
};

// Matches the spelling exactly, upper case included: "VARCHAR(50)" gives "Varchar" with 50,
// "DECIMAL(10,2)" gives "int" without a length, and "varchar(50)" throws. where only serves the
// error text.
DictType dictTypeOf(const QString& sql, const QJsonObject& column, const QString& where)
{
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    static const QRegularExpression decimal(QStringLiteral("^DECIMAL\\(\\d+,\\d+\\)$"));
    if (const auto m = varchar.match(sql); m.hasMatch())
        return {QStringLiteral("Varchar"), m.captured(1).toInt()};
    if (sql == QLatin1String("TEXT") || sql == QLatin1String("MEMO")) {
        // The declared type carries no number to take the limit from, unlike VARCHAR(n).
        if (!column.contains(QLatin1String("length")))
            throw Failure{where + QStringLiteral(": a memo column needs its \"length\"")};
        return {QStringLiteral("Ntext"), column.value(QLatin1String("length")).toInt()};
    }
    if (sql == QLatin1String("DATETIME"))
        return {QStringLiteral("datetime"), std::nullopt};
    if (sql == QLatin1String("BIT"))
        return {QStringLiteral("bit"), std::nullopt};
    if (sql == QLatin1String("SMALLINT") || sql == QLatin1String("INTEGER") || sql == QLatin1String("DOUBLE")
        || sql == QLatin1String("CURRENCY") || decimal.match(sql).hasMatch())
        return {QStringLiteral("int"), std::nullopt};
    throw Failure{QStringLiteral("%1: unknown declared type \"%2\"").arg(where, sql)};
}

// A prefix test is enough for VARCHAR because build calls dictTypeOf first, which has already
// refused malformed forms.
bool isText(const QString& sql)
{
    return sql.startsWith(QLatin1String("VARCHAR")) || sql == QLatin1String("TEXT") || sql == QLatin1String("MEMO");
}

class Db {
public:
    explicit Db(sqlite3* db) : m_db(db) {}

    void exec(const QString& sql)
    {
        // SQLite allocates this message, so it is copied into msg and released with sqlite3_free
        // before the throw.
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            throw Failure{sql.left(80) + QStringLiteral(": ") + msg};
        }
    }

    // Runs an insert with the values in order; an invalid QVariant is null.
    void insert(const QString& sql, const QVariantList& values)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        // A failed prepare leaves st null, so there is nothing to finalize on this path.
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &st, nullptr) != SQLITE_OK)
            throw Failure{sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values.at(i);
            if (!v.isValid() || v.isNull()) {
                // Parameters count from 1 while the list counts from 0, hence i + 1 in each bind.
                sqlite3_bind_null(st, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool) {
                sqlite3_bind_int(st, i + 1, v.toInt());
            } else {
                // s dies at the end of this block, before the step below runs; SQLITE_TRANSIENT
                // makes SQLite take its own copy.
                const QByteArray s = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            }
        }
        const int rc = sqlite3_step(st);
        // Finalized before the result is tested, so the statement is released on failure as well.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw Failure{sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
    }

private:
    sqlite3* m_db;
};

// An absent key, an empty string and a value that is not a JSON string (5 instead of "5") all
// become null.
QVariant optText(const QJsonObject& o, const char* key)
{
    const QString s = o.value(QLatin1String(key)).toString();
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Opens no transaction of its own: when a later set fails, the sets before it have already been
// written to the connection.
void build(sqlite3* handle, const std::filesystem::path& dataDir)
{
    const QJsonObject setsDoc = readJson(dataDir / "infosets.json");
    const QJsonObject layoutDoc = readJson(dataDir / "layouts.json");

    // What the editors show: table -> columns.
    QHash<QString, QSet<QString>> shown;
    // Several editors may name the same table; their columns add up to one set.
    for (const QJsonValue& ev : layoutDoc.value(QLatin1String("editors")).toArray()) {
        const QJsonObject ed = ev.toObject();
        const QString table = ed.value(QLatin1String("table")).toString();
        checkIdentifier(table, QStringLiteral("layouts.json editor ") + ed.value(QLatin1String("code")).toString());
        for (const QJsonValue& fv : ed.value(QLatin1String("fields")).toArray())
            shown[table].insert(fv.toObject().value(QLatin1String("column")).toString());
    }

    Db db(handle);
    QSet<QString> setCodes;
    for (const QJsonValue& sv : setsDoc.value(QLatin1String("sets")).toArray()) {
        const QJsonObject set = sv.toObject();
        const QString code = set.value(QLatin1String("code")).toString();
        checkIdentifier(code, QStringLiteral("infosets.json"));
        if (setCodes.contains(code))
            throw Failure{QStringLiteral("infosets.json: set %1 twice").arg(code)};
        setCodes.insert(code);
        const bool single = set.value(QLatin1String("singleRow")).toBool();
        // For a set coded "A01" the row number column is "A0199".
        const QString rowColumn = code + QStringLiteral("99");

        // Every table gets the key column here, which is why a listed column called A00 in any
        // case is refused below.
        QStringList defs{QStringLiteral("A00 VARCHAR(36) COLLATE NOCASE")};
        // Held in upper case because SQLite ignores case in column names: "Name" and "NAME" would
        // clash. dictionaryNames keeps the spelling given, as it is compared exactly with the
        // layouts.
        QSet<QString> names;
        QSet<QString> dictionaryNames;
        struct Item {
            QJsonObject column;
            DictType type;
        };
        // Dictionary rows wait here until all columns have passed and the table exists.
        QList<Item> items;
        for (const QJsonValue& cv : set.value(QLatin1String("columns")).toArray()) {
            const QJsonObject column = cv.toObject();
            const QString name = column.value(QLatin1String("name")).toString();
            const QString where = code + QLatin1Char('.') + name;
            checkIdentifier(name, QStringLiteral("infosets.json set ") + code);
            if (names.contains(name.toUpper()) || name.compare(QLatin1String("A00"), Qt::CaseInsensitive) == 0)
                throw Failure{where + QStringLiteral(": column named twice")};
            names.insert(name.toUpper());
            const QString sql = column.value(QLatin1String("sql")).toString();
            const bool inDictionary = column.value(QLatin1String("dictionary")).toBool(true);
            // A memo outside the dictionary needs no length: no editor limits it.
            QJsonObject typed = column;
            // The 0 only satisfies dictTypeOf; a column outside the dictionary never enters items,
            // so this length is not stored.
            if (!inDictionary && !typed.contains(QLatin1String("length")))
                typed.insert(QLatin1String("length"), 0);
            const DictType type = dictTypeOf(sql, typed, where);
            defs << QStringLiteral("\"%1\" %2%3").arg(name, sql, isText(sql) ? QStringLiteral(" COLLATE NOCASE") : QString());
            if (inDictionary) {
                // Two exceptions pass: the row number column, which editors may leave out, and
                // every column of a set that has no editor at all.
                if (!shown.value(code).contains(name) && name != rowColumn && shown.contains(code))
                    throw Failure{where + QStringLiteral(": in the dictionary but shown by no editor")};
                dictionaryNames.insert(name);
                items.append({column, type});
            }
        }
        // Checked before the index below, which names this column. It may lie outside the
        // dictionary, since names holds all listed columns.
        if (!single && !names.contains(rowColumn.toUpper()))
            throw Failure{code + QStringLiteral(": a multi-row set needs its row number column ") + rowColumn};
        // The reverse of the check above. An editor field called A00 fails here too, because the
        // key never enters the dictionary.
        for (const QString& col : shown.value(code))
            if (!dictionaryNames.contains(col))
                throw Failure{code + QLatin1Char('.') + col + QStringLiteral(": shown by an editor but not in the dictionary")};

        db.exec(QStringLiteral("CREATE TABLE \"%1\" (\n  %2\n)").arg(code, defs.join(QStringLiteral(",\n  "))));
        // Neither index is unique, so a second row with the same key is not refused here. For
        // multi-row sets the row number follows the key, so one key's rows can be read in order.
        db.exec(single ? QStringLiteral("CREATE INDEX \"%1_A00\" ON \"%1\" (A00)").arg(code)
                       : QStringLiteral("CREATE INDEX \"%1_A00\" ON \"%1\" (A00, \"%2\")").arg(code, rowColumn));

        // Property is 1 for a single-row set and 0 otherwise. maxnumber is null when "maxRows" is
        // absent, while a given 0 is stored as 0.
        db.insert(QStringLiteral("INSERT INTO S_InfoTable (TblName, TblDesc, Property, OtherProp, orderfield, maxnumber)"
                                 " VALUES (?,?,?,?,?,?)"),
                  {code, set.value(QLatin1String("menuCaption")).toString(), single ? 1 : 0,
                   set.value(QLatin1String("menuOrder")).toInt(), optText(set, "orderField"),
                   set.contains(QLatin1String("maxRows")) ? QVariant(set.value(QLatin1String("maxRows")).toInt())
                                                          : QVariant()});

        // "IsNUll" is the inverse of "required": 0 for a required field, 1 when the key is
        // missing. A missing "gridWidth" becomes 2000, a missing "gridOrder" 0.
        for (const Item& item : items) {
            const QJsonObject& c = item.column;
            db.insert(QStringLiteral("INSERT INTO s_infoitem (tblname, ItemName, ItemDesc, FieldType, FieldLength,"
                                     " CodeTable, style, \"Check\", FldOrder, FldWidth, FldExplain, \"IsNUll\")"
                                     " VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                      {code, c.value(QLatin1String("name")).toString(), c.value(QLatin1String("desc")).toString(),
                       item.type.fieldType,
                       item.type.length ? QVariant(QString::number(*item.type.length)) : QVariant(),
                       optText(c, "codeTable"), optText(c, "style"), optText(c, "check"),
                       c.value(QLatin1String("gridOrder")).toInt(), c.value(QLatin1String("gridWidth")).toInt(2000),
                       optText(c, "explain"), c.value(QLatin1String("required")).toBool() ? 0 : 1});
        }
    }
    // Must follow the loop over the sets, as setCodes is complete only then.
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (!setCodes.contains(it.key()))
            throw Failure{QStringLiteral("layouts.json: an editor edits %1, which is no information set").arg(it.key())};
}

} // namespace

bool buildInfoSets(sqlite3* db, const std::filesystem::path& dataDir, std::string& error)
{
    // Returns before layouts.json is read, so a folder without either file also succeeds.
    if (!std::filesystem::exists(dataDir / "infosets.json"))
        return true;
    try {
        build(db, dataDir);
        return true;
    } catch (const Failure& f) {
        error = f.what.toStdString();
        return false;
    }
}

} // namespace seed
