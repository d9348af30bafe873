// The catalogue of output forms is data: every form it holds must load and
// run against the real schema, and data naming anything that is no plain
// name, or a kind the loader does not know, must be refused.
#include "core/Domain.h"
#include "core/output/FormCatalogue.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace corv::output;

// Two sides of the catalogue are tested: the forms the program holds, through the lookup functions
// and by running their statements, and the loader, through small JSON texts handed to loadForms.
// The refusal tests come in pairs: a slot ending in _data fills a table, and the slot of the same
// name runs once for each row of it. No state is shared between slots, and only the seed test
// opens a database, on a copy of its own.
class TestFormCatalogue : public QObject {
    Q_OBJECT

private slots:
    void everyOutputFindsItsForm()
    {
        // Both ends of the category range are included. Each category's code must find a form
        // whose id is that category's letter.
        for (int c = corv::kFirstCategory; c <= corv::kLastCategory; ++c) {
            const FormSpec* form = applicationForm(corv::categoryCode(c));
            // QVERIFY leaves the slot on a null pointer, so the next line can dereference form.
            QVERIFY(form);
            QCOMPARE(form->id, corv::categoryLetter(c));
        }
        // An unknown code and a null string must give a null pointer, not some default form.
        QVERIFY(!applicationForm(QStringLiteral("08")));
        QVERIFY(!applicationForm(QString()));
        QCOMPARE(completionSurvey(true).id, QStringLiteral("JT-Gr"));
        QCOMPARE(completionSurvey(false).id, QStringLiteral("JT-Jt"));
        QCOMPARE(progressSurvey(true).id, QStringLiteral("Dev-Gr"));
        QCOMPARE(progressSurvey(false).id, QStringLiteral("Dev-Jt"));
        // Category A has a plan form to itself, while D gets one whose id covers several letters.
        QCOMPARE(planForm(corv::Category::A).id, QStringLiteral("Plan-A"));
        QCOMPARE(planForm(corv::Category::D).id, QStringLiteral("Plan-BCDEG"));
        // Pins the size of the catalogue: adding or dropping a form fails here until the number is
        // changed too.
        QCOMPARE(allForms().size(), 13);
    }

    // Each statement runs on the seed: a table, column or code table the
    // schema lacks fails here, not when a clerk prints.
    void everySectionRunsOnTheSeed()
    {
        // Declared before the connection, so the connection is destroyed first and the folder is
        // removed after it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        QVERIFY(QFile::copy(QStringLiteral(CORV_SEED_DB), path));
        // QFile::copy carries over the permissions of its source, so a read-only seed would give a
        // copy that cannot be written.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db::Connection conn;
        conn.Open(path);
        // The key only has to bind. Nothing below looks at the rows, so a statement that finds
        // none still passes.
        const QString key = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
        // Faults are collected rather than stopping at the first, so one run names each statement
        // that fails.
        QStringList faults;
        int sections = 0;
        for (const FormSpec* form : allForms()) {
            QVERIFY2(!form->groups.isEmpty(), qPrintable(form->id));
            for (const SectionGroup& group : form->groups) {
                for (const Section& section : group.sections) {
                    ++sections;
                    const QString sql = preparedSql(section.sql, conn);
                    QVariantList params{key};
                    // The year is bound only where the prepared text mentions ?2. A statement with
                    // just the key gets one value, the others get the key and "2024".
                    if (sql.contains(QLatin1String("?2")))
                        params << QStringLiteral("2024");
                    // Catching inside the loop lets the remaining sections run after one has
                    // failed.
                    try {
                        db::Recordset rs;
                        rs.Open(sql, conn, params);
                    } catch (const std::exception& error) {
                        faults << QStringLiteral("%1: %2\n  %3").arg(form->id, QString::fromStdString(error.what()), sql);
                    }
                    if (section.isTable() && section.nrow <= 0)
                        faults << QStringLiteral("%1: table %2 without rows").arg(form->id, section.table);
                }
            }
        }
        // Without a lower bound, a catalogue that came up nearly empty would leave faults empty
        // and pass.
        QVERIFY(sections > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A part used with rows and a filler of its own; a composite place is
    // printed as the statement joins it.
    void partsAndCompositePlaces()
    {
        // The first section takes table and columns from the part "items" and adds its own row
        // count and filler. The second reads one record from A01 and brings in the unit table
        // through a named join.
        const QList<FormSpec> forms = loadForms(R"({"format": 1,
            "joins": {"unit": {"table": "TS_DeptInfo", "as": "d", "on": "DeptName", "equals": "A0130"}},
            "parts": {"items": [{"table": "P02", "cols": ["P0201 stored", "P0203"]}]},
            "forms": [{"id": "X", "template": "x.docx", "sections": [
                {"use": "items", "rows": 7, "fill": "fromBookmark"},
                {"from": "A01", "join": ["unit"],
                 "cols": ["A0101 as Name", {"places": ["A0130 code RZQ93", "d.ZZLinkPhone"], "as": "Unit"}]}]}]})");
        QCOMPARE(forms.size(), 1);
        const QList<Section> sections = forms.first().groups.first().sections;
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).table, QStringLiteral("P02"));
        QCOMPARE(sections.at(0).nrow, 7);
        QCOMPARE(sections.at(0).filler, Filler::Spec);
        // The JSON gives no order for P02, so this ordering is added by the loader.
        QVERIFY(sections.at(0).sql.endsWith(QLatin1String("ORDER BY P02.P0299")));
        QVERIFY(!sections.at(1).isTable());
        // Only the composite column is listed as joined, under its "as" name; the plain column
        // Name is not.
        QCOMPARE(sections.at(1).joined, QStringList{QStringLiteral("Unit")});
        // Neither field name in the join entry is qualified in the JSON. The loader puts the alias
        // d before "on" and the section's own table A01 before "equals".
        QVERIFY(sections.at(1).sql.contains(QLatin1String("LEFT JOIN TS_DeptInfo d ON d.DeptName = A01.A0130")));
        QVERIFY(sections.at(1).sql.contains(QLatin1String("A01.A0101 AS Name")));
    }

    // Each row is a single section with one defect, which the test places in an otherwise valid
    // catalogue.
    void brokenDataIsRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::newRow("quote in a column") << R"({"from": "A01", "cols": ["A0101'"]})";
        QTest::newRow("statement in a table") << R"({"from": "A01 WHERE 1=1 --", "cols": ["A0101"]})";
        QTest::newRow("three-part name") << R"({"from": "A01", "cols": ["main.A01.A0101"]})";
        QTest::newRow("unknown kind") << R"({"from": "A01", "cols": ["A0101 upper"]})";
        QTest::newRow("code without table") << R"({"from": "A01", "cols": ["A0104 code"]})";
        QTest::newRow("code table with blank") << R"({"from": "A01", "cols": ["A0104 code GB 1"]})";
        QTest::newRow("date pattern with quote") << R"({"from": "A01", "cols": ["A0106 date yyyy'"]})";
        QTest::newRow("alias with dot") << R"({"from": "A01", "cols": ["A0101 as A.B"]})";
        QTest::newRow("no columns") << R"({"from": "A01", "cols": []})";
        // A key the loader does not know must be an error, so that a misspelt one cannot be
        // dropped in silence.
        QTest::newRow("unknown key") << R"({"from": "A01", "order": "A0101", "cols": ["A0101"]})";
        QTest::newRow("table without rows") << R"({"table": "A02", "cols": ["A0201"]})";
        QTest::newRow("unknown filler") << R"({"table": "A02", "rows": 2, "fill": "wide", "cols": ["A0201"]})";
        QTest::newRow("first on a table") << R"({"table": "A02", "rows": 2, "first": true, "cols": ["A0201"]})";
        QTest::newRow("unknown part") << R"({"use": "nothing"})";
        // Depends on the part "loop" that the test defines around the section; without it this
        // would only repeat the unknown part above.
        QTest::newRow("part using itself") << R"({"use": "loop"})";
        QTest::newRow("unknown join") << R"({"from": "A01", "join": ["nowhere"], "cols": ["A0101"]})";
        // A composite column needs more than one place.
        QTest::newRow("one place") << R"({"from": "A01", "cols": [{"places": ["A0101"], "as": "X"}]})";
    }

    void brokenDataIsRefused()
    {
        QFETCH(QString, section);
        // The part "loop" consists only of a use of itself, so expanding it would never end unless
        // the loader notices the cycle.
        const QString json = QStringLiteral(R"({"format": 1, "parts": {"loop": [{"use": "loop"}]},
            "forms": [{"id": "X", "template": "x.docx", "sections": [%1]}]})")
                                 .arg(section);
        // Passes for std::runtime_error and types derived from it; another exception type, or
        // none, fails the row.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, loadForms(json.toUtf8()));
    }

    // These rows are whole documents, for faults that lie outside a single section.
    void brokenFormsAreRefused_data()
    {
        QTest::addColumn<QString>("json");
        const QString section = QStringLiteral(R"({"from": "A01", "cols": ["A0101"]})");
        QTest::newRow("not JSON") << QStringLiteral("{\"format\": 1,");
        QTest::newRow("other format") << QStringLiteral(R"({"format": 2, "forms": []})");
        QTest::newRow("template leaves the folder")
            << QStringLiteral(R"({"format": 1, "forms": [{"id": "X", "template": "../x.docx", "sections": [%1]}]})")
                   .arg(section);
        // One arg call replaces both %1 marks. The templates differ, so the repeated id is the
        // only clash.
        QTest::newRow("form twice")
            << QStringLiteral(R"({"format": 1, "forms": [{"id": "X", "template": "x.docx", "sections": [%1]},
                                  {"id": "X", "template": "y.docx", "sections": [%1]}]})")
                   .arg(section);
        QTest::newRow("form without sections")
            << QStringLiteral(R"({"format": 1, "forms": [{"id": "X", "template": "x.docx"}]})");
    }

    void brokenFormsAreRefused()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, loadForms(json.toUtf8()));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFormCatalogue)
#include "tst_form_catalogue.moc"
