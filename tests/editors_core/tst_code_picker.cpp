// The library's code picker: the tree of a code table's levels with codes
// that may not be chosen, the search over captions and pinyin initials
// (typed "%" and "_" match themselves), choosing, clearing and cancelling,
// and the PickCode protocol that stores the outcome in a field item.
#include "CapturedLog.h"
#include "CoreFixture.h"
#include "LibraryPickCode.h"
#include "LibraryState.h"
#include "fmGrpCod.h"
#include "ui/ScriptedUiServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace velmora;

namespace {

// Reads the rows in display order, so that comparisons check the sorting as well as the content.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Returns the stored keys, which are the codes with a G in front, for the top level only.
QStringList topLevelCodes(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->data(0, fmGrpCod::KeyRole).toString();
    return out;
}

// Finds a node at any depth by its code, or returns null when the tree has none; tests use the
// null to prove that a code was left out.
QTreeWidgetItem* node(fmGrpCod& picker, const QString& code)
{
    // findItems compares the visible text, which is the caption. The wildcard therefore fetches
    // all nodes, and the stored key decides in the loop.
    const QList<QTreeWidgetItem*> found =
        picker.tvGrpCod->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : found) {
        if (item->data(0, fmGrpCod::KeyRole).toString() == QStringLiteral("G") + code)
            return item;
    }
    return nullptr;
}

// Opens the picker on a code table as a caller would, without blocking.
void open(fmGrpCod& picker, db::Connection& conn, const QString& table, const QString& search = QString())
{
    // The source, table and search text must be set before setUp(), which reads them to fill the
    // picker. A test may open the same picker again, and each call restores these starting values.
    picker.setSource(&conn, QString(), PickerKind::Library);
    picker.l_sDmGrp = table;
    picker.l_SeachText = search;
    // Preset so that a test can tell the outcomes apart: cancelling leaves true and the old
    // values, while choosing and clearing both set it to false.
    picker.l_IsCancel = true;
    picker.l_GrpCod = QStringLiteral("old");
    picker.l_GrpCpt = QStringLiteral("旧值");
    picker.setUp();
    // show() instead of exec(), so the test goes on and can drive the widgets itself.
    picker.show();
    // QVERIFY returns from the function it stands in, so this helper has to return void. The wait
    // matters because focus and mouse positions need a window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
}

void typeSearch(fmGrpCod& picker, const QString& text)
{
    // The search page has to be in front first, since a field on a hidden page cannot take the
    // focus.
    picker.Tab1->setCurrentIndex(1);
    picker.txtDm->setFocus();
    picker.txtDm->setText(text);
    // Setting the text sends no key event; Return is what starts the search.
    QTest::keyClick(picker.txtDm, Qt::Key_Return);
}

} // namespace

class TestCodePicker : public QObject {
    Q_OBJECT

private slots:
    void treeOfLevels()
    {
        coretest::Db d;
        fmGrpCod picker;
        open(picker, *d.conn, QStringLiteral("TC"));
        // The title is the table's description with 代码表 appended.
        QCOMPARE(picker.windowTitle(), QStringLiteral("测试地区代码表"));
        QCOMPARE(picker.Tab1->currentIndex(), 0);
        QCOMPARE(picker.Tab1->tabText(0), QStringLiteral("浏览查询"));
        QCOMPARE(picker.Tab1->tabText(1), QStringLiteral("录入查询"));
        // Top level in code order; an empty caption is left out.
        QCOMPARE(topLevelCodes(picker.tvGrpCod), QStringList({"G11", "G12", "G13", "G15", "G16", "G17", "G18"}));
        // A six-character code under the four-character code under the two-character code.
        QTreeWidgetItem* dongcheng = node(picker, QStringLiteral("110101"));
        // Checked before use, because the next lines follow its parents.
        QVERIFY(dongcheng);
        QCOMPARE(dongcheng->parent()->data(0, fmGrpCod::KeyRole).toString(), QStringLiteral("G1101"));
        QCOMPARE(dongcheng->parent()->parent()->data(0, fmGrpCod::KeyRole).toString(), QStringLiteral("G11"));
        // Codes whose parent is missing are left out; later codes still find theirs.
        QVERIFY(!node(picker, QStringLiteral("1402")));
        // Its own parent 1402 exists in the table but was left out, so the omission carries on
        // downwards.
        QVERIFY(!node(picker, QStringLiteral("140201")));
        // 1501 comes after the orphans in code order, which shows that they do not end the filling
        // of the tree.
        QCOMPARE(node(picker, QStringLiteral("1501"))->parent(), node(picker, QStringLiteral("15")));

        // Codes that may not be chosen (false or null) are grey and carry no tag.
        const QColor grey = picker.palette().color(QPalette::Dark);
        const QColor normal = picker.palette().color(QPalette::ButtonText);
        // 1101 has DmAttr 0 and 12 has null: both count as not choosable.
        for (const char* code : {"1101", "12"}) {
            QTreeWidgetItem* item = node(picker, QString::fromLatin1(code));
            QCOMPARE(item->foreground(0).color(), grey);
            QVERIFY(item->data(0, fmGrpCod::TagRole).toString().isEmpty());
        }
        QCOMPARE(dongcheng->foreground(0).color(), normal);
        QCOMPARE(dongcheng->data(0, fmGrpCod::TagRole).toString(), QStringLiteral("110101"));

        // Activation: the first top-level node is selected, collapsed, and has the focus.
        QCOMPARE(picker.tvGrpCod->currentItem(), picker.tvGrpCod->topLevelItem(0));
        QVERIFY(!picker.tvGrpCod->topLevelItem(0)->isExpanded());
        // Focus may arrive only after events have been processed, so the comparison is retried for
        // a while.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(picker.tvGrpCod));
    }

    void choosingInTheTree()
    {
        coretest::Db d;
        fmGrpCod picker;
        open(picker, *d.conn, QStringLiteral("TC"));

        // A node that may not be chosen does nothing, also when it has children.
        picker.tvGrpCod->setCurrentItem(node(picker, QStringLiteral("1101")));
        // The picker stays open and all outcome fields keep their preset values; refusing is
        // silent in the tree.
        QTest::mouseClick(picker.cmdOK, Qt::LeftButton);
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.l_GrpCod, QStringLiteral("old"));
        QCOMPARE(picker.l_IsCancel, true);

        picker.tvGrpCod->setCurrentItem(node(picker, QStringLiteral("110102")));
        // A valid choice stores code and caption, clears the cancel flag and closes the dialog as
        // accepted.
        QTest::mouseClick(picker.cmdOK, Qt::LeftButton);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(picker.l_GrpCod, QStringLiteral("110102"));
        QCOMPARE(picker.l_GrpCpt, QStringLiteral("西城区"));
        QCOMPARE(picker.l_IsCancel, false);

        // Enter in the tree chooses as well.
        open(picker, *d.conn, QStringLiteral("TC"));
        picker.tvGrpCod->setCurrentItem(node(picker, QStringLiteral("13")));
        QTest::keyClick(picker.tvGrpCod, Qt::Key_Return);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.l_GrpCod, QStringLiteral("13"));
        QCOMPARE(picker.l_GrpCpt, QStringLiteral("河北省"));

        // And a double click on a node.
        open(picker, *d.conn, QStringLiteral("TC"));
        QTreeWidgetItem* inner = node(picker, QStringLiteral("1501"));
        // 1501 lies under the collapsed node 15, and an item that is not shown has no usable
        // rectangle to click on.
        picker.tvGrpCod->expandAll();
        picker.tvGrpCod->setCurrentItem(inner);
        const QRect rect = picker.tvGrpCod->visualItemRect(inner);
        // An item view receives its mouse events on the viewport. The single click comes first, as
        // in a real double click, and gives the view the pressed item.
        QTest::mouseClick(picker.tvGrpCod->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(picker.tvGrpCod->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.l_GrpCod, QStringLiteral("1501"));
    }

    void clearingAndCancelling()
    {
        coretest::Db d;
        fmGrpCod picker;
        open(picker, *d.conn, QStringLiteral("TC"));
        // Cancelling leaves the caller's code and caption untouched, with the flag still true.
        QTest::mouseClick(picker.cmdCancel, Qt::LeftButton);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.l_GrpCod, QStringLiteral("old"));
        QCOMPARE(picker.l_GrpCpt, QStringLiteral("旧值"));
        QCOMPARE(picker.l_IsCancel, true);

        open(picker, *d.conn, QStringLiteral("TC"));
        // Clearing is a confirmed outcome with empty values, so the flag turns false and the
        // caller can tell it from cancelling.
        QTest::mouseClick(picker.cmdDel, Qt::LeftButton);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.l_GrpCod, QString());
        QCOMPARE(picker.l_GrpCpt, QString());
        QCOMPARE(picker.l_IsCancel, false);
    }

    void searchByCaptionAndInitials()
    {
        coretest::Db d;
        fmGrpCod picker;
        // A table without levels can still be searched; only the tree stays empty.
        open(picker, *d.conn, QStringLiteral("TF"));
        // No level definition: an empty tree, and the caption stays standard
        // (the table's description is null).
        QCOMPARE(picker.tvGrpCod->topLevelItemCount(), 0);
        QCOMPARE(picker.windowTitle(), QStringLiteral("代码帮助窗口"));
        QCOMPARE(picker.Label1->text(), QStringLiteral("录入查询请输入相应汉字或拼音首字母！"));

        // b, then later j, in caption or initials; choosable codes only; code order.
        typeSearch(picker, QStringLiteral("bj"));
        // 北极 has the initials BJ too but is not choosable, and 京北 has JB, the wrong order. bj路 has
        // no initials and is found by its caption.
        QCOMPARE(texts(picker.lstDmCpt), QStringList({"北京", "白金", "bj路"}));
        QCOMPARE(texts(picker.lstDmCod), QStringList({"1", "4", "6"}));
        // The first hit is selected and the list takes the focus, so that Enter can choose
        // straight away.
        QCOMPARE(picker.lstDmCpt->currentRow(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(picker.lstDmCpt));

        // Captions match too.
        typeSearch(picker, QStringLiteral("京"));
        QCOMPARE(texts(picker.lstDmCpt), QStringList({"北京", "南京", "京北"}));

        // Nothing found: empty lists.
        typeSearch(picker, QStringLiteral("zz"));
        // Both lists must be emptied together, since a row in one belongs to the same row in the
        // other.
        QCOMPARE(picker.lstDmCpt->count(), 0);
        QCOMPARE(picker.lstDmCod->count(), 0);

        // Enter on a selected result chooses it.
        typeSearch(picker, QStringLiteral("nj"));
        QCOMPARE(texts(picker.lstDmCpt), QStringList({"南京"}));
        // The code comes from the second list, 2 for 南京.
        QTest::keyClick(picker.lstDmCpt, Qt::Key_Return);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.l_GrpCod, QStringLiteral("2"));
        QCOMPARE(picker.l_GrpCpt, QStringLiteral("南京"));
        QCOMPARE(picker.l_IsCancel, false);
    }

    // A code table that cannot be read: the library's picker opens empty and
    // finds nothing, as its callers expect, and says why in the log.
    void unreadableTableIsLogged()
    {
        coretest::Db d;
        // Created before the picker is opened, so that messages from setting it up are captured as
        // well.
        fixtures::CapturedLog log;
        fmGrpCod picker;
        open(picker, *d.conn, QStringLiteral("NoSuchTable"));
        QCOMPARE(picker.tvGrpCod->topLevelItemCount(), 0);
        // Opening may already have logged something, so only the growth caused by the search is
        // checked.
        const qsizetype before = log.of(QStringLiteral("corv.editors")).size();
        typeSearch(picker, QStringLiteral("bj"));
        QCOMPARE(picker.lstDmCpt->count(), 0);
        const QStringList lines = log.of(QStringLiteral("corv.editors"));
        QCOMPARE(lines.size(), before + 1);
        // Reached only after the count has been confirmed, so the list is not empty here.
        QVERIFY2(lines.last().contains(QStringLiteral("NoSuchTable")), qPrintable(lines.last()));
    }

    void typedWildcardsMatchThemselves_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("captions");
        // As a wildcard, % would match every choosable caption. 合格 is in the table as the near
        // miss that must not appear.
        QTest::newRow("percent") << "%" << QStringList({"100%合格"});
        // As a wildcard, _ would match any single character and so bring up other captions too.
        QTest::newRow("underscore") << "_" << QStringList({"A_B类"});
        QTest::newRow("percent inside") << "0%合" << QStringList({"100%合格"});
        // No caption contains a backslash, so the right result is an empty list.
        QTest::newRow("backslash") << "\\" << QStringList();
    }

    void typedWildcardsMatchThemselves()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, captions);
        coretest::Db d;
        fmGrpCod picker;
        open(picker, *d.conn, QStringLiteral("TC"));
        typeSearch(picker, typed);
        QCOMPARE(texts(picker.lstDmCpt), captions);
    }

    void confirmWithoutResultAsks()
    {
        // Stands in for the real message boxes and records them, so the test can inspect the call
        // and does not wait for a user.
        ui::ScopedScriptedUi ui;
        coretest::Db d;
        fmGrpCod picker;
        open(picker, *d.conn, QStringLiteral("TF"));
        // Changes to the search page without searching, so that there is no selected result to
        // confirm.
        picker.Tab1->setCurrentIndex(1);
        QTest::mouseClick(picker.cmdOK, Qt::LeftButton);
        // Unlike a refused node in the tree, a missing result brings up a message, and the picker
        // stays open for another try.
        QVERIFY(picker.isVisible());
        const QList<ui::LoggedCall> boxes = ui.services.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("请选择代码。"));
        QCOMPARE(boxes.first().title, QStringLiteral("Velmora"));
        QCOMPARE(boxes.first().buttons, ui::Buttons::OK);
        QCOMPARE(picker.l_GrpCod, QStringLiteral("old"));
        picker.reject();
    }

    void searchTextRunsAtOnce()
    {
        coretest::Db d;
        fmGrpCod picker;
        // A search text given by the caller makes setUp() open the search page and run the search
        // without a key press. Lower case finds the stored initials DCQ.
        open(picker, *d.conn, QStringLiteral("TC"), QStringLiteral("dcq"));
        QCOMPARE(picker.Tab1->currentIndex(), 1);
        QCOMPARE(picker.txtDm->text(), QStringLiteral("dcq"));
        QCOMPARE(texts(picker.lstDmCpt), QStringList({"东城区"}));
        picker.reject();
    }

    void apostropheIsSwallowed()
    {
        coretest::Db d;
        fmGrpCod picker;
        open(picker, *d.conn, QStringLiteral("TF"));
        picker.Tab1->setCurrentIndex(1);
        picker.txtDm->setFocus();
        // Typed key by key, since setText() would bypass the handling of single key presses.
        QTest::keyClicks(picker.txtDm, QStringLiteral("b'j"));
        QCOMPARE(picker.txtDm->text(), QStringLiteral("bj"));
        picker.reject();
    }

    void initialsShowAsTooltip()
    {
        coretest::Db d;
        fmGrpCod picker;
        open(picker, *d.conn, QStringLiteral("TF"));
        typeSearch(picker, QStringLiteral("bj"));
        QWidget* viewport = picker.lstDmCpt->viewport();
        // Row 1 is 白金, with the initials BJ; row 2 is bj路, whose initials are null.
        QTest::mouseMove(viewport, picker.lstDmCpt->visualItemRect(picker.lstDmCpt->item(1)).center());
        QTRY_COMPARE(picker.lstDmCpt->toolTip(), QStringLiteral("拼音输入代码： BJ"));
        // A result without initials leaves the tooltip as it was.
        QTest::mouseMove(viewport, picker.lstDmCpt->visualItemRect(picker.lstDmCpt->item(2)).center());
        // Gives the second mouse move time to be handled; without it the unchanged tooltip would
        // prove nothing.
        QTest::qWait(20);
        QCOMPARE(picker.lstDmCpt->toolTip(), QStringLiteral("拼音输入代码： BJ"));
        picker.reject();
    }

    void setUpPassesOverFailures_data()
    {
        QTest::addColumn<QString>("table");
        // NOPE has a level definition but no table, so the failure comes when the codes are read.
        QTest::newRow("no such table") << "NOPE";
        // This text would drop A01 if it were run as SQL; the test ends by checking that A01 still
        // exists.
        QTest::newRow("not a table name") << "TS; DROP TABLE A01";
    }

    void setUpPassesOverFailures()
    {
        QFETCH(QString, table);
        coretest::Db d;
        fmGrpCod picker;
        // The search text is given too, so that a failing search is covered along with a failing
        // tree.
        open(picker, *d.conn, table, QStringLiteral("a"));
        QCOMPARE(picker.windowTitle(), QStringLiteral("代码帮助窗口"));
        QCOMPARE(picker.tvGrpCod->topLevelItemCount(), 0);
        QCOMPARE(picker.lstDmCpt->count(), 0);
        QVERIFY(d.conn->tableExists(QStringLiteral("A01")));
        picker.reject();
    }

    void noTopLevelCodeEndsSetUp()
    {
        coretest::Db d;
        fmGrpCod picker;
        // The only code in TE is 1101, on the second level, so there is no node to start from.
        open(picker, *d.conn, QStringLiteral("TE"), QStringLiteral("ge"));
        // The title is set before set-up ends early.
        QCOMPARE(picker.windowTitle(), QStringLiteral("无顶层代码表"));
        QCOMPARE(picker.tvGrpCod->topLevelItemCount(), 0);
        // The search text is not run.
        QCOMPARE(picker.Tab1->currentIndex(), 0);
        // The initials GE would have matched the one choosable code, so an empty list proves that
        // no search ran.
        QCOMPARE(picker.lstDmCpt->count(), 0);
        picker.reject();
    }

    // Each row gives what the field holds before the call and what item and text box must both
    // show afterwards.
    void pickCodeProtocol_data()
    {
        QTest::addColumn<QString>("action"); // "choose", "clear", "cancel"
        QTest::addColumn<QString>("heldCode");
        QTest::addColumn<QString>("heldCaption");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::newRow("choose") << "choose" << "1" << "男" << "2" << "女";
        QTest::newRow("clear") << "clear" << "1" << "男" << "" << "";
        QTest::newRow("cancel keeps") << "cancel" << "1" << "男" << "1" << "男";
        // Cancelling keeps the code only together with a caption; with an empty caption the code 1
        // is dropped as well.
        QTest::newRow("cancel without caption empties") << "cancel" << "1" << "" << "" << "";
    }

    void pickCodeProtocol()
    {
        QFETCH(QString, action);
        QFETCH(QString, heldCode);
        QFETCH(QString, heldCaption);
        QFETCH(QString, code);
        QFETCH(QString, caption);
        coretest::Db d;
        // PickCode receives no connection, so the library's own has to be set before it is called.
        SetLibraryConnection(d.conn);
        QLineEdit box;
        box.setText(heldCaption);
        corv::cFieldItem item;
        item.CodeTable = QStringLiteral("TS");
        item.Dmcod = heldCode;
        item.Dmcpt = heldCaption;

        QString seenCode;
        bool seenCancelFlag = false;
        // Queued before PickCode because that call does not return until the picker closes. The
        // lambda then runs inside the picker's event loop, and its references stay valid since the
        // locals outlive the call.
        QTimer::singleShot(0, this, [&] {
            fmGrpCod& picker = fmGrpCod::instance();
            // Read before any button is pressed, to see what PickCode hands to the picker: the
            // held code, with the cancel flag already true.
            seenCode = picker.l_GrpCod;
            seenCancelFlag = picker.l_IsCancel;
            if (action == QLatin1String("choose")) {
                picker.tvGrpCod->setCurrentItem(node(picker, QStringLiteral("2")));
                picker.cmdOK->click();
            } else if (action == QLatin1String("clear")) {
                picker.cmdDel->click();
            } else {
                picker.cmdCancel->click();
            }
        });
        PickCode(&box, item);
        QCOMPARE(seenCode, heldCode);
        QCOMPARE(seenCancelFlag, true);
        // The picker is one shared instance, so its title can still be read after it has closed.
        QCOMPARE(fmGrpCod::instance().windowTitle(), QStringLiteral("性别代码表"));
        QCOMPARE(item.DmcodText(), code);
        QCOMPARE(item.Dmcpt, caption);
        // The box shows the caption while the item keeps the code beside it.
        QCOMPARE(box.text(), caption);
        // The library's picker applies no skin.
        QVERIFY(fmGrpCod::instance().styleSheet().isEmpty());
    }

    void pickCodeIgnoresOtherBoxes()
    {
        coretest::Db d;
        SetLibraryConnection(d.conn);
        QLabel label;
        corv::cFieldItem coded;
        coded.CodeTable = QStringLiteral("TS");
        coded.Dmcod = QStringLiteral("1");
        // No timer is queued here to close the picker, so opening it would hang the test.
        PickCode(&label, coded); // no text box: nothing opens
        QLineEdit box;
        corv::cFieldItem free;
        PickCode(&box, free); // not coded: nothing opens
        QCOMPARE(coded.DmcodText(), QStringLiteral("1"));
        QVERIFY(!fmGrpCod::instance().isVisible());
    }

    void seedIndustryTable()
    {
        coretest::SeedCopy seed;
        // Without a built seed the test is reported as skipped, not as failed.
        if (!seed.open())
            QSKIP("seed database not built");
        fmGrpCod picker;
        open(picker, *seed.conn, QStringLiteral("GBT4754"));
        QVERIFY(picker.windowTitle().endsWith(QStringLiteral("代码表")));
        QTreeWidgetItem* farming = node(picker, QStringLiteral("A"));
        QVERIFY(farming);
        QCOMPARE(farming->text(0), QStringLiteral("农、林、牧、渔业"));
        QVERIFY(farming->data(0, fmGrpCod::TagRole).toString().isEmpty()); // a section is not chosen
        // Levels here have codes of 1 and 3 characters, so A01 hangs directly under A.
        QTreeWidgetItem* agriculture = node(picker, QStringLiteral("A01"));
        QCOMPARE(agriculture->parent(), farming);
        picker.tvGrpCod->setCurrentItem(agriculture);
        QTest::mouseClick(picker.cmdOK, Qt::LeftButton);
        QCOMPARE(picker.l_GrpCod, QStringLiteral("A01"));
        QCOMPARE(picker.l_GrpCpt, QStringLiteral("农业"));

        open(picker, *seed.conn, QStringLiteral("GBT4754"));
        typeSearch(picker, QStringLiteral("mtkc"));
        // Tested with contains, because other captions in the full table may match the same
        // letters.
        QVERIFY(texts(picker.lstDmCpt).contains(QStringLiteral("煤炭开采和洗选业")));
        QVERIFY(!texts(picker.lstDmCod).contains(QStringLiteral("B"))); // sections are never listed
        picker.reject();
    }

    void seedThreeLevelTable()
    {
        coretest::SeedCopy seed;
        if (!seed.open())
            QSKIP("seed database not built");
        fmGrpCod picker;
        open(picker, *seed.conn, QStringLiteral("KZ40"));
        QTreeWidgetItem* leaf = node(picker, QStringLiteral("20101"));
        QVERIFY(leaf);
        // Checks a table with code lengths 1, 3 and 5: 20101 under 201 under 2, found by
        // shortening the code to the length of the level above.
        QCOMPARE(leaf->parent()->data(0, fmGrpCod::KeyRole).toString(), QStringLiteral("G201"));
        QCOMPARE(leaf->parent()->parent()->data(0, fmGrpCod::KeyRole).toString(), QStringLiteral("G2"));
        picker.reject();
    }
};

// The tests need widgets, focus and mouse events, so they run under the application object that
// this main() creates.
QTEST_MAIN(TestCodePicker)
#include "tst_code_picker.moc"
