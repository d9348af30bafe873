/*
 * Turns the built-in JSON catalogue into FormSpec objects whose sections carry finished SQL text,
 * and hands them out by category or survey. The first lookup builds the one Catalogue: it reads
 * the resource, passes it through loadForms and Loader, and checks that the forms the lookups ask
 * for by id are there. Loader expands shared parts and joins and puts columns through FormQuery;
 * what it rejects ends the load through fail(). The pointers and references handed out lead into
 * that static catalogue. preparedSql is a later step, taken once a connection is known, with a
 * cache of its own.
 */
#include "core/output/FormCatalogue.h"

#include "core/Domain.h"
#include "core/output/FormQuery.h"
#include "db/Connection.h"
#include "error/Error.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <stdexcept>

// The catalogue is data built into corv_core; a static library needs the
// resource registered by name.
static void initFormResource()
{
    // The macro declares a function of the global namespace, so this wrapper has to stand outside
    // corv::output.
    Q_INIT_RESOURCE(corv_forms);
}

namespace corv::output {

namespace {

const QString kResourcePath = QStringLiteral(":/corv/forms.json");

// Throws for whatever the load rejects. Being noreturn, it lets a function such as value() end in
// a call to it without a return statement.
[[noreturn]] void fail(const QString& what)
{
    throw platform::Error(QStringLiteral("输出表格目录数据错误：%1").arg(what));
}

// Names reach the statements as written, so only plain identifiers pass.
QString identifier(const QString& name, const QString& where)
{
    // The pattern needs at least one character, so an absent key, which reads as an empty string,
    // is refused here as well.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!shape.match(name).hasMatch())
        fail(QStringLiteral("%1: \"%2\"").arg(where, name));
    return name;
}

// Absent keys are read as defaults, so a misspelt key would otherwise go unnoticed. Comparing each
// key with the known ones turns it into an error that names the place and the key.
void onlyKeys(const QJsonObject& object, const QStringList& known, const QString& where)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            fail(QStringLiteral("%1: unknown key \"%2\"").arg(where, it.key()));
}

// Reads a parsed catalogue: the constructor checks the outer frame, and forms() builds the list by
// going down through form(), sections() and section(). The QJsonValue conversions answer a missing
// or wrongly typed value with an empty string, 0, false or an empty container, so what must be
// present is tested after reading.
class Loader {
public:
    explicit Loader(const QJsonObject& root) : m_root(root)
    {
        onlyKeys(root, {QStringLiteral("format"), QStringLiteral("joins"), QStringLiteral("parts"),
                        QStringLiteral("forms")},
                 QStringLiteral("catalogue"));
        // A missing or non-numeric format reads as 0 and is refused like an unknown number.
        if (root.value(QLatin1String("format")).toInt() != 1)
            fail(QStringLiteral("format %1").arg(root.value(QLatin1String("format")).toVariant().toString()));
        m_joins = root.value(QLatin1String("joins")).toObject();
        m_parts = root.value(QLatin1String("parts")).toObject();
    }

    QList<FormSpec> forms() const
    {
        QList<FormSpec> out;
        QStringList ids;
        for (const QJsonValue& value : m_root.value(QLatin1String("forms")).toArray()) {
            // The local variable hides the method of the same name, hence this->.
            FormSpec form = this->form(value.toObject());
            // Catalogue::byId holds one entry per id, so a second form with the same id would
            // replace the first one there.
            if (ids.contains(form.id))
                fail(QStringLiteral("form %1 twice").arg(form.id));
            ids << form.id;
            out << form;
        }
        return out;
    }

private:
    FormSpec form(const QJsonObject& object) const
    {
        FormSpec form;
        // The id is read before the keys are checked so that the error can name the form.
        form.id = object.value(QLatin1String("id")).toString();
        const QString where = QStringLiteral("form ") + form.id;
        onlyKeys(object, {QStringLiteral("id"), QStringLiteral("template"), QStringLiteral("fileMessage"),
                          QStringLiteral("failureMessage"), QStringLiteral("yearBookmark"), QStringLiteral("groups"),
                          QStringLiteral("sections")},
                 where);
        form.templateFile = object.value(QLatin1String("template")).toString();
        form.fileMessage = object.value(QLatin1String("fileMessage")).toString();
        form.failureMessage = object.value(QLatin1String("failureMessage")).toString();
        form.yearBookmark = object.value(QLatin1String("yearBookmark")).toString();
        // templateWorkingCopy joins this name to both the templates and the documents folder, so
        // it must be a bare file name; a separator would lead into another folder.
        if (form.id.isEmpty() || form.templateFile.isEmpty() || form.templateFile.contains(QLatin1Char('/'))
            || form.templateFile.contains(QLatin1Char('\\')))
            fail(where + QStringLiteral(": id or template"));
        // The short way to write a form without separate groups: its sections become one group
        // with an empty message. A failure in that group is therefore passed on by outputDocument
        // and told with the form's own message.
        if (object.contains(QLatin1String("sections"))) {
            if (object.contains(QLatin1String("groups")))
                fail(where + QStringLiteral(": both groups and sections"));
            form.groups << SectionGroup{QString(), sections(object.value(QLatin1String("sections")).toArray(), where)};
        }
        for (const QJsonValue& value : object.value(QLatin1String("groups")).toArray()) {
            const QJsonObject group = value.toObject();
            onlyKeys(group, {QStringLiteral("failureMessage"), QStringLiteral("sections")}, where);
            form.groups << SectionGroup{group.value(QLatin1String("failureMessage")).toString(),
                                        sections(group.value(QLatin1String("sections")).toArray(), where)};
        }
        if (form.groups.isEmpty())
            fail(where + QStringLiteral(": no sections"));
        return form;
    }

    // Sections in order; a "use" stands for the sections of a part, the
    // rows and filler of its table section given where it is used.
    QList<Section> sections(const QJsonArray& array, const QString& where, int depth = 0) const
    {
        // Stops a part that uses itself, directly or through others. The form's own list has depth
        // 0, so up to eight uses may be nested and the ninth fails.
        if (depth > 8)
            fail(where + QStringLiteral(": parts nested too deep"));
        QList<Section> out;
        for (const QJsonValue& value : array) {
            const QJsonObject object = value.toObject();
            if (!object.contains(QLatin1String("use"))) {
                out << section(object, where);
                continue;
            }
            onlyKeys(object, {QStringLiteral("use"), QStringLiteral("rows"), QStringLiteral("fill")}, where);
            const QString name = object.value(QLatin1String("use")).toString();
            if (!m_parts.contains(name))
                fail(QStringLiteral("%1: no part \"%2\"").arg(where, name));
            QList<Section> part =
                sections(m_parts.value(name).toArray(), QStringLiteral("part ") + name, depth + 1);
            // The values given at the use go to every table section the part expanded to, those of
            // nested parts included. An outer use is applied after the recursive call has
            // returned, so it wins: with rows 5 on an inner use and rows 8 on the outer one, nrow
            // ends as 8.
            for (Section& s : part) {
                if (!s.isTable())
                    continue;
                if (object.contains(QLatin1String("rows")))
                    s.nrow = object.value(QLatin1String("rows")).toInt();
                if (object.contains(QLatin1String("fill")))
                    s.filler = filler(object.value(QLatin1String("fill")).toString(), where);
            }
            out << part;
        }
        // Only the finished list is checked: a part may leave out rows, which then reads as 0, and
        // rely on the use to give the number.
        if (depth == 0)
            for (const Section& s : std::as_const(out))
                if (s.isTable() && s.nrow <= 0)
                    fail(QStringLiteral("%1: table %2 has no rows").arg(where, s.table));
        return out;
    }

    static Filler filler(const QString& text, const QString& where)
    {
        // Rows written from the first cell or from the bookmark's cell,
        // plain or after a running number.
        static const QHash<QString, Filler> fillers{{QStringLiteral("plain"), Filler::Plain},
                                                     {QStringLiteral("fromBookmark"), Filler::Spec},
                                                     {QStringLiteral("index"), Filler::Index},
                                                     {QStringLiteral("indexFromBookmark"), Filler::IndexSpec}};
        // A section without a fill arrives here as "plain", but a fill written at a use must be
        // one of the four names; an empty or non-text one fails.
        const auto it = fillers.constFind(text);
        if (it == fillers.constEnd())
            fail(QStringLiteral("%1: fill \"%2\"").arg(where, text));
        return *it;
    }

    // A table section lists the key's rows of its set in row-number order;
    // a text section fills bookmarks from its first row.
    Section section(const QJsonObject& object, const QString& where) const
    {
        onlyKeys(object, {QStringLiteral("note"), QStringLiteral("table"), QStringLiteral("from"), QStringLiteral("rows"),
                          QStringLiteral("fill"), QStringLiteral("with"), QStringLiteral("join"),
                          QStringLiteral("first"), QStringLiteral("year"), QStringLiteral("cols")},
                 where);
        Section s;
        s.table = object.value(QLatin1String("table")).toString();
        // For a table section one name serves as both the bookmark in the template and the
        // database table, so a separate "from" is refused beside it. A text section names its
        // database table in "from".
        const QString from = identifier(s.isTable() ? s.table : object.value(QLatin1String("from")).toString(),
                                        where + QStringLiteral(" table"));
        if (s.isTable() && object.contains(QLatin1String("from")))
            fail(QStringLiteral("%1: table %2 with from").arg(where, s.table));
        const QString place = QStringLiteral("%1 %2").arg(where, from);
        s.nrow = object.value(QLatin1String("rows")).toInt();
        s.filler = filler(object.value(QLatin1String("fill")).toString(QStringLiteral("plain")), place);

        FormQuery query(from);
        QHash<QString, QString> aliases; // join alias -> table
        for (const QJsonValue& set : object.value(QLatin1String("with")).toArray())
            query.withSet(identifier(set.toString(), place));
        for (const QJsonValue& join : object.value(QLatin1String("join")).toArray()) {
            const QJsonObject j = m_joins.value(join.toString()).toObject();
            // An unknown join name reads as an empty object, so this test catches it.
            if (j.isEmpty())
                fail(QStringLiteral("%1: no join \"%2\"").arg(place, join.toString()));
            const QString alias = identifier(j.value(QLatin1String("as")).toString(), place);
            // LEFT JOIN keeps the record's row when the joined table has no match. In a section on
            // Person, an entry with table Unit, as u, on Id and equals UnitId gives: LEFT JOIN
            // Unit u ON u.Id = Person.UnitId.
            query.join(QStringLiteral("LEFT JOIN %1 %2 ON %2.%3 = %4")
                           .arg(identifier(j.value(QLatin1String("table")).toString(), place), alias,
                                identifier(j.value(QLatin1String("on")).toString(), place),
                                qualified(j.value(QLatin1String("equals")).toString(), from, place)));
        }
        // Sorts by the column named after the table with 99 at its end, Person.Person99 for
        // Person. The 99 goes in as an argument because arg() would read %199 as place marker 19
        // followed by a 9. A text section is sorted only with "first", where the order decides
        // which row is used.
        if (s.isTable() || object.value(QLatin1String("first")).toBool())
            query.orderBy(QStringLiteral("%1.%1%2").arg(from, QStringLiteral("99")));
        if (object.value(QLatin1String("first")).toBool()) {
            if (s.isTable())
                fail(place + QStringLiteral(": first on a table"));
            query.first();
        }
        if (object.value(QLatin1String("year")).toBool())
            query.ofYear();
        const QJsonArray cols = object.value(QLatin1String("cols")).toArray();
        if (cols.isEmpty())
            fail(place + QStringLiteral(": no columns"));
        for (const QJsonValue& col : cols) {
            if (col.isString()) {
                column(query, col.toString(), from, place);
                continue;
            }
            // Several values in one place, joined in the statement: printed
            // as they come.
            const QJsonObject composite = col.toObject();
            onlyKeys(composite, {QStringLiteral("places"), QStringLiteral("either"), QStringLiteral("as")}, place);
            const QString as = identifier(composite.value(QLatin1String("as")).toString(), place);
            if (composite.contains(QLatin1String("places"))) {
                QStringList parts;
                for (const QJsonValue& part : composite.value(QLatin1String("places")).toArray())
                    parts << sqlPlaceText(value(query, part.toString(), from, place));
                if (parts.size() < 2)
                    fail(place + QStringLiteral(": places of ") + as);
                // The parts are concatenated with one blank between them. Listing the name in
                // joined makes fillSection print the value as the query gives it, without passing
                // it through FieldToText.
                query.col(parts.join(QStringLiteral(" || ' ' || ")), as);
                s.joined << as;
            } else {
                const QJsonArray either = composite.value(QLatin1String("either")).toArray();
                if (either.size() != 2)
                    fail(place + QStringLiteral(": either of ") + as);
                const QString first = value(query, either.at(0).toString(), from, place);
                const QString second = value(query, either.at(1).toString(), from, place);
                // coalesce is needed because || gives NULL as soon as one side is NULL. The outer
                // trim removes the two separating blanks when one side is empty: 'a' and NULL give
                // 'a', while 'a' and 'b' give both with two blanks between.
                query.col(QStringLiteral("trim(trim(coalesce(%1, '')) || '  ' || trim(coalesce(%2, '')))")
                              .arg(first, second),
                          as);
            }
        }
        s.sql = query.sql();
        return s;
    }

    // "T.C" as written; a bare "C" is a column of the section's table.
    static QString qualified(const QString& name, const QString& from, const QString& where)
    {
        // A name without a dot gives one part and is prefixed with the section's table, so Name
        // becomes Person.Name. An empty text also gives one part, which identifier() then refuses.
        const QStringList parts = name.split(QLatin1Char('.'));
        if (parts.size() == 1)
            return from + QLatin1Char('.') + identifier(parts.at(0), where);
        if (parts.size() != 2)
            fail(QStringLiteral("%1: \"%2\"").arg(where, name));
        return identifier(parts.at(0), where) + QLatin1Char('.') + identifier(parts.at(1), where);
    }

    // One part of a composite place: a column, or the caption of its code.
    static QString value(FormQuery& query, const QString& written, const QString& from, const QString& where)
    {
        // One word is a column; three words with "code" in the middle give a caption expression.
        // The other kinds that column() knows, such as dates, are errors inside a composite.
        const QStringList words = written.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 1)
            return qualified(words.at(0), from, where);
        if (words.size() == 3 && words.at(1) == QLatin1String("code"))
            return query.captionExpr(qualified(words.at(0), from, where), identifier(words.at(2), where));
        fail(QStringLiteral("%1: \"%2\"").arg(where, written));
    }

    // "<column> [code <table> | date <pattern> | stored | yesno] [as <name>]"
    static void column(FormQuery& query, const QString& written, const QString& from, const QString& where)
    {
        // A date pattern must start with y, m or d and may go on with these letters, dots, hyphens
        // and slashes only.
        static const QRegularExpression datePattern(QStringLiteral("^[ymd][ymd.\\-/]*$"));
        QStringList words = written.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString as;
        // The name is taken off the end first, leaving the column and its kind. "Birth date
        // yyyy.mm as Born" has five words; three remain, which is the 2 + 1 demanded below for a
        // kind with one argument.
        if (words.size() >= 3 && words.at(words.size() - 2) == QLatin1String("as")) {
            as = identifier(words.last(), where);
            words.resize(words.size() - 2);
        }
        if (words.isEmpty())
            fail(QStringLiteral("%1: \"%2\"").arg(where, written));
        const QString name = qualified(words.at(0), from, where);
        const QString kind = words.size() > 1 ? words.at(1) : QString();
        // Only "code" and "date" take an argument. The exact count also guarantees that
        // words.at(2) exists in the branches that read it.
        const int arguments = kind == QLatin1String("code") || kind == QLatin1String("date") ? 1 : 0;
        if (words.size() != (kind.isEmpty() ? 1 : 2 + arguments))
            fail(QStringLiteral("%1: \"%2\"").arg(where, written));
        // A date whose pattern does not match falls through to the last branch and fails there, as
        // an unknown kind does.
        if (kind.isEmpty())
            query.col(name, as);
        else if (kind == QLatin1String("code"))
            query.caption(name, identifier(words.at(2), where), as);
        else if (kind == QLatin1String("date") && datePattern.match(words.at(2)).hasMatch())
            query.date(name, words.at(2), as);
        else if (kind == QLatin1String("stored"))
            query.stored(name, as);
        else if (kind == QLatin1String("yesno"))
            query.yesNo(name, as);
        else
            fail(QStringLiteral("%1: \"%2\"").arg(where, written));
    }

    // Kept whole because forms() reads the array of forms from it; joins and parts are taken out
    // once, since sections look them up by name.
    QJsonObject m_root;
    QJsonObject m_joins;
    QJsonObject m_parts;
};

// The loaded forms with an index by id. byId points at the elements of forms, so the list must not
// change once the index is built; the const instance in catalogue() keeps to that.
struct Catalogue {
    QList<FormSpec> forms;
    QHash<QString, const FormSpec*> byId;

    Catalogue()
    {
        // Has to come before the file is opened, as the path leads nowhere until the resource is
        // registered.
        initFormResource();
        QFile file(kResourcePath);
        if (!file.open(QIODevice::ReadOnly))
            fail(kResourcePath);
        forms = loadForms(file.readAll());
        for (const FormSpec& form : std::as_const(forms))
            byId.insert(form.id, &form);
        // Collects the ids that the lookup functions use: the letter of each category and six
        // fixed ones. A catalogue lacking one of them fails while loading, so the lookups need no
        // test of their own.
        QStringList required;
        for (int c = kFirstCategory; c <= kLastCategory; ++c)
            required << categoryLetter(c);
        required << QStringList{QStringLiteral("JT-Gr"), QStringLiteral("JT-Jt"), QStringLiteral("Dev-Gr"),
                                  QStringLiteral("Dev-Jt"), QStringLiteral("Plan-A"), QStringLiteral("Plan-BCDEG")};
        for (const QString& id : std::as_const(required))
            if (!byId.contains(id))
                fail(QStringLiteral("no form ") + id);
    }

    // The id must be one of those the constructor requires, since byId.value() answers nullptr for
    // an unknown one.
    const FormSpec& form(const QString& id) const { return *byId.value(id); }
};

// The local static is built on the first call, and only once even when threads arrive together. If
// its constructor throws, it stays unbuilt and the next call tries again.
const Catalogue& catalogue()
{
    static const Catalogue instance;
    return instance;
}

} // namespace

// Works on the given text alone: it touches neither the resource nor the static catalogue and does
// not ask for the required ids, so a text with a single form loads too.
QList<FormSpec> loadForms(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(error.errorString());
    return Loader(document.object()).forms();
}

// Finds the category number whose code equals the text and uses that number's letter as the form
// id. For a matching code the result is not null, because the catalogue has required each letter.
const FormSpec* applicationForm(const QString& category)
{
    for (int c = kFirstCategory; c <= kLastCategory; ++c)
        if (category == categoryCode(c))
            return catalogue().byId.value(categoryLetter(c));
    return nullptr;
}

const FormSpec& completionSurvey(bool persons)
{
    return catalogue().form(persons ? QStringLiteral("JT-Gr") : QStringLiteral("JT-Jt"));
}

const FormSpec& progressSurvey(bool persons)
{
    return catalogue().form(persons ? QStringLiteral("Dev-Gr") : QStringLiteral("Dev-Jt"));
}

const FormSpec& planForm(const QString& category)
{
    return catalogue().form(category == corv::Category::A ? QStringLiteral("Plan-A") : QStringLiteral("Plan-BCDEG"));
}

// The pointers lead to the elements of the static catalogue itself, not to copies, so they stay
// valid after the returned list is gone.
QList<const FormSpec*> allForms()
{
    QList<const FormSpec*> forms;
    for (const FormSpec& form : catalogue().forms)
        forms << &form;
    return forms;
}

QString preparedSql(const QString& sql, db::Connection& connection)
{
    // Lives as long as the program and is never emptied, so dictionary dates are resolved once per
    // statement and database file. The map has no lock; calls must not run at the same time.
    static QHash<QString, QString> cache;
    // The null character cannot occur in a file path, so it marks clearly where the path ends and
    // the statement begins.
    const QString key = connection.path() + QChar(0) + sql;
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    // Stored only after resolving has succeeded; when it throws, nothing is kept and a later call
    // resolves afresh.
    const QString resolved = resolveDictionaryDates(sql, connection);
    cache.insert(key, resolved);
    return resolved;
}

} // namespace corv::output
