// The funding state window headless: lists, filter, ticks and counters, the
// refusal of records without project data, and the one update.
#include "SettingsFixture.h"

#include "records/frmPSTypeSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace quenby;
using settingstest::addPerson;
using settingstest::addUnit;
using settingstest::shownMessages;
using shelltest::ProgramFolder;

namespace {

QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

// Ticks every row with that name; a name not in the list changes nothing and raises no error.
// Setting the check state goes through the list's own change signal, so the counter and the "全部"
// box follow as they do for a user.
void tick(QTreeWidget* list, const QString& name, int nameColumn = 1)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(nameColumn) == name)
            list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
}

} // namespace

// Each test starts with a new program folder, database and message script from init(), then opens
// the window itself, so it can change data or the edition first. Outcomes are read in three
// places: the widgets, the log of message boxes, and the P01 rows through stateOf().
class TestFundingState : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ui::ScopedScriptedUi> m_ui;
    // Keys (A00) of the persons added in init(), for looking up their project rows.
    QString m_zhao, m_qian, m_sun, m_li, m_zhou;

    frmPSTypeSet* open()
    {
        auto* window = new frmPSTypeSet;
        window->setUp();
        window->show();
        return window;
    }
    ui::ScriptedUiServices& services() { return m_ui->services; }
    // Both columns a change writes, in one text: state 02 with P0110 11 reads "02/11". Comparing
    // them together catches a change that wrote only one.
    QString stateOf(const QString& key)
    {
        return gConn->scalar(QStringLiteral("select P0123 || '/' || P0110 from P01 where A00 = ?"), {key}).toString();
    }

private slots:
    // Qt Test calls this before every test function and again for every data row, so no test sees
    // the changes of another.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_ui = std::make_unique<ui::ScopedScriptedUi>();
        gConn = shelltest::openDatabase(*m_folder);
        // Set anew each time because the variable is global and one test below changes it to 2.
        gEditionType = 1;
        // Display order 1..5; states mixed; 孙 has no project row, 李 no project name.
        m_zhao = addPerson(*gConn, QStringLiteral("赵一"), 1, QStringLiteral("02"));
        m_qian = addPerson(*gConn, QStringLiteral("钱二"), 2, QStringLiteral("01"));
        m_sun = addPerson(*gConn, QStringLiteral("孙三"), 3);
        m_li = addPerson(*gConn, QStringLiteral("李四"), 4, QStringLiteral("01"), false);
        m_zhou = addPerson(*gConn, QStringLiteral("周五"), 5, QStringLiteral("03"));
    }
    void cleanup()
    {
        // Windows go first, while the message script and the folder with the database still exist.
        shelltest::dropAllWindows();
        m_ui.reset();
        m_folder.reset();
    }

    void setUpListsPersonsByStateThenOrder()
    {
        frmPSTypeSet* window = open();
        QVERIFY(!window->Occurerror);
        QCOMPARE(window->listKind(), QStringLiteral("Gr"));
        QVERIFY(window->optGr->isChecked());
        QVERIFY(!window->optShB->isChecked() && !window->optType02->isChecked() && !window->optType03->isChecked());
        // Rows without a state come first, then 01, 02 and 03. Within state 01 the display number
        // decides: 钱二 has 2 and 李四 has 4.
        QCOMPARE(column(window->lvPerson, 1),
                 (QStringList{"孙三", "钱二", "李四", "赵一", "周五"}));
        // The first column counts the rows of the list. It is not the stored display number: 孙三
        // has number 3 and stands in row 1.
        QCOMPARE(column(window->lvPerson, 0), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(window->lvPerson->topLevelItem(0)->text(4), QStringLiteral(" ")); // no state
        QCOMPARE(window->lvPerson->headerItem()->text(8), QStringLiteral("党派"));
        QCOMPARE(window->lblSta->text(), QStringLiteral("被选中的数：0"));
        QVERIFY(shownMessages(services()).isEmpty());
    }

    void filterAndSelectAll()
    {
        frmPSTypeSet* window = open();
        // The index is chosen before the handler is called, so the handler works with the new
        // choice. Index 1 keeps the rows of state 01, and index 0 brings back all five.
        window->cboZZStyle->setCurrentIndex(1);
        window->cboZZStyle_Click();
        QCOMPARE(column(window->lvPerson, 1), (QStringList{"钱二", "李四"}));

        window->chkAllPerson->click();
        QCOMPARE(window->lblSta->text(), QStringLiteral("被选中的数：2"));
        // With "全部" ticked a new filter ticks every row of the new list.
        window->cboZZStyle->setCurrentIndex(0);
        window->cboZZStyle_Click();
        QCOMPARE(window->lvPerson->topLevelItemCount(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(window->lvPerson->topLevelItem(i)->checkState(0), Qt::Checked);
        QCOMPARE(window->lblSta->text(), QStringLiteral("被选中的数：5"));

        // Unticking one row unticks "全部" and leaves the others ticked.
        window->lvPerson->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!window->chkAllPerson->isChecked());
        // The label's wording depends on how the count came about: "被选中的数" after filling the list
        // or ticking all, "被选中的人数" after a change to one row. A count of 4 also shows that
        // clearing "全部" from here did not clear the other rows.
        QCOMPARE(window->lblSta->text(), QStringLiteral("被选中的人数：4"));
        // Ticking it again ticks "全部".
        window->lvPerson->topLevelItem(2)->setCheckState(0, Qt::Checked);
        QVERIFY(window->chkAllPerson->isChecked());
        QCOMPARE(window->lblSta->text(), QStringLiteral("被选中的人数：5"));
    }

    void confirmChecksInOrder()
    {
        // Nothing is chosen and nothing ticked at first, so both checks would fail; the single
        // message shows that the state is checked before the selection.
        frmPSTypeSet* window = open();
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()), QStringList{"注意|请您选择评审状态！|Exclamation"});
        // Without this the next comparison would also see the first message.
        services().clearLog();
        window->optType02->setChecked(true);
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()), QStringList{"注意|请选择人员或者单位！|Information"});
    }

    void recordsWithoutProjectAreNamed()
    {
        frmPSTypeSet* window = open();
        window->optType02->setChecked(true);
        tick(window->lvPerson, QStringLiteral("孙三"));
        tick(window->lvPerson, QStringLiteral("李四"));
        tick(window->lvPerson, QStringLiteral("钱二"));
        window->cmdOK->click();
        // 孙三 has no P01 row and 李四 has one with a null project name; both count as not filled in.
        // 钱二 is in order and not named, but the refusal covers the whole selection, so its state
        // stays as well. No question is asked.
        QCOMPARE(shownMessages(services()),
                 QStringList{"选择人员|人员 孙三,李四 “项目信息集”尚未填写，不能修改其资助状态，请您取消选择。|Information"});
        QCOMPARE(stateOf(m_qian), QStringLiteral("01/11"));
    }

    void confirmedChangeWritesStateAndMark_data()
    {
        // The option is the object name of a radio button, found with findChild. The second column
        // is the text stateOf() must return afterwards, state and P0110 together.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("written");
        QTest::newRow("application") << "optShB" << "01/1";
        QTest::newRow("funded") << "optType02" << "02/31";
        QTest::newRow("completed") << "optType03" << "03/31";
    }
    void confirmedChangeWritesStateAndMark()
    {
        QFETCH(QString, option);
        QFETCH(QString, written);
        frmPSTypeSet* window = open();
        window->findChild<QRadioButton*>(option)->setChecked(true);
        tick(window->lvPerson, QStringLiteral("赵一"));
        tick(window->lvPerson, QStringLiteral("周五"));

        // Answers are queued before the click, because the message box is answered while click()
        // is still running.
        services().enqueue(ui::Answer::No);
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()), QStringList{"注意|确定您当前的操作吗？|Question"});
        QCOMPARE(stateOf(m_zhao), QStringLiteral("02/11"));

        services().clearLog();
        services().enqueue(ui::Answer::Yes);
        // The rows are not ticked again: after the answer No the selection is still there, so this
        // click reaches the question directly.
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()),
                 (QStringList{"注意|确定您当前的操作吗？|Question", "注意|资助状态修改成功！|Exclamation"}));
        QCOMPARE(stateOf(m_zhao), written);
        QCOMPARE(stateOf(m_zhou), written);
        QCOMPARE(stateOf(m_qian), QStringLiteral("01/11"));
        // The list shows the new states, without ticks.
        for (int i = 0; i < window->lvPerson->topLevelItemCount(); ++i)
            QCOMPARE(window->lvPerson->topLevelItem(i)->checkState(0), Qt::Unchecked);
        // The list shows the caption, not the code, so the first two characters of the expected
        // text are looked up: "02/31" gives code 02.
        const QString caption =
            gConn->scalar(QStringLiteral("select dmcpt from RZQ96 where DmCod = ?"), {written.left(2)}).toString();
        // For 01, 钱二 and 李四 had the state already and 赵一 and 周五 join them, which makes 4. For 02
        // and 03 one of the two changed persons had it before and the other joins, which makes 2.
        QCOMPARE(column(window->lvPerson, 4).count(caption), written.startsWith(QLatin1String("01")) ? 4 : 2);
    }

    void changedRowsLeaveAFilteredList()
    {
        frmPSTypeSet* window = open();
        // Index 3 keeps state 03, which only 周五 has. Once that row is written as 02, the refilled
        // list is empty, which shows that the filter stays in force after a change.
        window->cboZZStyle->setCurrentIndex(3);
        window->cboZZStyle_Click();
        QCOMPARE(column(window->lvPerson, 1), QStringList{"周五"});
        window->optType02->setChecked(true);
        tick(window->lvPerson, QStringLiteral("周五"));
        services().enqueue(ui::Answer::Yes);
        window->cmdOK->click();
        QCOMPARE(window->lvPerson->topLevelItemCount(), 0);
    }

    void failedCheckStopsTheCommand()
    {
        frmPSTypeSet* window = open();
        window->optType03->setChecked(true);
        tick(window->lvPerson, QStringLiteral("钱二"));
        // Renaming the project name column makes the check for missing project data fail with a
        // database error. stateOf() does not read that column, so it still works below.
        gConn->Execute(QStringLiteral("alter table P01 rename column P0109 to P0109x"));
        services().enqueue(ui::Answer::Yes);
        window->cmdOK->click();
        const QList<ui::LoggedCall> boxes = services().messageBoxes();
        // The error is the only box: the command stops before its question, and the queued Yes is
        // not used.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("资助状态管理"));
        QCOMPARE(boxes.first().icon, ui::Icon::Critical);
        QCOMPARE(stateOf(m_qian), QStringLiteral("01/11"));
    }

    void unitsInTheBureauEdition()
    {
        const QString unitA = addUnit(*gConn, QStringLiteral("甲单位"), 2, QStringLiteral("03"));
        const QString unitB = addUnit(*gConn, QStringLiteral("乙单位"), 1);
        frmPSTypeSet* window = open();
        window->optJt->click();
        QCOMPARE(window->listKind(), QStringLiteral("Jt"));
        // 乙单位 comes first both for having no state and for its lower display number.
        QCOMPARE(column(window->lvPerson, 1), (QStringList{"乙单位", "甲单位"}));
        QCOMPARE(window->lvPerson->headerItem()->text(8), QStringLiteral("主管人才工作领导姓名"));
        window->optShB->setChecked(true);
        tick(window->lvPerson, QStringLiteral("乙单位"));
        tick(window->lvPerson, QStringLiteral("甲单位"));
        window->cmdOK->click();
        QCOMPARE(shownMessages(services()),
                 QStringList{"选择单位|单位 乙单位 “项目信息集”尚未填写，不能修改其资助状态，请您取消选择。|Information"});
        // Row 0 is 乙单位, the unit without a project row. Only 甲单位 stays ticked, so the same command
        // now passes the check.
        window->lvPerson->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        services().clearLog();
        services().enqueue(ui::Answer::Yes);
        window->cmdOK->click();
        QCOMPARE(stateOf(unitA), QStringLiteral("01/1"));
        // The list stays on units after the change and does not fall back to persons.
        QCOMPARE(window->listKind(), QStringLiteral("Jt"));
        Q_UNUSED(unitB);
    }

    void grassrootsEditionListsPersonsOnly()
    {
        // Set before open(), since the edition must be known when the window is set up.
        gEditionType = 2;
        frmPSTypeSet* window = open();
        QVERIFY(window->optGr->isHidden());
        QVERIFY(window->optJt->isHidden());
        QCOMPARE(window->listKind(), QStringLiteral("Gr"));
        QCOMPARE(window->lvPerson->topLevelItemCount(), 5);
    }

    void lookAtTheWindow()
    {
        // CORV_SCREENSHOT_DIR=<folder> keeps a picture of the window to look at.
        const auto keepPicture = [](QWidget* window) {
            const QString shot = qEnvironmentVariable("CORV_SCREENSHOT_DIR");
            if (!shot.isEmpty())
                window->grab().save(shot + QLatin1Char('/') + window->objectName() + QStringLiteral(".png"));
        };
        frmPSTypeSet* window = open();
        keepPicture(window);
        QCOMPARE(window->contentsRect().size(), QSize(784, 591)); // inside its frame
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // findChildren also returns nested widgets; only the visible direct children are
            // measured against the window.
            if (!child->isVisible() || child->parentWidget() != window)
                continue;
            const QRect inWindow(child->mapTo(window, QPoint(0, 0)), child->size());
            QVERIFY2(window->rect().contains(inWindow), qPrintable(child->objectName()));
        }
    }
};

// Supplies a main() with a QApplication, which widgets need.
QTEST_MAIN(TestFundingState)
#include "tst_funding_state.moc"
