// The entry class as the main program reaches it: libVelmora.so loaded from
// a program folder, IUserCtrl created by its ProgID and its members set in
// the order the record list window sets them; the library's untitled
// messages and the program's each under their own binary's name; Qt's own
// texts in Chinese in a host that did not install them.
#include "CoreFixture.h"
#include "QtStandardTexts.h"
#include "editors/IUserCtrlClient.h"
#include "loader/ClassFactory.h"
#include "ui/ScriptedUiServices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {
QString libraryPath() { return QStringLiteral(CORV_PIMSEY_DIR "/libVelmora.so"); }
} // namespace

class TestUserCtrlLoaded : public QObject {
    Q_OBJECT

private slots:
    void unknownProgIdIsAClearError()
    {
        QVERIFY_THROWS_EXCEPTION(platform::LoadError,
                                 platform::createObject(libraryPath(), QStringLiteral("Velmora.NoSuchClass")));
        QVERIFY_THROWS_EXCEPTION(platform::LoadError,
                                 platform::createObject(QStringLiteral("/nonexistent/libVelmora.so"),
                                                        QStringLiteral("Velmora.IUserCtrl")));
    }

    void connectionReadBeforeSetIsUnopened()
    {
        velmora::UserCtrlClient ctrl(libraryPath());
        const db::ConnectionPtr connection = ctrl.Connection();
        QVERIFY(connection);
        QCOMPARE(connection->State(), db::ObjectState::Closed);
        QCOMPARE(ctrl.Connection(), connection);
    }

    void setLikeTheRecordListAndShow()
    {
        coretest::SeedCopy d;
        QVERIFY(d.open());
        d.addPerson(QString::fromLatin1(coretest::kKey1), QStringLiteral("王小明"));
        velmora::UserCtrlClient ctrl(libraryPath());
        const QString key = QString::fromLatin1(coretest::kKey1);
        ctrl.setOperationType(4);
        ctrl.setPersonID(key);
        ctrl.setPersonType(0);
        ctrl.setPhotoPath(QStringLiteral("/folder/ExpertPhotos"));
        ctrl.setZZtype(1);
        ctrl.setUnitCode(QString());
        ctrl.setSkinPath(QStringLiteral("/folder/皮肤/WindowsVistaWithOutFrame.skn"));
        ctrl.setConnection(d.conn);

        QCOMPARE(ctrl.OperationType(), qint16(4));
        QCOMPARE(ctrl.personID(), key);
        QCOMPARE(ctrl.PersonType(), qint16(0));
        QCOMPARE(ctrl.PhotoPath(), QStringLiteral("/folder/ExpertPhotos"));
        QCOMPARE(ctrl.ZZtype(), qint16(1));
        QCOMPARE(ctrl.UnitCode(), QString());
        QCOMPARE(ctrl.SkinPath(), QStringLiteral("/folder/皮肤/WindowsVistaWithOutFrame.skn"));
        QCOMPARE(ctrl.Connection(), d.conn); // the same connection object, by reference

        QString caption;
        QTimer::singleShot(0, [&caption] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                caption = dialog->windowTitle();
                dialog->reject();
            }
        });
        QCOMPARE(ctrl.ShowPersonWh(), false);
        QCOMPARE(caption, QStringLiteral("信息维护"));
        // The library only used the connection: it is still open.
        QVERIFY(d.conn->isOpen());
    }

    void untitledMessagesCarryTheirOwnBinarysName()
    {
        // The program and the library each link their own copy of the
        // platform code and each keep their own title, while the message
        // boxes of both go through the services this program installed.
        coretest::SeedCopy d;
        QVERIFY(d.open());
        d.addPerson(QString::fromLatin1(coretest::kKey1), QStringLiteral("王小明"));
        ui::ScopedScriptedUi ui;
        ui.services.enqueue(ui::Answer::No);
        velmora::UserCtrlClient ctrl(libraryPath());
        ctrl.setOperationType(4);
        ctrl.setPersonID(QString::fromLatin1(coretest::kKey1));
        ctrl.setZZtype(1);
        ctrl.setConnection(d.conn);

        // In the data-entry window: the name changed, then Add, whose
        // question about the unsaved change has no title of its own.
        bool added = false;
        QTimer::singleShot(0, [&added] {
            QWidget* window = QApplication::activeModalWidget();
            auto* name = window ? window->findChild<QLineEdit*>(QStringLiteral("A01_A0101_v")) : nullptr;
            auto* add = window ? window->findChild<QAction*>(QStringLiteral("Add")) : nullptr;
            if (name && add && add->isEnabled()) {
                QTest::keyClick(name, Qt::Key_End);
                QTest::keyClicks(name, QStringLiteral("X"));
                add->trigger();
                added = true;
            }
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
        });
        ctrl.ShowPersonWh();
        QVERIFY(added);
        ui::msgBox(QStringLiteral("程序自己的消息"));

        const QList<ui::LoggedCall> boxes = ui.services.messageBoxes();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.first().text, QStringLiteral("数据被修改且未保存，是否保存？"));
        QCOMPARE(boxes.first().title, QStringLiteral("Velmora"));
        QCOMPARE(boxes.last().text, QStringLiteral("程序自己的消息"));
        QCOMPARE(boxes.last().title, QStringLiteral("Quenby"));
    }

    // A host that installed no translations (as this test): the library
    // installs Qt's Chinese texts itself before it shows its window, so the
    // context menus of its boxes and every standard dialog speak Chinese.
    void qtTextsInTheDataEntryWindowAreChinese()
    {
        coretest::SeedCopy d;
        QVERIFY(d.open());
        d.addPerson(QString::fromLatin1(coretest::kKey1), QStringLiteral("王小明"));
        ui::ScopedScriptedUi ui;
        velmora::UserCtrlClient ctrl(libraryPath());
        ctrl.setOperationType(4);
        ctrl.setPersonID(QString::fromLatin1(coretest::kKey1));
        ctrl.setZZtype(1);
        ctrl.setConnection(d.conn);
        QStringList english{QStringLiteral("(the window did not show)")};
        QTimer::singleShot(0, [&english] {
            QWidget* window = QApplication::activeModalWidget();
            auto* name = window ? window->findChild<QLineEdit*>(QStringLiteral("A01_A0101_v")) : nullptr;
            if (name) {
                english.clear();
                const std::unique_ptr<QMenu> menu(name->createStandardContextMenu());
                for (const QString& text : qttexts::actionTexts(*menu)) {
                    if (!qttexts::isChinese(text))
                        english << QStringLiteral("name box menu: ") + text;
                }
                for (const auto& [thing, kind] : qttexts::things()) {
                    for (const QString& text : qttexts::englishTexts(kind))
                        english << QString::fromLatin1(thing) + QStringLiteral(": ") + text;
                }
            }
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
        });
        ctrl.ShowPersonWh();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestUserCtrlLoaded)
#include "tst_user_ctrl_loaded.moc"
