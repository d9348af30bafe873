// Amounts print as their type gives, in every document and workbook that
// prints one: a currency value stored with more decimals (as an older file
// can hold it) prints rounded to four decimals, never in full.
#include "FormFixture.h"

#include "core/ValueText.h"
#include "core/output/DocumentOutput.h"
#include "core/output/FormOutputRun.h"
#include "core/output/OutputLists.h"
#include "core/review/ReviewResults.h"
#include "core/review/Statistics.h"

namespace {

const QString kYear = QStringLiteral("2009");

// Every currency column of every table holds the value.
void storeEveryAmount(db::Connection& conn, double value)
{
    const formtest::Schema schema(conn);
    db::Recordset tables;
    tables.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), conn);
    for (; !tables.Eof(); tables.MoveNext()) {
        const QString table = tables.value(0).toString();
        for (const db::ColumnInfo& c : schema.columns(table)) {
            // Written as stored by an older program: the value exactly, not rounded.
            if (c.type == db::DataType::Currency)
                conn.Execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(db::Connection::quoteIdentifier(table),
                                                                        db::Connection::quoteIdentifier(c.name)),
                             {value});
        }
    }
}

} // namespace

class TestPrintedAmounts : public QObject {
    Q_OBJECT

private slots:
    void everyOutputRoundsAmounts_data()
    {
        QTest::addColumn<QString>("kind");    // form output, "list", "review" or "statistics"
        QTest::addColumn<QString>("which");   // the output's case
        QTest::addColumn<bool>("unit");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("printed");
        struct Kind {
            const char* name;
            const char* kind;
            const char* which;
            bool unit;
            const char* category;
            const char* state;
        };
        const Kind kinds[] = {
            {"form A", "ShB", "", false, "01", "02"},
            {"form B", "ShB", "", false, "02", "02"},
            {"form C", "ShB", "", false, "03", "02"},
            {"form D", "ShB", "", false, "04", "02"},
            {"form E", "ShB", "", false, "05", "02"},
            {"form F", "ShB", "", true, "06", "02"},
            {"form G", "ShB", "", false, "07", "02"},
            {"completion survey, person", "JT", "", false, "02", "02"},
            {"completion survey, unit", "JT", "", true, "06", "02"},
            {"progress survey, person", "Dev", "", false, "02", "02"},
            {"progress survey, unit", "Dev", "", true, "06", "02"},
            {"plan adjustment A", "Plan", "", false, "01", "02"},
            {"plan adjustment BCDEG", "Plan", "", false, "04", "02"},
            {"application list", "list", "application", false, "01", "01"},
            {"progress list", "list", "progress", false, "01", "02"},
            {"completion list", "list", "completion", false, "01", "03"},
            {"review result workbook", "review", "", false, "01", "01"},
            {"applicant statistics workbook", "statistics", "applicants", false, "01", "01"},
            {"tracking statistics workbook", "statistics", "tracking", false, "02", "02"},
        };
        // An older file's binary noise, and more decimals than the type keeps.
        const struct {
            const char* name;
            double stored;
            const char* printed;
        } values[] = {{"1.8199999999999998", 1.8199999999999998, "1.82"}, {"1.23456", 1.23456, "1.2346"}};
        for (const Kind& k : kinds) {
            for (const auto& v : values)
                QTest::addRow("%s, %s", k.name, v.name) << QString::fromLatin1(k.kind) << QString::fromLatin1(k.which)
                                                        << k.unit << QString::fromLatin1(k.category)
                                                        << QString::fromLatin1(k.state) << v.stored
                                                        << QString::fromLatin1(v.printed);
        }
    }

    void everyOutputRoundsAmounts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, which);
        QFETCH(bool, unit);
        QFETCH(QString, category);
        QFETCH(QString, state);
        QFETCH(double, stored);
        QFETCH(QString, printed);
        formtest::FormFolder folder;
        formtest::RunLog log;
        formtest::RecordOptions options;
        options.unit = unit;
        options.category = category;
        options.state = state;
        options.year = kYear;
        const QString key = formtest::insertPrintedRecord(folder.db(), options);
        storeEveryAmount(folder.db(), stored);

        // What the output prints, and one amount it must print as `printed`.
        QString text;
        QString wanted = printed;
        if (kind == QLatin1String("list")) {
            const corv::output::YearList list = which == QLatin1String("application") ? corv::output::YearList::Application
                                                : which == QLatin1String("progress")  ? corv::output::YearList::Progress
                                                                                      : corv::output::YearList::Completion;
            // The completion list takes the year of the completion date.
            const QString year = which == QLatin1String("completion") ? QStringLiteral("2003") : kYear;
            const QString copy = corv::output::templateWorkingCopy(folder.templates(), platform::documentsFolder(),
                                                                   corv::output::yearList(list).templateFile);
            const corv::output::YearListDocument document = corv::output::showYearList(
                folder.db(), list, year, copy, {platform::documentsFolder(), [](const QString&) { return true; }});
            QVERIFY2(document.failure.isEmpty(), qPrintable(document.failure));
            text = ooxml::WordDocument::load(document.document).text();
        } else if (kind == QLatin1String("review")) {
            const auto rows = corv::review::reviewResults(folder.db(), {}, QDate(2024, 6, 1));
            QCOMPARE(rows.size(), 1);
            text = corv::review::sheetLine(rows.first()).join(QLatin1Char('|'));
        } else if (kind == QLatin1String("statistics")) {
            QList<corv::review::Figure> figures;
            qint64 rows = 1;
            if (which == QLatin1String("applicants")) {
                figures = corv::review::applicantFigures(folder.db(), {}, QDate(2024, 6, 1));
            } else {
                figures = corv::review::trackingFigures(folder.db(), {});
                rows = folder.db().scalar(QStringLiteral("SELECT count(*) FROM E05")).toLongLong();
            }
            // A sum of amounts each as printed.
            qint64 one = 0;
            QVERIFY(corv::ParseAmount(stored, &one));
            wanted = corv::AmountText(one * rows);
            for (const corv::review::Figure& figure : figures)
                text += figure.box + QLatin1Char('=') + figure.text + QLatin1Char('|');
        } else {
            auto run = formtest::runFor(kind, kYear);
            formtest::printRecord(*run, key, unit, folder, log);
            if (QTest::currentTestFailed())
                return;
            text = ooxml::WordDocument::load(run->documents().first()).text();
        }
        QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral(" not in: ") + text.left(2000)));
        // No number prints more than four decimals.
        static const QRegularExpression longFraction(QStringLiteral("\\d\\.\\d{5,}"));
        const QRegularExpressionMatch match = longFraction.match(text);
        QVERIFY2(!match.hasMatch(), qPrintable(match.captured(0)));
    }
};

CORV_CORE_TEST_MAIN(TestPrintedAmounts)
#include "tst_printed_amounts.moc"
