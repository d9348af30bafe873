// Every template of a program folder opens in LibreOffice and prints: one
// headless LibreOffice run converts them all to PDF, and each PDF must exist,
// have only A4 pages, show its title and have no page without content.
// The test command installs LibreOffice and poppler-utils for this test.
#include "TemplateManifest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Baked in at compile time through the CORV_OSTREL_DIR macro; the copies are read from here, while
// the manifest comes from CORV_SOURCE_DIR.
const QString kFolder = QStringLiteral(CORV_OSTREL_DIR);

// Gives the program's standard output. An empty result can mean failure or simply no output, so
// callers tell them apart by error, which is written only on failure and never cleared on success.
QString run(const QString& program, const QStringList& args, int timeoutMs, QString* error = nullptr)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot start, runs past timeoutMs, crashes or exits with a nonzero code takes
    // the same path.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        // After a timeout the child is still running, so it is ended and waited for before p is
        // destroyed.
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

} // namespace

class TstTemplatesRender : public QObject {
    Q_OBJECT

private slots:
    // Works in stages: copy the inputs, convert them in one run, then inspect each PDF. A failed
    // QVERIFY returns from the method, so later stages can rely on earlier ones and the first bad
    // document ends the test.
    void everyTemplateConvertsToA4Pdf()
    {
        const QString soffice = tool("soffice");
        const QString pdfinfo = tool("pdfinfo");
        const QString pdftotext = tool("pdftotext");
        QVERIFY2(!soffice.isEmpty() && !pdfinfo.isEmpty() && !pdftotext.isEmpty(),
                 "LibreOffice and poppler-utils are needed (tools/test.sh installs them)");

        const TemplateManifest manifest(QStringLiteral(CORV_SOURCE_DIR "/data/templates"));
        QVERIFY(manifest.errors().isEmpty());
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("in")));
        // File name stem -> the title its first page shows.
        QHash<QString, QString> titles;
        QStringList inputs;
        for (const TemplateDocument& d : manifest.documents()) {
            // All copies share one flat folder. QFile::copy does not overwrite, so two documents
            // with the same file name fail here.
            const QString copy = tmp.filePath(QStringLiteral("in/") + d.file);
            QVERIFY2(QFile::copy(kFolder + QLatin1Char('/') + d.relativePath(), copy), qPrintable(d.relativePath()));
            inputs << copy;
            titles.insert(QFileInfo(d.file).completeBaseName(), d.title);
        }
        const QString workbook = tmp.filePath(QStringLiteral("in/StatX.xlsx"));
        QVERIFY(QFile::copy(kFolder + QStringLiteral("/StatX.xlsx"), workbook));
        inputs << workbook;
        // The workbook has no expected title: contains() is true for an empty string, so only its
        // pages are checked.
        titles.insert(QStringLiteral("StatX"), QString());

        // A profile of its own, so the run neither meets another LibreOffice
        // nor touches the user's settings.
        QString error;
        const QStringList args = QStringList{
            QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(tmp.filePath(QStringLiteral("profile"))).toString(),
            QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
            QStringLiteral("pdf"), QStringLiteral("--outdir"), tmp.filePath(QStringLiteral("pdf"))} + inputs;
        run(soffice, args, 840000, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        static const QRegularExpression pageSize(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                                 QRegularExpression::MultilineOption);
        static const QRegularExpression pageNumber(QStringLiteral("第\\s*\\d+\\s*页\\s*共\\s*\\d+\\s*页"));
        for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
            const QString pdf = tmp.filePath(QStringLiteral("pdf/") + it.key() + QStringLiteral(".pdf"));
            QFile f(pdf);
            // A successful exit does not prove that every input was converted, so each result is
            // opened and its PDF signature read.
            QVERIFY2(f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-", qPrintable(it.key() + " was not converted"));

            // With a page range pdfinfo prints one numbered size line per page, which pageSize
            // needs; a last page beyond the end is cut to the real count.
            const QString info = run(pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("9999"), pdf},
                                     60000, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            int pages = 0;
            for (auto m = pageSize.globalMatch(info); m.hasNext();) {
                const auto size = m.next();
                const double w = size.captured(1).toDouble();
                const double h = size.captured(2).toDouble();
                // A4 is about 595.3 x 841.9 points, upright or sideways, with less than one point
                // of tolerance for rounding. Letter, 612 x 792, fails.
                const bool a4 = (qAbs(w - 595.3) < 1 && qAbs(h - 841.9) < 1) || (qAbs(w - 841.9) < 1 && qAbs(h - 595.3) < 1);
                QVERIFY2(a4, qPrintable(QStringLiteral("%1: page %2 is not A4").arg(it.key()).arg(pages + 1)));
                ++pages;
            }
            QVERIFY2(pages > 0, qPrintable(it.key()));

            const QString text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 60000, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QStringList pageTexts = text.split(QLatin1Char('\f'));
            // pdftotext ends each page with a form feed, so two pages "A\fB\f" split into three
            // parts and the last is dropped. Only one part goes: a blank final page stays in the
            // list and is reported below.
            if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty())
                pageTexts.removeLast();
            QCOMPARE(pageTexts.size(), qsizetype(pages));
            for (int p = 0; p < pageTexts.size(); ++p) {
                QString content = pageTexts[p];
                // A page holding just its page number counts as empty.
                content.remove(pageNumber);
                QVERIFY2(!content.trimmed().isEmpty(), qPrintable(QStringLiteral("%1: page %2 is empty").arg(it.key()).arg(p + 1)));
            }
            // The title shows in Chinese, so the form's font is there.
            QString first = pageTexts.value(0);
            // The layout can put spaces or line breaks inside a title, so both sides are compared
            // without whitespace.
            first.remove(QRegularExpression(QStringLiteral("\\s")));
            QString title = it.value();
            title.remove(QRegularExpression(QStringLiteral("\\s")));
            QVERIFY2(first.contains(title), qPrintable(it.key() + QStringLiteral(": no title ") + it.value()));
        }
    }
};

QTEST_GUILESS_MAIN(TstTemplatesRender)
#include "tst_templates_render.moc"
