// A new person added through the library's entry class as the record list
// adds one: the modal data-entry window is driven from a zero-delay timer,
// the basic set and two rows of a multi-row set are saved with its toolbar,
// and what was stored is read back from the database.
#include "SaveFixture.h"

#include "ClassRegistration.h"
#include "entry/frmPersonWh.h"
#include "loader/ClassFactory.h"
#include "modPersonWh.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/VerticalMenu.h"

#include <QApplication>
#include <QTimer>
#include <QTest>

using namespace velmora;

namespace {

// The window is opened inside ShowPersonWh, which returns just a bool, so the timer callback has
// to find it among the top-level widgets. Null means that no visible frmPersonWh exists, and the
// callback then leaves ran false.
frmPersonWh* openWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<frmPersonWh*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The control is looked up afresh on each call because enterPerson moves the window from set A01
// to A02, so a control kept from before would belong to the earlier set.
QWidget* fieldOf(frmPersonWh* window, const QString& column)
{
    A1ctrlUser* editor = window->GetUserCtrl();
    return editor ? editor->fieldControl(column) : nullptr;
}

// A failed QVERIFY2 marks the test as failed but returns from this helper alone, so enterPerson
// goes on with its next step.
void type(frmPersonWh* window, const QString& column, const QString& text)
{
    QWidget* control = fieldOf(window, column);
    QVERIFY2(control, qPrintable(column));
    if (auto* masked = qobject_cast<platform::MaskedEdit*>(control))
        masked->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(text);
}

} // namespace

class TestEntrySaveWindow : public QObject {
    Q_OBJECT

    // What the timer does inside the modal window: every step that fails
    // returns early; the window is always closed afterwards.
    void enterPerson(frmPersonWh* window, QString* key)
    {
        QVERIFY(window->GetUserCtrl());
        QCOMPARE(window->GetUserCtrl()->WhInfo.TabId, QStringLiteral("A01"));
        *key = window->personID;
        // The key is read from the window and not taken to equal the personID property set by the
        // test. The later queries use this copy, since the window is gone by then.
        QVERIFY(IsGuidKey(*key));
        type(window, QStringLiteral("A0101"), QStringLiteral("赵六"));
        type(window, QStringLiteral("A0103"), QStringLiteral("110101197509011234"));
        type(window, QStringLiteral("A0106"), QStringLiteral("19750901"));
        // Sex is stored as a code and shown as a caption. Typing sets just the caption, so the
        // code "2" is put on the field item by hand; the database check expects A0104 to hold "2",
        // not "女".
        corv::cFieldItem& sex = window->GetUserCtrl()->FieldItems->Item(QStringLiteral("A01_A0104"));
        sex.Dmcod = QStringLiteral("2");
        sex.Dmcpt = QStringLiteral("女");
        type(window, QStringLiteral("A0104"), QStringLiteral("女"));
        window->TbMain_ButtonClick(QStringLiteral("Save"));
        QCOMPARE(window->CurDealType(), 4);

        int group = -1;
        int item = -1;
        QVERIFY(window->menu()->findKey(QStringLiteral("A02"), &group, &item));
        // findKey reports positions counted from zero, while the click handler counts from one:
        // group 0, item 1 is passed on as (1, 2).
        window->VMenu1_MenuItemClick(group + 1, item + 1);
        QCOMPARE(window->GetUserCtrl()->WhInfo.TabId, QStringLiteral("A02"));
        QCOMPARE(window->GetUserCtrl()->WhInfo.id, qint16(1));
        // The later date is typed first on purpose. The rows are stored in date order, so 198009
        // ends up as row 2 and 197509, typed second, as row 1.
        type(window, QStringLiteral("A0201"), QStringLiteral("198009"));
        type(window, QStringLiteral("A0203"), QStringLiteral("北京大学"));
        window->TbMain_ButtonClick(QStringLiteral("Save"));
        // The save starts the next blank row at once.
        QCOMPARE(window->GetUserCtrl()->WhInfo.id, qint16(2));
        type(window, QStringLiteral("A0201"), QStringLiteral("197509"));
        type(window, QStringLiteral("A0203"), QStringLiteral("清华大学"));
        window->TbMain_ButtonClick(QStringLiteral("Save"));
    }

private slots:
    void addPersonThroughTheEntryClass()
    {
        savetest::SeedDb db;
        if (!db.open())
            QSKIP("the seed database has not been built (target program_folders)");
        const QString year = db.scalar(QStringLiteral("SELECT ZZYear FROM ZZStyle")).toString();
        ui::ScopedScriptedUi scripted;
        registerClasses();
        std::unique_ptr<QObject> userCtrl(platform::ClassRegistry::instance().create(QStringLiteral("Velmora.IUserCtrl")));
        QVERIFY(userCtrl);
        // setProperty returns true only for a property the class declares. An unknown name would
        // become a dynamic property and return false, so QVERIFY catches a renamed or missing one
        // here.
        QVERIFY(userCtrl->setProperty("OperationType", QVariant::fromValue<qint16>(0)));
        QVERIFY(userCtrl->setProperty("personID", QStringLiteral("5A7E0001-0000-4000-8000-0000000000FF")));
        QVERIFY(userCtrl->setProperty("PersonType", QVariant::fromValue<qint16>(2)));
        QVERIFY(userCtrl->setProperty("PhotoPath", db.dir.filePath(QStringLiteral("ExpertPhotos"))));
        QVERIFY(userCtrl->setProperty("ZZtype", QVariant::fromValue<qint16>(1)));
        QVERIFY(userCtrl->setProperty("UnitCode", QString()));
        QVERIFY(userCtrl->setProperty("SkinPath", db.dir.filePath(QStringLiteral("none.skn"))));
        QVERIFY(userCtrl->setProperty("Connection", QVariant::fromValue(db.conn)));

        QString key;
        bool ran = false;
        // The shot must be queued before ShowPersonWh is invoked: that call blocks in the modal
        // window, and the timer fires from the event loop running inside it. Capturing locals by
        // reference works because they outlive the blocked call.
        QTimer::singleShot(0, this, [&] {
            frmPersonWh* window = openWindow();
            ran = window != nullptr;
            if (!window)
                return;
            enterPerson(window, &key);
            window->TbMain_ButtonClick(QStringLiteral("Exit"));
            // If Exit has not closed the window, done(0) ends the modal loop; otherwise
            // ShowPersonWh would not return and the test would hang.
            if (window->isVisible())
                window->done(0);
        });
        bool changed = false;
        QVERIFY(QMetaObject::invokeMethod(userCtrl.get(), "ShowPersonWh", Qt::DirectConnection,
                                          Q_RETURN_ARG(bool, changed)));
        QVERIFY(ran);
        QCOMPARE(userCtrl->property("ErrorDescription").toString(), QString());
        QVERIFY(!key.isEmpty());
        QVERIFY(changed);

        QStringList boxes;
        for (const ui::LoggedCall& box : scripted.services.messageBoxes())
            boxes.append(box.title + QStringLiteral(": ") + box.text);
        // Three saves were made, yet exactly one box is expected, so a second confirmation or a
        // warning fails here.
        QCOMPARE(boxes, QStringList{QStringLiteral("提示: 保存成功!")});

        db::Recordset person;
        person.Open(QStringLiteral("SELECT * FROM A01 WHERE A00 = ?"), *db.conn, {key});
        QCOMPARE(person.RecordCount(), 1);
        QCOMPARE(person.value(QStringLiteral("A0101")).toString(), QStringLiteral("赵六"));
        QCOMPARE(person.value(QStringLiteral("A0104")).toString(), QStringLiteral("2"));
        QCOMPARE(person.value(QStringLiteral("A0106")).toDate(), QDate(1975, 9, 1));
        QCOMPARE(person.value(QStringLiteral("A0199")).toInt(), 1);
        QCOMPARE(person.value(QStringLiteral("A0136")).toString(), QStringLiteral("01"));
        QCOMPARE(person.value(QStringLiteral("A0137")).toString(), year);
        // No step typed anything into P01; its row has to come from saving the new person.
        QCOMPARE(db.scalar(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {key}).toString(), QStringLiteral("01"));

        db::Recordset rows;
        rows.Open(QStringLiteral("SELECT A0299, A0201, A0203 FROM A02 WHERE A00 = ? ORDER BY A0299"), *db.conn, {key});
        QCOMPARE(rows.RecordCount(), 2);
        QCOMPARE(rows.value(0).toInt(), 1);
        // A year and month typed as six digits is read back as the first of that month: 197509
        // gives 1975-09-01.
        QCOMPARE(rows.value(1).toDate(), QDate(1975, 9, 1));
        QCOMPARE(rows.value(2).toString(), QStringLiteral("清华大学"));
        rows.MoveNext();
        QCOMPARE(rows.value(0).toInt(), 2);
        QCOMPARE(rows.value(1).toDate(), QDate(1980, 9, 1));
        QCOMPARE(rows.value(2).toString(), QStringLiteral("北京大学"));
        // The library's connection is reset while db is still in scope, so that it does not go on
        // pointing at this test's database.
        SetLibraryConnection(nullptr);
    }
};

QTEST_MAIN(TestEntrySaveWindow)
#include "tst_entry_save_window.moc"
