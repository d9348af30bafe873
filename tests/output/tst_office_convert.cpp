// A filled document and a filled workbook open in an office suite: both are
// converted to PDF headless, and the conversion must succeed.
#include "OutputFixture.h"

#include "core/output/SetWord.h"
#include "core/output/SheetWriter.h"
#include "fixtures/OoxmlFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using fixture::DocxBuilder;
using fixture::run;

namespace {

// The bookmark names must match those filled in filledOutputsConvertToPdf: a name the form lacks
// is skipped without an error, and the PDF would simply show the gap.
QByteArray sampleForm()
{
    DocxBuilder builder;
    const QString centred = QStringLiteral("<w:jc w:val=\"center\"/>");
    builder.paragraph(run(QStringLiteral("人才培养资助项目申请表"), true, 36), centred);
    builder.paragraph(run(QStringLiteral("申报年度：")) + builder.bookmark(QStringLiteral("SHBYear")) + run(QStringLiteral("年")));
    builder.paragraph(run(QStringLiteral("姓名：")) + builder.bookmark(QStringLiteral("A0101"), run(QStringLiteral("（姓名）")))
                      + run(QStringLiteral("    工作单位：")) + builder.bookmark(QStringLiteral("A0114")));
    builder.paragraph(run(QStringLiteral("主要简历"), true));
    fixture::TableSpec table;
    table.bookmark = QStringLiteral("A02");
    table.headers = QStringList{QStringLiteral("起止年月"), QStringLiteral("工作单位"), QStringLiteral("职务"),
                                QStringLiteral("证明人")};
    table.columnWidth = 2300;
    // Fewer drawn rows than the five records inserted later, so the table has to grow by two rows
    // above its trailing row before it is converted.
    table.drawnRows = 3;
    table.trailingRow = QStringList{QStringLiteral("以上情况属实"), QString(), QString(), QString()};
    builder.table(table);
    builder.paragraph(run(QStringLiteral("备注：")) + builder.bookmark(QStringLiteral("A0149")));
    return builder.bytes();
}

// Converts a file to PDF in its folder; the PDF's path, or an empty text
// with the reason in *failure.
QString convertToPdf(const QString& soffice, const QString& input, const QString& profile, QString* failure)
{
    const QString outDir = QFileInfo(input).absolutePath();
    QProcess process;
    // Error output joins the normal output, so the single readAll below sees both for the "Error"
    // check and for the failure text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own keeps the conversion away from an office instance already running under
    // the user's profile, which could otherwise take over the request. The option expects a URL,
    // hence fromLocalFile.
    process.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                            QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, input});
    // Waits up to four minutes. The result is also false when the program could not be started, so
    // that case ends with the same failure text.
    if (!process.waitForFinished(240000)) {
        process.kill();
        *failure = QStringLiteral("soffice did not finish");
        return QString();
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    // completeBaseName drops only the last suffix, so "a.b.docx" leads to "a.b.pdf".
    const QString pdf = QDir(outDir).filePath(QFileInfo(input).completeBaseName() + QStringLiteral(".pdf"));
    QFile file(pdf);
    // An exit code of 0 is not enough: the output must not mention an error, and the PDF must
    // exist and start with its signature. The file is opened only after the earlier conditions
    // have passed.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || output.contains(QLatin1String("Error"))
        || !file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-")) {
        *failure = QStringLiteral("exit %1: %2").arg(process.exitCode()).arg(output);
        return QString();
    }
    return pdf;
}

} // namespace

// The test fills a form through SetWord and a workbook through SheetWriter, takes the path each
// one returns, and hands both to convertToPdf. The PDFs land beside the filled files, because the
// output folder is taken from the input path.
class TestOfficeConvert : public QObject {
    Q_OBJECT

private slots:
    void filledOutputsConvertToPdf()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("soffice is not installed");
        outputtest::OpenedDocuments opened;
        outputtest::freshDocumentsFolder();
        QTemporaryDir dir;

        const QString formPath = dir.filePath(QStringLiteral("Corvessa样例申请表.docx"));
        QVERIFY(fixture::saveBytes(formPath, sampleForm()));
        outputtest::RowTable rows;
        rows.fill({{QStringLiteral("1998.09-2002.07"), QStringLiteral("某大学"), QStringLiteral("学生")},
                   {QStringLiteral("2002.07-2010.12"), QStringLiteral("某研究所"), QStringLiteral("助理研究员")},
                   {QStringLiteral("2011.01-2015.06"), QStringLiteral("某研究所"), QStringLiteral("副研究员")},
                   {QStringLiteral("2015.07-2020.12"), QStringLiteral("某研究所"), QStringLiteral("研究员")},
                   {QStringLiteral("2021.01-"), QStringLiteral("某实验室"), QStringLiteral("主任")}});
        corv::output::SetWord word(opened.target());
        word.setTemplateDoc(formPath);
        word.OpenWord();
        word.OpenDoc(true);
        word.ReplaceBookmark(QStringLiteral("SHBYear"), QStringLiteral("2024"));
        word.ReplaceBookmark(QStringLiteral("A0101"), QStringLiteral("张三"));
        word.ReplaceBookmark(QStringLiteral("A0114"), QStringLiteral("某研究所"));
        // Holds a line break and the character U+0001, which XML 1.0 forbids; the document must
        // stay readable with such a value filled in.
        word.ReplaceBookmark(QStringLiteral("A0149"), QStringLiteral("第一行\n第二行\x01"));
        // The rows have three values but the table has four columns; the constant '' supplies an
        // empty fourth.
        auto rs = rows.open(QStringLiteral("a, b, c, ''"));
        word.InsertDataToTable(QStringLiteral("A02"), *rs, 3);
        const QString document = word.ShowDocument(QStringLiteral("张三"));

        const QString bookPath = dir.filePath(QStringLiteral("StatX.xlsx"));
        QVERIFY(fixture::saveBytes(bookPath, fixture::workbookBytes()));
        corv::output::SheetWriter writer(opened.target());
        writer.OpenSheet(bookPath, 3);
        for (int i = 0; i < 4; ++i) {
            // Twelve values, one per column. Even lines get 是 in the eleventh, odd lines 否.
            const QStringList line{QStringLiteral("张三%1").arg(i), QString::number(40 + i), QStringLiteral("某局"),
                                   QStringLiteral("某研究所"), QStringLiteral("博士"), QStringLiteral("正高"),
                                   QStringLiteral("处级"), QStringLiteral("A类"), QStringLiteral("某项目"),
                                   QStringLiteral("20"), i % 2 ? QStringLiteral("否") : QStringLiteral("是"),
                                   QStringLiteral("无")};
            for (int c = 0; c < line.size(); ++c)
                writer.SetCell(i + 3, c + 1, line.at(c));
            // Line i sits in row i+3, so EndRow is given the row after it.
            writer.EndRow(i + 4);
        }
        // Four lines fill rows 3 to 6, so 7 is the first row after the list and 8 the one after
        // that.
        writer.EndList(7, 8);
        const QString book = writer.Show();

        // Both conversions share this profile, which is possible because convertToPdf waits for
        // one to end before the next starts.
        const QString profile = dir.filePath(QStringLiteral("profile"));
        for (const QString& file : {document, book}) {
            QString failure;
            const QString pdf = convertToPdf(soffice, file, profile, &failure);
            QVERIFY2(!pdf.isEmpty(), qPrintable(QFileInfo(file).fileName() + QStringLiteral(": ") + failure));
            // A picture of each PDF for a look by eye, when asked for.
            const QString shots = qEnvironmentVariable("CORV_SCREENSHOT_DIR");
            // The pictures are optional and the result of the call is not checked, so they cannot
            // fail the test. The suffix keeps the two apart: docx-sample and xlsx-sample.
            const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
            if (!shots.isEmpty() && !pdftoppm.isEmpty())
                QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), pdf,
                                             QDir(shots).filePath(QFileInfo(file).suffix() + QStringLiteral("-sample"))});
        }
    }
};

CORV_CORE_TEST_MAIN(TestOfficeConvert)
#include "tst_office_convert.moc"
