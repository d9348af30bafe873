/*
 * Builds two lists of command rows, one for the main window's menu bar and one for the record list
 * window's, and finds rows in them by menu item or window class. Each list is built on first use
 * and then stays unchanged until the program ends, so the row pointers handed out stay valid and
 * belong to the list. Most of the record list's rows are copied from the main list, which is
 * therefore built first. Form::runClosingEntry reads a window's closing entries through
 * commandRowOfWindow, so those entries take effect from the main list only.
 */
#include "winkit/CommandTable.h"

namespace quenby {

namespace {

// Leaves kind at its default OpenWindow and the apply type, caption, buttons and menu item lists
// empty; a row that needs them is given a name and completed before it is appended.
CommandRow window(const QString& item, const QString& windowClass, ClosingStep closing, InstanceRule instance,
                  bool readsFlag, ShownAs shownAs, const QString& errorTitle)
{
    CommandRow row;
    row.item = item;
    row.window = windowClass;
    row.closing = closing;
    row.instance = instance;
    row.readsFlag = readsFlag;
    row.shownAs = shownAs;
    row.errorTitle = errorTitle;
    return row;
}

// The window's closing in the main window: the items enabled again, and back
// to the record list.
CommandRow& closes(CommandRow& row, const QStringList& enableAgain = {})
{
    row.enableOnClose = enableAgain;
    row.returnsOnClose = true;
    return row;
}
// Takes a row made on the spot. Inside, the parameter has a name and so picks the overload above,
// not this one again; the result is a copy because a reference to the temporary would not outlive
// the caller's statement.
CommandRow closes(CommandRow&& row, const QStringList& enableAgain = {})
{
    return closes(row, enableAgain);
}

// Must not call commandRow or commandTable: the static list is still being initialised while this
// runs.
QList<CommandRow> buildTable()
{
    using C = ClosingStep;
    using I = InstanceRule;
    using S = ShownAs;
    QList<CommandRow> rows;

    rows << window("MnuDataSend", "frmDataSend", C::No, I::Single, false, S::Modal, {});

    // Backup and restore open the same window class, and each row disables the other's two
    // buttons.
    CommandRow backup = window("MnuDataBackup", "FrmDataBackUp", C::No, I::Single, false, S::Modal, {});
    backup.disabledButtons = {"cmdResume", "cmdRShowOpen"};
    rows << backup;
    CommandRow restore = window("MnuResume", "FrmDataBackUp", C::No, I::Single, false, S::Modal, {});
    restore.disabledButtons = {"cmdBackUp", "cmdShowOpen"};
    rows << restore;

    CommandRow exit;
    exit.item = "MnuSystemExit";
    exit.kind = CommandKind::Exit;
    rows << exit;

    // The kind RecordList keeps this row out of commandRowOfWindow, so closing frmPersonWh finds
    // no closing entry and cannot ask for the record list again.
    CommandRow list = window("MnuDataEdit", "frmPersonWh", C::No, I::New, true, S::Child, {});
    list.kind = CommandKind::RecordList;
    list.disableAfter = {"MnuDataEdit", "MnuBrowseOption"};
    list.showsCountPanel = true;
    rows << list;

    CommandRow order = window("MnuPersonOrder", "frmPersonOrder", C::Yes, I::New, true, S::Child, {});
    order.disableAfter = {"MnuPersonOrder"};
    // The closing entries go in before the append, since the list stores a copy and later changes
    // to the named row would not reach it.
    closes(order, {"MnuPersonOrder"});
    rows << order;
    rows << closes(window("menuPSType", "frmPSTypeSet", C::YesThenYield, I::New, true, S::Separate, "修改资助状态"));
    // Its error box is titled by its own operation, as the list bar's item has it.
    rows << window("mnuDeptInfo", "frmUserUnitSet", C::Yes, I::New, true, S::Modal, "局级单位信息");
    CommandRow emport = window("MnuDataEmport", "frmDataEmport", C::Yes, I::New, true, S::Child, {});
    emport.disableAfter = {"MnuDataEmport"};
    closes(emport, {"MnuDataEmport"});
    rows << emport;
    CommandRow import = window("MnuDataImport", "frmDataImport", C::Yes, I::New, true, S::Child, {});
    import.disableAfter = {"MnuDataImport"};
    // Gives back one item more than the row disabled: MnuUserUnitSet1 is enabled here as well.
    closes(import, {"MnuDataImport", "MnuUserUnitSet1"});
    rows << import;

    rows << closes(window("mnuAwoke", "frmAwoke", C::YesThenYield, I::New, false, S::Separate, "提醒管理"));
    rows << closes(window("mnuSelect", "frmPSfilter", C::YesThenYield, I::New, false, S::Separate, "初评筛选"));
    rows << closes(window("mnuPSManage", "frmPSfilterResult", C::YesThenYield, I::New, false, S::Separate, "初评管理"));
    rows << closes(window("MnuStatX", "frmPersonTongji", C::Yes, I::New, true, S::Separate, "数据统计"));
    rows << closes(window("MnuStatY", "frmGenZongTongji", C::Yes, I::New, true, S::Separate, "数据统计"));

    // Every output window gives the application-form item back when it closes.
    CommandRow reportSB =
        window("mnuReportSB", "frmPersonApplyOut", C::YesThenYield, I::New, true, S::Child, "申报表输出");
    reportSB.applyType = "ShB";
    reportSB.disableAfter = {"mnuReportSB"};
    rows << closes(reportSB, {"mnuReportSB"});
    CommandRow reportJH =
        window("mnuReportJH", "frmPlanApplyOut", C::YesThenYield, I::New, true, S::Separate, "计划表输出");
    reportJH.applyType = "Plan";
    rows << closes(reportJH, {"mnuReportSB"});
    CommandRow reportJZ =
        window("mnuReportJZ", "frmDevApplyOut", C::YesThenYield, I::New, true, S::Separate, "进展表输出");
    reportJZ.applyType = "Dev";
    rows << closes(reportJZ, {"mnuReportSB"});
    // Shares frmPersonApplyOut with mnuReportSB and differs by apply type and caption. A closing
    // looks up the class and finds the mnuReportSB row first, so both rows must carry the same
    // closing entries.
    CommandRow reportJT =
        window("mnuReportJT", "frmPersonApplyOut", C::YesThenYield, I::New, true, S::Child, "结题表输出");
    reportJT.applyType = "JT";
    reportJT.caption = "结题表输出";
    rows << closes(reportJT, {"mnuReportSB"});
    rows << closes(window("mnuOutPutList", "frmListApplyOut", C::YesThenYield, I::New, false, S::Separate, "一览表输出"));

    CommandRow help;
    help.item = "MnuHelp";
    help.kind = CommandKind::Help;
    help.errorTitle = "联机帮助";
    help.errorIcon = ui::Icon::Information;
    rows << help;

    rows << closes(window("MnuAbout", "frmAbout", C::No, I::Single, false, S::Separate, {}));
    return rows;
}

QList<CommandRow> buildRecordListTable()
{
    using C = ClosingStep;
    using I = InstanceRule;
    using S = ShownAs;
    // The names are split in two so that the unit window's own row falls between them, where the
    // main list has mnuDeptInfo. Each name must have a row in buildTable, because the pointer
    // found is dereferenced at once.
    const char* const sameAsMain[] = {"MnuDataSend", "MnuDataBackup", "MnuResume", "MnuSystemExit",
                                      "MnuPersonOrder", "menuPSType"};
    const char* const sameAsMainAfter[] = {"MnuDataEmport", "MnuDataImport", "mnuAwoke", "mnuSelect",
                                           "mnuPSManage", "MnuStatX", "MnuStatY", "mnuReportSB",
                                           "mnuReportJH", "mnuReportJZ", "mnuReportJT", "mnuOutPutList",
                                           "MnuHelp"};
    QList<CommandRow> rows;
    for (const char* item : sameAsMain)
        rows << *commandRow(QString::fromLatin1(item));
    rows << window("MnuSDeptInfo", "frmUserUnitSet", C::Yes, I::New, true, S::Separate, "局级单位信息");
    for (const char* item : sameAsMainAfter)
        rows << *commandRow(QString::fromLatin1(item));
    // Carries no closing entries, yet closing frmAbout still finds returnsOnClose set, because the
    // main list's MnuAbout row is the one consulted.
    rows << window("MnuAbout", "frmAbout", C::YesThenYield, I::New, false, S::Separate, {});
    return rows;
}

} // namespace

const QList<CommandRow>& commandTable()
{
    static const QList<CommandRow> table = buildTable();
    return table;
}

// The comparison is case-sensitive, and the menu items really differ in case: MnuDataSend but
// mnuAwoke.
const CommandRow* commandRow(const QString& item)
{
    for (const CommandRow& row : commandTable()) {
        if (row.item == item)
            return &row;
    }
    return nullptr;
}

const QList<CommandRow>& recordListCommandTable()
{
    static const QList<CommandRow> table = buildRecordListTable();
    return table;
}

const CommandRow* recordListCommandRow(const QString& item)
{
    for (const CommandRow& row : recordListCommandTable()) {
        if (row.item == item)
            return &row;
    }
    return nullptr;
}

const CommandRow* commandRowOfWindow(const QString& windowClass)
{
    for (const CommandRow& row : commandTable()) {
        // The kind test also passes over the Exit and Help rows, whose window is empty, so an
        // empty class name finds nothing.
        if (row.kind == CommandKind::OpenWindow && row.window == windowClass)
            return &row;
    }
    return nullptr;
}

} // namespace quenby
