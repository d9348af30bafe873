// The entry class as the main program reaches it: libVelmora.so loaded from
// a program folder, IUserCtrl created by its ProgID and its members set in
// the order the record list window sets them.
#include "CoreFixture.h"
#include "editors/IUserCtrlClient.h"
#include "loader/ClassFactory.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

QString ui::componentTitle() { return QStringLiteral("Quenby"); }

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
};

QTEST_MAIN(TestUserCtrlLoaded)
#include "tst_user_ctrl_loaded.moc"
