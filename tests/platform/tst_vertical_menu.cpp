// The vertical menu: groups of keyed items, the open group, visible groups
// and the item-chosen signal.
#include "PlatformTestMain.h"

#include "widgets/VerticalMenu.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QToolButton>

using platform::VerticalMenu;

namespace {

// Five stage groups as a data-entry window fills them; "P01" stands for
// several items of the project group.
void fill(VerticalMenu& menu)
{
    // addGroup returns the index that addItem takes, so the groups are numbered 0 to 4 in the
    // order they are added here; the tests use those numbers directly.
    const int basic = menu.addGroup(QStringLiteral("基本信息"));
    menu.addItem(basic, QStringLiteral("基本情况"), QStringLiteral("A01"));
    menu.addItem(basic, QStringLiteral("学习经历"), QStringLiteral("A02"));
    const int project = menu.addGroup(QStringLiteral("项目信息"));
    menu.addItem(project, QStringLiteral("项目基本情况"), QStringLiteral("P01"));
    // Shares its key with the item above, so that a lookup by key has two candidates in group 1.
    menu.addItem(project, QStringLiteral("经费预算"), QStringLiteral("P01"));
    menu.addItem(project, QStringLiteral("进度安排"), QStringLiteral("P02"));
    const int plan = menu.addGroup(QStringLiteral("计划信息"));
    menu.addItem(plan, QStringLiteral("计划"), QStringLiteral("PP01"));
    // The index is dropped because this group stays empty; group 3 is the case for an item count
    // of 0 and for choosing an item that does not exist.
    menu.addGroup(QStringLiteral("进展信息"));
    const int done = menu.addGroup(QStringLiteral("结题信息"));
    menu.addItem(done, QStringLiteral("结题"), QStringLiteral("F01"));
}

// Finds the button by object name and then by caption, which works only while the captions in
// fill() differ from one another. Gives nullptr when no button carries the group's caption.
QToolButton* header(VerticalMenu& menu, int group)
{
    const QList<QToolButton*> headers = menu.findChildren<QToolButton*>(QStringLiteral("VerticalMenuGroup"));
    for (QToolButton* button : headers) {
        if (button->text() == menu.groupCaption(group))
            return button;
    }
    return nullptr;
}

// The one list of items on show.
QListWidget* shownItems(VerticalMenu& menu)
{
    QListWidget* shown = nullptr;
    for (QListWidget* list : menu.findChildren<QListWidget*>(QStringLiteral("VerticalMenuItems"))) {
        if (list->isVisible()) {
            // A second visible list gives nullptr too, so a menu showing two groups at once is not
            // mistaken for one with a single open group.
            if (shown)
                return nullptr;
            shown = list;
        }
    }
    return shown;
}

void clickItem(QListWidget* list, int row)
{
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace

class TestVerticalMenu : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        menu = std::make_unique<VerticalMenu>();
        menu->resize(200, 500);
        fill(*menu);
        menu->show();
        // isVisible() is true only once the window is shown, and the clicks need laid-out rows, so
        // each test starts from an exposed menu.
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    }

    void cleanup() { menu.reset(); }

    void groupsItemsAndKeys()
    {
        QCOMPARE(menu->groupCount(), 5);
        QCOMPARE(menu->groupCaption(4), QStringLiteral("结题信息"));
        QCOMPARE(menu->itemCount(1), 3);
        QCOMPARE(menu->itemCount(3), 0);
        QCOMPARE(menu->itemCaption(1, 1), QStringLiteral("经费预算"));
        QCOMPARE(menu->itemKey(1, 1), QStringLiteral("P01"));
        QCOMPARE(menu->itemKey(1, 2), QStringLiteral("P02"));
        // Group 1 has items 0 to 2; index 3 is one past the end and gives an empty caption.
        QCOMPARE(menu->itemCaption(1, 3), QString());
        // Filling alone leaves the first group open and no item current, which is reported as -1.
        QCOMPARE(menu->currentGroup(), 0);
        QCOMPARE(menu->currentItem(), -1);

        int group = -1, item = -1;
        // Both items 0 and 1 of group 1 have this key; the first one is expected.
        QVERIFY(menu->findKey(QStringLiteral("P01"), &group, &item));
        QCOMPARE(group, 1);
        QCOMPARE(item, 0);
        QVERIFY(!menu->findKey(QStringLiteral("X99"), &group, &item));

        menu->clear();
        QCOMPARE(menu->groupCount(), 0);
        QCOMPARE(menu->currentItem(), -1);
    }

    void visibleGroups()
    {
        QCOMPARE(menu->visibleGroups(), 5);
        // The count runs from the top: 2 keeps groups 0 and 1, and 4 further down brings back 2
        // and 3 but not 4.
        menu->setVisibleGroups(2);
        QCOMPARE(menu->visibleGroups(), 2);
        QVERIFY(header(*menu, 0)->isVisible());
        QVERIFY(header(*menu, 1)->isVisible());
        for (int g = 2; g < 5; ++g)
            QVERIFY(!header(*menu, g)->isVisible());
        menu->setVisibleGroups(4);
        QVERIFY(header(*menu, 3)->isVisible());
        QVERIFY(!header(*menu, 4)->isVisible());
    }

    void clickingAGroupOpensIt()
    {
        QSignalSpy chosen(menu.get(), &VerticalMenu::itemChosen);
        QTest::mouseClick(header(*menu, 1), Qt::LeftButton);
        QCOMPARE(menu->currentGroup(), 1);
        QVERIFY(header(*menu, 1)->isChecked());
        QVERIFY(!header(*menu, 0)->isChecked());
        QListWidget* items = shownItems(*menu);
        QVERIFY(items);
        QCOMPARE(items->count(), 3);
        QCOMPARE(items->item(2)->text(), QStringLiteral("进度安排"));
        // Opening a group is not choosing an item, so no signal is expected.
        QCOMPARE(chosen.count(), 0);
    }

    void clickingAnItemChoosesIt()
    {
        QSignalSpy chosen(menu.get(), &VerticalMenu::itemChosen);
        QTest::mouseClick(header(*menu, 1), Qt::LeftButton);
        clickItem(shownItems(*menu), 1);
        QCOMPARE(chosen.count(), 1);
        // The signal carries group, item, key and caption in that order. The key alone would not
        // tell row 1 from row 0 here; the index and caption do.
        const QList<QVariant> args = chosen.takeFirst();
        QCOMPARE(args.at(0).toInt(), 1);
        QCOMPARE(args.at(1).toInt(), 1);
        QCOMPARE(args.at(2).toString(), QStringLiteral("P01"));
        QCOMPARE(args.at(3).toString(), QStringLiteral("经费预算"));
        QCOMPARE(menu->currentGroup(), 1);
        QCOMPARE(menu->currentItem(), 1);
    }

    void enterChoosesTheCurrentItem()
    {
        QSignalSpy chosen(menu.get(), &VerticalMenu::itemChosen);
        // Without the third argument the call emits nothing, so the single signal counted below
        // comes from the Return key.
        menu->setCurrentItem(0, 1);
        QListWidget* items = shownItems(*menu);
        items->setFocus();
        QTest::keyClick(items, Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().at(2).toString(), QStringLiteral("A02"));
    }

    void refillingFromTheChosenHandler()
    {
        int refills = 0;
        // The handler empties and refills the menu while the click on one of its old lists is
        // still being delivered.
        connect(menu.get(), &VerticalMenu::itemChosen, this, [&] {
            menu->clear();
            fill(*menu);
            ++refills;
        });
        clickItem(shownItems(*menu), 0);
        QCOMPARE(refills, 1);
        // Carries out pending deleteLater() calls now, as no event loop runs here to do it; old
        // lists still waiting for deletion would be counted below. Five remain, one per group, the
        // empty one included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(menu->groupCount(), 5);
        QCOMPARE(menu->findChildren<QListWidget*>().size(), 5);
        // The connection belongs to the menu and not to its lists, so a click in a refilled list
        // must reach the handler again.
        clickItem(shownItems(*menu), 1);
        QCOMPARE(refills, 2);
    }

    void setCurrentItem()
    {
        QSignalSpy chosen(menu.get(), &VerticalMenu::itemChosen);
        menu->setCurrentItem(4, 0);
        QCOMPARE(menu->currentGroup(), 4);
        QCOMPARE(menu->currentItem(), 0);
        QCOMPARE(shownItems(*menu)->item(0)->text(), QStringLiteral("结题"));
        QCOMPARE(chosen.count(), 0);

        // With true as third argument the choice is announced as if the user had made it.
        menu->setCurrentItem(2, 0, true);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first(), QList<QVariant>({2, 0, QStringLiteral("PP01"), QStringLiteral("计划")}));
        QCOMPARE(menu->currentGroup(), 2);
        QCOMPARE(menu->currentItem(), 0);

        // An item that does not exist changes nothing.
        menu->setCurrentItem(3, 0, true);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(menu->currentGroup(), 2);
    }

private:
    std::unique_ptr<VerticalMenu> menu;
};

CORV_PLATFORM_TEST_MAIN(TestVerticalMenu)
#include "tst_vertical_menu.moc"
