// The person order window headless: the grid, the move buttons' rules, and
// saving that hands out the existing display numbers anew.
#include "SettingsFixture.h"

#include "records/frmPersonOrder.h"
#include "winkit/FillFlxFromArray.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

using namespace quenby;
using settingstest::addPerson;
using settingstest::shownMessages;
using shelltest::ProgramFolder;

// The tests call the window's handlers directly, without going through the buttons, so a handler
// is exercised even where its button would be disabled. In the grid row 0 is the header and
// persons start at row 1. What was saved is read back from A01 with stored().
class TestPersonOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ui::ScopedScriptedUi> m_ui;

    // The window is activated and pending events are processed before activated() is called by
    // hand, because QApplication::focusWidget() only reports a widget in the active window and two
    // tests check the focus.
    frmPersonOrder* open()
    {
        auto* window = new frmPersonOrder;
        window->setUp();
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        window->activated();
        return window;
    }
    ui::ScriptedUiServices& services() { return m_ui->services; }
    // Names by stored display number (nulls first), with their numbers.
    QStringList stored()
    {
        // A person without a number reads as "name=" with nothing after the sign, which keeps it
        // apart from a stored 0, "name=0".
        db::Recordset rs;
        rs.Open(QStringLiteral("select A0101, A0199 from A01 order by A0199, A0101"), *gConn);
        QStringList rows;
        for (; !rs.Eof(); rs.MoveNext())
            rows << rs.value(0).toString() + QLatin1Char('=') + rs.value(1).toString();
        return rows;
    }
    static QStringList gridNames(frmPersonOrder* window)
    {
        QStringList names;
        // Starts at 1 to leave out the header row.
        for (int r = 1; r < flxRowCount(window->FlexGrdPerson); ++r)
            names << flxText(window->FlexGrdPerson, r, 1);
        return names;
    }
    // One letter for each enabled button and a dash for a disabled one, in the order up, down,
    // save: "-DS" means that only moving up is not possible.
    static QString buttons(frmPersonOrder* window)
    {
        return QString::fromLatin1("%1%2%3")
            .arg(window->cmdUp->isEnabled() ? 'U' : '-')
            .arg(window->cmdDown->isEnabled() ? 'D' : '-')
            .arg(window->cmdSave->isEnabled() ? 'S' : '-');
    }
    // Sets the row first and then calls the click handler, which brings the buttons in line with
    // it.
    void select(frmPersonOrder* window, int row)
    {
        setFlxCurrentRow(window->FlexGrdPerson, row);
        window->FlexGrdPerson_Click();
    }

private slots:
    // Runs before every test function and data row. The database is opened in the new folder, so
    // the folder has to be made first; persons are left to the tests, as one of them needs an
    // empty table.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_ui = std::make_unique<ui::ScopedScriptedUi>();
        gConn = shelltest::openDatabase(*m_folder);
        gEditionType = 2;
    }
    void cleanup()
    {
        // Windows are dropped while the script and the database folder they may use still exist.
        shelltest::dropAllWindows();
        m_ui.reset();
        m_folder.reset();
    }

    void gridShowsPersonsInDisplayOrder()
    {
        // Added out of order on purpose: 20, 10, then no number. The grid must sort by number,
        // with the missing one first.
        addPerson(*gConn, QStringLiteral("乙"), 20);
        addPerson(*gConn, QStringLiteral("甲"), 10);
        addPerson(*gConn, QStringLiteral("丙"), QVariant());
        frmPersonOrder* window = open();
        QCOMPARE(gridNames(window), (QStringList{"丙", "甲", "乙"}));
        QTableWidget* grid = window->FlexGrdPerson;
        QCOMPARE(grid->columnCount(), 8);
        QCOMPARE(flxText(grid, 0, 7), QStringLiteral("新的序号"));
        // These columns hold working values and stay hidden, but their texts can be read like the
        // others.
        for (int c = 5; c <= 7; ++c)
            QVERIFY(grid->isColumnHidden(c));
        QCOMPARE(flxText(grid, 1, 6), QStringLiteral("0")); // no number shows 0
        // The new number starts out equal to the stored one, here 10 for 甲 in row 2.
        QCOMPARE(flxText(grid, 2, 7), QStringLiteral("10"));
        // addPerson() stores '1' in A0104, and the grid shows the caption for that code.
        QCOMPARE(flxText(grid, 1, 2), gConn->scalar(QStringLiteral("select dmcpt from GB22611 where DmCod = '1'")).toString());
        QCOMPARE(flxText(grid, 3, 0), QStringLiteral("3"));
        QCOMPARE(window->currentRow(), 1);
        QCOMPARE(QApplication::focusWidget(), grid);
    }

    void moveButtonsFollowTheCurrentRow_data()
    {
        // Rows count from 1 as in the grid; 0 means that no row is selected. A single person can
        // be moved nowhere, yet saving stays possible.
        QTest::addColumn<int>("persons");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("none") << 0 << 0 << "---";
        QTest::newRow("one person") << 1 << 1 << "--S";
        QTest::newRow("first of three") << 3 << 1 << "-DS";
        QTest::newRow("middle") << 3 << 2 << "UDS";
        QTest::newRow("last") << 3 << 3 << "U-S";
    }
    void moveButtonsFollowTheCurrentRow()
    {
        QFETCH(int, persons);
        QFETCH(int, row);
        QFETCH(QString, enabled);
        // Numbers follow the loop, so 人1 stands in row 1, 人2 in row 2 and so on.
        for (int i = 1; i <= persons; ++i)
            addPerson(*gConn, QStringLiteral("人%1").arg(i), i);
        frmPersonOrder* window = open();
        if (row > 0)
            select(window, row);
        QCOMPARE(buttons(window), enabled);
        // With no row to select, the focus goes to the exit button and not to the grid.
        if (persons == 0)
            QCOMPARE(QApplication::focusWidget(), window->cmdExit);
    }

    void edgesDoNothing()
    {
        addPerson(*gConn, QStringLiteral("甲"), 1);
        addPerson(*gConn, QStringLiteral("乙"), 2);
        frmPersonOrder* window = open();
        // Opening leaves row 1 current, so this is a move up from the top. The handler itself has
        // to ignore it, as a direct call passes by the disabled button.
        window->cmdUp_Click();
        QCOMPARE(gridNames(window), (QStringList{"甲", "乙"}));
        select(window, 2);
        window->cmdDown_Click();
        QCOMPARE(gridNames(window), (QStringList{"甲", "乙"}));
    }

    void saveHandsOutTheNumbersAndTwoSavesAfterMovingBack()
    {
        const QStringList names{"甲", "乙", "丙", "丁"};
        // Gives 10, 20, 30 and 40, so that stored numbers cannot be mistaken for row numbers.
        for (int i = 0; i < names.size(); ++i)
            addPerson(*gConn, names.at(i), (i + 1) * 10);
        frmPersonOrder* window = open();
        window->cmdDown_Click(); // 甲 to place 2
        window->cmdDown_Click(); // and place 3
        QCOMPARE(gridNames(window), (QStringList{"乙", "丙", "甲", "丁"}));
        // The first column belongs to the place and does not travel with the person.
        QCOMPARE(flxText(window->FlexGrdPerson, 3, 0), QStringLiteral("3"));
        // The current row follows the moved person, which is why two calls in a row carry 甲 from
        // place 1 to place 3.
        QCOMPARE(window->currentRow(), 3);
        window->cmdSave_Click();
        QCOMPARE(shownMessages(services()), QStringList{"人员排序|保存成功！|Information"});
        // The numbers stay with the places and the persons take over what they find there: 乙 gets
        // 10, 丙 20 and 甲 30, while 丁 did not move and keeps 40.
        QCOMPARE(stored(), (QStringList{"乙=10", "丙=20", "甲=30", "丁=40"}));

        // Back up again, and save once more: the grid's order is stored.
        window->cmdUp_Click();
        window->cmdUp_Click();
        QCOMPARE(gridNames(window), (QStringList{"甲", "乙", "丙", "丁"}));
        window->cmdSave_Click();
        // This holds only if the first save became the new starting point. Measured against the
        // numbers read at opening, 甲 would be back at 10 and seem unchanged, and 30 would stay in
        // the table.
        QCOMPARE(stored(), (QStringList{"甲=10", "乙=20", "丙=30", "丁=40"}));
        // A third save without moves writes nothing.
        gConn->Execute(QStringLiteral("update A01 set A0199 = 99 where A0101 = '丁'"));
        window->cmdSave_Click();
        // The 99 was written past the window and survives, so the save did not write the number 40
        // the grid still holds for 丁.
        QCOMPARE(stored().last(), QStringLiteral("丁=99"));
    }

    void movingUpAndBackBeforeSavingWritesNothing()
    {
        addPerson(*gConn, QStringLiteral("甲"), 1);
        addPerson(*gConn, QStringLiteral("乙"), 2);
        frmPersonOrder* window = open();
        // Down and up again puts both persons back where they started, so their new numbers equal
        // the old ones and there is nothing to save.
        window->cmdDown_Click();
        window->cmdUp_Click();
        // A change made meanwhile elsewhere survives: nothing is written.
        gConn->Execute(QStringLiteral("update A01 set A0199 = 7 where A0101 = '乙'"));
        window->cmdSave_Click();
        QCOMPARE(stored(), (QStringList{"甲=1", "乙=7"}));
    }

    void equalAndMissingNumbers()
    {
        addPerson(*gConn, QStringLiteral("无号"), QVariant());
        addPerson(*gConn, QStringLiteral("甲"), 5);
        addPerson(*gConn, QStringLiteral("乙"), 5);
        frmPersonOrder* window = open();
        QCOMPARE(gridNames(window).first(), QStringLiteral("无号"));
        // 甲 and 乙 share a number: swapping them writes nothing for them.
        select(window, 2);
        window->cmdDown_Click();
        window->cmdSave_Click();
        // Both places carry 5, so the swap leaves two rows with 5, and the person without a number
        // keeps its null.
        QCOMPARE(gConn->scalar(QStringLiteral("select count(*) from A01 where A0199 = 5")).toInt(), 2);
        QVERIFY(gConn->scalar(QStringLiteral("select A0199 from A01 where A0101 = '无号'")).isNull());
        // Moving a person into the place without a number gives it 0.
        select(window, 2);
        window->cmdUp_Click();
        window->cmdSave_Click();
        // The name is read from the grid because 甲 and 乙 have equal numbers and either may be the
        // one that was moved up.
        const QString first = gridNames(window).first();
        QCOMPARE(gConn->scalar(QStringLiteral("select A0199 from A01 where A0101 = ?"), {first}).toInt(), 0);
        // The two exchange numbers: the missing one counts as 0 for the person moving up, and 无号
        // receives the 5.
        QCOMPARE(gConn->scalar(QStringLiteral("select A0199 from A01 where A0101 = '无号'")).toInt(), 5);
    }

    void noPersonsStillReportsSuccess()
    {
        frmPersonOrder* window = open();
        // The header row alone.
        QCOMPARE(flxRowCount(window->FlexGrdPerson), 1);
        window->cmdSave_Click();
        QCOMPARE(shownMessages(services()), QStringList{"人员排序|保存成功！|Information"});
    }

    // A save that cannot store what the grid shows (a moved person's row is
    // gone meanwhile) stores nothing and says whom it could not store.
    void saveThatFindsAPersonGoneStoresNothing()
    {
        addPerson(*gConn, QStringLiteral("甲"), 1);
        addPerson(*gConn, QStringLiteral("乙"), 2);
        addPerson(*gConn, QStringLiteral("丙"), 3);
        frmPersonOrder* window = open();
        select(window, 2);
        // 乙 is now in place 1 and 甲 in place 2, so both rows would have to be written.
        window->cmdUp_Click();
        gConn->Execute(QStringLiteral("delete from A01 where A0101 = '甲'"));
        window->cmdSave_Click();
        QCOMPARE(shownMessages(services()),
                 QStringList{QStringLiteral("人员排序|人员 甲 的记录已不在数据库中（或已被改动），排序未保存。"
                                            "请重新打开人员排序。|Critical")});
        // 乙 would have received 1 and its row still exists, but it keeps 2: one row that cannot be
        // stored holds back the whole save.
        QCOMPARE(stored(), (QStringList{"乙=2", "丙=3"}));
    }

    void lookAtTheWindow()
    {
        // CORV_SCREENSHOT_DIR=<folder> keeps a picture of the window to look at.
        const auto keepPicture = [](QWidget* window) {
            const QString shot = qEnvironmentVariable("CORV_SCREENSHOT_DIR");
            if (!shot.isEmpty())
                window->grab().save(shot + QLatin1Char('/') + window->objectName() + QStringLiteral(".png"));
        };
        for (int i = 1; i <= 3; ++i)
            addPerson(*gConn, QStringLiteral("人%1").arg(i), i);
        frmPersonOrder* window = open();
        keepPicture(window);
        QCOMPARE(window->contentsRect().size(), QSize(510, 459)); // inside its frame
        // The casts give the list one element type, since the grid and the buttons are of
        // different classes.
        for (QWidget* child : {static_cast<QWidget*>(window->FlexGrdPerson), static_cast<QWidget*>(window->cmdUp),
                               static_cast<QWidget*>(window->cmdDown), static_cast<QWidget*>(window->cmdSave),
                               static_cast<QWidget*>(window->cmdExit)}) {
            QVERIFY2(window->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
    }
};

// The focus checks and the widgets rely on the QApplication this main() creates.
QTEST_MAIN(TestPersonOrder)
#include "tst_person_order.moc"
