// The bureau edition's yearly lists printed from their templates on a copy
// of the seed: the year, the own unit's name and the list's rows of the year
// in the document, and what a failing print still shows and reports.
#include "output_forms/FormFixture.h"

#include "core/output/OutputLists.h"

using corv::output::YearList;
using corv::output::YearListDocument;

namespace {

// The name cells of a filled list, checking the running number before each;
// none for a list whose one drawn row stayed empty.
QStringList listedNames(ooxml::WordDocument& doc, const QString& bookmark)
{
    const formtest::TableRead table = formtest::readTable(doc, bookmark);
    QStringList names;
    for (int i = 0; i < table.rows.size(); ++i) {
        const QStringList cells = table.rows.at(i).split(QLatin1Char('|'));
        if (table.rows.size() == 1 && cells.join(QString()).trimmed().isEmpty())
            break;
        names << (cells.value(0) == QString::number(i + 1) ? cells.value(1) : QStringLiteral("<no number>"));
    }
    return names;
}

} // namespace

class TestYearLists : public QObject {
    Q_OBJECT

    // Documents go to a folder of the test's own and count as opened unless refused.
    QTemporaryDir m_out;
    QStringList m_opened;
    bool m_openResult = true;

    corv::output::OutputTarget target()
    {
        return {m_out.path(), [this](const QString& path) {
                    m_opened << path;
                    return m_openResult;
                }};
    }

    static QString templateOf(const formtest::FormFolder& folder, YearList list)
    {
        return folder.file(QStringLiteral("WordMod/") + corv::output::yearList(list).templateFile);
    }

    static void addPerson(formtest::FormFolder& folder, int order, const QString& state, const QString& year,
                          const QStringList& without = {})
    {
        formtest::RecordOptions o;
        o.order = order;
        o.rows = 1;
        o.state = state;
        o.year = year;
        o.name = QStringLiteral("人员%1").arg(order);
        o.without = without;
        formtest::insertRecord(folder.db(), o);
    }

    // The own unit: the first bureau-level unit. Returns its name.
    static QString setOwnUnit(formtest::FormFolder& folder)
    {
        const QString code = folder.db().scalar(QStringLiteral("SELECT DmCod FROM RZQ93 ORDER BY DmCod LIMIT 1")).toString();
        folder.db().Execute(QStringLiteral("INSERT INTO TS_DeptInfo (DeptID, DeptName) VALUES (?, ?)"),
                            {formtest::newKey(), code});
        return folder.db().scalar(QStringLiteral("SELECT DmCpt FROM RZQ93 WHERE DmCod = ?"), {code}).toString();
    }

private slots:
    void init()
    {
        QDir(m_out.path()).removeRecursively();
        QDir().mkpath(m_out.path());
        m_opened.clear();
        m_openResult = true;
    }

    void lists_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("applications of the year, in display order")
            << int(YearList::Application) << "2010" << QStringList{"人员1", "人员3"};
        QTest::newRow("applications of another year") << int(YearList::Application) << "2011" << QStringList{"人员2"};
        // Funded persons with progress data of the year: 人员4 has rows of 2012 and 2011.
        QTest::newRow("progress") << int(YearList::Progress) << "2011" << QStringList{"人员4"};
        QTest::newRow("progress of a year without data") << int(YearList::Progress) << "2013" << QStringList{};
        // Completed in the year of the completion date (the fixture's dates lie in 2003), with funds used.
        QTest::newRow("completion") << int(YearList::Completion) << "2003" << QStringList{"人员5"};
    }
    void lists()
    {
        QFETCH(int, list);
        QFETCH(QString, year);
        QFETCH(QStringList, names);
        formtest::FormFolder folder;
        addPerson(folder, 1, QStringLiteral("01"), QStringLiteral("2010"));
        addPerson(folder, 2, QStringLiteral("01"), QStringLiteral("2011"));
        addPerson(folder, 3, QStringLiteral("01"), QStringLiteral("2010"));
        addPerson(folder, 4, QStringLiteral("02"), QStringLiteral("2012"));
        addPerson(folder, 5, QStringLiteral("03"), QStringLiteral("2012"));
        addPerson(folder, 6, QStringLiteral("03"), QStringLiteral("2012"), {QStringLiteral("F02")});
        const QString unitName = setOwnUnit(folder);
        QVERIFY(!unitName.isEmpty());
        const corv::output::YearListSpec& spec = corv::output::yearList(YearList(list));

        const YearListDocument printed =
            corv::output::showYearList(folder.db(), YearList(list), year, templateOf(folder, YearList(list)), target());
        QCOMPARE(printed.failure, QString());
        QCOMPARE(m_opened, QStringList{printed.document});
        const QFileInfo file(printed.document);
        QCOMPARE(file.absolutePath(), QDir(m_out.path()).absolutePath());
        QVERIFY2(file.fileName().startsWith(QFileInfo(spec.templateFile).completeBaseName() + QLatin1Char('_') + year
                                            + QLatin1Char('_')),
                 qPrintable(file.fileName()));
        ooxml::WordDocument doc = ooxml::WordDocument::load(printed.document);
        QCOMPARE(doc.bookmarkText(spec.yearBookmark), year);
        QCOMPARE(doc.bookmarkText(QStringLiteral("DeptName")), unitName);
        QCOMPARE(listedNames(doc, spec.tableBookmark), names);
    }

    // A failing print: what the list window shows under its caption is the
    // first failure's text, and the document is shown whenever the template
    // opened.
    void missingTemplate()
    {
        formtest::FormFolder folder;
        addPerson(folder, 1, QStringLiteral("01"), QStringLiteral("2010"));
        setOwnUnit(folder);
        const QString templatePath = templateOf(folder, YearList::Application);
        QVERIFY(QFile::remove(templatePath));
        const YearListDocument printed =
            corv::output::showYearList(folder.db(), YearList::Application, QStringLiteral("2010"), templatePath, target());
        QVERIFY2(printed.failure.startsWith(QStringLiteral("没有打开的文档：")), qPrintable(printed.failure));
        QCOMPARE(printed.document, QString());
        QVERIFY(m_opened.isEmpty());
        QVERIFY(QDir(m_out.path()).isEmpty());
    }

    void noOwnUnit()
    {
        formtest::FormFolder folder;
        addPerson(folder, 1, QStringLiteral("01"), QStringLiteral("2010"));
        const corv::output::YearListSpec& spec = corv::output::yearList(YearList::Application);
        const QString templatePath = templateOf(folder, YearList::Application);
        const YearListDocument printed =
            corv::output::showYearList(folder.db(), YearList::Application, QStringLiteral("2010"), templatePath, target());
        QCOMPARE(printed.failure,
                 QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所要求的操作需要一个当前的记录。"));
        // Shown as far as it was filled: the year, not the unit's name nor the rows.
        QCOMPARE(m_opened, QStringList{printed.document});
        ooxml::WordDocument doc = ooxml::WordDocument::load(printed.document);
        QCOMPARE(doc.bookmarkText(spec.yearBookmark), QStringLiteral("2010"));
        const ooxml::WordDocument blank = ooxml::WordDocument::load(templatePath);
        QCOMPARE(doc.bookmarkText(QStringLiteral("DeptName")), blank.bookmarkText(QStringLiteral("DeptName")));
        QCOMPARE(listedNames(doc, spec.tableBookmark), QStringList{});
    }

    void openingRefused()
    {
        formtest::FormFolder folder;
        addPerson(folder, 1, QStringLiteral("01"), QStringLiteral("2010"));
        setOwnUnit(folder);
        m_openResult = false;
        const YearListDocument printed = corv::output::showYearList(
            folder.db(), YearList::Application, QStringLiteral("2010"), templateOf(folder, YearList::Application), target());
        const QStringList written = QDir(m_out.path()).entryList(QDir::Files);
        QCOMPARE(written.size(), 1);
        const QString path = QDir(m_out.path()).filePath(written.first());
        QCOMPARE(m_opened, QStringList{path});
        QCOMPARE(printed.failure, QStringLiteral("文档已保存为“%1”，但无法打开。").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(printed.document, QString());
    }
};

CORV_CORE_TEST_MAIN(TestYearLists)
#include "tst_year_lists.moc"
