// The real programs exchanging one package: a grassroots installation
// (Pimsey) exports through its export wizard, a bureau installation (Ostrel)
// imports the same file through its import wizard. Each runs in a program
// folder of its own, driven by a preloaded test driver, with message boxes
// answered and logged by the scripted desktop services.
#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kKey = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000");

class Installation {
public:
    explicit Installation(const QString& executable)
    {
        const QString program = m_dir.filePath(QStringLiteral("Quenby"));
        QFile::copy(executable, program);
        QFile::setPermissions(program, QFile::permissions(executable));
        QFile::copy(QStringLiteral(VELMORA_LIBRARY), m_dir.filePath(QStringLiteral("libVelmora.so")));
        QFile::copy(QStringLiteral(CORV_SEED_DB), database());
        QFile::setPermissions(database(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir(m_dir.path()).mkpath(QStringLiteral("ExpertPhotos"));
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString database() const { return m_dir.filePath(QStringLiteral("ExpertKemb.mdb")); }

    void write(const QString& name, const QString& text) const
    {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }

    // Runs the program with the driver steps and the script; returns its exit code.
    int run(const QString& steps, const QString& script)
    {
        write(QStringLiteral("steps.txt"), steps);
        write(QStringLiteral("script.txt"), script);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUENBY_UI_SCRIPT"), file(QStringLiteral("script.txt")));
        env.insert(QStringLiteral("QUENBY_UI_LOG"), file(QStringLiteral("ui.log")));
        env.insert(QStringLiteral("QUENBY_TEST_DRIVER"), file(QStringLiteral("steps.txt")));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CORV_UI_DRIVER));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        process.start(file(QStringLiteral("Quenby")), {});
        if (!process.waitForFinished(90000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        m_errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    QStringList messages() const
    {
        QFile f(file(QStringLiteral("ui.log")));
        QStringList boxes;
        if (!f.open(QIODevice::ReadOnly))
            return boxes;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("msgbox")))
                boxes << line.section(QLatin1Char('\t'), 1, 2);
        }
        return boxes;
    }
    QString errors() const { return m_errors; }

private:
    QTemporaryDir m_dir;
    QString m_errors;
};

} // namespace

class TestExchangePrograms : public QObject {
    Q_OBJECT

private slots:
    void grassrootsExportsBureauImports()
    {
        Installation pimsey(QStringLiteral(QUENBY_PIMSEY_EXE));
        {
            db::Connection conn;
            conn.Open(pimsey.database());
            const QVariantList people[] = {{kKey + "01", 1, "张一", "1970-01-02"}, {kKey + "02", 2, "李二", "1981-03-04"}};
            for (const QVariantList& p : people) {
                conn.Execute("INSERT INTO A01 (A00, A0199, A0101, A0104, A0106, A0137) VALUES (?, ?, ?, '1', ?, '2024')", p);
                conn.Execute("INSERT INTO P01 (A00, P0123, P0109) VALUES (?, '01', '项目')", {p.at(0)});
                conn.Execute("INSERT INTO A02 (A00, A0299, A0203) VALUES (?, 1, '学习经历')", {p.at(0)});
            }
        }
        pimsey.write(QStringLiteral("ExpertPhotos/") + kKey + "01.jpg", QStringLiteral("photo of 01"));
        const QString package = pimsey.file(QStringLiteral("上报.arj"));
        const int exported = pimsey.run(QStringLiteral("click cmdEnter\n"
                                                       "wait frmPersonWh\n"
                                                       "menu MnuDataEmport\n"
                                                       "wait frmDataEmport\n"
                                                       "click cmdNav3\n"
                                                       "check chkType1\n"
                                                       "combo cboSHBYear 2024\n"
                                                       "click cmdNav3\n"
                                                       "click cmdNav3\n"
                                                       "text txtFileDir ")
                                            + package
                                            + QStringLiteral("\n"
                                                             "click cmdNav3\n"
                                                             "click cmdNav4\n"
                                                             "gone frmDataEmport\n"
                                                             "wait frmPersonWh\n"
                                                             "exit 0\n"),
                                        QString());
        QCOMPARE(exported, 0);
        QVERIFY2(!pimsey.errors().contains(QStringLiteral("driver:")), qPrintable(pimsey.errors()));
        QCOMPARE(pimsey.messages(), QStringList{QStringLiteral("title=数据导出\ttext=信息导出成功！")});
        QVERIFY(QFileInfo::exists(package));
        QVERIFY(!QFileInfo::exists(pimsey.file(QStringLiteral("outTemp"))));

        Installation ostrel(QStringLiteral(QUENBY_OSTREL_EXE));
        {
            db::Connection conn;
            conn.Open(ostrel.database());
            const QString unit = conn.scalar("SELECT min(DmCod) FROM RZQ94").toString();
            conn.Execute("INSERT INTO TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) VALUES ('x', ?, '某路1号', '100000')",
                         {unit});
        }
        const QString received = ostrel.file(QStringLiteral("收到.arj"));
        QVERIFY(QFile::copy(package, received));
        const int imported = ostrel.run(QStringLiteral("click cmdEnter\n"
                                                       "wait frmPersonWh\n"
                                                       "menu MnuDataImport\n"
                                                       "wait frmDataImport\n"
                                                       "click cmdNav3\n"
                                                       "text txtFileDir ")
                                            + received
                                            + QStringLiteral("\n"
                                                             "click cmdNav3\n"
                                                             "wait lvPerson\n"
                                                             "click cmdNav3\n"
                                                             "wait lvDept\n"
                                                             "click cmdNav3\n"
                                                             "click cmdNav4\n"
                                                             "gone frmDataImport\n"
                                                             "wait frmPersonWh\n"
                                                             "exit 0\n"),
                                        QString());
        QCOMPARE(imported, 0);
        QVERIFY2(!ostrel.errors().contains(QStringLiteral("driver:")), qPrintable(ostrel.errors()));
        QCOMPARE(ostrel.messages(), QStringList{QStringLiteral("title=数据导入\ttext=信息导入成功！")});
        QVERIFY(!QFileInfo::exists(ostrel.file(QStringLiteral("inputTemp"))));

        db::Connection conn;
        conn.Open(ostrel.database());
        QCOMPARE(conn.scalar("SELECT group_concat(A0101, ',') FROM (SELECT A0101 FROM A01 ORDER BY A0199)").toString(),
                 QStringLiteral("张一,李二"));
        QCOMPARE(conn.scalar("SELECT count(*) FROM A02 WHERE A0203 = '学习经历'").toInt(), 2);
        QCOMPARE(conn.scalar("SELECT count(*) FROM P01").toInt(), 2);
        QFile photo(ostrel.file(QStringLiteral("ExpertPhotos/") + kKey + "01.jpg"));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        QCOMPARE(photo.readAll(), QByteArray("photo of 01"));
    }
};

QTEST_GUILESS_MAIN(TestExchangePrograms)
#include "tst_exchange_programs.moc"
