// A folder chosen where the program wants a file, at every place a file is
// chosen: to read (restore, import a package) it is named as a folder, not
// as a missing file; to write (backup, one-person copy, export package) it
// is named as a folder and never offered for overwriting. The folder stays
// as it was.
#include "MaintenanceFixture.h"

#include "exchange/FrmDataBackUp.h"
#include "exchange/frmDataEmport.h"
#include "exchange/frmDataImport.h"
#include "exchange/frmDataSend.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace quenby;
using maintenancetest::child;
using settingstest::shownMessages;
using shelltest::ProgramFolder;

namespace {

// Presses the wizard's forward button as a clerk would. QPushButton::click() runs the connected
// slots before it returns, so the caller can check currentStep() on the very next line.
void next(QWidget* wizard)
{
    child<QPushButton>(wizard, "cmdNav3")->click();
}

} // namespace

// Runs one scenario per data row: a window is driven to its file choice, given a folder's path,
// and must answer with a single message. init() and cleanup() run around each row, so the global
// connection, the program folder and the scripted answers are fresh every time; only m_elsewhere
// lasts from row to row.
class TestChosenFolders : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    // Made anew for each row, so messages shown in one row cannot enter the next row's comparison.
    std::unique_ptr<ui::ScopedScriptedUi> m_ui;
    // Shared by all rows, so folders made earlier are still there later. Two rows can use out.arj
    // because mkpath accepts an existing folder, but late.arj must stay unique: its row needs the
    // path to be free at first.
    QTemporaryDir m_elsewhere;

private slots:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_ui = std::make_unique<ui::ScopedScriptedUi>();
        gConn = shelltest::openDatabase(*m_folder);
        gEditionType = 2;
        gPhotoPath = m_folder->file(QStringLiteral("ExpertPhotos"));
        const QString key = settingstest::addPerson(*gConn, QStringLiteral("张三"), 1, QStringLiteral("01"));
        // Listed by the export wizard, which opens on this year.
        gConn->Execute(QStringLiteral("update A01 set A0137 = ? where A00 = ?"),
                       {QString::number(QDate::currentDate().year()), key});
    }
    // Undoes init() in reverse, also after a failed check. The windows go before the connection,
    // and the program folder goes last because the database was opened from it.
    void cleanup()
    {
        shelltest::dropAllWindows();
        gConn.reset();
        m_ui.reset();
        m_folder.reset();
    }

    void folderIsNamedAsAFolder_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("folder");   // made under a scratch folder
        QTest::addColumn<QString>("message");  // title|text|icon, <folder> for the folder's path
        // Only %1 is filled in here; <folder> is left for the test, which knows the path. The
        // restore row, for example, becomes 数据恢复|您所选择的“<folder>”是文件夹，不是数据库文件！|Exclamation.
        const QString read = QStringLiteral("您所选择的“<folder>”是文件夹，不是%1！");
        const QString write = QStringLiteral("您所选择的“<folder>”是文件夹，不能保存为%1，请另选文件名！");
        QTest::newRow("restore") << "restore" << "old.mdb"
                                 << "数据恢复|" + read.arg(QStringLiteral("数据库文件")) + "|Exclamation";
        QTest::newRow("import a package") << "import" << "sent.arj"
                                          << "数据导入向导 - 指定要导入信息所在的路径和文件名|"
                                                 + read.arg(QStringLiteral("上报文件")) + "|Information";
        QTest::newRow("backup") << "backup" << "copy.mdb"
                                << "数据备份|" + write.arg(QStringLiteral("备份文件")) + "|Exclamation";
        // The message must name the folder exactly as picked, without .mdb added. When the rows
        // run in order, the previous one has also left a folder copy.mdb beside it, and that one
        // must not be named instead.
        QTest::newRow("backup, the ending not chosen") << "backup" << "copy"
                                                       << "数据备份|" + write.arg(QStringLiteral("备份文件")) + "|Exclamation";
        QTest::newRow("one-person copy") << "copy" << "one.mdb"
                                         << "数据下发|" + write.arg(QStringLiteral("下发文件")) + "|Exclamation";
        QTest::newRow("export, browsed") << "export browsed" << "out.arj"
                                         << "数据导出向导 - 指定导出人员要保存的文件名|"
                                                + write.arg(QStringLiteral("上报文件")) + "|Information";
        QTest::newRow("export, typed") << "export typed" << "out.arj"
                                       << "数据导出向导 - 指定导出人员要保存的文件名|"
                                              + write.arg(QStringLiteral("上报文件")) + "|Information";
        QTest::newRow("export, a folder made before finishing") << "export finished" << "late.arj"
                                                                << "数据导出向导 - 数据选择完毕，请导出！|"
                                                                       + write.arg(QStringLiteral("上报文件")) + "|Information";
    }

    void folderIsNamedAsAFolder()
    {
        QFETCH(QString, place);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        const QString path = m_elsewhere.filePath(folder);
        // Constructing the QFile creates nothing on disk. The name is kept for the final check
        // that the bytes are unchanged.
        QFile inside(QDir(path).filePath(QStringLiteral("kept.txt")));
        const auto makeFolder = [&] {
            QVERIFY(QDir().mkpath(path));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write("kept");
            inside.close();
        };
        // In the finishing row the path must still be free when the wizard checks it, so the
        // folder is made further down.
        if (place != QLatin1String("export finished"))
            makeFolder();
        ui::ScriptedUiServices& services = m_ui->services;
        // Should a question come, it is answered Yes: nothing may be overwritten all the same.
        if (place == QLatin1String("restore")) {
            auto* window = new FrmDataBackUp;
            window->setUp();
            window->show();
            window->txtResumePath->setText(path);
            services.enqueue(ui::Answer::Yes);
            window->cmdResume->click();
            // The button is usable again after the refusal, so another file can be tried.
            QVERIFY(window->cmdResume->isEnabled());
        } else if (place == QLatin1String("import")) {
            auto* wizard = new frmDataImport;
            wizard->setUp();
            wizard->show();
            next(wizard);
            child<QLineEdit>(wizard, "txtFileDir")->setText(path);
            next(wizard);
            QCOMPARE(wizard->currentStep(), 1);
            // The path stays for the clerk to correct.
            QCOMPARE(child<QLineEdit>(wizard, "txtFileDir")->text(), path);
        } else if (place == QLatin1String("backup")) {
            auto* window = new FrmDataBackUp;
            window->setUp();
            window->show();
            // Queued before the click, since the path is asked for while click() is still running.
            services.enqueuePath(path);
            window->cmdShowOpen->click();
            services.enqueue(ui::Answer::Yes);
            window->cmdBackUp->click();
            QVERIFY(window->cmdBackUp->isEnabled());
        } else if (place == QLatin1String("copy")) {
            auto* window = new frmDataSend;
            window->setUp();
            window->show();
            window->lstPerson->setCurrentRow(0);
            services.enqueuePath(path);
            services.enqueue(ui::Answer::Yes);
            window->cmdOk->click();
        } else {
            auto* wizard = new frmDataEmport;
            wizard->setUp();
            wizard->show();
            next(wizard);
            child<QCheckBox>(wizard, "chkType1")->setChecked(true);
            next(wizard);
            next(wizard);
            // The cases below all depend on standing at the step that asks for the file name, so
            // this is checked before the path is touched.
            QCOMPARE(wizard->currentStep(), 4);
            auto* box = child<QLineEdit>(wizard, "txtFileDir");
            const QString before = box->text();
            if (place == QLatin1String("export browsed")) {
                services.enqueuePath(path);
                services.enqueue(ui::Answer::Yes);
                child<QPushButton>(wizard, "cmdBrowse")->click();
                // The folder is not taken for the package's path.
                QCOMPARE(box->text(), before);
            } else if (place == QLatin1String("export typed")) {
                // Typing goes round the browse button, so here the forward button has to refuse
                // the folder and stay on step 4.
                box->setText(path);
                next(wizard);
                QCOMPARE(wizard->currentStep(), 4);
            } else {
                // Nothing exists at the path yet, so the wizard accepts it and moves on to step 5.
                // The folder appears only then, which leaves the finishing button to notice it.
                box->setText(path);
                next(wizard);
                QCOMPARE(wizard->currentStep(), 5);
                makeFolder();
                services.enqueue(ui::Answer::Yes);
                child<QPushButton>(wizard, "cmdNav4")->click();
                QVERIFY(!wizard->isClosed());
            }
        }
        // The whole list is compared, so a second message fails the row just as a missing or
        // differently worded one does.
        QCOMPARE(shownMessages(services), QStringList{QString(message).replace(QStringLiteral("<folder>"), path)});
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(maintenancetest::fileBytes(inside.fileName()), QByteArray("kept"));
    }
};

QTEST_MAIN(TestChosenFolders)
#include "tst_chosen_folders.moc"
