// The library's entry class inside the library: registration under its
// ProgID, property defaults, the connection read before it was set, and
// ShowPersonWh making the connection the library connection.
#include "ClassRegistration.h"
#include "CoreFixture.h"
#include "IUserCtrl.h"
#include "LibraryState.h"
#include "loader/ClassFactory.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace velmora;

namespace {
// Closes the modal window ShowPersonWh opens, noting its caption.
void closeModalWindowSoon(QString* caption)
{
    // A zero timer fires when an event loop next runs, here the one of the modal window, so this
    // must be called before ShowPersonWh blocks. It fires once, so each opening needs a new call,
    // and the caption must outlive it.
    QTimer::singleShot(0, [caption] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        *caption = modal->windowTitle();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
}
} // namespace

class TestUserCtrl : public QObject {
    Q_OBJECT

private slots:
    void registeredUnderItsProgId()
    {
        registerClasses();
        registerClasses(); // once is enough; again changes nothing
        // The ProgID is given in lower case on purpose of the look-up, which ignores case.
        std::unique_ptr<QObject> object(platform::ClassRegistry::instance().create(QStringLiteral("velmora.iuserctrl")));
        QVERIFY(qobject_cast<IUserCtrl*>(object.get()));
    }

    void defaultsAndMemberOrder()
    {
        IUserCtrl ctrl;
        QCOMPARE(ctrl.OperationType(), qint16(0));
        QCOMPARE(ctrl.ZZtype(), qint16(0));
        QCOMPARE(ctrl.PersonType(), qint16(0));
        QVERIFY(ctrl.PhotoPath().isEmpty() && ctrl.personID().isEmpty() && ctrl.UnitCode().isEmpty()
                && ctrl.SkinPath().isEmpty());
        const QMetaObject* meta = ctrl.metaObject();
        QStringList names;
        // Starting at propertyOffset leaves out what QObject itself declares. The names come in
        // the order of declaration, so moving a property in the class breaks the comparison below.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            names << QString::fromLatin1(meta->property(i).name());
        QCOMPARE(names, QStringList({"Connection", "OperationType", "ZZtype", "PersonType", "PhotoPath", "personID",
                                     "UnitCode", "SkinPath", "ErrorDescription"}));
        // Assigning a text to the object sets personID and leaves the object itself in place.
        ctrl = QStringLiteral("key"); // the default member
        QCOMPARE(ctrl.personID(), QStringLiteral("key"));
    }

    void connectionReadBeforeSetIsUnopened()
    {
        IUserCtrl ctrl;
        const db::ConnectionPtr first = ctrl.Connection();
        QVERIFY(first);
        QCOMPARE(first->State(), db::ObjectState::Closed);
        // The closed connection is made once and kept: a second read gives the same object, not a
        // new one.
        QCOMPARE(ctrl.Connection(), first); // kept as the value
    }

    void showPersonWhHandsOverTheConnection()
    {
        coretest::SeedCopy d;
        QVERIFY(d.open());
        d.addPerson(QString::fromLatin1(coretest::kKey1), QStringLiteral("王小明"));
        // Clearing the library connection first makes the later comparison prove that ShowPersonWh
        // set it, not an earlier slot.
        SetLibraryConnection(nullptr);
        IUserCtrl ctrl;
        ctrl.setOperationType(4);
        ctrl.setPersonID(QString::fromLatin1(coretest::kKey1));
        ctrl.setZZtype(1);
        ctrl.setConnection(d.conn);
        QString caption;
        closeModalWindowSoon(&caption);
        // Rejecting the window gives false with an empty ErrorDescription, so false alone does not
        // mean a failure.
        QCOMPARE(ctrl.ShowPersonWh(), false);
        QCOMPARE(ctrl.ErrorDescription(), QString());
        QCOMPARE(caption, QStringLiteral("信息维护"));
        QCOMPARE(LibraryConnectionPtr(), d.conn);

        // A second call opens the window again on the same values.
        caption.clear();
        // The first timer is used up, and without a new one the second window would wait for a
        // user.
        closeModalWindowSoon(&caption);
        QCOMPARE(ctrl.ShowPersonWh(), false);
        QCOMPARE(caption, QStringLiteral("信息维护"));
    }

    void showPersonWhWithoutConnectionUsesAnUnopenedOne()
    {
        IUserCtrl ctrl;
        QString caption;
        closeModalWindowSoon(&caption);
        ctrl.ShowPersonWh();
        // The object read here is the closed one the control keeps for itself, and the library
        // must hold that same object, not a second closed one.
        QCOMPARE(LibraryConnectionPtr(), ctrl.Connection());
        QCOMPARE(LibraryConnection().State(), db::ObjectState::Closed);
    }
};

QTEST_MAIN(TestUserCtrl)
#include "tst_user_ctrl.moc"
