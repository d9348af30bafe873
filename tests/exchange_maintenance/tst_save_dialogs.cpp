// Every save dialog of the program (the backup's 浏览, the one-person copy,
// the export wizard's 浏览), shown by the desktop's services as a person
// meets it: in Chinese, and taking a file that exists without a question of
// its own, so that only the window's own overwrite question is asked, once.
#include "MaintenanceFixture.h"

#include "exchange/FrmDataBackUp.h"
#include "exchange/frmDataEmport.h"
#include "exchange/frmDataSend.h"
#include "ui/QtUiServices.h"
#include "widgets/QtTranslations.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

using namespace quenby;
using maintenancetest::child;
using settingstest::shownMessages;
using shelltest::ProgramFolder;

namespace {

// Scripted answers for the program's own messages; the save dialog is the
// desktop's own.
class DesktopSaveDialogs : public ui::ScriptedUiServices {
protected:
    QString showSaveDialog(const ui::FileDialogRequest& request, QWidget* parent) override
    {
        return ui::QtUiServices().saveFileName(request, parent);
    }
};

} // namespace

class TestSaveDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    DesktopSaveDialogs m_services;
    QTemporaryDir m_elsewhere;
    // What the desktop showed: the save dialogs' buttons, and any question
    // of the dialogs' own.
    QStringList m_acceptButtons;
    QStringList m_dialogQuestions;
    QTimer m_poll;
    QString m_choose;

private slots:
    void initTestCase()
    {
        // As the program does at start-up.
        QVERIFY(platform::installQtTranslations());
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                m_dialogQuestions << box->text();
                box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
                if (!m_dialogQuestions.isEmpty()) {
                    dialog->reject();
                    return;
                }
                m_acceptButtons << dialog->labelText(QFileDialog::Accept);
                // Typed into the name box, as a person does: the dialog
                // leaves a focused box alone when a file is selected.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) {
                    m_dialogQuestions << QStringLiteral("(no name box)");
                    dialog->reject();
                    return;
                }
                name->setText(m_choose);
                // As its Save button does, once this poll has returned: a
                // question of the dialog's own would block it.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
    }

    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        ui::setServices(&m_services);
        m_services.clearLog();
        m_services.clearQueue();
        m_acceptButtons.clear();
        m_dialogQuestions.clear();
        gConn = shelltest::openDatabase(*m_folder);
        gEditionType = 2;
        gPhotoPath = m_folder->file(QStringLiteral("ExpertPhotos"));
        m_poll.start();
    }
    void cleanup()
    {
        m_poll.stop();
        shelltest::dropAllWindows();
        gConn.reset();
        ui::setServices(nullptr);
        m_folder.reset();
    }

    void existingFileIsAskedAboutOnce_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("question");
        QTest::newRow("backup") << "FrmDataBackUp" << "old.mdb" << "数据备份与数据恢复|该文件已存在，覆盖原文件吗？|Question";
        QTest::newRow("one-person copy") << "frmDataSend" << "张三下发文件.mdb" << "数据下发|该文件已存在，覆盖原文件吗？|Question";
        QTest::newRow("export") << "frmDataEmport" << "推荐单位.arj" << "提示|是否覆盖现有文件|Question";
    }
    void existingFileIsAskedAboutOnce()
    {
        QFETCH(QString, window);
        QFETCH(QString, file);
        QFETCH(QString, question);
        m_choose = m_elsewhere.filePath(file);
        QFile existing(m_choose);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("earlier");
        existing.close();
        m_services.enqueue(ui::Answer::No);
        if (window == QLatin1String("FrmDataBackUp")) {
            auto* backup = new FrmDataBackUp;
            backup->setUp();
            backup->show();
            backup->cmdShowOpen->click();
            QCOMPARE(backup->txtBackUpPath->text(), m_choose);
            backup->cmdBackUp->click();
        } else if (window == QLatin1String("frmDataSend")) {
            settingstest::addPerson(*gConn, QStringLiteral("张三"), 1, QStringLiteral("01"));
            auto* send = new frmDataSend;
            send->setUp();
            send->show();
            QVERIFY(send->lstPerson->count() > 0);
            send->lstPerson->setCurrentRow(0);
            send->cmdOk->click();
        } else {
            auto* wizard = new frmDataEmport;
            wizard->setUp();
            wizard->show();
            child<QPushButton>(wizard, "cmdNav3")->click();
            child<QCheckBox>(wizard, "chkType1")->setChecked(true);
            child<QPushButton>(wizard, "cmdNav3")->click();
            child<QPushButton>(wizard, "cmdNav3")->click();
            QCOMPARE(wizard->currentStep(), 4);
            child<QPushButton>(wizard, "cmdBrowse")->click();
            QCOMPARE(child<QLineEdit>(wizard, "txtFileDir")->text(), m_choose);
        }
        QVERIFY2(m_dialogQuestions.isEmpty(), qPrintable(m_dialogQuestions.join(QLatin1Char('\n'))));
        QCOMPARE(m_acceptButtons, QStringList{QStringLiteral("保存(&S)")});
        QCOMPARE(shownMessages(m_services), QStringList{question});
        QCOMPARE(maintenancetest::fileBytes(m_choose), QByteArray("earlier"));
    }
};

QTEST_MAIN(TestSaveDialogs)
#include "tst_save_dialogs.moc"
