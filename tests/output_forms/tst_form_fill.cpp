// Every form, filled from a record that has a value in every column and more
// rows than drawn in every table, read back: each place of the template holds
// the expected text, each table its rows in row-number order.
#include "FormFixture.h"
#include "fixtures/TemplateManifest.h"

#include "core/output/FormCatalogue.h"
#include "core/output/FormOutputRun.h"

namespace {

// Computes the text wanted at each bookmark from the database and compares it with the Word
// document a run produces. For each form, the test inserts one record into a fresh folder, prints
// it, and takes the list of bookmarks and tables to read back from the template manifest.
// Expectation supplies the wanted text of single places, while rowIs judges table rows.
// Differences are gathered in one list, so a failing form shows all of them at once. kYear ties
// the record, the run and the expected rows to the same year.
const QString kYear = QStringLiteral("2009");

// Date places that print by a pattern of their own; every other date prints
// in the field dictionary's pattern.
QString patternOf(const QString& form, const QString& column)
{
    static const QHash<QString, QHash<QString, QString>> patterns{
        {QStringLiteral("A"), {{"A0106", "yyyy.mm.dd"}, {"P0106", "yyyy.mm"}, {"P0107", "yyyy.mm"}}},
        {QStringLiteral("B"), {{"A0106", "yyyy.mm.dd"}, {"P0106", "yyyy.mm"}, {"P0107", "yyyy.mm"}}},
        {QStringLiteral("C"), {{"A0106", "yyyy.mm.dd"}, {"P0106", "yyyy.mm"}, {"P0107", "yyyy.mm"}}},
        {QStringLiteral("D"), {{"A0106", "yyyy.mm.dd"}, {"P0106", "yyyy.mm"}, {"P0107", "yyyy.mm"}}},
        {QStringLiteral("E"), {{"A0106", "yyyy.mm.dd"}, {"P1304", "yyyy.mm"}, {"P1305", "yyyy.mm"}}},
        {QStringLiteral("F"), {{"P0106", "yyyy-mm"}, {"P0107", "yyyy-mm"}}},
        {QStringLiteral("G"), {{"P0106", "yyyy-mm"}, {"P0107", "yyyy-mm"}}},
    };
    // An unknown form or column yields an empty string, on which Expectation::text falls back to
    // the style stored in s_infoitem.
    return patterns.value(form).value(column);
}

// The code table a form prints a column's caption from, where it is not the
// dictionary's; "-" for a code printed as stored.
QString formCodeTable(const QString& column)
{
    static const QHash<QString, QString> tables{{"A0136", "RZQ85"}, {"P0123", "RZQ96"}, {"A0130", "RZQ93"},
                                                {"P1404", "RZQ91"}, {"B0104", "-"}};
    // An empty result means the dictionary decides, which is why a code printed as stored needs
    // the separate mark "-".
    return tables.value(column);
}

// Works out wanted texts by its own queries, not through the form run, so an error in the run
// cannot hide in both sides. It keeps a reference to the connection, which must outlive it.
class Expectation {
public:
    Expectation(db::Connection& conn, const QString& form, const QString& key)
        : m_conn(conn), m_schema(conn), m_form(form), m_key(key)
    {
    }

    QString stored(const QString& column) const
    {
        // The first row in row-number order, of the report year where the set is yearly.
        const QString table = m_schema.tableOf(column);
        // Column and table names cannot be bound as parameters, so they are put into the
        // statement; only the key is bound.
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ?").arg(column, table);
        // Yearly sets also hold two rows of the year before; without this filter one of their
        // "-old" texts could come back.
        if (m_schema.hasColumn(table, QStringLiteral("SHBYear")))
            sql += QStringLiteral(" AND SHBYear = '%1'").arg(kYear);
        // Rows are inserted last first, so without the order row 7 could be returned instead of
        // row 1. A01 and B01 are left out because their "99" column is a display order, not a row
        // number.
        if (table != QLatin1String("A01") && table != QLatin1String("B01") && m_schema.hasColumn(table, table + QStringLiteral("99")))
            sql += QStringLiteral(" ORDER BY %1").arg(table + QStringLiteral("99"));
        return m_conn.scalar(sql + QStringLiteral(" LIMIT 1"), {m_key}).toString();
    }

    QString caption(const QString& codeTable, const QString& code) const
    {
        return m_conn.scalar(QStringLiteral("SELECT DmCpt FROM %1 WHERE DmCod = ?").arg(codeTable), {code}).toString();
    }

    QString text(const QString& bookmark) const
    {
        if (bookmark == QLatin1String("Year"))
            return kYear;
        // This text comes from the TS_DeptInfo row added by insertUnitOfPerson. That row does not
        // carry the record's key, so stored() could not find it.
        if (bookmark == QLatin1String("ZZLinkMan"))
            return QStringLiteral("联络员 87654321");
        if (m_form.startsWith(QLatin1String("Plan")) && bookmark == QLatin1String("A0130"))
            return caption(QStringLiteral("RZQ93"), stored(QStringLiteral("A0130"))) + QStringLiteral(" 87654321");
        // One column can fill several places, told apart by a one-digit suffix: a bookmark A0106_2
        // is looked up as column A0106.
        static const QRegularExpression place(QStringLiteral("_\\d$"));
        const QString column = QString(bookmark).remove(place);
        QString codeTable = formCodeTable(column);
        if (codeTable.isEmpty())
            codeTable = m_schema.codeTable(column);
        if (codeTable == QLatin1String("-"))
            return stored(column);
        // Codes are handled before the column type is looked at; otherwise a coded column would be
        // expected to print its raw code.
        if (!codeTable.isEmpty())
            return caption(codeTable, stored(column));
        const db::DataType type = m_schema.typeOf(column);
        if (type == db::DataType::Date) {
            QString pattern = patternOf(m_form, column);
            if (pattern.isEmpty())
                pattern = m_conn.scalar(QStringLiteral("SELECT style FROM s_infoitem WHERE ItemName = ?"), {column}).toString();
            return db::formatDate(QDate(2003, 4, 5), pattern);
        }
        // stored() would give the raw 1 here. Row 1 is odd, so fixtureValue gave it 1 % 2 = 1,
        // which is yes.
        if (type == db::DataType::Boolean)
            return QStringLiteral("是");
        // The amount of row 1 is 1 * 100 + 0.5.
        if (formtest::isNumber(type))
            return QStringLiteral("100.5");
        if (formtest::isInteger(type))
            return QStringLiteral("1");
        return stored(column);
    }

private:
    db::Connection& m_conn;
    formtest::Schema m_schema;
    QString m_form;
    QString m_key;
};

// Row i (from 0) of a table is the record's row i + 1: some cell carries
// that row's text or amount, or the running number.
bool rowIs(const QString& row, int i, bool numbered)
{
    const QStringList cells = row.split(QLatin1Char('|'));
    // The running number alone does not prove the row; a cell with the row's own value must still
    // follow from the loop below.
    if (numbered && cells.value(0) != QString::number(i + 1))
        return false;
    static const QRegularExpression textOfRow(QStringLiteral("-(\\d+)$"));
    for (const QString& cell : cells) {
        const auto m = textOfRow.match(cell);
        // For i = 2 a cell such as "<column>-3" or "300.5" identifies the row. A text ending in
        // "-old" has no digits at its end and does not match.
        if ((m.hasMatch() && m.captured(1).toInt() == i + 1) || cell == QString::number((i + 1) * 100 + 0.5))
            return true;
    }
    return false;
}

} // namespace

class TestFormFill : public QObject {
    Q_OBJECT

private slots:
    void everyPlaceFilled_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("unit");
        QTest::addColumn<QString>("category");
        // The seven application forms share one output class; the category stored in the record
        // selects the form, "01" for A up to "07" for G.
        QTest::newRow("A") << "A" << "ShB" << false << "01";
        QTest::newRow("B") << "B" << "ShB" << false << "02";
        QTest::newRow("C") << "C" << "ShB" << false << "03";
        QTest::newRow("D") << "D" << "ShB" << false << "04";
        QTest::newRow("E") << "E" << "ShB" << false << "05";
        QTest::newRow("F") << "F" << "ShB" << true << "06";
        QTest::newRow("G") << "G" << "ShB" << false << "07";
        QTest::newRow("completion person") << "JT-Gr" << "JT" << false << "02";
        QTest::newRow("completion unit") << "JT-Jt" << "JT" << true << "06";
        QTest::newRow("progress person") << "Dev-Gr" << "Dev" << false << "02";
        QTest::newRow("progress unit") << "Dev-Jt" << "Dev" << true << "06";
        // Plan forms split by category as well: "01" gives the form for A, while "04" stands in
        // for the shared BCDEG form.
        QTest::newRow("plan A") << "Plan-A" << "Plan" << false << "01";
        QTest::newRow("plan BCDEG") << "Plan-BCDEG" << "Plan" << false << "04";
    }

    void everyPlaceFilled()
    {
        QFETCH(QString, form);
        QFETCH(QString, output);
        QFETCH(bool, unit);
        QFETCH(QString, category);
        formtest::FormFolder folder;
        formtest::RunLog log;
        formtest::RecordOptions options;
        options.unit = unit;
        options.category = category;
        options.year = kYear;
        const QString key = formtest::insertPrintedRecord(folder.db(), options);

        auto run = formtest::runFor(output, kYear);
        formtest::printRecord(*run, key, unit, folder, log);
        // A failed QVERIFY inside printRecord leaves only that helper. Without this check the code
        // below would take the first entry of a possibly empty document list.
        if (QTest::currentTestFailed())
            return;

        const corv::output::FormSpec* spec = nullptr;
        for (const corv::output::FormSpec* f : corv::output::allForms())
            if (f->id == form)
                spec = f;
        QVERIFY(spec);
        const TemplateManifest manifest(QStringLiteral(CORV_SOURCE_DIR "/data/templates"));
        const TemplateDocument* tdoc = manifest.document(spec->templateFile);
        QVERIFY(tdoc);
        // The document's name carries the template's base name, which shows that the run picked
        // the form this data row names.
        QVERIFY(run->documents().first().contains(QFileInfo(spec->templateFile).completeBaseName()));

        ooxml::WordDocument doc = ooxml::WordDocument::load(run->documents().first());
        const Expectation expect(folder.db(), form, key);
        QStringList faults;
        for (const QString& bookmark : tdoc->textBookmarks) {
            const QString actual = doc.bookmarkText(bookmark);
            const QString wanted = expect.text(bookmark);
            // An empty wanted text would equal an unfilled place and let it pass, so it counts as
            // a fault by itself.
            if (wanted.trimmed().isEmpty())
                faults << bookmark + QStringLiteral(": no expected value");
            if (actual != wanted)
                faults << QStringLiteral("%1: \"%2\", expected \"%3\"").arg(bookmark, actual, wanted);
        }
        for (const TemplateTable& table : tdoc->tables) {
            const formtest::TableRead read = formtest::readTable(doc, table.bookmark);
            // A table grows when the record has more rows than drawn but does not shrink. With 7
            // record rows, 5 drawn and 1 row after gives 8; 10 drawn and 1 after gives 11.
            const int wantedRows = std::max(options.rows, table.nrow) + table.rowsAfter;
            if (read.dataRows != wantedRows)
                faults << QStringLiteral("%1: %2 rows, expected %3").arg(table.bookmark).arg(read.dataRows).arg(wantedRows);
            // Only rows that carry data are checked, not spare drawn ones. The lower bound keeps
            // the index valid when the table came out too short, which is already noted above.
            for (int i = 0; i < std::min(options.rows, int(read.rows.size())); ++i) {
                if (!rowIs(read.rows.at(i), i, table.numbered()))
                    faults << QStringLiteral("%1: row %2 is \"%3\"").arg(table.bookmark).arg(i + 1).arg(read.rows.at(i));
                // One matching cell satisfies rowIs, so each cell is also checked for being blank
                // or holding text from the year before.
                for (const QString& cell : read.rows.at(i).split(QLatin1Char('|')))
                    if (cell.trimmed().isEmpty() || cell.contains(QLatin1String("-old")))
                        faults << QStringLiteral("%1: row %2 has cell \"%3\"").arg(table.bookmark).arg(i + 1).arg(cell);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

CORV_CORE_TEST_MAIN(TestFormFill)
#include "tst_form_fill.moc"
