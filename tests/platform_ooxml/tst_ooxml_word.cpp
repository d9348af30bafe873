// Documents: bookmarks replaced whatever their runs and paragraphs, tables
// filled from their bookmark with drawn and inserted rows, and templates
// parsed once per file version.
#include "../platform/PlatformTestMain.h"

#include "fixtures/OoxmlFixture.h"
#include "ooxml/OoxmlError.h"
#include "ooxml/TableFiller.h"
#include "ooxml/WordDocument.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using fixture::DocxBuilder;
using fixture::run;
using fixture::tableRows;

namespace {

// Building the archive and reading it back takes the document through real package bytes without a
// file on disk.
ooxml::WordDocument documentOf(const DocxBuilder& builder)
{
    return ooxml::WordDocument::fromPackage(ooxml::Package::fromBytes(builder.bytes()));
}

// QCOMPARE wants the same type on both sides, so the count is narrowed to int to stand beside
// plain numbers.
int count(const QByteArray& text, const QByteArray& piece)
{
    return int(text.count(piece));
}

// Gives the text expected for one filled row, in the form tableRows returns: rowText(2, 3) is
// "r2c0|r2c1|r2c2". The row callback in fillTable builds its values by the same pattern, so the
// two must change together.
QString rowText(int row, int fields)
{
    QStringList cells;
    for (int f = 0; f < fields; ++f)
        cells.append(QStringLiteral("r%1c%2").arg(row).arg(f));
    return cells.join(QLatin1Char('|'));
}

} // namespace

class TestOoxmlWord : public QObject {
    Q_OBJECT

private slots:
    void replaceBookmark_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("expectedRun"); // the run that must hold the value, empty for no check

        QTest::newRow("one run") << QStringLiteral("A0101") << QStringLiteral("张三")
                                 << QStringLiteral("姓名：张三先生\n独立段落") << QString();
        // The bookmark holds three runs: a bold one, a plain one and one of size 28. All three
        // give way to a single run that keeps only the bold of the first.
        QTest::newRow("several runs, first run's formatting")
            << QStringLiteral("A0104") << QStringLiteral("男")
            << QStringLiteral("姓名：旧名先生\n性别：男。\n独立段落")
            << QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">男</w:t></w:r>");
        QTest::newRow("name in another letter case") << QStringLiteral("a0101") << QStringLiteral("李四")
                                                     << QStringLiteral("姓名：李四先生\n独立段落") << QString();
        // The bookmark starts after 甲 in one paragraph and ends before 丁 two paragraphs later. The
        // three paragraphs become one, and the text outside the bookmark survives on both sides of
        // the value.
        QTest::newRow("spanning paragraphs joins them")
            << QStringLiteral("Span") << QStringLiteral("值")
            << QStringLiteral("姓名：旧名先生\n甲值丁\n独立段落") << QString();
        // With no run inside the bookmark there is no formatting to keep, so the new run takes
        // size 32 from 年度, the run right after it.
        QTest::newRow("empty bookmark takes the next run's formatting")
            << QStringLiteral("Year") << QStringLiteral("2024")
            << QStringLiteral("姓名：旧名先生\n2024年度\n独立段落")
            << QStringLiteral("<w:r><w:rPr><w:sz w:val=\"32\"/></w:rPr><w:t xml:space=\"preserve\">2024</w:t></w:r>");
        // Here no run exists at all, inside the bookmark or after it, so the run properties given
        // to the paragraph itself, size 18, are the last source.
        QTest::newRow("empty bookmark in an empty paragraph takes the paragraph's formatting")
            << QStringLiteral("DeptName") << QStringLiteral("某局")
            << QStringLiteral("姓名：旧名先生\n某局\n独立段落")
            << QStringLiteral("<w:r><w:rPr><w:sz w:val=\"18\"/></w:rPr><w:t xml:space=\"preserve\">某局</w:t></w:r>");
        // A carriage return with its line feed is one break, and either of them alone is one as
        // well, so this value gives three breaks and not four.
        QTest::newRow("line breaks") << QStringLiteral("A0101") << QStringLiteral("一\r\n二\n三\r四")
                                     << QStringLiteral("姓名：一\n二\n三\n四先生\n独立段落") << QString();
        // The control characters and U+FFFE are dropped, while the markup characters must be
        // escaped on writing so that they read back as plain text.
        QTest::newRow("characters XML cannot hold") << QStringLiteral("A0101")
                                                    << QStringLiteral("a\x01" "b\x0b" "c\uFFFE" "d<&>")
                                                    << QStringLiteral("姓名：abcd<&>先生\n独立段落") << QString();
        // A single blank is a value of its own: it is neither trimmed nor treated as empty.
        QTest::newRow("blanks kept as given") << QStringLiteral("A0101") << QStringLiteral(" ")
                                              << QStringLiteral("姓名： 先生\n独立段落") << QString();
    }
    void replaceBookmark()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedRun);

        DocxBuilder builder;
        // This paragraph is in the document for every row. Plain text on both sides of the
        // bookmark shows whether a replacement reaches too far, and for rows that name another
        // bookmark 旧名 must stay.
        builder.paragraph(run(QStringLiteral("姓名：")) + builder.bookmark(QStringLiteral("A0101"), run(QStringLiteral("旧名")))
                          + run(QStringLiteral("先生")));
        // Only the rows that name them use these bookmarks; the others keep their text.
        if (name == QLatin1String("A0104"))
            builder.paragraph(run(QStringLiteral("性别：")) + builder.bookmark(QStringLiteral("A0104"), run(QStringLiteral("女"), true)
                              + run(QStringLiteral("（未知）")) + run(QStringLiteral("x"), false, 28)) + run(QStringLiteral("。")));
        // The start and end marks are placed by hand because they lie in different paragraphs. The
        // id ties them together, so bookmarkStart has to fill it in before bookmarkEnd uses it.
        if (name == QLatin1String("Span")) {
            int id = 0;
            const QString start = builder.bookmarkStart(QStringLiteral("Span"), &id);
            builder.paragraph(run(QStringLiteral("甲")) + start + run(QStringLiteral("乙")));
            builder.paragraph(run(QStringLiteral("丙")));
            builder.paragraph(run(QStringLiteral("戊")) + DocxBuilder::bookmarkEnd(id) + run(QStringLiteral("丁")));
        }
        if (name == QLatin1String("Year"))
            builder.paragraph(builder.bookmark(QStringLiteral("Year")) + run(QStringLiteral("年度"), false, 32));
        if (name == QLatin1String("DeptName"))
            builder.paragraph(builder.bookmark(QStringLiteral("DeptName")), QStringLiteral("<w:rPr><w:sz w:val=\"18\"/></w:rPr>"));
        // A paragraph after the bookmark shows that joining or replacing stops where the bookmark
        // ends.
        builder.paragraph(run(QStringLiteral("独立段落")));

        ooxml::WordDocument document = documentOf(builder);
        QVERIFY(document.replaceBookmark(name, value));
        QCOMPARE(document.text(), expectedText);
        const QByteArray xml = document.documentXml();
        if (!expectedRun.isEmpty())
            QVERIFY2(xml.contains(expectedRun.toUtf8()), xml.constData());
        // The bookmark stays, so a second value replaces the first.
        QVERIFY(document.hasBookmark(name));
        // This also covers bookmarks that began empty or spanned paragraphs: after the first value
        // they must enclose exactly that value, or the second would be added to it or leave part
        // of it behind.
        QVERIFY(document.replaceBookmark(name, QStringLiteral("再")));
        QCOMPARE(document.bookmarkText(name), QStringLiteral("再"));
        // The result is well-formed and reads back the same.
        const ooxml::WordDocument reread = ooxml::WordDocument::fromPackage(ooxml::Package::fromBytes(document.toBytes()));
        QCOMPARE(reread.text(), document.text());
    }

    void missingBookmarkChangesNothing()
    {
        DocxBuilder builder;
        builder.paragraph(run(QStringLiteral("姓名：")) + builder.bookmark(QStringLiteral("A0101"), run(QStringLiteral("旧名"))));
        ooxml::WordDocument document = documentOf(builder);
        const QByteArray before = document.documentXml();
        QVERIFY(!document.replaceBookmark(QStringLiteral("A0102"), QStringLiteral("x")));
        QVERIFY(!document.tableCell(QStringLiteral("A02")));
        // The callback throws, so the test fails if any row is read before the bookmark is found
        // to be missing. The caller gets false and none of its data is asked for.
        QVERIFY(!ooxml::fillBookmarkedTable(document, QStringLiteral("A02"), 3,
                                            [](int) -> QStringList { throw std::logic_error("read"); }, 4, {}));
        // The XML is compared as a whole, so even a change that leaves the visible text alone
        // would show.
        QCOMPARE(document.documentXml(), before);
        QVERIFY(!document.hasBookmark(QStringLiteral("A0102")));
        QCOMPARE(document.bookmarkNames(), QStringList({QStringLiteral("A0101")}));
    }

    void fillTable_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<bool>("runningNumber");
        QTest::addColumn<bool>("totalRow");
        QTest::addColumn<QStringList>("expected"); // every row of the table

        const QString header = QStringLiteral("序号|姓名|单位");
        const QString empty = QStringLiteral("||");
        const QString total = QStringLiteral("合计||");
        auto plain = [](int n) {
            QStringList rows;
            for (int i = 0; i < n; ++i)
                rows.append(rowText(i, 3));
            return rows;
        };
        // The unused fourth drawn row stays in the table with empty cells; drawn rows are not
        // removed when the data is short.
        QTest::newRow("3 rows into 4 drawn") << 3 << 4 << false << false << (QStringList{header} + plain(3) + QStringList{empty});
        QTest::newRow("4 rows into 4 drawn") << 4 << 4 << false << true << (QStringList{header} + plain(4) + QStringList{total});
        QTest::newRow("6 rows into 4 drawn") << 6 << 4 << false << false << (QStringList{header} + plain(6));
        // Rows five and six go in directly after the fourth drawn row, so the total row stays last
        // and is not written over.
        QTest::newRow("6 rows into 4 drawn, total row moves down") << 6 << 4 << false << true
                                                                    << (QStringList{header} + plain(6) + QStringList{total});
        // The callback is never called here, and all four drawn rows stay blank above the total
        // row.
        QTest::newRow("no rows") << 0 << 4 << false << true
                                 << QStringList{header, empty, empty, empty, empty, total};
        QTest::newRow("3 rows into 1 drawn") << 3 << 1 << false << true << (QStringList{header} + plain(3) + QStringList{total});
        // A drawn count of 0 still fills the row that holds the bookmark: the first record goes
        // there and only the second is inserted, so no blank row is left under the header.
        QTest::newRow("2 rows, drawn 0") << 2 << 0 << false << false << (QStringList{header} + plain(2));
        // The number starts at 1 while row indexes start at 0, and it takes the first column, so
        // the callback's values begin in the second: index 0 gives "1|r0c0|r0c1".
        QTest::newRow("running number")
            << 5 << 2 << true << true
            << QStringList{header,
                           QStringLiteral("1|r0c0|r0c1"), QStringLiteral("2|r1c0|r1c1"), QStringLiteral("3|r2c0|r2c1"),
                           QStringLiteral("4|r3c0|r3c1"), QStringLiteral("5|r4c0|r4c1"), total};
    }
    void fillTable()
    {
        QFETCH(int, rows);
        QFETCH(int, drawn);
        QFETCH(bool, runningNumber);
        QFETCH(bool, totalRow);
        QFETCH(QStringList, expected);

        DocxBuilder builder;
        builder.paragraph(run(QStringLiteral("表前")));
        fixture::TableSpec spec;
        spec.bookmark = QStringLiteral("A02");
        spec.headers = QStringList{QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("单位")};
        // The table always gets at least one data row to carry the bookmark. The call below still
        // passes drawn unchanged, so the row with 0 tests a count lower than what the table really
        // has.
        spec.drawnRows = std::max(drawn, 1);
        if (totalRow)
            spec.trailingRow = QStringList{QStringLiteral("合计"), QString(), QString()};
        builder.table(spec);
        builder.paragraph(run(QStringLiteral("表后")));
        ooxml::WordDocument document = documentOf(builder);

        int asked = 0;
        // With a running number the filler supplies the first of the three columns itself, so the
        // callback returns one value less.
        const int fields = runningNumber ? 2 : 3;
        ooxml::TableFillOptions options;
        options.runningNumber = runningNumber;
        // The name is given in lower case on purpose: the bookmark is A02, and letter case must
        // not matter.
        QVERIFY(ooxml::fillBookmarkedTable(document, QStringLiteral("a02"), rows,
                                           [&](int i) {
                                               // QCOMPARE leaves its function with a plain return,
                                               // which does not compile in a lambda that returns a
                                               // list, so it sits in a void lambda of its own.
                                               // Comparing with the counter demands rows in
                                               // ascending order from 0.
                                               [&] { QCOMPARE(i, asked); }();
                                               ++asked;
                                               QStringList values;
                                               for (int f = 0; f < fields; ++f)
                                                   values.append(QStringLiteral("r%1c%2").arg(i).arg(f));
                                               return values;
                                           },
                                           drawn, options));
        // Together with the order check in the callback this proves that each row is asked for
        // exactly once; a pass that reads rows twice would fail.
        QCOMPARE(asked, rows);
        QCOMPARE(tableRows(document, QStringLiteral("A02")), expected);

        const QByteArray xml = document.documentXml();
        // Inserted rows carry the drawn rows' shading and text size; the bookmark stays single.
        const int dataRows = std::max(rows, spec.drawnRows);
        // Each data row has three shaded cells, whether filled or not: 3 rows into 4 drawn gives
        // 12, 6 rows into 4 gives 18. The header and total rows must not add to the count.
        QCOMPARE(count(xml, "w:fill=\"F2F2F2\""), dataRows * 3);
        // Only filled cells hold a text run, so this counts by rows and not by dataRows: 3 rows
        // into 4 drawn gives 9, with nothing written into the blank row.
        QCOMPARE(count(xml, "<w:r><w:rPr><w:sz w:val=\"18\"/></w:rPr><w:t"), rows * 3);
        QCOMPARE(count(xml, "<w:bookmarkStart "), 1);
        QCOMPARE(document.text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("表前"));
        QVERIFY(document.text().endsWith(QStringLiteral("表后")));
    }

    // Rows inserted below the drawn rows start in the table's first column,
    // or in the bookmark's column when asked to.
    void insertedRowsStartColumn_data()
    {
        QTest::addColumn<bool>("fromBookmarkColumn");
        QTest::addColumn<QStringList>("expected");
        // Both rows of data have two values for three columns. The first goes into the drawn row
        // and starts at the bookmark, in the second column; the inserted one starts at the left
        // edge, which leaves its last cell empty.
        QTest::newRow("first column") << false
                                      << QStringList{QStringLiteral("项目|年份|金额"), QStringLiteral("|a|1"),
                                                     QStringLiteral("b|2|")};
        QTest::newRow("bookmark's column") << true
                                           << QStringList{QStringLiteral("项目|年份|金额"), QStringLiteral("|a|1"),
                                                          QStringLiteral("|b|2")};
    }
    void insertedRowsStartColumn()
    {
        QFETCH(bool, fromBookmarkColumn);
        QFETCH(QStringList, expected);
        ooxml::WordDocument document = fixture::oneTableDocument(
            QStringLiteral("Plan1"), {QStringLiteral("项目"), QStringLiteral("年份"), QStringLiteral("金额")}, 1);
        const QList<QStringList> rows{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}};
        ooxml::TableFillOptions options;
        options.insertedRowsFromBookmarkColumn = fromBookmarkColumn;
        // With one drawn row and two records, the second record has to be inserted, which is the
        // only case the option affects.
        ooxml::fillBookmarkedTable(document, QStringLiteral("Plan1"), 2, [&](int i) { return rows.at(i); }, 1, options);
        QCOMPARE(tableRows(document, QStringLiteral("Plan1")), expected);
    }

    void cellsTakeLineBreaksAndDropBadCharacters()
    {
        ooxml::WordDocument document =
            fixture::oneTableDocument(QStringLiteral("C02"), {QStringLiteral("内容"), QStringLiteral("备注")});
        // The first value has a two-character line ending, the second two control characters that
        // XML does not allow.
        ooxml::fillBookmarkedTable(document, QStringLiteral("C02"), 1,
                                   [](int) { return QStringList{QStringLiteral("一\r\n二"), QStringLiteral("x\x02y\x1f")}; },
                                   1, {});
        QCOMPARE(tableRows(document, QStringLiteral("C02")),
                 QStringList({QStringLiteral("内容|备注"), QStringLiteral("一\n二|xy")}));
        // The carriage return and line feed make one break element together, not two.
        QCOMPARE(count(document.documentXml(), "<w:br/>"), 1);
    }

    void rowWiderThanTableFails()
    {
        ooxml::WordDocument document =
            fixture::oneTableDocument(QStringLiteral("A02"), {QStringLiteral("甲"), QStringLiteral("乙")});
        // Three values for a table of two columns are an error; the surplus value is not silently
        // dropped.
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError,
                                 ooxml::fillBookmarkedTable(document, QStringLiteral("A02"), 1,
                                                            [](int) { return QStringList{QStringLiteral("1"),
                                                                                         QStringLiteral("2"),
                                                                                         QStringLiteral("3")}; },
                                                            1, {}));
    }

    // A template is parsed once per file version; each load hands out a copy
    // of its own.
    void templatesAreCachedPerFileVersion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("模板.docx"));
        DocxBuilder first;
        first.paragraph(first.bookmark(QStringLiteral("A0101"), run(QStringLiteral("一"))));
        QVERIFY(first.save(path));

        ooxml::WordDocument a = ooxml::WordDocument::load(path);
        // This edits the first copy before the second load, so a cache that handed out its own
        // document would give the changed text to b.
        a.replaceBookmark(QStringLiteral("A0101"), QStringLiteral("改"));
        ooxml::WordDocument b = ooxml::WordDocument::load(path);
        QCOMPARE(b.text(), QStringLiteral("一"));
        // From here a and c may share data inside, but the change to c must not show in a.
        ooxml::WordDocument c = a; // copies are independent too
        c.replaceBookmark(QStringLiteral("A0101"), QStringLiteral("再改"));
        QCOMPARE(a.text(), QStringLiteral("改"));
        QCOMPARE(c.text(), QStringLiteral("再改"));

        DocxBuilder second;
        second.paragraph(second.bookmark(QStringLiteral("A0101"), run(QStringLiteral("二"))));
        QVERIFY(second.save(path));
        QFile file(path);
        // Setting the time needs an open file. ReadWrite keeps the content, while WriteOnly alone
        // would empty the template just saved.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Both saves can fall within one step of the file system's clock. Moving the time a minute
        // ahead makes the second version differ from the first for certain.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(ooxml::WordDocument::load(path).text(), QStringLiteral("二"));
    }

    void damagedDocumentsAreReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        ooxml::Package noDocument;
        noDocument.setPart(QStringLiteral("[Content_Types].xml"), "<Types/>");
        QTest::newRow("no main part") << noDocument.toBytes();
        ooxml::Package broken;
        // Here the main part exists but its paragraph is never closed, so the error arises only
        // when the XML is parsed.
        broken.setPart(QStringLiteral("word/document.xml"), "<w:document><w:body><w:p></w:body>");
        QTest::newRow("broken XML") << broken.toBytes();
        // One byte repeated is no archive at all, and the content is the same on every run.
        QTest::newRow("random bytes") << QByteArray(3000, '\x5a');
    }
    void damagedDocumentsAreReported()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("坏.docx"));
        QVERIFY(fixture::saveBytes(path, content));
        // Failures in unpacking, in finding the main part and in parsing all surface as the same
        // exception type, so one handler around load covers them.
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, ooxml::WordDocument::load(path));
    }

    void blankDocument()
    {
        // A document made without a template must be usable at once: it has no text and no
        // bookmarks, yet it can be written out as a package with a main part and a page size.
        ooxml::WordDocument blank;
        QCOMPARE(blank.text(), QString());
        QVERIFY(!blank.replaceBookmark(QStringLiteral("A0101"), QStringLiteral("x")));
        const ooxml::Package package = ooxml::Package::fromBytes(blank.toBytes());
        QVERIFY(package.hasPart(QStringLiteral("word/document.xml")));
        QVERIFY(package.part(QStringLiteral("word/document.xml")).contains("w:pgSz w:w=\"11906\""));
    }
};

CORV_PLATFORM_TEST_MAIN(TestOoxmlWord)
#include "tst_ooxml_word.moc"
