// The UI services: the scripted services answer in order and record every
// call; the log and script files; the process-wide accessor; the desktop's
// message box and save dialog.
#include "PlatformTestMain.h"
#include "WindowManagerClose.h"

#include "ui/QtUiServices.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/WindowKinds.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using ui::Answer;
using ui::Buttons;
using ui::Icon;

namespace {

// Reads a log back as one string per line. The newline that ends the last line makes split() yield
// one empty string more, so exactly one is dropped: "a\nb\n" gives a and b. A file that can't be
// opened gives an empty list, as an empty file does, and the run without a log relies on that.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Replaces the file with exactly these bytes, without text translation, so a "\r\n" in a script
// reaches the loader as it is. The file is closed when the function returns, so the content is on
// disk before the caller goes on. It returns void because QVERIFY leaves a function with a bare
// return.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The default button is a position in the set counted from zero, not an Answer: YesNo with 1 means
// No. The icon keeps the request's own default, and a test that compares it sets it afterwards.
ui::MessageBoxRequest request(Buttons buttons, int defaultButton)
{
    ui::MessageBoxRequest r;
    r.text = QStringLiteral("问题");
    r.title = QStringLiteral("标题");
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return r;
}

} // namespace

// Two kinds of test share this class. The scripted ones queue answers, make calls and compare what
// was recorded. The desktop ones open real modal windows, and since such a call blocks until it is
// answered, each starts a timer beforehand. The timer's handler runs inside the window's own event
// loop, notes what it sees in locals of the test and then answers, which lets the blocked call
// return.
class TestUiServices : public QObject {
    Q_OBJECT

private slots:
    void answersInOrderAndRecordsExactTexts()
    {
        // While this object lives, ui::services() returns its services, so free functions such as
        // ui::msgBox take their answers from this queue. Boxes and file dialogs share the one
        // queue, so the answers must be queued in the order of the calls: Yes, the path, Cancel.
        ui::ScopedScriptedUi scripted;
        scripted.services.enqueue(Answer::Yes);
        scripted.services.enqueuePath(QStringLiteral("/data/备份/ExpertKemb.mdb"));
        scripted.services.enqueue(Answer::Cancel);

        QCOMPARE(ui::msgBox(QStringLiteral("确实要删除吗？"), Buttons::YesNo, Icon::Question, QStringLiteral("信息维护")),
                 Answer::Yes);
        ui::FileDialogRequest open;
        open.title = QStringLiteral("选择数据库");
        QCOMPARE(ui::services().openFileName(open), QStringLiteral("/data/备份/ExpertKemb.mdb"));
        // No title given: the component's own name.
        QCOMPARE(ui::msgBox(QStringLiteral("继续？"), Buttons::OKCancel), Answer::Cancel);
        // Nothing is left over, so each of the three calls took exactly one answer.
        QCOMPARE(scripted.services.pending(), 0);

        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].title, QStringLiteral("信息维护"));
        QCOMPARE(boxes[0].text, QStringLiteral("确实要删除吗？"));
        QCOMPARE(boxes[0].buttons, Buttons::YesNo);
        QCOMPARE(boxes[0].icon, Icon::Question);
        QCOMPARE(boxes[1].title, QStringLiteral("PlatformTest"));
        QVERIFY(!boxes[0].defaulted && !boxes[1].defaulted);
        // messageBoxes() holds the two boxes only, while calls() holds all three calls in order,
        // which puts the file dialog at index 1.
        QCOMPARE(scripted.services.calls().size(), 3);
        QCOMPARE(scripted.services.calls()[1].kind, QStringLiteral("open"));
        QCOMPARE(scripted.services.calls()[1].title, QStringLiteral("选择数据库"));
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("继续？"));
    }

    // With no answer queued, the default position picks the answer: 1 in AbortRetryIgnore is
    // Retry, 2 in YesNoCancel is Cancel. A position outside the set falls back to the first
    // button, so 5 in YesNo gives Yes.
    void emptyQueueTakesTheDefaultButton_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<Answer>("expected");
        QTest::newRow("OK") << Buttons::OK << 0 << Answer::OK;
        QTest::newRow("OKCancel second") << Buttons::OKCancel << 1 << Answer::Cancel;
        QTest::newRow("AbortRetryIgnore second") << Buttons::AbortRetryIgnore << 1 << Answer::Retry;
        QTest::newRow("YesNoCancel third") << Buttons::YesNoCancel << 2 << Answer::Cancel;
        QTest::newRow("YesNo first") << Buttons::YesNo << 0 << Answer::Yes;
        QTest::newRow("YesNo second") << Buttons::YesNo << 1 << Answer::No;
        QTest::newRow("RetryCancel first") << Buttons::RetryCancel << 0 << Answer::Retry;
        QTest::newRow("index outside the set") << Buttons::YesNo << 5 << Answer::Yes;
    }

    void emptyQueueTakesTheDefaultButton()
    {
        QFETCH(Buttons, buttons);
        QFETCH(int, defaultButton);
        QFETCH(Answer, expected);
        // Used directly and never made the process-wide services, so nothing has to be restored
        // afterwards.
        ui::ScriptedUiServices scripted;
        QCOMPARE(scripted.messageBox(request(buttons, defaultButton)), expected);
        // The flag tells an answer taken by default from a queued one with the same value, and the
        // answer is recorded by name even when nobody gave it.
        QVERIFY(scripted.lastMessageBox()->defaulted);
        QCOMPARE(scripted.lastMessageBox()->answer, ui::ScriptedUiServices::answerName(expected));
    }

    // An empty path is how a file dialog reports that it was cancelled. An empty queue therefore
    // cancels and marks the call as defaulted, rather than inventing a path.
    void emptyQueueCancelsFileDialogs()
    {
        ui::ScriptedUiServices scripted;
        QVERIFY(scripted.openFileName({}).isEmpty());
        QVERIFY(scripted.saveFileName({}).isEmpty());
        QVERIFY(scripted.existingDirectory({}).isEmpty());
        QCOMPARE(scripted.calls().size(), 3);
        for (const ui::LoggedCall& call : scripted.calls())
            QVERIFY(call.defaulted);
    }

    // An answer that does not fit is still used up, so the later answers stay in step with their
    // calls. The five calls meet the five answers one to one: the first box gets the path and
    // falls back to position 1, Cancel; the open dialog gets Yes and is cancelled; the lone OK box
    // gets Yes and answers OK; the last two are cancelled as scripted.
    void answersThatDoNotFitAreMismatches()
    {
        ui::ScriptedUiServices scripted;
        scripted.enqueuePath(QStringLiteral("/tmp/x.arj")); // a path for a message box
        scripted.enqueue(Answer::Yes);                     // a button for a file dialog
        scripted.enqueue(Answer::Yes);                     // a button the box does not offer
        scripted.enqueue(Answer::Cancel);                  // cancels a dialog: no mismatch
        scripted.enqueuePath(QString());                   // so does an empty path

        QCOMPARE(scripted.messageBox(request(Buttons::OKCancel, 1)), Answer::Cancel);
        QVERIFY(scripted.openFileName({}).isEmpty());
        QCOMPARE(scripted.messageBox(request(Buttons::OK, 0)), Answer::OK);
        QVERIFY(scripted.saveFileName({}).isEmpty());
        QVERIFY(scripted.existingDirectory({}).isEmpty());

        const QList<ui::LoggedCall>& calls = scripted.calls();
        // The refused answer is kept in script notation, with "path:" before a path, so it can't
        // be taken for a button name.
        QCOMPARE(calls[0].mismatch, QStringLiteral("path:/tmp/x.arj"));
        QCOMPARE(calls[1].mismatch, QStringLiteral("Yes"));
        QCOMPARE(calls[2].mismatch, QStringLiteral("Yes"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(calls[i].defaulted);
        // Cancelling on purpose is a real answer: neither call counts as defaulted, although both
        // return the same empty path as the refused one.
        for (int i = 3; i < 5; ++i)
            QVERIFY(!calls[i].defaulted && calls[i].mismatch.isEmpty());
    }

    void scriptAndLogFiles()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("answers.txt"));
        const QString log = dir.filePath(QStringLiteral("ui.log"));
        // The script mixes the forms the loader has to accept: a comment, a blank line, names in
        // any case, spaces and a carriage return around an answer, a path prefix in capitals, an
        // empty path and printers.
        writeFile(script, "# answers for one run\n"
                          "yes\n"
                          "\n"
                          "  No  \r\n"
                          "PATH:/home/user/文档/package.arj\n"
                          "cancel\n"
                          "path:\n"
                          "printer:Office Laser\n"
                          "printer:PDF\n");
        ui::ScriptedUiServices scripted;
        QVERIFY(scripted.loadScript(script));
        scripted.setLogFile(log);
        // Of the nine lines, the comment and the blank line are skipped and the two printer lines
        // fill the printer list instead of the queue. That leaves yes, No, the first path, cancel
        // and the empty path.
        QCOMPARE(scripted.pending(), 5);
        scripted.setSystemSetting(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Tools\\PATH"),
                                  QStringLiteral("/usr/bin/sysinfo"));
        scripted.setStartProgramResult(false);

        ui::MessageBoxRequest box;
        box.title = QStringLiteral("建立数据库连接");
        // This text holds a line break, a tab and a backslash, the characters that would break a
        // log with one call per line and tabs between fields. The log writes them as \r\n, \t and
        // a doubled backslash.
        box.text = QStringLiteral("第一行\r\n第二行\tC:\\Data");
        box.buttons = Buttons::YesNo;
        box.icon = Icon::Information;
        QCOMPARE(scripted.messageBox(box), Answer::Yes);
        box.text = QStringLiteral("再问");
        QCOMPARE(scripted.messageBox(box), Answer::No);
        ui::FileDialogRequest dialog;
        dialog.title = QStringLiteral("接收数据");
        dialog.directory = QStringLiteral("/home/user");
        dialog.filter = QStringLiteral("数据包 (*.arj)");
        QCOMPARE(scripted.openFileName(dialog), QStringLiteral("/home/user/文档/package.arj"));
        dialog.fileName = QStringLiteral("out.arj");
        QVERIFY(scripted.saveFileName(dialog).isEmpty());
        // The log joins directory and file name, as in /home/user/out.arj for the save call. The
        // name is cleared so that the folder calls log the directory alone.
        dialog.fileName.clear();
        QVERIFY(scripted.existingDirectory(dialog).isEmpty());
        // The call before took the empty path from the script and this one finds nothing, so both
        // return an empty path. Only this one is logged with default=1.
        QVERIFY(scripted.existingDirectory(dialog).isEmpty()); // queue empty now
        QVERIFY(scripted.openDocument(QStringLiteral("/home/user/Documents/表.docx")));
        QVERIFY(scripted.showHelp(QStringLiteral("/opt/Ostrel帮助.chm")));
        QCOMPARE(scripted.printers(), QStringList({QStringLiteral("Office Laser"), QStringLiteral("PDF")}));
        QVERIFY(!scripted.startProgram(QStringLiteral("/usr/bin/sysinfo"),
                                       {QStringLiteral("-a"), QStringLiteral("two words")}));
        QCOMPARE(scripted.systemSetting(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Tools\\PATH")).toString(),
                 QStringLiteral("/usr/bin/sysinfo"));
        QVERIFY(!scripted.systemSetting(QStringLiteral("HKEY_LOCAL_MACHINE\\Missing")).isValid());
        // The scripted services only record the end and its code and then return, which is why the
        // test can go on and read them. Ending for real is tested in a separate process.
        scripted.endProgram(3);
        QVERIFY(scripted.ended());
        QCOMPARE(scripted.exitCode(), 3);

        // One line per call, in call order, including calls that take nothing from the queue, such
        // as printers, settings and starting a program. default=1 comes last and only where
        // nothing was supplied, so the missing setting has it and the preset one does not.
        const QStringList expected = {
            QStringLiteral("msgbox\ttitle=建立数据库连接\ttext=第一行\\r\\n第二行\\tC:\\\\Data\tbuttons=YesNo\t"
                           "icon=Information\tanswer=Yes"),
            QStringLiteral("msgbox\ttitle=建立数据库连接\ttext=再问\tbuttons=YesNo\ticon=Information\tanswer=No"),
            QStringLiteral("open\ttitle=接收数据\tpath=/home/user\tfilter=数据包 (*.arj)\t"
                           "answer=/home/user/文档/package.arj"),
            QStringLiteral("save\ttitle=接收数据\tpath=/home/user/out.arj\tfilter=数据包 (*.arj)\tanswer="),
            QStringLiteral("folder\ttitle=接收数据\tpath=/home/user\tfilter=数据包 (*.arj)\tanswer="),
            QStringLiteral("folder\ttitle=接收数据\tpath=/home/user\tfilter=数据包 (*.arj)\tanswer=\tdefault=1"),
            QStringLiteral("document\tpath=/home/user/Documents/表.docx\tanswer=ok"),
            QStringLiteral("help\tpath=/opt/Ostrel帮助.chm\tanswer=ok"),
            QStringLiteral("printers\tanswer=Office Laser|PDF"),
            QStringLiteral("start\tprogram=/usr/bin/sysinfo\targ=-a\targ=two words\tanswer=failed"),
            QStringLiteral("setting\tkey=HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Tools\\\\PATH\tanswer=/usr/bin/sysinfo"),
            QStringLiteral("setting\tkey=HKEY_LOCAL_MACHINE\\\\Missing\tanswer=\tdefault=1"),
            QStringLiteral("end\tcode=3"),
        };
        // The services still exist here, so the lines have to be in the file already and not wait
        // for the object to be destroyed.
        QCOMPARE(readLines(log), expected);
    }

    void logIsAppendedAcrossServices()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("ui.log"));
        // The earlier line ends with a newline, so the appended call starts on a line of its own.
        // Both lines must be there afterwards, which rules out truncating the log when it is set.
        writeFile(log, "msgbox\tearlier\n");
        ui::ScriptedUiServices scripted;
        scripted.setLogFile(log);
        ui::MessageBoxRequest box = request(Buttons::YesNo, 1);
        box.icon = Icon::Exclamation;
        scripted.messageBox(box);
        QCOMPARE(readLines(log),
                 QStringList({QStringLiteral("msgbox\tearlier"),
                              QStringLiteral("msgbox\ttitle=标题\ttext=问题\tbuttons=YesNo\ticon=Exclamation\t"
                                             "answer=No\tdefault=1")}));
    }

    // One bad line makes loadScript return false, yet the good lines around it are queued in
    // order. A false result therefore does not mean that the queue is empty. A missing file also
    // returns false.
    void scriptWithUnknownLinesKeepsTheOthers()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("answers.txt"));
        writeFile(script, "Retry\nMaybe\nIgnore\n");
        ui::ScriptedUiServices scripted;
        // This has to come before the load. It also makes the warning compulsory, since the test
        // fails if no such message arrives, and the pattern ends right after the word, so the line
        // must be quoted as it was written.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not an answer: Maybe$")));
        QVERIFY(!scripted.loadScript(script));
        QCOMPARE(scripted.pending(), 2);
        QCOMPARE(scripted.messageBox(request(Buttons::AbortRetryIgnore, 0)), Answer::Retry);
        QCOMPARE(scripted.messageBox(request(Buttons::AbortRetryIgnore, 0)), Answer::Ignore);
        QVERIFY(!scripted.loadScript(dir.filePath(QStringLiteral("missing.txt"))));
    }

    void accessorFallsBackToDesktopServices()
    {
        // The test runs with both variables empty: an empty value does not
        // ask for the scripted services.
        ui::setServices(nullptr);
        QVERIFY(dynamic_cast<ui::QtUiServices*>(&ui::services()));
        {
            ui::ScopedScriptedUi scripted;
            QCOMPARE(&ui::services(), static_cast<ui::UiServices*>(&scripted.services));
        }
        QVERIFY(dynamic_cast<ui::QtUiServices*>(&ui::services()));
    }

    // The helper's exit code shows which answer it received: 7 after No, 6 after Yes. With no
    // script the box takes its default, No, and its line carries default=1. The row without a log
    // expects no lines, which is what readLines gives for a file that was never created.
    void realProgramWritesTheLog_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("script"); // empty: no QUENBY_UI_SCRIPT
        QTest::addColumn<bool>("withLog");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("logLines");

        const QString box = QStringLiteral("msgbox\ttitle=PlatformHelper\ttext=数据库文件不存在！\\r\\n是否继续？\t"
                                           "buttons=YesNo\ticon=Question\t");
        QTest::newRow("log only: default No") << "msgbox" << QByteArray() << true << 7
                                              << QStringList({box + "answer=No\tdefault=1", "end\tcode=7"});
        QTest::newRow("scripted Yes") << "msgbox" << QByteArray("Yes\n") << true << 6
                                      << QStringList({box + "answer=Yes", "end\tcode=6"});
        QTest::newRow("script only, no log") << "msgbox" << QByteArray("yes\n") << false << 6 << QStringList();
        QTest::newRow("inside the message loop") << "msgbox-in-loop" << QByteArray("Yes\n") << true << 6
                                                 << QStringList({box + "answer=Yes", "end\tcode=6"});
    }

    // Runs the helper as a process of its own, because the real end of a program would take the
    // test down with it. The services are chosen through environment variables alone.
    void realProgramWritesTheLog()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, script);
        QFETCH(bool, withLog);
        QFETCH(int, exitCode);
        QFETCH(QStringList, logLines);

        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("ui.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Both variables are set in every run, empty where unused, so values from the environment
        // the test was started in can't reach the helper.
        env.insert(QStringLiteral("QUENBY_UI_LOG"), withLog ? log : QString());
        env.insert(QStringLiteral("QUENBY_UI_SCRIPT"), QString());
        if (!script.isEmpty()) {
            const QString scriptPath = dir.filePath(QStringLiteral("answers.txt"));
            writeFile(scriptPath, script);
            env.insert(QStringLiteral("QUENBY_UI_SCRIPT"), scriptPath);
        }
        QProcess helper;
        helper.setProcessEnvironment(env);
        helper.start(QStringLiteral(PLATFORM_HELPER), {mode});
        QVERIFY(helper.waitForFinished(30000));
        // A crash can leave an exit code too, so the normal exit is checked before the code is
        // compared.
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), exitCode);
        // Ending the program means nothing after the call runs.
        QVERIFY(!helper.readAllStandardOutput().contains("after end"));
        QCOMPARE(readLines(log), logLines);
    }

    void desktopSystemSettingsAndPrograms()
    {
        QTemporaryDir machine;
        // Sends system-wide settings to a temporary folder, so the test neither needs nor changes
        // the machine's own. It applies to the whole process and to QSettings objects created
        // after it, so it must come before the block below.
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, machine.path());
        {
            // The inner block matters: the destructor writes the values out before the desktop
            // services read them. The key is stored with slashes and asked for with backslashes
            // below, so the lookup has to translate between the two.
            QSettings registry(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Corvessa"),
                               QStringLiteral("registry"));
            registry.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Shared Tools/Info/PATH"),
                              QStringLiteral("/usr/bin/sysinfo"));
        }
        ui::QtUiServices desktop;
        QCOMPARE(desktop.systemSetting(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Shared Tools\\Info\\PATH")),
                 QVariant(QStringLiteral("/usr/bin/sysinfo")));
        QVERIFY(!desktop.systemSetting(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing\\PATH")).isValid());

        // The result tells whether the program could be started: an existing one gives true, a
        // path that does not exist gives false.
        QVERIFY(desktop.startProgram(QStringLiteral("/bin/true"), {QStringLiteral("a b")}));
        QVERIFY(!desktop.startProgram(QStringLiteral("/nonexistent/program")));
    }

    void desktopMessageBox_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<Answer>("expected");
        // A close box only where a button answers the close, as Escape does.
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Enter takes the default No") << Buttons::YesNo << 1 << int(Qt::Key_Return)
                                                    << QStringList({"是(&Y)", "否(&N)"}) << Answer::No << false;
        QTest::newRow("Enter takes the first") << Buttons::YesNoCancel << 0 << int(Qt::Key_Return)
                                               << QStringList({"是(&Y)", "否(&N)", "取消"}) << Answer::Yes << true;
        QTest::newRow("Escape cancels") << Buttons::OKCancel << 0 << int(Qt::Key_Escape)
                                        << QStringList({"确定", "取消"}) << Answer::Cancel << true;
        QTest::newRow("Escape on a lone OK") << Buttons::OK << 0 << int(Qt::Key_Escape) << QStringList({"确定"})
                                             << Answer::OK << true;
        QTest::newRow("Enter on Retry") << Buttons::AbortRetryIgnore << 1 << int(Qt::Key_Return)
                                        << QStringList({"中止(&A)", "重试(&R)", "忽略(&I)"}) << Answer::Retry
                                        << false;
    }

    // Opens a real box for each row, answers it with a key and compares both the result and what
    // the box looked like while it was up. The values seen are only compared after the call
    // returns, when the box has gone.
    void desktopMessageBox()
    {
        QFETCH(Buttons, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(QStringList, captions);
        QFETCH(Answer, expected);
        QFETCH(bool, closeBox);

        platform::WindowFrame seenFrame;
        bool outlivesTheWindowManagersClose = false;
        QString seenTitle, seenText;
        QStringList seenCaptions;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The first ticks may come before the box is up. They return without stopping the
            // timer, so the next one tries again 10 ms later.
            if (!box || !box->isVisible())
                return;
            // Stopped before anything else, because processEvents() below could let the timer fire
            // again and handle the same box a second time.
            poll.stop();
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            for (QAbstractButton* button : box->buttons())
                seenCaptions.append(button->text());
            seenFrame = platform::shownFrame(box);
            if (!closeBox) {
                // The window manager's close (Alt+F4) of a box no button answers it in.
                fixtures::closeFromWindowManager(box);
                QApplication::processEvents();
                outlivesTheWindowManagersClose = box->isVisible();
            }
            QTest::keyClick(box, Qt::Key(key));
        });
        poll.start();

        ui::MessageBoxRequest r;
        r.title = QStringLiteral("信息保存");
        r.text = QStringLiteral("第一行\r\n第二行");
        r.buttons = buttons;
        r.icon = Icon::Exclamation;
        r.defaultButton = defaultButton;
        ui::QtUiServices desktop;
        QCOMPARE(desktop.messageBox(r), expected);
        QCOMPARE(seenTitle, QStringLiteral("信息保存"));
        // The request's "\r\n" reaches the box as a plain "\n", unlike in the scripted log, where
        // both characters are kept in escaped form.
        QCOMPARE(seenText, QStringLiteral("第一行\n第二行"));
        QCOMPARE(seenIcon, QMessageBox::Warning);
        // The order of the buttons in a box depends on the platform and style, so both lists are
        // sorted and only the set of captions counts.
        seenCaptions.sort();
        captions.sort();
        QCOMPARE(seenCaptions, captions);
        // A fixed box: a caption, no minimise or maximise button.
        QCOMPARE(seenFrame, (platform::WindowFrame{false, true, false, false, closeBox}));
        // The window manager's close is tried only on a box without a close box, which must still
        // be visible afterwards. For the others the flag keeps its initial false, so one
        // comparison serves both cases.
        QCOMPARE(outlivesTheWindowManagersClose, !closeBox);
    }

    // A short text does not make the box narrower than its caption needs for
    // the whole title (in the caption's bold type) beside its close box.
    void desktopMessageBoxHasRoomForItsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("saved") << QStringLiteral("人员排序") << QStringLiteral("保存成功！");
        QTest::newRow("longer title") << QStringLiteral("申请资助类别设置") << QStringLiteral("完成");
        QTest::newRow("ascii") << QStringLiteral("Backup") << QStringLiteral("OK");
    }

    // Measures the box while it is shown, then works out the least width from the title: its
    // advance in the message box font set to bold, plus 40 pixels. A title 64 pixels wide thus
    // needs a box of at least 104.
    void desktopMessageBoxHasRoomForItsTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        int width = 0;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            width = box->width();
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start();
        ui::MessageBoxRequest r;
        r.title = title;
        r.text = text;
        r.buttons = Buttons::OK;
        r.icon = Icon::Information;
        ui::QtUiServices desktop;
        QCOMPARE(desktop.messageBox(r), Answer::OK);
        QFont font = QApplication::font("QMessageBox");
        font.setBold(true);
        const int needed = QFontMetrics(font).horizontalAdvance(title) + 40;
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px, the title needs %2").arg(width).arg(needed)));
    }

    // The desktop's save dialog takes a file that exists without a question of
    // its own: every caller asks in the system's words once the path is chosen.
    void desktopSaveDialogAsksNothing_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::newRow("the proposed name exists") << "old.mdb" << "old.mdb" << "数据库文件 (*.mdb)";
        QTest::newRow("another file that exists") << "新.arj" << "旧.arj" << "推荐单位(*.arj)";
        QTest::newRow("no filter") << "" << "old.mdb" << "";
    }
    // Drives the dialog from the timer and collects every message box that appears on the way. An
    // overwrite question would be modal above the dialog, so it would be the active modal widget
    // on a later tick. For that reason the timer is not stopped after the first visit.
    void desktopSaveDialogAsksNothing()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QTemporaryDir folder;
        // Both names are created beforehand, so the chosen file exists in every row. An empty
        // proposal is skipped, as it would name the folder itself.
        for (const QString& name : {proposed, chosen}) {
            if (!name.isEmpty())
                writeFile(folder.filePath(name), "earlier");
        }
        QStringList questions;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions << box->text();
                box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
                // A question was noted and refused on an earlier tick. The dialog is cancelled
                // now, so that saveFileName returns and the test can report the question instead
                // of waiting for ever.
                if (!questions.isEmpty()) {
                    dialog->reject();
                    return;
                }
                // Typed into the name box, as a person does: the dialog
                // leaves a focused box alone when a file is selected.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) {
                    // Stored as if it were a question, so the check at the end fails with this
                    // text rather than with an unexplained empty path.
                    questions << QStringLiteral("(no name box)");
                    dialog->reject();
                    return;
                }
                name->setText(folder.filePath(chosen));
                // As its Save button does, once this poll has returned: a
                // question of the dialog's own would block it.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        poll.start();
        ui::FileDialogRequest r;
        r.title = QStringLiteral("保存");
        r.directory = folder.path();
        r.fileName = proposed;
        r.filter = filter;
        ui::QtUiServices desktop;
        const QString path = desktop.saveFileName(r);
        // Checked before the path, so that a failure shows the wording of the question that came
        // up.
        QVERIFY2(questions.isEmpty(), qPrintable(questions.join(QLatin1Char('\n'))));
        QCOMPARE(path, folder.filePath(chosen));
        QCOMPARE(QFile(path).size(), qint64(7)); // the dialog leaves the file alone
    }

    // A message naming hundreds of persons: the box shows as much as fits on
    // the screen, ending in "……", and the whole text under its details.
    void desktopMessageBoxTallerThanTheScreen()
    {
        // With 700 names the text is far too long for one screen. Their numbers differ, so a cut
        // text can be matched against the start of the full one.
        QStringList names;
        for (int i = 0; i < 700; ++i)
            names << QStringLiteral("人员%1").arg(i);
        const QString text = QStringLiteral("人员 ") + names.join(QLatin1Char(',')) + QStringLiteral(" “项目基本信息”尚未填写，不允许上报。");
        QRect shownAt;
        QRect screen;
        QString shownText, details;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            // The frame is included here and the available area leaves out space reserved by the
            // desktop, so the box has to fit with its caption and borders.
            shownAt = box->frameGeometry();
            screen = box->screen()->availableGeometry();
            shownText = box->text();
            details = box->detailedText();
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start();
        ui::MessageBoxRequest request;
        request.text = text;
        request.title = QStringLiteral("选择人员");
        QCOMPARE(ui::QtUiServices().messageBox(request), Answer::OK);
        QVERIFY2(screen.contains(shownAt), qPrintable(QStringLiteral("%1 px high on a screen of %2")
                                                           .arg(shownAt.height()).arg(screen.height())));
        QVERIFY(shownText.endsWith(QStringLiteral("……")));
        // The ending is two characters long. Without it, what is left must be an unchanged
        // beginning of the message, so the box may shorten the text but not reword it.
        QVERIFY(text.startsWith(shownText.chopped(2)));
        QCOMPARE(details, text);
    }
};

// The test class is defined in this source file, so its generated moc code has to be included
// here, after the class.
CORV_PLATFORM_TEST_MAIN(TestUiServices)
#include "tst_ui_services.moc"
