// The bureau unit window headless: modes, checks, saving, the restart rule,
// the start-up question, the key filters and the code picker.
#include "SettingsFixture.h"

#include "editors/fmGrpCod.h"
#include "records/frmUserUnitSet.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace quenby;
using settingstest::shownMessages;
using shelltest::ProgramFolder;

namespace {

// The three texts have the form title, text and icon name, as shownMessages gives them, so a wrong
// icon fails a comparison too.
const QString kQuestion = QStringLiteral("注意|Ostrel必须设置局级单位信息！否则，不能进入该系统。放弃进入吗？|Information");
const QString kSaved = QStringLiteral("信息保存|局级单位信息保存成功！|Exclamation");
const QString kRestart =
    QStringLiteral("注意|您对局级单位信息进行了修改，系统将重新启动，启动后请您更改相应人员的主管单位信息！|Exclamation");

// Two units of RZQ94 with captions, the first used as the stored one.
struct Units {
    // The codes are what TS_DeptInfo stores, and the captions are what the window shows.
    QString first, firstCaption, second, secondCaption;
};

// Reads the lowest two codes in order, so the choice stays the same from run to run with the same
// seed data. The caller has to check that a second row was there, as init() does.
Units units(db::Connection& conn)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select DmCod, dmcpt from RZQ94 where dmcpt <> '' and DmAttr = 1 order by DmCod limit 2"), conn);
    Units u;
    u.first = rs.value(0).toString();
    u.firstCaption = rs.value(1).toString();
    rs.MoveNext();
    u.second = rs.value(0).toString();
    u.secondCaption = rs.value(1).toString();
    return u;
}

// Writes a row directly, without the window's checks. Columns not named here, such as sName2, get
// no value, which the tests use to see how an empty value is shown and saved.
void storeUnit(db::Connection& conn, const QString& code, const QString& address = QStringLiteral("某路1号"))
{
    conn.Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo, sName1) "
                                "values (?, ?, ?, '100000', '张三')"),
                 {settingstest::newKey(), code, address});
}

// Waits for the code picker and runs an action in it once it shows.
void whenPicker(std::function<void(velmora::fmGrpCod&)> action, int triesLeft = 300)
{
    // Looks again every 10 ms, up to 300 more times, so it gives up after about three seconds with
    // a warning. It has to be queued before pickFor(), because the tests read the box as soon as
    // that call returns; the action must therefore run while the picker is still open.
    QTimer::singleShot(10, [action, triesLeft] {
        velmora::fmGrpCod& picker = velmora::fmGrpCod::instance();
        if (picker.isVisible())
            action(picker);
        else if (triesLeft > 0)
            whenPicker(action, triesLeft - 1);
        else
            qWarning("the code picker did not show");
    });
}

void chooseInPicker(const QString& code)
{
    whenPicker([code](velmora::fmGrpCod& picker) {
        // The iterator walks nested nodes as well as the top ones. The match is on the code kept
        // under TagRole in column 0, not on the visible caption.
        for (QTreeWidgetItemIterator it(picker.tvGrpCod); *it; ++it) {
            if ((*it)->data(0, velmora::fmGrpCod::TagRole).toString() == code) {
                picker.tvGrpCod->setCurrentItem(*it);
                picker.cmdOK->click();
                return;
            }
        }
        qWarning("no code %s in the picker", qPrintable(code));
        // Closes the picker when the code is not in the tree, so that the waiting pickFor() call
        // can return and the test fails on its own comparison.
        picker.cmdCancel->click();
    });
}

} // namespace

// Each test gets a new program folder, scripted message boxes and an open database from init(),
// then works on the real window through open(). Since the window's code uses the globals gConn,
// gUnitCode and gUnitName, tests with a stored unit set them to agree with the row they wrote.
class TestUnitWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    // Takes the place of real message boxes: answers are queued beforehand and the boxes shown are
    // logged, so a test does not wait for a user.
    std::unique_ptr<ui::ScopedScriptedUi> m_ui;
    Units m_units;

    // setUp() runs before show(), and the events are processed at the end so that activation and
    // focus are settled when a test asks for the focus widget. The windows are not deleted here;
    // cleanup() drops them.
    frmUserUnitSet* open()
    {
        auto* window = new frmUserUnitSet;
        window->setUp();
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        return window;
    }
    ui::ScriptedUiServices& services() { return m_ui->services; }
    int rows() { return gConn->scalar(QStringLiteral("select count(*) from TS_DeptInfo")).toInt(); }
    // Fills the required boxes of an empty window with a picked unit.
    void fillRequired(frmUserUnitSet* window, const QString& post = QStringLiteral("100080"))
    {
        // The choice is queued first because pickFor() does not return until the picker is done.
        chooseInPicker(m_units.first);
        window->pickFor(window->txtDeptName);
        // The blanks around the address are there on purpose: the first save test expects the
        // stored value to be trimmed.
        window->txtDeptAddr->setText(QStringLiteral("  新路2号 "));
        window->txtPostNo->setText(post);
    }

private slots:
    // Order matters: the folder comes first because the database is opened from it, and the units
    // can be read only once gConn is set.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_ui = std::make_unique<ui::ScopedScriptedUi>();
        gConn = shelltest::openDatabase(*m_folder);
        gEditionType = 1;
        m_units = units(*gConn);
        // A second unit is a precondition for the tests that change the unit; without it they
        // would compare empty codes.
        QVERIFY(!m_units.second.isEmpty());
    }
    void cleanup()
    {
        // Windows go first, while the scripted services and the folder they may use still exist.
        shelltest::dropAllWindows();
        m_ui.reset();
        m_folder.reset();
    }

    void newInstallationOpensForEntryAndAsksOnCancel()
    {
        frmUserUnitSet* window = open();
        // With no row in TS_DeptInfo the window starts in entry mode, so its buttons already read
        // save and give up.
        QVERIFY(window->isEditing());
        QCOMPARE(window->cmdOK->text(), QStringLiteral("保存(&S)"));
        QCOMPARE(window->cmdExit->text(), QStringLiteral("放弃(&C)"));
        QCOMPARE(QApplication::focusWidget(), window->txtDeptName);
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
            QVERIFY(box->text().isEmpty());
        }
        QCOMPARE(window->findChildren<QLineEdit*>().size(), 14);

        // The answer has to be queued before the click, because the box is answered during the
        // click.
        services().enqueue(ui::Answer::No);
        window->cmdExit->click();
        QCOMPARE(shownMessages(services()), QStringList{kQuestion});
        QCOMPARE(services().messageBoxes().last().buttons, ui::Buttons::YesNo);
        QVERIFY(window->isEditing());
        QVERIFY(!services().ended());

        // Yes gives up the entry and ends the program, since it cannot be used without a unit.
        services().enqueue(ui::Answer::Yes);
        window->cmdExit->click();
        QVERIFY(services().ended());
    }

    void checksInOrderWithFocus_data()
    {
        QTest::addColumn<bool>("unit");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // This row has a good address and post code, so only the missing unit can cause the
        // message. The next rows likewise break one value and keep the earlier ones valid, which
        // shows the order of the checks.
        QTest::newRow("no unit") << false << "a" << "123456" << "局级单位名称不能为空！" << "txtDeptName";
        QTest::newRow("blank address") << true << "   " << "123456" << "单位地址不能为空！" << "txtDeptAddr";
        // A single blank counts as an empty post code and gets the message for a missing one, not
        // the one about six digits.
        QTest::newRow("no post code") << true << "a" << " " << "邮政编码不能为空！" << "txtPostNo";
        QTest::newRow("five digits") << true << "a" << "12345" << "邮政编码必须为六位数字编码！" << "txtPostNo";
        // setText() goes around the key filter, so 12a456 reaches the save with the right length
        // but a letter in it; the check must look at the characters and not just count them.
        QTest::newRow("pasted letters") << true << "a" << "12a456" << "邮政编码必须为六位数字编码！" << "txtPostNo";
    }
    void checksInOrderWithFocus()
    {
        QFETCH(bool, unit);
        QFETCH(QString, address);
        QFETCH(QString, post);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        frmUserUnitSet* window = open();
        // Sets code and caption directly, as a pick would leave them, to keep the picker out of
        // this test.
        if (unit) {
            window->m_DeptNameItem.Dmcod = m_units.first;
            window->m_DeptNameItem.Dmcpt = m_units.firstCaption;
            window->txtDeptName->setText(m_units.firstCaption);
        }
        window->txtDeptAddr->setText(address);
        window->txtPostNo->setText(post);
        window->cmdOK->click();
        // Exactly one message is expected: the checks stop at the first one that fails.
        QCOMPARE(shownMessages(services()), QStringList{QStringLiteral("注意|") + message + QStringLiteral("|Information")});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(window->isEditing());
        // A refused save leaves the text as it was typed, including the three blanks of the second
        // row.
        QCOMPARE(window->txtDeptAddr->text(), address);
        QCOMPARE(rows(), 0);
    }

    void firstSaveInsertsTheRowAndKeepsTheCode()
    {
        frmUserUnitSet* window = open();
        fillRequired(window);
        QCOMPARE(window->txtDeptName->text(), m_units.firstCaption);
        window->txtsTelPhone1->setText(QStringLiteral("010-1234"));
        window->txtZZLinkMan->setText(QStringLiteral("李四"));
        // The window may be deleted when it closes, so the pointer is guarded and both a deleted
        // and a closed window are accepted below.
        QPointer<frmUserUnitSet> guard(window);
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()), QStringList{kSaved});
        QVERIFY(!services().ended());
        QVERIFY(!guard || guard->isClosed());
        // The globals must follow the save at once, because the program goes on without a restart
        // after a first entry.
        QCOMPARE(gUnitName, m_units.firstCaption);
        QCOMPARE(gUnitCode, m_units.first); // records entered from now on carry the unit

        db::Recordset rs;
        rs.Open(QStringLiteral("select * from TS_DeptInfo"), *gConn);
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(QStringLiteral("DeptID")).toString().size(), 36);
        QCOMPARE(rs.value(QStringLiteral("DeptName")).toString(), m_units.first);
        // The blanks typed around the address are gone in the table.
        QCOMPARE(rs.value(QStringLiteral("DeptAddr")).toString(), QStringLiteral("新路2号"));
        QCOMPARE(rs.value(QStringLiteral("PostNo")).toString(), QStringLiteral("100080"));
        QCOMPARE(rs.value(QStringLiteral("sTelPhone1")).toString(), QStringLiteral("010-1234"));
        QCOMPARE(rs.value(QStringLiteral("ZZLinkMan")).toString(), QStringLiteral("李四"));
        // A coded box that was never picked is stored without a value.
        QCOMPARE(rs.value(QStringLiteral("DeptType")).toString(), QString());
    }

    void savingAnotherUnitEndsTheProgram()
    {
        storeUnit(*gConn, m_units.first);
        // The globals stand for what a normal start would have loaded from the stored row.
        gUnitCode = m_units.first;
        gUnitName = m_units.firstCaption;
        frmUserUnitSet* window = open();
        // A single stored row opens the window for reading: the boxes are disabled, the first
        // button offers editing and the focus is on the return button.
        QVERIFY(!window->isEditing());
        QCOMPARE(window->cmdOK->text(), QStringLiteral("编辑(&E)"));
        QCOMPARE(window->cmdExit->text(), QStringLiteral("返回(&X)"));
        QCOMPARE(QApplication::focusWidget(), window->cmdExit);
        QVERIFY(!window->txtDeptAddr->isEnabled());
        QCOMPARE(window->txtsName1->text(), QStringLiteral("张三"));
        QCOMPARE(window->txtsName2->text(), QStringLiteral(" ")); // an empty value shows one blank

        // The same button switches to editing on the first click and saves on the second.
        window->cmdOK->click();
        QVERIFY(window->isEditing());
        chooseInPicker(m_units.second);
        window->pickFor(window->txtDeptName);
        // The focus returns to the box through the event loop, so the comparison is repeated until
        // it holds or times out.
        QTRY_COMPARE(QApplication::focusWidget(), window->txtDeptName);
        window->cmdOK->click();
        // The saved notice comes before the restart notice, and the program ends only because the
        // code differs from the stored one.
        QCOMPARE(shownMessages(services()), (QStringList{kSaved, kRestart}));
        QVERIFY(services().ended());
        QCOMPARE(gConn->scalar(QStringLiteral("select DeptName from TS_DeptInfo")).toString(), m_units.second);
        // The single blank shown for an empty value is not written back as a blank.
        QCOMPARE(gConn->scalar(QStringLiteral("select sName2 from TS_DeptInfo")).toString(), QString());
    }

    void savingTheSameUnitClosesTheWindow()
    {
        storeUnit(*gConn, m_units.first);
        gUnitCode = m_units.first;
        gUnitName = m_units.firstCaption;
        frmUserUnitSet* window = open();
        // The first click enters editing, the second saves; the unit stays the same, so no restart
        // notice follows.
        window->cmdOK->click();
        window->txtDeptAddr->setText(QStringLiteral("新址9号"));
        QPointer<frmUserUnitSet> guard(window);
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()), QStringList{kSaved});
        QVERIFY(!services().ended());
        QVERIFY(!guard || guard->isClosed());
        QCOMPARE(gConn->scalar(QStringLiteral("select DeptAddr from TS_DeptInfo")).toString(), QStringLiteral("新址9号"));
        // The save updates the existing row instead of adding a second one.
        QCOMPARE(rows(), 1);
        // The record list is opened after a first entry at start-up, not after a later edit.
        QVERIFY(shelltest::openForms(QStringLiteral("frmPersonWh")).isEmpty());
    }

    void cancelRestoresTheStoredValues()
    {
        storeUnit(*gConn, m_units.first);
        gUnitName = m_units.firstCaption;
        gUnitCode = m_units.first;
        frmUserUnitSet* window = open();
        window->cmdOK->click();
        window->txtDeptAddr->setText(QStringLiteral("别处"));
        chooseInPicker(m_units.second);
        window->pickFor(window->txtDeptName);
        // While editing a stored unit this button drops the changes and returns to reading; unlike
        // in a new installation it asks nothing.
        window->cmdExit->click();
        QVERIFY(!window->isEditing());
        QCOMPARE(window->txtDeptAddr->text(), QStringLiteral("某路1号"));
        QCOMPARE(window->txtDeptName->text(), m_units.firstCaption);
        // The picked code must be restored along with the caption, or a later save would write the
        // dropped unit.
        QCOMPARE(window->m_DeptNameItem.DmcodText(), m_units.first);
        QVERIFY(shownMessages(services()).isEmpty());
        // "返回" closes the window, and no record list opens.
        window->cmdExit->click();
        QVERIFY(window->isClosed());
        QVERIFY(shelltest::openForms(QStringLiteral("frmPersonWh")).isEmpty());
    }

    void unitWithoutCaptionMustBePickedAgain()
    {
        // ZZZ999 stands for a stored code that has no caption. The window then opens for editing
        // with one blank in the name box, and that blank is treated as a missing unit.
        storeUnit(*gConn, QStringLiteral("ZZZ999"));
        gUnitCode = QStringLiteral("ZZZ999");
        frmUserUnitSet* window = open();
        QVERIFY(window->isEditing());
        QCOMPARE(window->txtDeptName->text(), QStringLiteral(" "));
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()),
                 QStringList{QStringLiteral("注意|局级单位名称不能为空！|Information")});
        services().clearLog();
        chooseInPicker(m_units.first);
        window->pickFor(window->txtDeptName);
        window->cmdOK->click();
        // The new code differs from ZZZ999, so this save counts as a change of unit and brings the
        // restart notice.
        QCOMPARE(shownMessages(services()), (QStringList{kSaved, kRestart}));
    }

    void severalRowsAreRefused()
    {
        // Two rows leave it open which one is the unit, so the window warns on opening and refuses
        // to save, even when the boxes are filled correctly.
        storeUnit(*gConn, m_units.first);
        storeUnit(*gConn, m_units.second);
        frmUserUnitSet* window = open();
        QCOMPARE(shownMessages(services()),
                 QStringList{QStringLiteral("注意|局级单位信息过多，请与系统管理员联系！|Exclamation")});
        QVERIFY(window->isEditing());
        services().clearLog();
        fillRequired(window);
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()),
                 QStringList{QStringLiteral("注意|局级单位信息表中有多条单位信息，请和系统管理员联系！|Exclamation")});
        QVERIFY(window->isEditing());
        // The new address in no row shows that the refused save neither added a row nor changed
        // one of the two.
        QCOMPARE(gConn->scalar(QStringLiteral("select count(*) from TS_DeptInfo where DeptAddr = '新路2号'")).toInt(), 0);
    }

    void pickerConfirmClearAndCancel()
    {
        frmUserUnitSet* window = open();
        // Each coded box opens the picker on its own table.
        QString table;
        // The lambda writes to a local by reference, which works because pickFor() returns only
        // after the picker has been closed.
        whenPicker([&table](velmora::fmGrpCod& picker) {
            table = picker.l_sDmGrp;
            picker.cmdCancel->click();
        });
        window->pickFor(window->txtDeptKind);
        QCOMPARE(table, QStringLiteral("RZQ88"));
        QCOMPARE(window->txtDeptKind->text(), QString());

        chooseInPicker(m_units.second);
        window->pickFor(window->txtDeptName);
        QCOMPARE(window->txtDeptName->text(), m_units.secondCaption);
        QCOMPARE(window->m_DeptNameItem.DmcodText(), m_units.second);
        QTRY_COMPARE(QApplication::focusWidget(), window->txtDeptName);

        // Cancel must leave both the caption and the code of the earlier pick alone.
        whenPicker([](velmora::fmGrpCod& picker) { picker.cmdCancel->click(); });
        window->pickFor(window->txtDeptName);
        QCOMPARE(window->txtDeptName->text(), m_units.secondCaption);
        QCOMPARE(window->m_DeptNameItem.DmcodText(), m_units.second);

        // Clearing has to empty the caption and the code together, so that the box and the value
        // to be saved agree.
        whenPicker([](velmora::fmGrpCod& picker) { picker.cmdDel->click(); });
        window->pickFor(window->txtDeptName);
        QCOMPARE(window->txtDeptName->text(), QString());
        QCOMPARE(window->m_DeptNameItem.DmcodText(), QString());
    }

    void keyFilters()
    {
        frmUserUnitSet* window = open();
        // The filter drops the letter, the hyphen and the blank and keeps 123456; 7 and 8 are
        // refused because the box is full at six digits.
        QTest::keyClicks(window->txtPostNo, QStringLiteral("12a3-4 5678"));
        QCOMPARE(window->txtPostNo->text(), QStringLiteral("123456"));
        // Makes room for one character, so that a refused paste is due to the letter and not to
        // the length.
        QTest::keyClick(window->txtPostNo, Qt::Key_Backspace);
        QCOMPARE(window->txtPostNo->text(), QStringLiteral("12345"));
        // Pasted text is filtered as typed text is.
        QApplication::clipboard()->setText(QStringLiteral("9a"));
        // A paste with a letter in it is refused as a whole: the 9 of 9a is not taken over either.
        QTest::keyClick(window->txtPostNo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->txtPostNo->text(), QStringLiteral("12345"));
        QApplication::clipboard()->setText(QStringLiteral("9"));
        QTest::keyClick(window->txtPostNo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->txtPostNo->text(), QStringLiteral("123459"));
        QTest::keyClick(window->txtPostNo, Qt::Key_Backspace);
        window->txtPostNo->setFocus();
        // Return moves the focus on to another control.
        QTest::keyClick(window->txtPostNo, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != window->txtPostNo);

        for (QLineEdit* phone : {window->txtsTelPhone1, window->txtsTelPhone2, window->txtZZLinkPhone}) {
            // Digits, hyphen, blank and dot pass; x, slash, plus and the brackets are dropped,
            // which leaves 010-12 34.56.
            QTest::keyClicks(phone, QStringLiteral("010-12 34.5x/+(6)"));
            QCOMPARE(phone->text(), QStringLiteral("010-12 34.56"));
        }
        // Plain boxes take anything.
        QTest::keyClicks(window->txtsName1, QStringLiteral("ab-1"));
        QCOMPARE(window->txtsName1->text(), QStringLiteral("ab-1"));
    }

    void guidKeys()
    {
        frmUserUnitSet* window = open();
        const QString a = window->GetGuid();
        const QString b = window->GetGuid();
        QCOMPARE(a.size(), 36);
        QCOMPARE(b.size(), 36);
        QVERIFY(a != b);
        // Two keys were made, yet S_GUID holds one row, so the table does not grow with each call.
        QCOMPARE(gConn->scalar(QStringLiteral("select count(*) from S_GUID")).toInt(), 1);
    }

    void lookAtTheWindow()
    {
        // CORV_SCREENSHOT_DIR=<folder> keeps a picture of the window to look at.
        const auto keepPicture = [](QWidget* window) {
            // Without the variable no picture is written and the layout checks below still run.
            const QString shot = qEnvironmentVariable("CORV_SCREENSHOT_DIR");
            if (!shot.isEmpty())
                window->grab().save(shot + QLatin1Char('/') + window->objectName() + QStringLiteral(".png"));
        };
        storeUnit(*gConn, m_units.first);
        gUnitName = m_units.firstCaption;
        frmUserUnitSet* window = open();
        keepPicture(window);
        // A fixed size for the area inside the frame; a changed layout has to change this number
        // too.
        QCOMPARE(window->contentsRect().size(), QSize(624, 559)); // inside its frame
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            // Maps the child's corner into the window, since a control inside a group has
            // coordinates relative to its parent.
            const QRect inWindow(child->mapTo(window, QPoint(0, 0)), child->size());
            QVERIFY2(window->rect().contains(inWindow), qPrintable(child->objectName()));
            if (auto* box = qobject_cast<QLineEdit*>(child))
                QVERIFY2(box->height() >= box->fontMetrics().height(), qPrintable(box->objectName()));
        }
    }
};

// Real widgets, focus and the clipboard are used in this process, so a full QApplication is needed
// here.
QTEST_MAIN(TestUnitWindow)
#include "tst_unit_window.moc"
