#pragma once
// A program folder of the test's own (a copy of the seed database with its
// own connection, the generated templates), a run's questions and messages
// recorded instead of shown, and records filled in every set so that every
// place of a form has a value.
#include "../platform/CoreTestMain.h"

#include "base/Environment.h"
#include "base/MessageKinds.h"
#include "core/output/FormOutputRun.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "ooxml/WordDocument.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace formtest {

inline QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

class FormFolder {
public:
    FormFolder()
    {
        QFile::copy(QStringLiteral(CORV_SEED_DB), file(QStringLiteral("ExpertKemb.mdb")));
        QFile::setPermissions(file(QStringLiteral("ExpertKemb.mdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QDir templates(QStringLiteral(CORV_OSTREL_DIR "/WordMod"));
        QDir(m_dir.path()).mkpath(QStringLiteral("WordMod"));
        for (const QString& name : templates.entryList(QDir::Files))
            QFile::copy(templates.filePath(name), file(QStringLiteral("WordMod/") + name));
        m_conn->Open(file(QStringLiteral("ExpertKemb.mdb")));
        const QString documents = platform::documentsFolder();
        QDir(documents).removeRecursively();
        QDir().mkpath(documents);
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString templates() const { return file(QStringLiteral("WordMod")); }
    db::Connection& db() { return *m_conn; }
    const std::shared_ptr<db::Connection>& connection() const { return m_conn; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<db::Connection> m_conn = std::make_shared<db::Connection>();
};

// One question or message of a run: kind "goon" (the go-on question, its
// text) or "msgbox" (a message, its title, text and icon).
struct LoggedStep {
    QString kind, title, text;
    ui::Icon icon = ui::Icon::None;
};

// A run's hooks that record instead of showing: the go-on question is
// answered from answers in order (none left: go on, as its default button
// does), documents go to the documents folder and count as opened.
class RunLog {
public:
    QList<bool> answers;
    QList<LoggedStep> steps;
    QStringList opened;

    QList<LoggedStep> messageBoxes() const
    {
        QList<LoggedStep> out;
        for (const LoggedStep& step : steps)
            if (step.kind == QLatin1String("msgbox"))
                out << step;
        return out;
    }

    corv::output::RunHooks hooks(const FormFolder& folder)
    {
        corv::output::RunHooks hooks;
        hooks.templatesFolder = folder.templates();
        hooks.documents = {platform::documentsFolder(), [this](const QString& path) {
                               opened << path;
                               return true;
                           }};
        hooks.goOn = [this](const QString& question) {
            steps << LoggedStep{QStringLiteral("goon"), QString(), question};
            return answers.isEmpty() || answers.takeFirst();
        };
        hooks.tell = [this](const QString& text, const QString& title, ui::Icon icon) {
            steps << LoggedStep{QStringLiteral("msgbox"), title, text, icon};
        };
        return hooks;
    }
};

// The form output of a case ("ShB", "JT", "Plan" or "Dev"; the progress
// survey of `year`), as its window starts it.
inline std::unique_ptr<corv::output::FormOutputRun> runFor(const QString& output, const QString& year)
{
    std::unique_ptr<corv::output::FormOutputRun> run;
    if (output == QLatin1String("ShB"))
        run = std::make_unique<corv::output::clsReportShB>();
    else if (output == QLatin1String("JT"))
        run = std::make_unique<corv::output::clsReportJT>();
    else if (output == QLatin1String("Plan"))
        run = std::make_unique<corv::output::clsReportPlan>();
    else {
        auto dev = std::make_unique<corv::output::clsReportDev>();
        dev->DevYear = year;
        run = std::move(dev);
    }
    run->ClsName = QStringLiteral("输出");
    return run;
}

struct RecordOptions {
    bool unit = false;
    QString category = QStringLiteral("01");
    QString state = QStringLiteral("02");
    QString year = QStringLiteral("2009");
    int rows = 7;       // rows of every multi-row set
    int order = 1;      // display order
    QString name;       // A0101 / B0101; "<column>-1" when empty
    QStringList without; // sets left empty
};

// Column facts of the working database.
class Schema {
public:
    explicit Schema(db::Connection& conn)
    {
        db::Recordset tables;
        tables.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), conn);
        for (; !tables.Eof(); tables.MoveNext()) {
            const QString table = tables.value(0).toString();
            for (const db::ColumnInfo& c : conn.columns(table)) {
                m_columns[table] << c;
                m_tableOf.insert(c.name.toUpper(), table);
            }
        }
        db::Recordset codes;
        codes.Open(QStringLiteral("SELECT tblname, ItemName, CodeTable FROM s_infoitem WHERE trim(coalesce(CodeTable, '')) <> ''"),
                   conn);
        for (; !codes.Eof(); codes.MoveNext())
            m_codeTable.insert(codes.value(1).toString().toUpper(), codes.value(2).toString());
        // Form G prints P1404 as a caption of RZQ91, a table the dictionary does not name.
        if (!m_codeTable.contains(QStringLiteral("P1404")))
            m_codeTable.insert(QStringLiteral("P1404"), QStringLiteral("RZQ91"));
    }
    QStringList setsWithKey() const
    {
        QStringList sets;
        for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
            for (const db::ColumnInfo& c : it.value())
                if (c.name.compare(QLatin1String("A00"), Qt::CaseInsensitive) == 0)
                    sets << it.key();
        }
        return sets;
    }
    QList<db::ColumnInfo> columns(const QString& table) const { return m_columns.value(table); }
    QString tableOf(const QString& column) const { return m_tableOf.value(column.toUpper()); }
    QString codeTable(const QString& column) const { return m_codeTable.value(column.toUpper()); }
    bool hasColumn(const QString& table, const QString& column) const
    {
        for (const db::ColumnInfo& c : m_columns.value(table))
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    db::DataType typeOf(const QString& column) const
    {
        for (const db::ColumnInfo& c : m_columns.value(tableOf(column)))
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.type;
        return db::DataType::Empty;
    }

private:
    QHash<QString, QList<db::ColumnInfo>> m_columns;
    QHash<QString, QString> m_tableOf;
    QHash<QString, QString> m_codeTable;
};

inline bool isNumber(db::DataType t)
{
    return t == db::DataType::Currency || t == db::DataType::Double || t == db::DataType::Numeric;
}
inline bool isInteger(db::DataType t)
{
    return t == db::DataType::Integer || t == db::DataType::SmallInt;
}

// The value every column gets in row r (from 1): text "<column>-r", dates
// 2003-04-05, yes/no 1 in odd rows, amounts r*100+0.5, counts r, codes the
// first code of their table.
inline QVariant fixtureValue(db::Connection& conn, const Schema& schema, const db::ColumnInfo& c, int r)
{
    const QString code = schema.codeTable(c.name);
    if (!code.isEmpty())
        return conn.scalar(QStringLiteral("SELECT DmCod FROM %1 WHERE DmAttr = 1 ORDER BY DmCod LIMIT 1").arg(code));
    switch (c.type) {
    case db::DataType::Date: return QStringLiteral("2003-04-05");
    case db::DataType::Boolean: return r % 2;
    default: break;
    }
    if (isNumber(c.type))
        return r * 100 + 0.5;
    if (isInteger(c.type))
        return r;
    return QStringLiteral("%1-%2").arg(c.name).arg(r);
}

// A person or unit with a row in every set (multi-row sets: options.rows
// rows, inserted last row first so that only their row numbers order them;
// yearly sets also two rows of the year before, marked "old").
inline QString insertRecord(db::Connection& conn, const RecordOptions& options)
{
    static const QStringList kSkip{QStringLiteral("S_GUID")};
    const Schema schema(conn);
    const QString key = newKey();
    db::TransactionGuard guard(conn);
    for (const QString& set : schema.setsWithKey()) {
        if (kSkip.contains(set) || options.without.contains(set))
            continue;
        if (set == QLatin1String("A01") && options.unit)
            continue;
        if (set == QLatin1String("B01") && !options.unit)
            continue;
        const QList<db::ColumnInfo> cols = schema.columns(set);
        bool multi = false, yearly = false;
        for (const db::ColumnInfo& c : cols) {
            // A01 and B01 carry their display order in a "99" column of their own.
            multi = multi || (c.name.compare(set + QStringLiteral("99"), Qt::CaseInsensitive) == 0
                              && set != QLatin1String("A01") && set != QLatin1String("B01"));
            yearly = yearly || c.name.compare(QLatin1String("SHBYear"), Qt::CaseInsensitive) == 0;
        }
        QStringList names, marks;
        for (const db::ColumnInfo& c : cols) {
            names << db::Connection::quoteIdentifier(c.name);
            marks << QStringLiteral("?");
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(db::Connection::quoteIdentifier(set), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        const int count = multi ? options.rows : 1;
        auto row = [&](int r, const QString& year, bool old) {
            QVariantList values;
            for (const db::ColumnInfo& c : cols) {
                const QString n = c.name.toUpper();
                if (n == QLatin1String("A00")) values << key;
                else if (multi && n == set.toUpper() + QStringLiteral("99")) values << r;
                else if (n == QLatin1String("SHBYEAR")) values << year;
                else if (n == QLatin1String("A0136")) values << options.category;
                else if (n == QLatin1String("A0137") || n == QLatin1String("B0124")) values << options.year;
                else if (n == QLatin1String("P0123")) values << options.state;
                else if (n == QLatin1String("A0199") || n == QLatin1String("B0199")) values << options.order;
                else if ((n == QLatin1String("A0101") || n == QLatin1String("B0101")) && !options.name.isEmpty()) values << options.name;
                else if (old && fixtureValue(conn, schema, c, r).typeId() == QMetaType::QString
                         && schema.codeTable(c.name).isEmpty() && c.type != db::DataType::Date)
                    values << QStringLiteral("%1-old").arg(c.name);
                else values << fixtureValue(conn, schema, c, r);
            }
            conn.Execute(insert, values);
        };
        for (int r = count; r >= 1; --r)
            row(r, options.year, false);
        if (yearly)
            for (int r = 2; r >= 1; --r)
                row(r, QString::number(options.year.toInt() - 1), true);
    }
    guard.commit();
    return key;
}

// The bureau unit whose code is the person's supervising department.
inline void insertUnitOfPerson(db::Connection& conn, const QString& key)
{
    const QString code = conn.scalar(QStringLiteral("SELECT A0130 FROM A01 WHERE A00 = ?"), {key}).toString();
    conn.Execute(QStringLiteral("INSERT INTO TS_DeptInfo (DeptID, DeptName, ZZLinkMan, ZZLinkPhone) VALUES (?, ?, ?, ?)"),
                 {newKey(), code, QStringLiteral("联络员"), QStringLiteral("87654321")});
}

// A person or unit with a row in every set, a person with the unit of its
// supervising department: what every form prints from.
inline QString insertPrintedRecord(db::Connection& conn, const RecordOptions& options)
{
    const QString key = insertRecord(conn, options);
    if (!options.unit)
        insertUnitOfPerson(conn, key);
    return key;
}

// Runs the output over the one record: it goes through without a message
// and makes one document. The caller returns when the test failed here.
inline void printRecord(corv::output::FormOutputRun& run, const QString& key, bool unit, FormFolder& folder, RunLog& log)
{
    run.A00Lst = QStringLiteral("('%1')").arg(key);
    run.ProjectType = unit ? QStringLiteral("Jt") : QStringLiteral("Gr");
    QVERIFY(run.PrinterOut(folder.db(), log.hooks(folder)));
    QCOMPARE(log.messageBoxes().size(), 0);
    QCOMPARE(run.documents().size(), 1);
}

// The text of one cell of the table holding the bookmark, by data row (0 =
// the bookmark's row) and column.
struct TableRead {
    QStringList rows; // each row's cells joined by "|"
    int dataRows = 0; // rows from the bookmark's row down
};

inline TableRead readTable(ooxml::WordDocument& doc, const QString& bookmark)
{
    TableRead out;
    const std::optional<ooxml::TableCell> cell = doc.tableCell(bookmark);
    if (!cell)
        return out;
    for (int r = cell->row; r < cell->table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < cell->table.cellCount(r); ++c)
            cells << cell->table.cellText(r, c);
        out.rows << cells.join(QLatin1Char('|'));
    }
    out.dataRows = int(out.rows.size());
    return out;
}

} // namespace formtest
