// The document driver: opening templates and its failure codes, the four
// table fillers from recordsets, bookmarks, and the filled document written
// to a new file in the documents folder and opened there.
#include "OutputFixture.h"

#include "fixtures/OoxmlFixture.h"
#include "core/output/SetWord.h"
#include "ooxml/OoxmlError.h"

#include <QRegularExpression>

using fixture::DocxBuilder;
using fixture::run;
using fixture::tableRows;
using corv::output::SetWord;

namespace {

// A form with text places, a table of three columns with four drawn rows
// and a total row, and a numbered list of three columns with one drawn row.
QByteArray formTemplate()
{
    DocxBuilder builder;
    builder.paragraph(run(QStringLiteral("申请表"), true, 36));
    // The second placeholder is built from three runs, the first of them bold, so replacing it
    // must remove text that spans several runs.
    builder.paragraph(run(QStringLiteral("姓名：")) + builder.bookmark(QStringLiteral("A0101"), run(QStringLiteral("（姓名）")))
                      + run(QStringLiteral("  性别：")) + builder.bookmark(QStringLiteral("A0104"),
                      run(QStringLiteral("（"), true) + run(QStringLiteral("性别")) + run(QStringLiteral("）"))));
    fixture::TableSpec table;
    table.bookmark = QStringLiteral("A02");
    table.headers = QStringList{QStringLiteral("起止年月"), QStringLiteral("单位"), QStringLiteral("职务")};
    table.drawnRows = 4;
    table.trailingRow = QStringList{QStringLiteral("合计"), QString(), QString()};
    builder.table(table);
    builder.paragraph(run(QStringLiteral("名单")));
    fixture::TableSpec list;
    // numberedFillers asks for this bookmark as "listdata", which checks that names are found
    // regardless of case.
    list.bookmark = QStringLiteral("ListData");
    // Four headers for records of three values: the numbered fillers write the running number into
    // the first column themselves.
    list.headers = QStringList{QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("单位"), QStringLiteral("备注")};
    list.drawnRows = 1;
    builder.table(list);
    return builder.bytes();
}

// Builds the expected rows for the half-open range from..to, with cells joined by "|" as tableRows
// gives them. numbered(0, 2) gives r0c0|r0c1|r0c2 and r1c0|r1c1|r1c2; an empty range gives an
// empty list. The texts must agree with what fillNumbered stores.
QStringList numbered(int from, int to)
{
    QStringList rows;
    for (int i = from; i < to; ++i)
        rows.append(QStringLiteral("r%1c0|r%1c1|r%1c2").arg(i));
    return rows;
}

// Unscoped on purpose of use: the values convert to int, so they fit an int test column without
// registering a type.
enum Filler { Plain, Spec, WithIndex, WithIndexSpec };

void callFiller(SetWord& word, int filler, const QString& bookmark, db::Recordset& rs, qint16 nrow)
{
    switch (filler) {
    case Plain: word.InsertDataToTable(bookmark, rs, nrow); break;
    case Spec: word.InsertDataToTable_Spec(bookmark, rs, nrow); break;
    case WithIndex: word.InsertDataToTableWithIndex(bookmark, rs, nrow); break;
    case WithIndexSpec: word.InsertDataToTableWithIndex_Spec(bookmark, rs, nrow); break;
    }
}

} // namespace

// The template is written once and only read afterwards; each test opens it through a driver of
// its own, so no test sees another's filling. m_rows is shared, so a test that needs records fills
// it first and then opens a recordset on it.
class TestSetWord : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_template;
    outputtest::RowTable m_rows;

    // The order matters: the template path is set before OpenDoc, and OpenWord comes before it
    // too, since OpenDoc without it ends in FileMissing, as failuresToOpen shows. True opens the
    // template; false starts a blank document.
    std::unique_ptr<SetWord> openedDriver(const QString& path, outputtest::OpenedDocuments& opened)
    {
        auto word = std::make_unique<SetWord>(opened.target());
        word->setTemplateDoc(path);
        word->OpenWord();
        word->OpenDoc(true);
        return word;
    }

private slots:
    void initTestCase()
    {
        m_template = m_dir.filePath(QStringLiteral("Corvessa测试申请表.docx"));
        QVERIFY(fixture::saveBytes(m_template, formTemplate()));
    }

    void fillers_data()
    {
        QTest::addColumn<int>("filler");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("nrow");
        QTest::addColumn<QStringList>("expected");

        const QString header = QStringLiteral("起止年月|单位|职务");
        // Three empty cells joined by "|" leave just the two separators.
        const QString empty = QStringLiteral("||");
        const QString total = QStringLiteral("合计||");
        // Both fillers get the same expected rows, so a difference between them would show here.
        for (int filler : {Plain, Spec}) {
            const QString name = filler == Plain ? QStringLiteral("InsertDataToTable") : QStringLiteral("InsertDataToTable_Spec");
            // Three of the four drawn rows are filled and the fourth stays empty, which leaves six
            // rows: header, 3 filled, 1 empty, total.
            QTest::addRow("%s: 3 rows into Nrow 4", qPrintable(name))
                << filler << 3 << 4 << (QStringList{header} + numbered(0, 3) + QStringList{empty, total});
            // Two rows beyond the drawn four are added before the total row: 1 + 6 + 1 = 8 rows.
            QTest::addRow("%s: 6 rows into Nrow 4, total row moves down", qPrintable(name))
                << filler << 6 << 4 << (QStringList{header} + numbered(0, 6) + QStringList{total});
            QTest::addRow("%s: empty recordset", qPrintable(name))
                << filler << 0 << 4 << QStringList{header, empty, empty, empty, empty, total};
        }
    }
    void fillers()
    {
        QFETCH(int, filler);
        QFETCH(int, rows);
        QFETCH(int, nrow);
        QFETCH(QStringList, expected);

        m_rows.fillNumbered(rows);
        auto rs = m_rows.open();
        outputtest::OpenedDocuments opened;
        auto word = openedDriver(m_template, opened);
        // Zero means the document opened; without this check a failed open would only show up as
        // an exception from the filler.
        QCOMPARE(word->ErrMsg(), qint16(0));
        callFiller(*word, filler, QStringLiteral("A02"), *rs, qint16(nrow));
        QCOMPARE(tableRows(word->document(), QStringLiteral("A02")), expected);
        // The recordset is left after its last row.
        QVERIFY(rs->Eof());
    }

    void numberedFillers_data()
    {
        QTest::addColumn<int>("filler");
        QTest::newRow("InsertDataToTableWithIndex") << int(WithIndex);
        QTest::newRow("InsertDataToTableWithIndex_Spec") << int(WithIndexSpec);
    }
    void numberedFillers()
    {
        QFETCH(int, filler);
        // Covers surrounding spaces, a null, an empty text and a text of blanks only.
        m_rows.fill({{QStringLiteral("  张三 "), QStringLiteral("某厂"), QVariant()},
                     {QStringLiteral("李四"), QString(), QStringLiteral("   ")},
                     {QStringLiteral("王五"), QStringLiteral("某所"), QStringLiteral("x")}});
        auto rs = m_rows.open();
        outputtest::OpenedDocuments opened;
        auto word = openedDriver(m_template, opened);
        // One drawn row for three records, so two rows must be added; the numbers in the first
        // column run from 1.
        callFiller(*word, filler, QStringLiteral("listdata"), *rs, 1);
        // Values are trimmed; a null, empty or blank value prints one blank.
        QCOMPARE(tableRows(word->document(), QStringLiteral("ListData")),
                 QStringList({QStringLiteral("序号|姓名|单位|备注"), QStringLiteral("1|张三|某厂| "),
                              QStringLiteral("2|李四| | "), QStringLiteral("3|王五|某所|x")}));
    }

    void missingBookmarksAreSkipped()
    {
        m_rows.fillNumbered(2);
        auto rs = m_rows.open();
        outputtest::OpenedDocuments opened;
        auto word = openedDriver(m_template, opened);
        const QString before = word->document().text();
        word->ReplaceBookmark(QStringLiteral("A0199"), QStringLiteral("x"));
        // All four fillers share one recordset. That works because a missing bookmark makes each
        // of them return before reading, which the position check below confirms.
        for (int filler : {Plain, Spec, WithIndex, WithIndexSpec})
            callFiller(*word, filler, QStringLiteral("P03"), *rs, 4);
        QCOMPARE(word->document().text(), before);
        QCOMPARE(rs->AbsolutePosition(), 1); // the recordset was not touched
    }

    void bookmarksAreReplaced()
    {
        outputtest::OpenedDocuments opened;
        auto word = openedDriver(m_template, opened);
        word->ReplaceBookmark(QStringLiteral("a0101"), QStringLiteral("张三"));
        word->ReplaceBookmark(QStringLiteral("A0104"), QStringLiteral("男"));
        // Section 1 is the second paragraph, after the heading. The labels around the bookmarks
        // must survive while both placeholders disappear whole.
        QCOMPARE(word->document().text().section(QLatin1Char('\n'), 1, 1), QStringLiteral("姓名：张三  性别：男"));
    }

    void failuresToOpen_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<bool>("openWord");
        QTest::newRow("file missing") << QByteArray() << true;
        QTest::newRow("not a document") << QByteArray("plain text, no archive") << true;
        ooxml::Package broken = ooxml::Package::fromBytes(formTemplate());
        // The archive itself stays valid and only the XML inside is cut off, so this row reaches
        // the parser, unlike the plain text row, which already fails as an archive.
        broken.setPart(QStringLiteral("word/document.xml"), "<w:document><w:body>");
        QTest::newRow("damaged document part") << broken.toBytes() << true;
        // The file is good here; the only thing lacking is the call to OpenWord.
        QTest::newRow("engine not started") << formTemplate() << false;
    }
    void failuresToOpen()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, openWord);
        const QString path = m_dir.filePath(QStringLiteral("失败.docx"));
        // All rows use the same path, so a file left by the row before must go first, or "file
        // missing" could find one. The result is ignored because there may be nothing to remove.
        QFile::remove(path);
        if (!content.isEmpty())
            QVERIFY(fixture::saveBytes(path, content));

        outputtest::OpenedDocuments opened;
        SetWord word(opened.target());
        word.setTemplateDoc(path);
        if (openWord)
            word.OpenWord();
        QCOMPARE(word.ErrMsg(), qint16(0));
        word.OpenDoc(true); // reports, never throws
        // Four different causes give the same code, so a caller cannot tell them apart by ErrMsg.
        QCOMPARE(word.ErrMsg(), qint16(SetWord::FileMissing));

        m_rows.fillNumbered(1);
        auto rs = m_rows.open();
        // With no document open the calls throw, in contrast to a missing bookmark in an open
        // document, which is skipped quietly.
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, word.ReplaceBookmark(QStringLiteral("A0101"), QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, word.InsertDataToTable(QStringLiteral("A02"), *rs, 4));
        QVERIFY_THROWS_EXCEPTION(ooxml::OoxmlError, word.ShowDocument(QStringLiteral("张三")));
        QCOMPARE(word.ErrMsg(), qint16(SetWord::FileMissing)); // never reset
    }

    // The filled document goes to a new file in the documents folder and is
    // opened there; the working copy is only read.
    void filledDocumentIsWrittenAndOpened()
    {
        outputtest::OpenedDocuments opened;
        const QString documents = outputtest::freshDocumentsFolder();
        // The working copy lies in the documents folder itself, so it counts among the files
        // there: 1 copy + 3 outputs = the 4 checked below.
        const QString workingCopy = QDir(documents).filePath(QStringLiteral("Corvessa测试申请表.docx"));
        QVERIFY(QFile::copy(m_template, workingCopy));
        const QByteArray hash = outputtest::fileHash(workingCopy);
        // The time is kept as well as the hash, to catch a rewrite that leaves the same bytes.
        const QDateTime modified = QFileInfo(workingCopy).lastModified();

        m_rows.fillNumbered(6);
        QStringList paths;
        // The repeated name must still give two files, even within one second. The third holds
        // characters that do not belong in a file name, and "a/b:c*" becomes "a_b_c_".
        for (const QString& name : {QStringLiteral("张三"), QStringLiteral("张三"), QStringLiteral("a/b:c*")}) {
            // A new driver for each record starts again from the unfilled form; a reused one would
            // have the previous record in its table.
            auto word = openedDriver(workingCopy, opened);
            word->ReplaceBookmark(QStringLiteral("A0101"), name);
            auto rs = m_rows.open();
            word->InsertDataToTable(QStringLiteral("A02"), *rs, 4);
            paths.append(word->ShowDocument(name));
        }

        // The optional number at the end allows for outputs that share a name and a second.
        const QRegularExpression pattern(QStringLiteral("^Corvessa测试申请表_(张三|a_b_c_)_\\d{8}-\\d{6}(_\\d+)?\\.docx$"));
        for (const QString& path : paths) {
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(documents).absoluteFilePath());
            QVERIFY2(pattern.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
        }
        QVERIFY(paths.at(0) != paths.at(1));
        QCOMPARE(outputtest::documentsIn(documents).size(), 4);
        // Each output holds its record; the working copy is unchanged.
        const ooxml::WordDocument second = ooxml::WordDocument::load(paths.at(1));
        QCOMPARE(second.bookmarkText(QStringLiteral("A0101")), QStringLiteral("张三"));
        // Header, six records and the total row.
        QCOMPARE(tableRows(second, QStringLiteral("A02")).size(), 8);
        QCOMPARE(outputtest::fileHash(workingCopy), hash);
        QCOMPARE(QFileInfo(workingCopy).lastModified(), modified);
        QCOMPARE(ooxml::WordDocument::load(workingCopy).bookmarkText(QStringLiteral("A0101")), QStringLiteral("（姓名）"));

        QCOMPARE(opened.paths, paths);
    }

    void outputsOfBlankDocumentsAndHiddenOnes()
    {
        outputtest::OpenedDocuments opened;
        const QString documents = outputtest::freshDocumentsFolder();
        SetWord blank(opened.target());
        blank.OpenWord();
        // No template is set, and none is needed with false: ErrMsg stays 0.
        blank.OpenDoc(false);
        QCOMPARE(blank.ErrMsg(), qint16(0));
        // Without a name the file name has no name part, only 文档 and the time.
        const QString path = blank.ShowDocument();
        QVERIFY2(QRegularExpression(QStringLiteral("^文档_\\d{8}-\\d{6}\\.docx$")).match(QFileInfo(path).fileName()).hasMatch(),
                 qPrintable(path));
        QVERIFY(QFileInfo::exists(path));
        // Not shown: nothing is opened.
        QVERIFY(opened.paths.isEmpty());
    }

    void documentThatCannotBeOpenedIsReported()
    {
        outputtest::OpenedDocuments opened;
        // Makes the stand-by target report that opening failed, without any real program being
        // involved.
        opened.result = false;
        const QString documents = outputtest::freshDocumentsFolder();
        auto word = openedDriver(m_template, opened);
        try {
            // Writing comes before opening, so the exception leaves a finished file behind, which
            // the count at the end relies on.
            word->ShowDocument(QStringLiteral("张三"));
            QFAIL("no error");
        } catch (const ooxml::OoxmlError& error) {
            QVERIFY2(error.description().contains(QStringLiteral("无法打开")), qPrintable(error.description()));
        }
        // The document was written all the same.
        QCOMPARE(outputtest::documentsIn(documents).size(), 1);
    }
};

CORV_CORE_TEST_MAIN(TestSetWord)
#include "tst_setword.moc"
