// The record list window headless in both editions: bands, menus and counts
// at set-up, the year, state and name filters, the category switch, every
// record command's gates and messages, the delete of ticked records with
// their photos, the category handed to the library, the window's own menu
// bar opening and closing every working window, and the category window.
#include "ShellFixture.h"

#include "records/frmPersonWh.h"
#include "records/frmZZStyle.h"
#include "winkit/CommandTable.h"
#include "base/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QTreeView>

using namespace quenby;
using shelltest::ProgramFolder;

namespace {

const QString kP1 = QStringLiteral("11111111-0000-4000-8000-000000000001");
const QString kP2 = QStringLiteral("11111111-0000-4000-8000-000000000002");
const QString kP3 = QStringLiteral("11111111-0000-4000-8000-000000000003");
const QString kP4 = QStringLiteral("11111111-0000-4000-8000-000000000004");
const QString kU1 = QStringLiteral("22222222-0000-4000-8000-000000000001");
const QString kU2 = QStringLiteral("22222222-0000-4000-8000-000000000002");
const QString kLibraryMissing = QStringLiteral("libVelmora.so");

// Four persons (display order P1..P4) and two units. P1 category C 2024
// funded with a plan row; P2 category A 2024 funded without plan; P3
// category E 2025 completed; P4 category B 2025 applied. U1 2024 funded.
void addRecords(const ProgramFolder& folder)
{
    auto conn = shelltest::openDatabase(folder);
    conn->Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0136, A0137, A0199) VALUES "
                                 "(?, '张三', '03', '2024', 1), (?, '张四', '01', '2024', 2), "
                                 "(?, '李五', '05', '2025', 3), (?, '王六', '02', '2025', 4)"),
                  {kP1, kP2, kP3, kP4});
    conn->Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '02'), (?, '02'), (?, '03'), (?, '01'), "
                                 "(?, '02')"),
                  {kP1, kP2, kP3, kP4, kU1});
    conn->Execute(QStringLiteral("INSERT INTO Plan1 (A00) VALUES (?)"), {kP1});
    conn->Execute(QStringLiteral("INSERT INTO B01 (A00, B0101, B0124, B0199) VALUES "
                                 "(?, '甲单位', '2024', 1), (?, '乙单位', '2023', 2)"),
                  {kU1, kU2});
}

FrmMain* startMain(const ProgramFolder& folder, int edition)
{
    return shelltest::startMainWindow(folder, short(edition), true);
}

frmPersonWh* listWindow()
{
    return qobject_cast<frmPersonWh*>(shelltest::openForm(QStringLiteral("frmPersonWh")));
}

int rowOf(frmPersonWh* list, const QString& key)
{
    return list->model()->rowOfKey(key);
}

QStringList listedNames(frmPersonWh* list)
{
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names.append(list->model()->text(row, 1));
    return names;
}

QStringList boxItems(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

QAction* toolButton(frmPersonWh* list, const char* key)
{
    return list->findChild<QAction*>(QString::fromLatin1(key));
}

qlonglong count(const QString& sql, const QVariantList& params = {})
{
    return gConn->scalar(sql, params).toLongLong();
}

// Saves a picture of a window when CORV_GRAB_DIR names a folder (to look at the layout).
void grabWindow(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("CORV_GRAB_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void makePhoto(const QString& key)
{
    QFile file(gPhotoPath + QStringLiteral("/") + key + QStringLiteral(".jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("jpg");
}

} // namespace

class TestRecordList : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { shelltest::dropAllWindows(); }

    void setUpByEdition_data()
    {
        QTest::addColumn<int>("edition");
        QTest::newRow("bureau") << 1;
        QTest::newRow("grassroots") << 2;
    }

    void setUpByEdition()
    {
        QFETCH(int, edition);
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, edition);
        frmPersonWh* list = listWindow();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("信息维护"));
        QVERIFY(scripted.services.messageBoxes().isEmpty());
        QCOMPARE(main->panelText(2), QStringLiteral("人数:4"));
        QVERIFY(main->panelVisible(2));
        QCOMPARE(list->model()->columnCount(), 14);
        QCOMPARE(list->model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("从事专业"));
        QVERIFY(list->band(3)->isHidden());
        QVERIFY(!list->band(4)->isHidden());
        QCOMPARE(listedNames(list), (QStringList{"张三", "张四", "李五", "王六"}));
        QVERIFY(!list->lstvPerson->header()->stretchLastSection());
        QVERIFY(list->lstvPerson->uniformRowHeights());
        // The record toolbar in its order.
        QStringList keys;
        for (QAction* action : list->tbRecordSelect->actions())
            keys.append(action->objectName());
        QCOMPARE(keys, (QStringList{"AddNew", "PlanInfo", "DevInfo", "JTInfo", "ModEdit", "Delete", "Close"}));
        QCOMPARE(toolButton(list, "JTProject")->isEnabled(), edition == 1);

        // The menu bar: the edition's items, the list item always disabled.
        QVERIFY(!list->menuItem(QStringLiteral("MnuDataEdit"))->isEnabled());
        for (const char* hidden : {"MnuUserUnitSet", "MnuBrowseOption", "a", "munOrderV", "MenuExit", "mnuDeptInfo"})
            QVERIFY2(!list->menuItem(QString::fromLatin1(hidden))->isVisible(), hidden);
        for (const char* bureau : {"mnuZZ", "MnuStat", "MnuSDeptInfo", "mnuOutPutList"})
            QCOMPARE(list->menuItem(QString::fromLatin1(bureau))->isVisible(), edition == 1);
        for (const char* both : {"MnuDataSend", "Line1", "b", "Line2", "Line3", "MnuHelp", "MnuAbout", "mnuReportJT"})
            QVERIFY2(list->menuItem(QString::fromLatin1(both))->isVisible(), both);
        QCOMPARE(list->menuItem(QStringLiteral("mnuReportJT"))->text(), QStringLiteral("结题表输出(&J)"));
        // Its bar stands in place of the main window's while it is active.
        QVERIFY(!main->showsOwnMenus());
        QVERIFY(main->menuBar()->actions().contains(list->menuItem(QStringLiteral("MnuSystem"))));
        main->resize(1280, 720);
        QCoreApplication::processEvents();
        grabWindow(main, QStringLiteral("record_list_%1").arg(edition));
        // Only the menus shown stand on the bar: a hidden one would still take its Alt key.
        QCOMPARE(main->menuBar()->actions().size(), edition == 1 ? 6 : 4);
        for (QAction* menu : main->menuBar()->actions())
            QVERIFY2(menu->isVisible(), qPrintable(menu->text()));

        list->closeWindow();
        QVERIFY(main->showsOwnMenus());
        QVERIFY(main->menuBar()->actions().contains(main->menuItem(QStringLiteral("MnuSystem"))));
        QVERIFY(!main->panelVisible(2));
        QVERIFY(main->menuItem(QStringLiteral("MnuDataEdit"))->isEnabled());
    }

    // Both bars come from one table; what each shows differs where the
    // list's bar differs from the main one.
    void bothBarsAsTheirUsersSeeThem()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 1);
        frmPersonWh* list = listWindow();
        const auto shown = [](QMenu* menu) {
            QStringList items;
            for (QAction* action : menu->actions()) {
                if (action->isVisible())
                    items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            return items;
        };
        const auto listMenu = [list](const char* name) {
            return list->menuItem(QString::fromLatin1(name))->menu();
        };
        QCOMPARE(shown(main->menu(QStringLiteral("MnuSystem"))),
                 (QStringList{"-", "数据下发(&S)", "数据备份(&B)", "数据恢复(&C)", "-", "退出(&X)"}));
        QCOMPARE(shown(listMenu("MnuSystem")),
                 (QStringList{"数据下发(&S)", "-", "数据备份(&B)", "数据恢复(&C)", "-", "退出(&X)"}));
        const QStringList infoManage{"信息维护(&N)", "人员排序(&O)", "-", "资助状态管理", "局级单位信息", "-",
                                     "数据上报(&E)", "数据接收(&I)"};
        QCOMPARE(shown(main->menu(QStringLiteral("MnuInfoManage"))), infoManage);
        QCOMPARE(shown(listMenu("MnuInfoManage")), infoManage);
        // The same caption under each bar's own name.
        QVERIFY(main->menuItem(QStringLiteral("mnuDeptInfo")));
        QVERIFY(!main->menuItem(QStringLiteral("MnuSDeptInfo")));
        QCOMPARE(list->menuItem(QStringLiteral("mnuDeptInfo"))->text(), QStringLiteral("查看单位信息"));
        QVERIFY(main->menuItem(QStringLiteral("MnuUserUnitSet1")));
        QVERIFY(!list->menuItem(QStringLiteral("MnuUserUnitSet1")));
        QVERIFY(!main->menuItem(QStringLiteral("munOrderV")));
    }

    void unitsAtOpening()
    {
        ProgramFolder folder;
        addRecords(folder);
        shelltest::openDatabase(folder)->Execute(QStringLiteral("update ZZStyle set ZZType = '6'"));
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 1);
        frmPersonWh* list = listWindow();
        QCOMPARE(list->listKind(), corv::ListKind::Units);
        grabWindow(main, QStringLiteral("record_list_units"));
        QCOMPARE(main->panelText(2), QStringLiteral("单位数:2"));
        QVERIFY(!list->band(3)->isHidden());
        QVERIFY(list->band(4)->isHidden());
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("单位名称"));
        QCOMPARE(boxItems(list->cboYear), (QStringList{"所有", "2023", "2024"}));
        QCOMPARE(list->cmbUnit->currentText(), QStringLiteral("甲单位"));
    }

    void filters()
    {
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 2);
        frmPersonWh* list = listWindow();
        QCOMPARE(boxItems(list->cboPSType), (QStringList{"所有状态", "申报", "资助", "结题"}));
        QCOMPARE(boxItems(list->cboYear), (QStringList{"所有", "2024", "2025"}));
        QCOMPARE(list->cboYear->currentText(), QStringLiteral("所有"));
        QCOMPARE(list->cmbPerson->currentText(), QStringLiteral("张三"));

        choose(list->cboYear, QStringLiteral("2024"));
        QCOMPARE(listedNames(list), (QStringList{"张三", "张四"}));
        QCOMPARE(main->panelText(2), QStringLiteral("人数:2"));
        choose(list->cboPSType, QStringLiteral("资助"));
        QCOMPARE(listedNames(list), (QStringList{"张三", "张四"}));
        choose(list->cboYear, QStringLiteral("2025"));
        QVERIFY(listedNames(list).isEmpty());
        QVERIFY(!toolButton(list, "ModEdit")->isEnabled());
        QVERIFY(!toolButton(list, "Delete")->isEnabled());
        QVERIFY(toolButton(list, "AddNew")->isEnabled());
        choose(list->cboPSType, QStringLiteral("结题"));
        QCOMPARE(listedNames(list), (QStringList{"李五"}));

        // A click puts the name into the box; Enter lists the names that
        // begin with it, whatever the year and state boxes show.
        list->lstvPerson_ItemClick(0);
        QCOMPARE(list->currentKey(), kP3);
        QCOMPARE(list->cmbPerson->currentText(), QStringLiteral("李五"));
        list->cmbPerson->setEditText(QStringLiteral("张"));
        list->nameBox_Enter();
        QCOMPARE(listedNames(list), (QStringList{"张三", "张四"}));
        QCOMPARE(list->cmbPerson->currentText(), QStringLiteral("张"));
        QCOMPARE(list->cboYear->currentText(), QStringLiteral("2025"));
        QCOMPARE(list->cboPSType->currentText(), QStringLiteral("结题"));
        // Coming back to the window without a change keeps the search; after
        // a change it lists everything again and the boxes keep what they show.
        list->activated();
        QCOMPARE(listedNames(list), (QStringList{"张三", "张四"}));
        gConn->Execute(QStringLiteral("update A01 set A0123 = A0123"));
        list->activated();
        QCOMPARE(listedNames(list).size(), 4);
        QCOMPARE(list->cmbPerson->currentText(), QStringLiteral("张"));
        QCOMPARE(list->cboYear->currentText(), QStringLiteral("2025"));
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // The list is filled once per reason: set-up, then an activation only
    // after some row changed, through the shared connection (another window,
    // the library) or through another connection (another program).
    void refillOncePerReason()
    {
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 2);
        frmPersonWh* list = listWindow();
        QVERIFY(list);
        int fills = 0;
        connect(list->model(), &QAbstractItemModel::modelReset, this, [&fills] { ++fills; });

        // Showing the window and coming back to it read nothing.
        QCoreApplication::processEvents();
        list->activated();
        list->activated();
        QCOMPARE(fills, 0);

        // A change through the shared connection, as the data-entry window
        // or the category window make it: one refill, then none.
        gConn->Execute(QStringLiteral("update A01 set A0101 = '张三丰' where A00 = ?"), {kP1});
        list->activated();
        QCOMPARE(fills, 1);
        QCOMPARE(list->model()->text(rowOf(list, kP1), 1), QStringLiteral("张三丰"));
        list->activated();
        QCOMPARE(fills, 1);

        // A change committed by another connection to the same file.
        auto other = shelltest::openDatabase(folder);
        other->Execute(QStringLiteral("insert into A01 (A00, A0101, A0199) values (?, '赵七', 5)"),
                       {QStringLiteral("11111111-0000-4000-8000-000000000005")});
        list->activated();
        QCOMPARE(fills, 2);
        QCOMPARE(main->panelText(2), QStringLiteral("人数:5"));
        list->activated();
        QCOMPARE(fills, 2);

        // A command that fills (a filter) counts as the last fill: no second one.
        choose(list->cboPSType, QStringLiteral("资助"));
        QCOMPARE(fills, 3);
        list->activated();
        QCOMPARE(fills, 3);

        // Activation through the main window's frame behaves the same.
        gConn->Execute(QStringLiteral("delete from A01 where A00 = ?"), {QStringLiteral("11111111-0000-4000-8000-000000000005")});
        auto* other2 = new QWidget;
        QMdiSubWindow* second = main->mdiArea()->addSubWindow(other2);
        second->show();
        main->mdiArea()->setActiveSubWindow(second);
        const int before = fills;
        main->mdiArea()->setActiveSubWindow(list->subWindow());
        QCOMPARE(fills, before + 1);
        QCOMPARE(main->panelText(2), QStringLiteral("人数:4"));
        main->mdiArea()->setActiveSubWindow(second);
        main->mdiArea()->setActiveSubWindow(list->subWindow());
        QCOMPARE(fills, before + 1);
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    void emptyTable()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 2);
        frmPersonWh* list = listWindow();
        grabWindow(main, QStringLiteral("record_list_empty"));
        QCOMPARE(main->panelText(2), QStringLiteral("人数:0"));
        QCOMPARE(boxItems(list->cboYear), QStringList{"所有"});
        QCOMPARE(list->cboYear->currentIndex(), -1);
        QVERIFY(!toolButton(list, "ModEdit")->isEnabled());
        QVERIFY(!toolButton(list, "Delete")->isEnabled());
        choose(list->cboPSType, QStringLiteral("申报"));
        QCOMPARE(list->model()->rowCount(), 0);

        // The main window at its default size is narrower than the columns:
        // an empty list shows no scroll bar, a list with rows does.
        QCoreApplication::processEvents();
        QVERIFY(list->lstvPerson->width() < list->lstvPerson->header()->length());
        QVERIFY(!list->lstvPerson->horizontalScrollBar()->isVisible());
        gConn->Execute(QStringLiteral("insert into A01 (A00, A0101, A0199) values (?, '赵七', 1)"), {kP1});
        list->activated();
        QCoreApplication::processEvents();
        QCOMPARE(list->model()->rowCount(), 1);
        QVERIFY(list->lstvPerson->horizontalScrollBar()->isVisible());
    }

    void categorySwitch()
    {
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 1);
        frmPersonWh* list = listWindow();
        choose(list->cboPSType, QStringLiteral("资助"));
        toolButton(list, "JTProject")->trigger();
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType || '|' || TypeName || '|' || ZZYear from ZZStyle")).toString(),
                 QStringLiteral("6|F类|") + year);
        QCOMPARE(gZZType, 6);
        QCOMPARE(list->listKind(), corv::ListKind::Units);
        grabWindow(main, QStringLiteral("record_list_units"));
        QCOMPARE(main->panelText(2), QStringLiteral("单位数:2"));
        QCOMPARE(list->cboPSType->currentIndex(), 0);
        QCOMPARE(boxItems(list->cboYear), (QStringList{"所有", "2023", "2024"}));
        QVERIFY(!list->band(3)->isHidden());
        QVERIFY(list->band(4)->isHidden());
        QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("申报年份"));

        // The button of the kind shown stores category A with this year as well.
        gConn->Execute(QStringLiteral("update ZZStyle set ZZYear = '2019'"));
        toolButton(list, "GRProject")->trigger();
        toolButton(list, "GRProject")->trigger();
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType || '|' || TypeName || '|' || ZZYear from ZZStyle")).toString(),
                 QStringLiteral("1|A类|") + year);
        QCOMPARE(gZZType, 1);
        QCOMPARE(main->panelText(2), QStringLiteral("人数:4"));
        QVERIFY(scripted.services.messageBoxes().isEmpty());

        // A failed store: the message, the category unchanged, the list of the new kind.
        gConn->Execute(QStringLiteral("drop table ZZStyle"));
        toolButton(list, "JTProject")->trigger();
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("资助类型设置错误！"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("注意"));
        QCOMPARE(gZZType, 1);
        QCOMPARE(list->listKind(), corv::ListKind::Units);
    }

    // Each gate of plan, progress, completion and modify. A command that
    // passes its gates calls the library, which is missing here: its error,
    // then the command's own message.
    void commandGates_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("units");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        const QString planText = QStringLiteral(
            "只有资助状态为正在资助的信息项才能维护计划信息！如果需要维护这个人或者单位的计划信息，请到信息管理中的资助状态管理中更改其资助状态。");
        const QString devText = QStringLiteral(
            "只有资助状态为正在资助的信息项才能维护进展信息！如果需要维护这个人或者单位的进展信息，请到信息管理中的资助状态管理中更改其资助状态。");
        const QString jtText = QStringLiteral(
            "只有资助状态为已结题的信息项才能维护结题信息！如果需要维护这个人或者单位的结题信息，请到信息管理中的资助状态管理中更改其资助状态。");
        const QString noPlan = QStringLiteral("该人还没有维护计划信息集，需要先维护其计划信息集，才能维护进展信息集！");
        const QString called = QStringLiteral("信息维护不成功！");
        const QString ask = QStringLiteral("请选择要维护的人员或单位！");
        for (const char* command : {"PlanInfo", "DevInfo", "JTInfo", "ModEdit"})
            QTest::addRow("%s without record", command) << command << "" << false << ask << "信息维护";
        QTest::newRow("plan applied") << "PlanInfo" << kP4 << false << planText << "注意";
        QTest::newRow("plan completed") << "PlanInfo" << kP3 << false << planText << "注意";
        QTest::newRow("plan funded") << "PlanInfo" << kP2 << false << called << "信息维护";
        QTest::newRow("progress applied") << "DevInfo" << kP4 << false << devText << "注意";
        QTest::newRow("progress without plan") << "DevInfo" << kP2 << false << noPlan << "注意";
        QTest::newRow("progress with plan") << "DevInfo" << kP1 << false << called << "信息维护";
        QTest::newRow("progress unit without plan") << "DevInfo" << kU1 << true << called << "信息维护";
        QTest::newRow("completion funded") << "JTInfo" << kP1 << false << jtText << "注意";
        QTest::newRow("completion completed") << "JTInfo" << kP3 << false << called << "信息维护";
        QTest::newRow("modify applied") << "ModEdit" << kP4 << false << called << "信息维护";
        QTest::newRow("modify unit") << "ModEdit" << kU2 << true << called << "信息维护";
    }

    void commandGates()
    {
        QFETCH(QString, command);
        QFETCH(QString, key);
        QFETCH(bool, units);
        QFETCH(QString, message);
        QFETCH(QString, title);
        ProgramFolder folder;
        addRecords(folder);
        if (units)
            shelltest::openDatabase(folder)->Execute(QStringLiteral("update ZZStyle set ZZType = '6'"));
        ui::ScopedScriptedUi scripted;
        startMain(folder, 1);
        frmPersonWh* list = listWindow();
        // Filtered by the record's year, which the refill does not keep.
        const QString year = key.isEmpty() ? QStringLiteral("2024")
                                           : gConn->scalar(units ? QStringLiteral("select B0124 from B01 where A00 = ?")
                                                                 : QStringLiteral("select A0137 from A01 where A00 = ?"),
                                                           {key}).toString();
        choose(list->cboYear, year);
        if (!key.isEmpty())
            list->lstvPerson_ItemClick(rowOf(list, key));
        // Listed only after a refill.
        gConn->Execute(QStringLiteral("insert into %1 (A00, %2) values ('11111111-0000-4000-8000-0000000000FF', '后来')")
                           .arg(units ? QStringLiteral("B01") : QStringLiteral("A01"),
                                units ? QStringLiteral("B0101") : QStringLiteral("A0101")));
        toolButton(list, command.toLatin1().constData())->trigger();

        QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QVERIFY(!boxes.isEmpty());
        if (message == QStringLiteral("信息维护不成功！")) {
            QCOMPARE(boxes.size(), 2);
            QVERIFY2(boxes[0].text.contains(kLibraryMissing), qPrintable(boxes[0].text));
            QCOMPARE(boxes[0].icon, ui::Icon::Critical);
            boxes.removeFirst();
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(boxes[0].title, title);
        QCOMPARE(boxes[0].icon, message.startsWith(QStringLiteral("请选择")) ? ui::Icon::Information : ui::Icon::Exclamation);
        QCOMPARE(list->currentOperation(), qint16(frmPersonWh::OpNone));
        QCOMPARE(list->currentKey(), key);
        // Without a record the command stops early; otherwise the list is
        // refilled without filter while the year box keeps its year.
        QCOMPARE(rowOf(list, QStringLiteral("11111111-0000-4000-8000-0000000000FF")) >= 0, !key.isEmpty());
        QVERIFY(list->cboYear->currentText() != QStringLiteral("所有"));
    }

    // Alt with a button's access key presses it while the list is the main
    // window's active child: from its name box (where Qt would otherwise type
    // the letter) and with the focus on its frame, as just after start.
    // Two buttons mark D: the first, progress, has it.
    void accessKeysPressTheButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("fromNameBox");
        QTest::newRow("Alt+P in the name box") << int(Qt::Key_P) << "PlanInfo" << true;
        QTest::newRow("Alt+D in the name box") << int(Qt::Key_D) << "DevInfo" << true;
        QTest::newRow("Alt+J in the name box") << int(Qt::Key_J) << "JTInfo" << true;
        QTest::newRow("Alt+E in the name box") << int(Qt::Key_E) << "ModEdit" << true;
        QTest::newRow("Alt+D on the frame") << int(Qt::Key_D) << "DevInfo" << false;
        QTest::newRow("Alt+E on the frame") << int(Qt::Key_E) << "ModEdit" << false;
    }

    void accessKeysPressTheButtons()
    {
        QFETCH(int, key);
        QFETCH(QString, command);
        QFETCH(bool, fromNameBox);
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 1);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main));
        frmPersonWh* list = listWindow();
        QSignalSpy pressed(toolButton(list, command.toLatin1().constData()), &QAction::triggered);
        const QString typed = list->cmbPerson->currentText();
        if (fromNameBox) {
            list->cmbPerson->setFocus();
            QTest::keyClick(list->cmbPerson, Qt::Key(key), Qt::AltModifier);
        } else {
            // Just after start the focus is on the list's frame in the main
            // window, none of the list's own widgets.
            QWidget* frame = list->parentWidget();
            while (frame && !qobject_cast<QMdiSubWindow*>(frame))
                frame = frame->parentWidget();
            QVERIFY(frame);
            frame->setFocus();
            QTest::keyClick(frame, Qt::Key(key), Qt::AltModifier);
        }
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(list->cmbPerson->currentText(), typed);
        // No record is chosen: the command asks for one.
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("请选择要维护的人员或单位！"));
    }

    // The category the library receives is that of the current key's row,
    // whichever row is selected after a refill.
    void categoryOfTheCurrentRow()
    {
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        startMain(folder, 2);
        frmPersonWh* list = listWindow();
        QCOMPARE(list->editorCategory(), qint16(6));
        list->lstvPerson_ItemClick(rowOf(list, kP3));
        QCOMPARE(list->editorCategory(), qint16(5));
        list->activated();
        list->lstvPerson->selectionModel()->select(list->model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(list->editorCategory(), qint16(5));
    }

    // After a switch of the list kind the current key names no record of
    // the other kind: nothing is selected in the new list, so a record
    // command asks for a record instead of opening the one clicked before
    // under the other kind's category and stage menu.
    void categorySwitchLeavesNoKeyOfTheOtherKind_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("fromUnits");
        QTest::addColumn<QString>("key");
        for (const char* command : {"ModEdit", "PlanInfo", "DevInfo", "JTInfo"}) {
            QTest::addRow("%s, persons to units", command) << command << false << kP1;
            QTest::addRow("%s, units to persons", command) << command << true << kU1;
        }
    }

    void categorySwitchLeavesNoKeyOfTheOtherKind()
    {
        QFETCH(QString, command);
        QFETCH(bool, fromUnits);
        QFETCH(QString, key);
        ProgramFolder folder;
        addRecords(folder);
        if (fromUnits)
            shelltest::openDatabase(folder)->Execute(QStringLiteral("update ZZStyle set ZZType = '6'"));
        ui::ScopedScriptedUi scripted;
        startMain(folder, 1);
        frmPersonWh* list = listWindow();
        list->lstvPerson_ItemClick(rowOf(list, key));
        QCOMPARE(list->currentKey(), key);

        toolButton(list, fromUnits ? "GRProject" : "JTProject")->trigger();
        QCOMPARE(list->listKind(), fromUnits ? corv::ListKind::Persons : corv::ListKind::Units);
        QCOMPARE(list->currentKey(), QString());
        scripted.services.clearLog();
        toolButton(list, command.toLatin1().constData())->trigger();
        QCOMPARE(scripted.services.messageBoxes().size(), 1);
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("请选择要维护的人员或单位！"));

        // A row of the new list clicked is the current record again.
        list->lstvPerson_ItemClick(0);
        QCOMPARE(list->currentKey(), list->model()->key(0).trimmed());
        QCOMPARE(list->editorCategory(), qint16(list->model()->category(0)));
    }

    void deleteTicked()
    {
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        startMain(folder, 2);
        frmPersonWh* list = listWindow();
        for (const QString& key : {kP1, kP2, kP3})
            makePhoto(key);
        gConn->Execute(QStringLiteral("insert into A02 (A00) values (?), (?)"), {kP1, kP2});

        // Nothing ticked.
        toolButton(list, "Delete")->trigger();
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("请选择要删除的人员或单位！"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("注意"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Information);

        // Ticked P1 and P3, P2 clicked; answered No: nothing goes.
        list->model()->setData(list->model()->index(rowOf(list, kP1), 0), Qt::Checked, Qt::CheckStateRole);
        list->model()->setData(list->model()->index(rowOf(list, kP3), 0), Qt::Checked, Qt::CheckStateRole);
        list->lstvPerson_ItemClick(rowOf(list, kP2));
        scripted.services.enqueue(ui::Answer::No);
        toolButton(list, "Delete")->trigger();
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("删除您所选择的人员吗？"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("删除人员"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Question);
        QCOMPARE(count(QStringLiteral("select count(*) from A01")), 4);
        QVERIFY(list->model()->tickedKeys().isEmpty()); // refilled

        list->model()->setData(list->model()->index(rowOf(list, kP1), 0), Qt::Checked, Qt::CheckStateRole);
        list->model()->setData(list->model()->index(rowOf(list, kP3), 0), Qt::Checked, Qt::CheckStateRole);
        list->lstvPerson_ItemClick(rowOf(list, kP2));
        scripted.services.clearLog();
        scripted.services.enqueue(ui::Answer::Yes);
        toolButton(list, "Delete")->trigger();
        QCOMPARE(scripted.services.messageBoxes().size(), 1);
        QCOMPARE(listedNames(list), (QStringList{"张四", "王六"}));
        QCOMPARE(count(QStringLiteral("select count(*) from P01 where A00 in (?, ?)"), {kP1, kP3}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from A02")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from Plan1")), 0);
        QVERIFY(!QFile::exists(gPhotoPath + QStringLiteral("/") + kP1 + QStringLiteral(".jpg")));
        QVERIFY(QFile::exists(gPhotoPath + QStringLiteral("/") + kP2 + QStringLiteral(".jpg")));
        QCOMPARE(list->currentKey(), kP2);

        // Every row deleted: the current key is gone and modify asks again.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            list->model()->setData(list->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        scripted.services.enqueue(ui::Answer::Yes);
        toolButton(list, "Delete")->trigger();
        QCOMPARE(list->model()->rowCount(), 0);
        QCOMPARE(list->currentKey(), QString());
        QCOMPARE(count(QStringLiteral("select count(*) from B01")), 2);
        QVERIFY(!toolButton(list, "ModEdit")->isEnabled());
        list->tbRecordSelect_ButtonClick(QStringLiteral("ModEdit"));
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("请选择要维护的人员或单位！"));
    }

    // The category window stores category F while persons are listed: the
    // list keeps listing persons and a delete still removes persons.
    void deleteAfterCategoryWindowStoredUnits()
    {
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        startMain(folder, 1);
        frmPersonWh* list = listWindow();
        shelltest::whenModal([](Form* form) {
            form->findChild<QRadioButton*>(QStringLiteral("optF"))->setChecked(true);
            form->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        toolButton(list, "AddNew")->trigger();
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType from ZZStyle")).toString(), QStringLiteral("6"));
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("资助申报信息添加不成功！"));
        // The next add reads the stored category before it is cancelled.
        shelltest::whenModal([](Form* form) { form->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click(); });
        toolButton(list, "AddNew")->trigger();
        QCOMPARE(gZZType, 6);
        QCOMPARE(list->listKind(), corv::ListKind::Persons);

        list->model()->setData(list->model()->index(rowOf(list, kP1), 0), Qt::Checked, Qt::CheckStateRole);
        scripted.services.clearLog();
        scripted.services.enqueue(ui::Answer::Yes);
        toolButton(list, "Delete")->trigger();
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("删除您所选择的人员吗？"));
        QCOMPARE(count(QStringLiteral("select count(*) from A01 where A00 = ?"), {kP1}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from P01 where A00 = ?"), {kP1}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B01")), 2);
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
        QCOMPARE(listedNames(list), (QStringList{"张四", "李五", "王六"}));
    }

    // Every command of the window's own bar: the window it opens, the list
    // closed or left open, the main window's item disabled until the window
    // closes, and a fresh list afterwards.
    void menuCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("mainItem");
        QTest::addColumn<bool>("listComesBack");
        QTest::addColumn<QString>("caption");
        QTest::newRow("MnuDataSend") << "MnuDataSend" << "frmDataSend" << true << "" << true << "数据下发";
        QTest::newRow("MnuDataBackup") << "MnuDataBackup" << "FrmDataBackUp" << true << "" << true << "数据备份与数据恢复";
        QTest::newRow("MnuResume") << "MnuResume" << "FrmDataBackUp" << true << "" << true << "数据备份与数据恢复";
        QTest::newRow("MnuPersonOrder") << "MnuPersonOrder" << "frmPersonOrder" << false << "MnuPersonOrder" << true << "";
        QTest::newRow("menuPSType") << "menuPSType" << "frmPSTypeSet" << false << "" << true << "";
        QTest::newRow("MnuSDeptInfo") << "MnuSDeptInfo" << "frmUserUnitSet" << false << "" << false << "";
        QTest::newRow("MnuDataEmport") << "MnuDataEmport" << "frmDataEmport" << false << "MnuDataEmport" << true << "";
        QTest::newRow("MnuDataImport") << "MnuDataImport" << "frmDataImport" << false << "MnuDataImport" << true << "";
        QTest::newRow("mnuAwoke") << "mnuAwoke" << "frmAwoke" << false << "" << true << "";
        QTest::newRow("mnuSelect") << "mnuSelect" << "frmPSfilter" << false << "" << true << "";
        QTest::newRow("mnuPSManage") << "mnuPSManage" << "frmPSfilterResult" << false << "" << true << "";
        QTest::newRow("MnuStatX") << "MnuStatX" << "frmPersonTongji" << false << "" << true << "";
        QTest::newRow("MnuStatY") << "MnuStatY" << "frmGenZongTongji" << false << "" << true << "";
        QTest::newRow("mnuReportSB") << "mnuReportSB" << "frmPersonApplyOut" << false << "mnuReportSB" << true << "";
        QTest::newRow("mnuReportJH") << "mnuReportJH" << "frmPlanApplyOut" << false << "" << true << "";
        QTest::newRow("mnuReportJZ") << "mnuReportJZ" << "frmDevApplyOut" << false << "" << true << "";
        QTest::newRow("mnuReportJT") << "mnuReportJT" << "frmPersonApplyOut" << false << "" << true << "结题表输出";
        QTest::newRow("mnuOutPutList") << "mnuOutPutList" << "frmListApplyOut" << false << "" << true << "";
        QTest::newRow("MnuAbout") << "MnuAbout" << "frmAbout" << false << "" << true << "关于";
    }

    void menuCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, windowClass);
        QFETCH(bool, modal);
        QFETCH(QString, mainItem);
        QFETCH(bool, listComesBack);
        QFETCH(QString, caption);
        ProgramFolder folder;
        addRecords(folder);
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 1);
        frmPersonWh* list = listWindow();
        QVERIFY(list->menuItem(item)->isVisible());
        QPointer<frmPersonWh> first(list);

        if (modal) {
            // Opened over the list, which stays open; backup and restore
            // each with the other half's buttons off.
            bool checked = false;
            shelltest::whenModal([&](Form* form) {
                QCOMPARE(form->objectName(), windowClass);
                QCOMPARE(form->windowTitle(), caption);
                QVERIFY(listWindow());
                if (item == QLatin1String("MnuDataBackup") || item == QLatin1String("MnuResume")) {
                    const bool backup = item == QLatin1String("MnuDataBackup");
                    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("cmdBackUp"))->isEnabled(), backup);
                    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("cmdShowOpen"))->isEnabled(), backup);
                    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("cmdResume"))->isEnabled(), !backup);
                    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("cmdRShowOpen"))->isEnabled(), !backup);
                }
                checked = true;
                form->closeWindow();
            });
            list->menuCommand(item);
            QVERIFY(checked);
            QVERIFY(first);
            QCOMPARE(listWindow(), first.data());
            QVERIFY(scripted.services.messageBoxes().isEmpty());
            return;
        }

        list->menuCommand(item);
        QVERIFY2(scripted.services.messageBoxes().isEmpty(), qPrintable(scripted.services.messageBoxes().value(0).text));
        // The close pass closed the list; only the main window and the new one are open.
        QVERIFY(!listWindow());
        Form* opened = shelltest::openForm(windowClass);
        QVERIFY(opened);
        QCOMPARE(Form::openForms().size(), 1);
        if (!caption.isEmpty())
            QCOMPARE(opened->windowTitle(), caption);
        if (!mainItem.isEmpty())
            QVERIFY(!main->menuItem(mainItem)->isEnabled());
        QVERIFY(main->showsOwnMenus());
        QVERIFY(main->menuItem(QStringLiteral("MnuDataEdit"))->isEnabled());

        opened->closeWindow();
        QCoreApplication::processEvents();
        QCOMPARE(listWindow() != nullptr, listComesBack);
        if (!mainItem.isEmpty())
            QVERIFY(main->menuItem(mainItem)->isEnabled());
        if (listComesBack)
            QCOMPARE(main->panelText(2), QStringLiteral("人数:4"));
    }

    void helpAndExit()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, 2);
        frmPersonWh* list = listWindow();
        // The help file is missing: nothing happens.
        list->menuCommand(QStringLiteral("MnuHelp"));
        QVERIFY(scripted.services.messageBoxes().isEmpty());
        QCOMPARE(listWindow(), list);
        // The help menu lists the open child windows.
        QMenu* help = qobject_cast<QMenu*>(list->findChild<QMenu*>(QStringLiteral("MnuHelpAbout")));
        emit help->aboutToShow();
        QAction* entry = list->findChild<QAction*>(QStringLiteral("WindowList1"));
        QVERIFY(entry);
        QVERIFY(entry->text().contains(QStringLiteral("信息维护")));
        QVERIFY(entry->isChecked());

        // Exit answered No: nothing; Yes: the list closes and the program
        // ends without saving the main window's position.
        main->move(300, 200);
        scripted.services.enqueue(ui::Answer::No);
        list->menuCommand(QStringLiteral("MnuSystemExit"));
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("要退出系统吗？"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("请确认"));
        QVERIFY(!scripted.services.ended());
        QCOMPARE(listWindow(), list);
        scripted.services.enqueue(ui::Answer::Yes);
        list->menuCommand(QStringLiteral("MnuSystemExit"));
        QVERIFY(scripted.services.ended());
        QVERIFY(!listWindow());
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, platform::applicationTitle());
        QVERIFY(!settings.contains(QStringLiteral("Settings/MainLeft")));
    }

    void categoryWindow()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        gConn = shelltest::openDatabase(folder);
        gEditionType = 1;
        gConn->Execute(QStringLiteral("delete from ZZStyle"));
        auto* window = new frmZZStyle;
        window->setUp();
        const int thisYear = QDate::currentDate().year();
        QCOMPARE(window->cboYear->itemText(window->cboYear->count() - 1), QString::number(thisYear + 1) + "年");
        QCOMPARE(window->cboYear->itemData(window->cboYear->count() - 1).toInt(), thisYear + 1);
        QCOMPARE(window->cboYear->currentData().toInt(), thisYear);
        QVERIFY(window->option(QStringLiteral("6"))->isEnabled());
        grabWindow(window, QStringLiteral("category_window"));
        // Confirming without a category is refused; nothing is stored.
        window->cmdOK_Click();
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("请选择申请资助类别！"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("申请资助类别设置"));
        QCOMPARE(count(QStringLiteral("select count(*) from ZZStyle")), 0);
        QVERIFY(!window->isClosed());
        // Tab order: options in letter order, confirm, leave, years.
        QStringList order;
        QWidget* focus = window->findChild<QRadioButton*>(QStringLiteral("optA"));
        for (int i = 0; i < 10; ++i, focus = focus->nextInFocusChain()) {
            while (focus->focusPolicy() == Qt::NoFocus)
                focus = focus->nextInFocusChain();
            order << focus->objectName();
        }
        QCOMPARE(order, (QStringList{"optA", "optB", "optC", "optD", "optE", "optF", "optG", "cmdOK", "cmdExit", "cboYear"}));
        // The options are one group across both frames.
        window->option(QStringLiteral("6"))->setChecked(true);
        window->option(QStringLiteral("1"))->setChecked(true);
        QVERIFY(!window->option(QStringLiteral("6"))->isChecked());
        window->cboYear->setCurrentIndex(window->cboYear->findData(thisYear + 1));
        window->cmdOK_Click();
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType || TypeName || ZZYear from ZZStyle")).toString(),
                 QStringLiteral("1A类") + QString::number(thisYear + 1));
        // A stored year outside the list selects the current year.
        gConn->Execute(QStringLiteral("update ZZStyle set ZZYear = '1999'"));
        window = new frmZZStyle;
        window->setUp();
        QCOMPARE(window->cboYear->currentData().toInt(), thisYear);
        window->cmdExit_Click();
    }
};

QTEST_MAIN(TestRecordList)
#include "tst_record_list.moc"
