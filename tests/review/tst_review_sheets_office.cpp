// The review result list and both statistics sheets, made by their windows
// from the generated workbook, open in an office suite: all three are
// converted to PDF headless in one run, and each conversion must succeed.
#include "ReviewWindowFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace reviewwindows;
using quenby::Form;

// Prints one workbook from each of three windows over thirty made-up applicants, hands all of them
// to a single soffice process, and accepts a book when a PDF with the right signature comes out.
// The windows must report no message and leave exactly three books before the conversion starts.
// Page images are an optional extra that does not affect the result.
class TestReviewSheetsOffice : public QObject {
    Q_OBJECT

private slots:
    void sheetsConvertToPdf()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Checked before any data is made, so a machine without the suite skips the test instead
        // of failing it.
        if (soffice.isEmpty())
            QSKIP("soffice is not installed");
        Program program;
        // The outcomes are stored directly, without a review run. Each third person fails: i = 0
        // gets 12 and a reason, i = 1 and 2 get 11 and none, which makes 10 failures and 20
        // passes. The long texts give the cells something to wrap.
        for (int i = 0; i < 30; ++i)
            program.person({{"A0101", QStringLiteral("申请人%1").arg(i)}, {"A0130", "001001"}, {"A0137", "2024"},
                            {"A0136", i % 2 ? "01" : "04"}, {"A0106", QDate(1970 + i, 3, 1)}, {"A0112", "2"},
                            {"A0114", "某研究院某研究所"}, {"A0149", i % 3 ? "" : "超龄。同时申报他人主持的项目。"}},
                           "01", {{"P0110", i % 3 ? "11" : "12"}, {"P0109", "一个名称相当长的研究项目"}, {"P0102", 20.5}});

        program.main->runCommand(QStringLiteral("mnuPSManage"));
        child<QPushButton>(shelltest::openForm(QStringLiteral("frmPSfilterResult")), "cmdResultList")->click();
        program.main->runCommand(QStringLiteral("MnuStatX"));
        Form* applicants = shelltest::openForm(QStringLiteral("frmPersonTongji"));
        // The figures are worked out before they are printed, here and in the tracking window.
        child<QPushButton>(applicants, "cmdTongji")->click();
        child<QPushButton>(applicants, "cmdPrint")->click();
        program.main->runCommand(QStringLiteral("MnuStatY"));
        Form* tracking = shelltest::openForm(QStringLiteral("frmGenZongTongji"));
        child<QPushButton>(tracking, "cmdTongji")->click();
        child<QPushButton>(tracking, "cmdPrint")->click();
        QVERIFY(program.messages().isEmpty());
        const QStringList books = program.documents();
        QCOMPARE(books.size(), 3);

        // Declared before the process, so it is destroyed after it and the folder outlives the
        // program that writes there.
        QTemporaryDir out;
        QProcess process;
        // Error output joins the normal output, so one readAll gives everything for the failure
        // messages.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // A profile of its own keeps the run apart from the user's settings and from an office
        // that is already open, which would otherwise take over the request.
        process.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=")
                                               + QUrl::fromLocalFile(out.filePath(QStringLiteral("profile"))).toString(),
                                           QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                           QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                           QStringLiteral("--outdir"), out.path()}
                                   + books);
        // Eight minutes for the whole batch, not for each book.
        QVERIFY(process.waitForFinished(480000));
        const QString output = QString::fromLocal8Bit(process.readAll());
        QCOMPARE(process.exitCode(), 0);
        // An exit code of 0 is not enough; an error named in the output fails the test as well.
        QVERIFY2(!output.contains(QLatin1String("Error")), qPrintable(output));
        for (const QString& book : books) {
            // Just the last suffix is replaced, so a.b.xlsx is looked for as a.b.pdf.
            QFile pdf(QDir(out.path()).filePath(QFileInfo(book).completeBaseName() + QStringLiteral(".pdf")));
            QVERIFY2(pdf.open(QIODevice::ReadOnly) && pdf.read(5).startsWith("%PDF-"), qPrintable(book + output));
            const QString shots = qEnvironmentVariable("LOOK_SHOTS");
            const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
            if (!shots.isEmpty() && !pdftoppm.isEmpty())
                QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                             pdf.fileName(), QDir(shots).filePath(QFileInfo(book).completeBaseName())});
        }
    }
};

CORV_PLATFORM_TEST_MAIN(TestReviewSheetsOffice)
#include "tst_review_sheets_office.moc"
