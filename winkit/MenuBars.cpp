#include "winkit/MenuBars.h"

#include "core/Domain.h"
#include "winkit/Form.h"

#include <QAction>
#include <QMenu>

namespace quenby {

namespace {

// One row per entry of either bar, in the bars' order. A name of nullptr
// leaves the row out of that bar; a parent of nullptr makes a menu of the
// bar (the parent is named as in the bar the row appears in); a caption of
// nullptr makes a separator line. The last column says which editions do
// without the row once the bar's window is loaded (hideEditionItems).
struct MenuRow {
    const char* main;
    const char* list;
    const char* caption;
    const char* parent;
    bool designVisible;
    EditionHiding hidden = EditionHiding::No;
};

const MenuRow kMenuRows[] = {
    {"MnuSystem", "MnuSystem", "系统管理(&S)", nullptr, true},
    {"MnuUserUnitSet", "MnuUserUnitSet", "本级单位设置(&U)", "MnuSystem", true, EditionHiding::Every},
    {"MnuBrowseOption", "MnuBrowseOption", "人员查询模式设置(&Q)", "MnuSystem", true, EditionHiding::Every},
    {"MnuUserUnitSet1", nullptr, "下级单位设置(&D)", "MnuSystem", false},
    // The main bar's system menu begins with a separator; the list's has
    // its separator between the copy and the backup items instead.
    {"Line1", "a", nullptr, "MnuSystem", true, EditionHiding::EveryInRecordListBar},
    {"MnuDataSend", "MnuDataSend", "数据下发(&S)", "MnuSystem", true},
    {"a", "Line1", nullptr, "MnuSystem", true, EditionHiding::EveryInMainBar},
    {"MnuDataBackup", "MnuDataBackup", "数据备份(&B)", "MnuSystem", true},
    {"MnuResume", "MnuResume", "数据恢复(&C)", "MnuSystem", true},
    {"b", "b", nullptr, "MnuSystem", true},
    {"MnuSystemExit", "MnuSystemExit", "退出(&X)", "MnuSystem", true},
    {"MnuInfoManage", "MnuInfoManage", "信息管理(&M)", nullptr, true},
    {"MnuDataEdit", "MnuDataEdit", "信息维护(&N)", "MnuInfoManage", true},
    {"MnuPersonOrder", "MnuPersonOrder", "人员排序(&O)", "MnuInfoManage", true},
    {nullptr, "munOrderV", "排序视图", "MnuInfoManage", false},
    {"line2", "Line2", nullptr, "MnuInfoManage", true},
    {"menuPSType", "menuPSType", "资助状态管理", "MnuInfoManage", true},
    {"mnuDeptInfo", "MnuSDeptInfo", "局级单位信息", "MnuInfoManage", true, EditionHiding::BureauOnly},
    {"line21", "Line3", nullptr, "MnuInfoManage", true},
    {"MnuDataEmport", "MnuDataEmport", "数据上报(&E)", "MnuInfoManage", true},
    {"MnuDataImport", "MnuDataImport", "数据接收(&I)", "MnuInfoManage", true},
    {"mnuZZ", "mnuZZ", "资助管理(&Z)", nullptr, true, EditionHiding::BureauOnly},
    {"mnuAwoke", "mnuAwoke", "提醒管理(&A)", "mnuZZ", true},
    {"mnuSelect", "mnuSelect", "申报资格审查(&S)", "mnuZZ", true},
    {"mnuPSManage", "mnuPSManage", "申报审查管理(&M)", "mnuZZ", true},
    {"MnuStat", "MnuStat", "信息统计(&T)", nullptr, true, EditionHiding::BureauOnly},
    {"MnuStatX", "MnuStatX", "局级单位申请人员统计表(&X)", "MnuStat", true},
    {"MnuStatY", "MnuStatY", "局级单位调查跟踪统计表(&Y)", "MnuStat", true},
    {"MnuPrintOunt", "MnuPrintOunt", "打印输出(&R)", nullptr, true},
    {"mnuReportSB", "mnuReportSB", "申报表输出(&A)", "MnuPrintOunt", true},
    {"mnuReportJH", "mnuReportJH", "计划表输出(&P)", "MnuPrintOunt", true},
    {"mnuReportJZ", "mnuReportJZ", "进展表输出(&D)", "MnuPrintOunt", true},
    {"mnuReportJT", "mnuReportJT", "结题表输出(&J)", "MnuPrintOunt", true},
    {"mnuOutPutList", "mnuOutPutList", "一览表输出(&L)", "MnuPrintOunt", true, EditionHiding::BureauOnly},
    {"MnuExit", "MenuExit", "退出(&X)", nullptr, false},
    {"MnuHelpAbout", "MnuHelpAbout", "帮助(&O)", nullptr, true},
    {"MnuHelp", "MnuHelp", "帮助主题(&H)", "MnuHelpAbout", true},
    {"MnuAbout", "MnuAbout", "关于...(&A)", "MnuHelpAbout", true},
    // The list's unused pop-up menu (in the main bar the name is the bureau unit item's).
    {nullptr, "mnuDeptInfo", "查看单位信息", nullptr, false},
    {nullptr, "mnuBrowseDeptInfo", "查看单位信息", "mnuDeptInfo", true},
    {nullptr, "mnuDeleteDept", "删除单位", "mnuDeptInfo", true},
};

const char* nameIn(MenuBarKind kind, const MenuRow& row)
{
    return kind == MenuBarKind::Main ? row.main : row.list;
}

bool hiddenIn(MenuBarKind kind, EditionHiding hidden, short edition)
{
    switch (hidden) {
    case EditionHiding::No:
        return false;
    case EditionHiding::Every:
        return true;
    case EditionHiding::EveryInMainBar:
        return kind == MenuBarKind::Main;
    case EditionHiding::EveryInRecordListBar:
        return kind == MenuBarKind::RecordList;
    case EditionHiding::BureauOnly:
        return edition != corv::Edition::Bureau;
    }
    return false;
}

} // namespace

MenuBarItems buildMenuBar(MenuBarKind kind, QWidget* owner, const std::function<void(const QString&)>& command)
{
    MenuBarItems bar;
    for (const MenuRow& row : kMenuRows) {
        const char* rowName = nameIn(kind, row);
        if (!rowName)
            continue;
        const QString name = QString::fromLatin1(rowName);
        QAction* action = nullptr;
        if (!row.parent) {
            auto* menu = new QMenu(QString::fromUtf8(row.caption), owner);
            menu->setObjectName(name);
            // The main bar's system menu begins with a separator line: keep it.
            menu->setSeparatorsCollapsible(false);
            // Room above and below the items: a separator line at the top
            // would otherwise merge with the menu's border.
            menu->setContentsMargins(0, 3, 0, 3);
            bar.menus.insert(name, menu);
            bar.topMenus.append(menu);
            action = menu->menuAction();
        } else {
            QMenu* parentMenu = bar.menus.value(QString::fromLatin1(row.parent));
            Q_ASSERT(parentMenu);
            action = row.caption ? parentMenu->addAction(QString::fromUtf8(row.caption)) : parentMenu->addSeparator();
            if (row.caption)
                QObject::connect(action, &QAction::triggered, owner, [owner, command, name] {
                    afterEvent(owner, [command, name] { command(name); });
                });
        }
        action->setObjectName(name);
        action->setVisible(row.designVisible);
        bar.items.insert(name, action);
    }
    return bar;
}

void hideEditionItems(MenuBarKind kind, const QHash<QString, QAction*>& items, short edition)
{
    for (const MenuRow& row : kMenuRows) {
        const char* rowName = nameIn(kind, row);
        if (!rowName || !hiddenIn(kind, row.hidden, edition))
            continue;
        if (QAction* action = items.value(QString::fromLatin1(rowName)))
            action->setVisible(false);
    }
}

} // namespace quenby
