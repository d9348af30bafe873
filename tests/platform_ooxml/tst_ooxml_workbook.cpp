// Workbooks: cells written as inline strings and numbers, template styles
// kept, rows and cells created in order, the calculation chain dropped and a
// full recalculation asked for.
#include "../platform/PlatformTestMain.h"

#include "fixtures/OoxmlFixture.h"
#include "ooxml/OoxmlError.h"
#include "ooxml/Workbook.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <cmath>

namespace {

// Exercises the workbook reader and writer from template bytes to saved bytes and back. Each
// workbook starts from the fixture's package, is edited through the worksheets it hands out, and
// is then checked either in memory, by rereading it as a workbook, or by opening the saved bytes
// as a bare package to see the XML itself. Nothing is shared between the tests, so each may edit
// its own book freely and run alone.
ooxml::Workbook templateBook()
{
    return ooxml::Workbook::fromPackage(ooxml::Package::fromBytes(fixture::workbookBytes()));
}

// Goes through the serialized bytes, so checks on the result prove what was saved rather than what
// the edited object still holds in memory.
ooxml::Workbook reread(const ooxml::Workbook& book)
{
    return ooxml::Workbook::fromPackage(ooxml::Package::fromBytes(book.toBytes()));
}

// The "r" attributes of a part's elements of one name, in document order.
QStringList references(const QByteArray& xml, const char* element)
{
    pugi::xml_document doc;
    doc.load_buffer(xml.constData(), size_t(xml.size()));
    QStringList out;
    // The name is pasted after "//" unescaped, so it may be a longer XPath such as row[@r='10']/c.
    // pugixml ignores namespaces, which is why plain names match despite the default xmlns. An
    // element without "r" adds an empty string.
    for (pugi::xpath_node node : doc.select_nodes((QByteArray("//") + element).constData()))
        out.append(QString::fromUtf8(node.node().attribute("r").value()));
    return out;
}

} // namespace

class TestOoxmlWorkbook : public QObject {
    Q_OBJECT

private slots:
    void cellsReadBackWithTheirStyles()
    {
        ooxml::Workbook book = templateBook();
        QCOMPARE(book.sheetCount(), 3);
        QCOMPARE(book.sheetName(3), QStringLiteral("审查结果"));
        // Must be a reference: the edits below have to land in the sheet that book later saves.
        ooxml::Worksheet& list = book.sheet(3);
        QCOMPARE(list.cellText(2, 1), QStringLiteral("姓名")); // a shared string of the template
        list.setText(3, 1, QStringLiteral("张三"));
        list.setText(3, 2, QStringLiteral("45"));
        // XML 1.0 cannot carry the character U+0001, so it is expected to vanish on saving while
        // the line break survives.
        list.setText(3, 12, QStringLiteral("第一行\n第二行\x01"));
        list.setText(1, 1, QStringLiteral("新标题")); // over a shared string
        // Empty text clears the value only; the style check on this cell further down expects 2 as
        // before.
        list.setText(3, 3, QString());
        ooxml::Worksheet& grid = book.sheet(1);
        grid.setNumber(2, 1, 10);
        grid.setNumber(2, 2, 2.5);

        ooxml::Workbook back = reread(book);
        ooxml::Worksheet& backList = back.sheet(3);
        QCOMPARE(backList.cellText(3, 1), QStringLiteral("张三"));
        QCOMPARE(backList.cellText(3, 2), QStringLiteral("45"));
        QCOMPARE(backList.cellText(3, 12), QStringLiteral("第一行\n第二行"));
        QCOMPARE(backList.cellText(1, 1), QStringLiteral("新标题"));
        QCOMPARE(backList.cellText(3, 3), QString());
        QCOMPARE(backList.cellText(2, 5), QStringLiteral("学位"));
        // Template styles stay on the cells written.
        QCOMPARE(backList.cellStyle(1, 1), 1);
        QCOMPARE(backList.cellStyle(3, 1), 2);
        QCOMPARE(backList.cellStyle(3, 3), 2);
        QCOMPARE(back.sheet(1).cellText(2, 1), QStringLiteral("10"));
        QCOMPARE(back.sheet(1).cellText(2, 2), QStringLiteral("2.5"));
        // The formula stays, to be recalculated on opening.
        QCOMPARE(back.sheet(1).cellText(2, 3), QStringLiteral("3"));
    }

    void newCellsTakeTheirRowOrColumnStyle()
    {
        // The part is replaced before the workbook is built from the package, so sheet 2 is parsed
        // with these column and row defaults.
        ooxml::Package package = ooxml::Package::fromBytes(fixture::workbookBytes());
        package.setPart(QStringLiteral("xl/worksheets/sheet2.xml"),
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                        "<cols><col min=\"2\" max=\"3\" width=\"9\" style=\"1\"/></cols><sheetData>"
                        "<row r=\"1\" s=\"2\" customFormat=\"1\"/></sheetData></worksheet>");
        ooxml::Workbook book = ooxml::Workbook::fromPackage(package);
        ooxml::Worksheet& sheet = book.sheet(2);
        sheet.setText(1, 5, QStringLiteral("行样式"));
        sheet.setText(2, 3, QStringLiteral("列样式"));
        sheet.setText(2, 4, QStringLiteral("无样式"));
        // Row 1 carries style 2. Row 2 does not exist yet, so column 3, inside the range 2 to 3,
        // gives 1, and column 4, just outside it, falls back to 0.
        QCOMPARE(sheet.cellStyle(1, 5), 2);
        QCOMPARE(sheet.cellStyle(2, 3), 1);
        QCOMPARE(sheet.cellStyle(2, 4), 0);
    }

    void rowsAndCellsAreCreatedInOrder()
    {
        ooxml::Workbook book = templateBook();
        ooxml::Worksheet& sheet = book.sheet(3);
        // Written out of order on purpose: row 5 comes after row 10, and column 3 after column 12,
        // so simply appending would fail.
        sheet.setText(10, 12, QStringLiteral("j"));
        sheet.setText(5, 1, QStringLiteral("a"));
        sheet.setText(10, 3, QStringLiteral("c"));
        sheet.setText(7, 2, QStringLiteral("b"));
        sheet.setText(10, 7, QStringLiteral("g"));
        sheet.setNumber(10, 14, 1);
        const ooxml::Package package = ooxml::Package::fromBytes(book.toBytes());
        const QByteArray xml = package.part(QStringLiteral("xl/worksheets/sheet3.xml"));
        // Rows 1 to 3 come from the template. Order is numeric: as text, "10" would sort before
        // "2".
        QCOMPARE(references(xml, "row"), QStringList({"1", "2", "3", "5", "7", "10"}));
        QCOMPARE(references(xml, "row[@r='10']/c"), QStringList({"C10", "G10", "L10", "N10"}));
        // The far corner follows the writes: column 14 is N and the last row is 10.
        QVERIFY2(xml.contains("<dimension ref=\"A1:N10\""), xml.constData());
    }

    void calculationChainIsDroppedAndRecalculationAsked()
    {
        ooxml::Workbook book = templateBook();
        // Only sheet 1 is touched, which lets sheet 3 be compared byte for byte below.
        book.sheet(1).setNumber(2, 1, 5);
        const ooxml::Package package = ooxml::Package::fromBytes(book.toBytes());
        QVERIFY(!package.hasPart(QStringLiteral("xl/calcChain.xml")));
        // The content type and the relationship must go with the part, or the package would refer
        // to something it no longer holds.
        QVERIFY(!package.part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
        QVERIFY(!package.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
        QVERIFY(package.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("sharedStrings.xml"));
        const QByteArray workbook = package.part(QStringLiteral("xl/workbook.xml"));
        // Matching the neighbouring tags also fixes the position: the schema orders workbook
        // children, with calcPr after sheets.
        QVERIFY2(workbook.contains("</sheets><calcPr fullCalcOnLoad=\"1\"/></workbook>"), workbook.constData());
        // Unchanged parts are carried over as they were.
        const ooxml::Package original = ooxml::Package::fromBytes(fixture::workbookBytes());
        QCOMPARE(package.part(QStringLiteral("xl/styles.xml")), original.part(QStringLiteral("xl/styles.xml")));
        QCOMPARE(package.part(QStringLiteral("xl/worksheets/sheet3.xml")),
                 original.part(QStringLiteral("xl/worksheets/sheet3.xml")));
    }

    void rowFormatGrowsAndBlankRowsGo()
    {
        ooxml::Workbook book = templateBook();
        ooxml::Worksheet& sheet = book.sheet(3);
        sheet.setText(3, 1, QStringLiteral("张三"));
        // Row 4 receives the cell styles of row 3 but not its text.
        sheet.extendRowFormat(3, 4);
        QCOMPARE(sheet.cellStyle(4, 1), 2);
        QCOMPARE(sheet.cellStyle(4, 12), 2);
        QCOMPARE(sheet.cellText(4, 1), QString());
        sheet.removeBlankRow(3); // holds a value: stays
        // Row 4 has styled cells but no values, and still counts as blank.
        sheet.removeBlankRow(4);
        sheet.removeBlankRow(9); // absent: nothing happens
        QVERIFY(sheet.hasRow(3));
        QVERIFY(!sheet.hasRow(4));
        const QByteArray xml = ooxml::Package::fromBytes(book.toBytes()).part(QStringLiteral("xl/worksheets/sheet3.xml"));
        QVERIFY(xml.contains("<row r=\"3\" ht=\"20\" customHeight=\"1\">"));
    }

    void badPlacesAndSheetsAreReported()
    {
        ooxml::Workbook book = templateBook();
        // Sheets count from 1 and the template has three, so 0 and 4 are the nearest numbers
        // outside.
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, book.sheet(0));
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, book.sheet(4));
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, book.sheet(1).setText(0, 1, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, book.sheet(1).setText(1, 0, QStringLiteral("x")));
        // The place is valid here; the value is what is refused, since a numeric cell has no way
        // to write NaN.
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, book.sheet(1).setNumber(1, 1, std::nan("")));
    }

    // Letters act as digits 1 to 26 with no zero, so the rows sit where the length changes: 702 =
    // 26*26 + 26 is ZZ, and 703 = 676 + 26 + 1 is AAA.
    void columnNames_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::newRow("1") << 1 << QStringLiteral("A");
        QTest::newRow("26") << 26 << QStringLiteral("Z");
        QTest::newRow("27") << 27 << QStringLiteral("AA");
        QTest::newRow("702") << 702 << QStringLiteral("ZZ");
        QTest::newRow("703") << 703 << QStringLiteral("AAA");
    }
    void columnNames()
    {
        QFETCH(int, column);
        QFETCH(QString, name);
        QCOMPARE(ooxml::columnName(column), name);
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same file.
CORV_PLATFORM_TEST_MAIN(TestOoxmlWorkbook)
#include "tst_ooxml_workbook.moc"
