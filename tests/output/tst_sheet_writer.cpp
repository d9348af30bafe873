// The spreadsheet writer: a list with its lines and closing call, a grid,
// the template only read, and the result written to the documents folder
// and opened there.
#include "OutputFixture.h"

#include "core/output/SheetWriter.h"
#include "fixtures/OoxmlFixture.h"
#include "ooxml/OoxmlError.h"
#include "ooxml/Workbook.h"

#include <QRegularExpression>

using corv::output::SheetWriter;

// Each test drives a SheetWriter through OpenSheet, SetCell and Show, then loads the written file
// afresh, so the checks see what reached the disk and not the writer's memory. The template lies
// in m_dir, outside the documents folder, and is not counted among the outputs.
class TestSheetWriter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_template;

private slots:
    void initTestCase()
    {
        m_template = m_dir.filePath(QStringLiteral("StatX.xlsx"));
        QVERIFY(fixture::saveBytes(m_template, fixture::workbookBytes()));
    }

    // Lines from row 3 with EndRow after each and EndList after the last,
    // as the review result list writes them.
    void list_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("three lines") << 3;
        QTest::newRow("one line") << 1;
        QTest::newRow("no line") << 0;
    }
    void list()
    {
        QFETCH(int, lines);
        outputtest::OpenedDocuments opened;
        const QString documents = outputtest::freshDocumentsFolder();
        const QByteArray hash = outputtest::fileHash(m_template);

        SheetWriter writer(opened.target());
        writer.OpenSheet(m_template, 3);
        for (int i = 0; i < lines; ++i) {
            // Column 2 gets an empty text to check that it reads back empty; the others hold line
            // and column, such as "0-1" or "2-12".
            for (int column = 1; column <= 12; ++column)
                writer.SetCell(i + 3, column, column == 2 ? QString() : QStringLiteral("%1-%2").arg(i).arg(column));
            // The line just written is in row i+3; EndRow receives the row below it.
            writer.EndRow(i + 4);
        }
        // Three lines fill rows 3 to 5 and end with EndList(6, 7). With no line at all the call is
        // EndList(3, 4) without any EndRow before it, and row 3 must be gone too.
        writer.EndList(lines + 3, lines + 4);
        const QString path = writer.Show();

        QVERIFY2(QRegularExpression(QStringLiteral("^StatX_\\d{8}-\\d{6}\\.xlsx$")).match(QFileInfo(path).fileName()).hasMatch(),
                 qPrintable(path));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(documents).absoluteFilePath());
        QCOMPARE(opened.paths.value(0), path);
        QCOMPARE(outputtest::fileHash(m_template), hash);

        ooxml::Workbook result = ooxml::Workbook::load(path);
        ooxml::Worksheet& sheet = result.sheet(3);
        // The heading row above the list must come through untouched.
        QCOMPARE(sheet.cellText(2, 1), QStringLiteral("姓名"));
        for (int i = 0; i < lines; ++i) {
            QCOMPARE(sheet.cellText(i + 3, 1), QStringLiteral("%1-1").arg(i));
            QCOMPARE(sheet.cellText(i + 3, 2), QString());
            QCOMPARE(sheet.cellText(i + 3, 12), QStringLiteral("%1-12").arg(i));
            // Every line is ruled like the template's line.
            QCOMPARE(sheet.cellStyle(i + 3, 1), 2);
            QCOMPARE(sheet.cellStyle(i + 3, 12), 2);
        }
        // No empty ruled line trails the list.
        QVERIFY(!sheet.hasRow(lines + 3));
        QVERIFY(!sheet.hasRow(lines + 4));
        // This flag makes the spreadsheet program recalculate all formulas on opening, so stored
        // results from before the filling are not shown. The calculation chain is an optional part
        // and must be absent, since it could list cells that no longer match.
        QVERIFY(ooxml::Package::load(path).part(QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
        QVERIFY(!ooxml::Package::load(path).hasPart(QStringLiteral("xl/calcChain.xml")));
    }

    void gridAndNumberedNames()
    {
        outputtest::OpenedDocuments opened;
        const QString documents = outputtest::freshDocumentsFolder();
        QStringList paths;
        // Two runs can fall within the same second, so the file name needs more than the time to
        // stay unique.
        for (int run = 0; run < 2; ++run) {
            SheetWriter writer(opened.target());
            writer.OpenSheet(m_template, 1);
            writer.SetCell(2, 1, QStringLiteral("7"));
            writer.SetCell(4, 3, QStringLiteral("合计"));
            paths.append(writer.Show());
        }
        QVERIFY(paths.at(0) != paths.at(1));
        QCOMPARE(outputtest::documentsIn(documents).size(), 2);
        ooxml::Workbook result = ooxml::Workbook::load(paths.at(1));
        QCOMPARE(result.sheet(1).cellText(2, 1), QStringLiteral("7"));
        QCOMPARE(result.sheet(1).cellText(4, 3), QStringLiteral("合计"));
        QCOMPARE(result.sheet(1).cellStyle(2, 1), 2);
    }

    void failures()
    {
        outputtest::OpenedDocuments opened;
        SheetWriter writer(opened.target());
        // Before OpenSheet there is no sheet to work on, so each of the three calls must throw.
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, writer.SetCell(1, 1, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, writer.EndRow(4));
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, writer.Show());
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, writer.OpenSheet(m_dir.filePath(QStringLiteral("无.xlsx")), 1));
        // Sheets count from 1 and this workbook has no fourth.
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, writer.OpenSheet(m_template, 4));
        // The same writer opens normally after the two failed attempts, so a failure does not make
        // it unusable.
        writer.OpenSheet(m_template, 3);
        // Rows count from 1 as well, so row 0 is refused even with a sheet open.
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, writer.SetCell(0, 1, QStringLiteral("x")));
    }
};

CORV_CORE_TEST_MAIN(TestSheetWriter)
#include "tst_sheet_writer.moc"
