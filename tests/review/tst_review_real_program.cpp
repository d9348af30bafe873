// The real bureau edition (Quenby of Ostrel) in a program folder of its own,
// driven end to end through its windows by the preloaded test driver, with the
// scripted desktop services answering and logging: the review run, its
// result sheet, the applicants and tracking statistics, and a reminder list.
#include "db/Connection.h"
#include "ooxml/Workbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestReviewRealProgram : public QObject {
    Q_OBJECT

private slots:
    void reviewStatisticsAndReminders()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QDir edition = QFileInfo(QStringLiteral(QUENBY_OSTREL_EXE)).absoluteDir();
        QVERIFY(QFile::copy(QStringLiteral(QUENBY_OSTREL_EXE), folder.filePath("Quenby")));
        QFile::setPermissions(folder.filePath("Quenby"), QFile::permissions(QStringLiteral(QUENBY_OSTREL_EXE)));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_LIBRARY), folder.filePath("libVelmora.so")));
        QVERIFY(QFile::copy(QStringLiteral(CORV_SEED_DB), folder.filePath("ExpertKemb.mdb")));
        QFile::setPermissions(folder.filePath("ExpertKemb.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFile::copy(edition.filePath("StatX.xlsx"), folder.filePath("StatX.xlsx")));
        folder.mkpath("WordMod");
        for (const QString& name : QDir(edition.filePath("WordMod")).entryList(QDir::Files))
            QFile::copy(edition.filePath("WordMod/" + name), folder.filePath("WordMod/" + name));

        {
            db::Connection conn;
            conn.Open(folder.filePath("ExpertKemb.mdb"));
            const QString unit = conn.scalar(QStringLiteral("select min(DmCod) from RZQ94")).toString();
            conn.Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) values ('x', ?, '某路1号', '100000')"),
                         {unit});
            int order = 0;
            const auto person = [&conn, &order](const QString& name, const QString& category, const QDate& birth,
                                                const QString& state, const QVariant& conclusion) {
                const QString key = newKey();
                conn.Execute(QStringLiteral("insert into A01 (A00, A0101, A0130, A0136, A0137, A0106, A0112, A0199) "
                                            "values (?, ?, '001001', ?, '2020', ?, '1', ?)"),
                             {key, name, category, birth, ++order});
                conn.Execute(QStringLiteral("insert into P01 (A00, P0123, P0125, P0122) values (?, ?, '2019', ?)"),
                             {key, state, conclusion});
                return key;
            };
            person(QStringLiteral("青年"), QStringLiteral("01"), QDate(1995, 1, 1), QStringLiteral("01"), QVariant());
            person(QStringLiteral("长者"), QStringLiteral("01"), QDate(1950, 1, 1), QStringLiteral("01"), QVariant());
            person(QStringLiteral("在研"), QStringLiteral("02"), QDate(1980, 1, 1), QStringLiteral("02"), QDate(2020, 1, 1));
        }

        const QString steps = folder.filePath("steps.txt");
        QFile stepsFile(steps);
        QVERIFY(stepsFile.open(QIODevice::WriteOnly));
        stepsFile.write("click cmdEnter\n"
                        "menu mnuSelect\n"
                        "click cmdOK\n"
                        "wait frmPSfilterResult\n"
                        "rows lsvPSfilterResult 0\n"
                        "menu mnuPSManage\n"
                        "click cmdQuery\n"
                        "rows lsvPSfilterResult 0\n"
                        "click cmdResultList\n"
                        "menu MnuStatX\n"
                        "wait frmPersonTongji\n"
                        "click cmdTongji\n"
                        "expect txtStat11 2\n"
                        "expect txtStat12 1\n"
                        "click cmdPrint\n"
                        "menu MnuStatY\n"
                        "wait frmGenZongTongji\n"
                        "click cmdTongji\n"
                        "expect txtStat11 0\n"
                        "menu mnuAwoke\n"
                        "rows lvwJTPerson 1\n"
                        "click cmdPrint_jt\n"
                        "exit 0\n");
        stepsFile.close();
        QFile(folder.filePath("script.txt")).open(QIODevice::WriteOnly);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUENBY_UI_SCRIPT", folder.filePath("script.txt"));
        env.insert("QUENBY_UI_LOG", folder.filePath("ui.log"));
        env.insert("QUENBY_TEST_DRIVER", steps);
        env.insert("LD_PRELOAD", QStringLiteral(CORV_UI_DRIVER));
        env.insert("HOME", folder.filePath("home"));
        env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        folder.mkpath("home");
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(folder.filePath("Quenby"), {});
        QVERIFY(process.waitForFinished(180000));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(process.readAll())));
        QCOMPARE(process.exitCode(), 0);

        const QStringList log = lines(folder.filePath("ui.log"));
        QVERIFY2(log.contains(QStringLiteral("msgbox\ttitle=注意\ttext=审查成功！！！\tbuttons=OK\ticon=Exclamation\tanswer=OK\tdefault=1")),
                 qPrintable(log.join('\n')));
        QStringList documents;
        for (const QString& line : log) {
            if (line.startsWith(QLatin1String("document\t"))) {
                QVERIFY2(line.contains(QLatin1String("\tanswer=ok")), qPrintable(line));
                documents << line.section(QLatin1Char('\t'), 1, 1).mid(QStringLiteral("path=").size());
            }
        }
        QCOMPARE(documents.size(), 3);
        ooxml::Workbook results = ooxml::Workbook::load(documents.at(0));
        QCOMPARE(results.sheet(3).cellText(3, 1), QStringLiteral("青年"));
        QCOMPARE(results.sheet(3).cellText(3, 11), QStringLiteral("是"));
        QCOMPARE(results.sheet(3).cellText(4, 11), QStringLiteral("否"));
        QCOMPARE(results.sheet(3).cellText(4, 12), QStringLiteral("超龄。"));
        ooxml::Workbook figures = ooxml::Workbook::load(documents.at(1));
        QCOMPARE(figures.sheet(1).cellText(1, 1), QStringLiteral("所有年度申请Orvane人员统计表"));
        QCOMPARE(figures.sheet(1).cellText(4, 2), QStringLiteral("2"));
        QVERIFY(documents.at(2).endsWith(QLatin1String(".docx")));

        db::Connection conn;
        conn.Open(folder.filePath("ExpertKemb.mdb"));
        QCOMPARE(conn.scalar(QStringLiteral("select group_concat(P0110, ',') from (select P0110 from P01 join A01 on A01.A00 = P01.A00 "
                                            "where P0123 = '01' order by A0101 desc)")).toString(),
                 QStringLiteral("11,12"));
    }
};

QTEST_GUILESS_MAIN(TestReviewRealProgram)
#include "tst_review_real_program.moc"
