// The failures the system raises: each kind is a platform::Error whose text
// is what a window shows, and where a window shows a fixed message instead,
// the failure's own text goes to a corv.* logging category.
#include "CapturedLog.h"
#include "ShellFixture.h"

#include "arj/ArjArchive.h"
#include "core/editors/ChildRowStore.h"
#include "core/editors/PhotoStore.h"
#include "core/exchange/DatabaseMaintenance.h"
#include "core/exchange/ExchangePackage.h"
#include "core/fields/cFieldItems.h"
#include "editors/IUserCtrlClient.h"
#include "error/Error.h"
#include "loader/ClassFactory.h"
#include "ooxml/OoxmlError.h"
#include "core/output/FormOutputRun.h"
#include "winkit/FileHelpers.h"
#include "winkit/KeyCollection.h"
#include "winkit/ValueHelpers.h"

#include <functional>

using namespace quenby;

using Thrower = std::function<void()>;
// Makes the callable a Qt metatype, so a data column can hold it and QFETCH can read it back. The
// macro has to stand at global scope, ahead of the first addColumn that names the type.
Q_DECLARE_METATYPE(Thrower)

using fixtures::CapturedLog;

// Every slot checks one path from a failure to what is read of it: the table goes through the
// error helpers directly, while the three later slots provoke a real failure and compare what the
// user is told or the call returns with what is logged.
class TestErrors : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, failed ones too, so windows
    // left open by one do not reach the next.
    void cleanup() { shelltest::dropAllWindows(); }

    // Every kind: the text a window shows, the number, and the cause.
    void textOfEachKind_data()
    {
        // The values streamed into a row must follow the order and types of these columns. A plain
        // literal such as "" is stored as a QString, so it fits the text and cause columns.
        QTest::addColumn<Thrower>("thrower");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("cause");
        // The throwers run only later, in textOfEachKind, when this function has returned; the
        // database rows therefore capture the text by copy. A reference would dangle by then.
        const QString text = QStringLiteral("数据库文件已损坏（%1）。").arg(QStringLiteral("页"));
        QTest::newRow("database") << Thrower([=] { throw db::DbError(text, 11); }) << true << text << 11 << "";
        // Without a code the number is -1, not 0, so the expected report still ends in " [number:
        // -1]".
        QTest::newRow("database without code")
            << Thrower([=] { throw db::DbError(text); }) << true << text << -1 << "";
        // The two sentences given to the constructor come out as one text, joined by a line break.
        QTest::newRow("restore reopen")
            << Thrower([] { throw corv::RestoreReopenError(QStringLiteral("甲。"), QStringLiteral("乙。")); }) << true
            << "甲。\n乙。" << -1 << "";
        QTest::newRow("archive")
            << Thrower([] {
                   // The three arguments end up in different places: the code becomes the number,
                   // the second is the text for the user, and the technical third appears only as
                   // the cause in the report.
                   throw arj::ArjError(arj::Errc::DataCrc, QStringLiteral("文件“a.arj”已损坏。"),
                                       QStringLiteral("CRC mismatch"));
               })
            << true << "文件“a.arj”已损坏。" << int(arj::Errc::DataCrc) << "CRC mismatch";
        // The archive reader's own failure never reaches a window unwrapped.
        QTest::newRow("archive reader")
            << Thrower([] { throw arj::Error(arj::Errc::Truncated, "archive ends early"); }) << false
            << "archive ends early" << 0 << "";
        QTest::newRow("document") << Thrower([] { throw ooxml::OoxmlError(QStringLiteral("文档模板损坏")); })
                                  << true << "文档模板损坏" << 0 << "";
        QTest::newRow("library loader")
            << Thrower([] { throw platform::LoadError(QStringLiteral("组件库 x 中没有注册类 y")); }) << true
            << "组件库 x 中没有注册类 y" << 0 << "";
        QTest::newRow("library") << Thrower([] { throw velmora::UserCtrlError(QStringLiteral("库内出错")); })
                                 << true << "库内出错" << 0 << "";
        QTest::newRow("file") << Thrower([] { throw FileError(QStringLiteral("文件夹不存在")); }) << true
                              << "文件夹不存在" << 0 << "";
        // This error is given just the raw amount and builds the sentence around it itself.
        QTest::newRow("amount of a row")
            << Thrower([] { throw corv::AmountError(QStringLiteral("1.2.3")); }) << true
            << "“1.2.3”不是有效的金额。" << 0 << "";
        QTest::newRow("exchange")
            << Thrower([] { throw corv::exchange::ExchangeError(QStringLiteral("无法建立文件夹")); }) << true
            << "无法建立文件夹" << 0 << "";
        // Failures of our code that a user meets: bad input from a file,
        // a package or the dictionary, in the user's words.
        QTest::newRow("key list of an output")
            << Thrower([] { corv::output::parseKeyList(QStringLiteral("'k'")); }) << true
            << "编号列表必须写在括号中。" << 0 << "";
        QTest::newRow("key list, key not closed")
            << Thrower([] { corv::output::parseKeyList(QStringLiteral("('k)")); }) << true
            << "编号列表中的编号缺少结尾的单引号。" << 0 << "";
        QTest::newRow("photo of a key not minted")
            << Thrower([] { corv::PhotoFilePath(QStringLiteral("/photos"), QStringLiteral("../x")); }) << true
            << "无效的人员编号：../x" << 0 << "";
        // Keys that differ only in case count as the same key. K1 goes in, then k1 is refused, and
        // the message quotes the spelling of the second call.
        QTest::newRow("key held twice") << Thrower([] {
            KeyCollection keys;
            keys.add(QStringLiteral("K1"));
            keys.add(QStringLiteral("k1"));
        }) << true << "编号“k1”重复。" << 0 << "";
        QTest::newRow("field item missing from the dictionary")
            << Thrower([] { corv::cFieldItems().Item(QStringLiteral("A01_A0199")); }) << true
            << "没有字段项“A01_A0199”。" << 0 << "";
        // The first Add has to succeed; it is the second, with the same key, that throws.
        QTest::newRow("field item twice in the dictionary") << Thrower([] {
            corv::cFieldItems items;
            items.Add(corv::cFieldItem(), QStringLiteral("A01_A0101"));
            items.Add(corv::cFieldItem(), QStringLiteral("A01_A0101"));
        }) << true << "字段项“A01_A0101”重复。" << 0 << "";
        QTest::newRow("plain") << Thrower([] { throw platform::Error(QStringLiteral("出错了")); }) << true
                               << "出错了" << 0 << "";
        // toStdString gives UTF-8 bytes, so this row also checks that errorText decodes a foreign
        // exception's what() as UTF-8.
        QTest::newRow("standard")
            << Thrower([] { throw std::runtime_error(QStringLiteral("标准异常").toStdString()); }) << false
            << "标准异常" << 0 << "";
    }

    void textOfEachKind()
    {
        QFETCH(Thrower, thrower);
        QFETCH(bool, ours);
        QFETCH(QString, text);
        QFETCH(int, number);
        QFETCH(QString, cause);
        try {
            thrower();
            // A thrower that returns normally fails its row here; otherwise none of the
            // comparisons would run and the row would pass.
            QFAIL("nothing thrown");
        } catch (const std::exception& error) {
            // Catching by reference keeps the thrown object's real type, so the cast yields null
            // for exceptions outside the platform::Error family.
            const auto* own = dynamic_cast<const platform::Error*>(&error);
            QCOMPARE(own != nullptr, ours);
            QCOMPARE(platform::errorText(error), text);
            // Code that knows only std::exception reads the same words.
            QCOMPARE(QString::fromUtf8(error.what()), text);
            QCOMPARE(platform::errorNumber(error), number);
            if (own)
                QCOMPARE(own->cause(), cause);
            // Rebuilds the expected report from the row's columns. The first database row gives
            // its text and " [number: 11]"; the archive row has " [cause: CRC mismatch]" before
            // its number.
            QString report = text;
            if (!cause.isEmpty())
                report += QStringLiteral(" [cause: %1]").arg(cause);
            // Zero means there is no number to report, and foreign exceptions never get this part.
            if (own && number != 0)
                report += QStringLiteral(" [number: %1]").arg(number);
            QCOMPARE(platform::errorReport(error), report);
        }
    }

    // Where a fixed message stands for a failure, the failure is logged.
    void fixedMessageLogsTheCause()
    {
        shelltest::ProgramFolder folder;
        const std::shared_ptr<db::Connection> connection = shelltest::openDatabase(folder);
        // The log is captured only once the database is open, so the count of one below concerns
        // the run itself.
        CapturedLog log;
        corv::output::clsReportShB run;
        run.ClsName = QStringLiteral("标题");
        run.A00Lst = QStringLiteral("('k')");
        run.ProjectType = QString();
        QStringList told;
        corv::output::RunHooks hooks;
        // The hooks take the place of the window: goOn agrees to everything, and tell collects the
        // messages. As told is captured by reference, it has to outlive the run.
        hooks.goOn = [](const QString&) { return true; };
        hooks.tell = [&told](const QString& text, const QString&, ui::Icon) { told << text; };
        QVERIFY(!run.PrinterOut(*connection, hooks));
        // The user gets exactly one message, the fixed one; the reason is found only in the log
        // line checked next.
        QCOMPARE(told, QStringList{QStringLiteral("创建申报表对象时出错！")});
        const QStringList lines = log.of(QStringLiteral("corv.output"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("no record query for this output")), qPrintable(lines.first()));
    }

    void failedSaveOfTheCategoryIsLogged()
    {
        shelltest::ProgramFolder folder;
        // SaveZZStyle takes no connection as an argument, so the global one is set to this test's
        // database first.
        gConn = shelltest::openDatabase(folder);
        // Dropping the table makes the save fail while the connection itself stays usable. The
        // failure shows as a false return, not as an exception.
        gConn->Execute(QStringLiteral("drop table ZZStyle"));
        CapturedLog log;
        QVERIFY(!SaveZZStyle(QStringLiteral("6"), QStringLiteral("F类"), QStringLiteral("2010")));
        const QStringList lines = log.of(QStringLiteral("corv.records"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("ZZStyle")), qPrintable(lines.first()));
    }

    void damagedDatabaseIsLogged()
    {
        shelltest::ProgramFolder folder(false);
        QFile damaged(folder.file(QStringLiteral("ExpertKemb.mdb")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // 4096 bytes of the letter x give a file that exists and can be read but has no database
        // header, so opening it fails on its content and not on a missing file.
        damaged.write(QByteArray(4096, 'x'));
        // Closing flushes the bytes to disk before StartUp reads the file.
        damaged.close();
        // Must be in place before StartUp, whose message box is then recorded for the check below.
        ui::ScopedScriptedUi scripted;
        CapturedLog log;
        QVERIFY(!StartUp(2));
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("数据库文件 ExpertKemb.mdb 已损坏或无法打开！"));
        const QStringList lines = log.of(QStringLiteral("corv.startup"));
        QCOMPARE(lines.size(), 1);
        // The message box names just the file, whereas the log line must carry its full path and
        // the database engine's own reason.
        QVERIFY2(lines.first().contains(folder.file(QStringLiteral("ExpertKemb.mdb")))
                     && lines.first().contains(QStringLiteral("not a database")),
                 qPrintable(lines.first()));
    }
};

// Supplies main with an application object and runs the slots in the order they are declared. The
// moc include after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestErrors)
#include "tst_errors.moc"
