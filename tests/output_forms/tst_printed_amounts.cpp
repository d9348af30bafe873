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
void storeEveryAmount(db::Connection& conn, const QVariant& value)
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
        // An older file's binary noise, and more decimals than the type keeps.
        addOutputRows({{"1.8199999999999998", 1.8199999999999998, "1.82"}, {"1.23456", 1.23456, "1.2346"}});
    }

    void everyOutputRoundsAmounts()
    {
        const QString text = printedText();
        if (QTest::currentTestFailed())
            return;
        // No number prints more than four decimals.
        static const QRegularExpression longFraction(QStringLiteral("\\d\\.\\d{5,}"));
        const QRegularExpressionMatch match = longFraction.match(text);
        QVERIFY2(!match.hasMatch(), qPrintable(match.captured(0)));
    }

    // An amount of any size a column can hold prints in plain digits, never
    // with an exponent; a text in the amount's column prints as it stands.
    void everyOutputPrintsAmountsOfAnySize_data()
    {
        addOutputRows({{"beyond the old limit", 920000000000000.0, "920000000000000"},
                       {"ten to the fifteenth", 1e15, "1000000000000000"},
                       {"very large integer", qlonglong(123456789012345678LL), "123456789012345678"},
                       {"negative", -920000000000000.5, "-920000000000000.5"},
                       {"text in the numeric column", QStringLiteral("约12万"), "约12万"}});
    }

    void everyOutputPrintsAmountsOfAnySize()
    {
        const QString text = printedText();
        if (QTest::currentTestFailed())
            return;
        static const QRegularExpression exponent(QStringLiteral("\\d[eE][+-]?\\d"));
        const QRegularExpressionMatch match = exponent.match(text);
        QVERIFY2(!match.hasMatch(), qPrintable(match.captured(0)));
    }

private:
    struct StoredValue {
        const char* name;
        QVariant stored;
        const char* printed;
    };

    // One row per output that prints an amount and per value.
    static void addOutputRows(const QList<StoredValue>& values)
    {
        QTest::addColumn<QString>("kind");    // form output, "list", "review" or "statistics"
        QTest::addColumn<QString>("which");   // the output's case
        QTest::addColumn<bool>("unit");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QVariant>("stored");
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
        for (const Kind& k : kinds) {
            for (const StoredValue& v : values)
                QTest::addRow("%s, %s", k.name, v.name) << QString::fromLatin1(k.kind) << QString::fromLatin1(k.which)
                                                        << k.unit << QString::fromLatin1(k.category)
                                                        << QString::fromLatin1(k.state) << v.stored
                                                        << QString::fromUtf8(v.printed);
        }
    }

    // What the row's output prints with the value in every amount column;
    // fails unless it prints the value as `printed` (statistics: the sum of
    // the amounts, each as printed).
    static QString printedText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, which);
        QFETCH(bool, unit);
        QFETCH(QString, category);
        QFETCH(QString, state);
        QFETCH(QVariant, stored);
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
            if (!document.failure.isEmpty()) {
                QTest::qFail(qPrintable(document.failure), __FILE__, __LINE__);
                return {};
            }
            text = ooxml::WordDocument::load(document.document).text();
        } else if (kind == QLatin1String("review")) {
            const auto rows = corv::review::reviewResults(folder.db(), {}, QDate(2024, 6, 1));
            if (rows.size() != 1) {
                QTest::qFail("not one review row", __FILE__, __LINE__);
                return {};
            }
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
            // A sum of amounts each as printed; a text that is no amount adds nothing.
            corv::Amount one;
            if (!corv::ParseAmount(stored, &one))
                wanted = QStringLiteral("=0|");
            corv::Amount sum;
            for (qint64 row = 0; row < rows; ++row)
                sum += one;
            if (wanted == printed)
                wanted = QLatin1Char('=') + sum.text() + QLatin1Char('|');
            for (const corv::review::Figure& figure : figures)
                text += figure.box + QLatin1Char('=') + figure.text + QLatin1Char('|');
        } else {
            auto run = formtest::runFor(kind, kYear);
            formtest::printRecord(*run, key, unit, folder, log);
            if (QTest::currentTestFailed())
                return {};
            text = ooxml::WordDocument::load(run->documents().first()).text();
        }
        if (!text.contains(wanted))
            QTest::qFail(qPrintable(wanted + QStringLiteral(" not in: ") + text.left(2000)), __FILE__, __LINE__);
        return text;
    }
};

CORV_CORE_TEST_MAIN(TestPrintedAmounts)
#include "tst_printed_amounts.moc"
