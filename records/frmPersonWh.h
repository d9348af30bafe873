#pragma once
// The record list window: the persons, or the units while the collective
// category is current, narrowed by year, funding state or name, with their
// number in the main window's status bar. Its record commands open one
// record in the library's data-entry window or delete the ticked records;
// its own menu bar reaches every working window while it is active.
#include "core/records/RecordList.h"
#include "core/records/RecordListModel.h"
#include "db/Connection.h"
#include "winkit/Form.h"

#include <QHash>
#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QToolBar;
class QTreeView;
class QWidget;

namespace quenby {

class frmPersonWh : public Form {
    Q_OBJECT
public:
    explicit frmPersonWh(QWidget* parent = nullptr);
    void setUp() override;
    void activated() override;
    QList<QMenu*> ownMenus() const override { return m_topMenus; }

    // Operation codes handed to the library as OperationType.
    using Operation = corv::Operation;
    using enum corv::Operation;

    // The record toolbar's commands by button key ("AddNew", "PlanInfo",
    // "DevInfo", "JTInfo", "ModEdit", "Delete", "Close").
    void tbRecordSelect_ButtonClick(const QString& key);
    // The category toolbar: "GRProject" (persons) or "JTProject" (units).
    void tbList_ButtonClick(const QString& key);
    // Row click (a click, a tick or untick, or the selected row after a
    // command): the row becomes the selected row and its key the current
    // key; -1 changes nothing.
    void lstvPerson_ItemClick(int row);
    // Double click on a row: modify that record.
    void lstvPerson_DblClick();
    // The filter steps of the state and year boxes, and Enter in the name box shown.
    void cboPSType_Click();
    void cboYear_Click();
    void nameBox_Enter();
    // A command of the window's own menu bar, as choosing its item does.
    void menuCommand(const QString& item);

    // Opens the current record in the library's data-entry window and waits
    // for it; false (after its error box) when the library call failed.
    bool ShowPersonEditor();
    // A new record key, or an empty text.
    QString GetGuid();
    // Tells that the current row cannot be opened, having no key or one
    // that other records share; true when it did.
    bool refuseUnreachableCurrent();
    void clearCurrent();
    // The category handed to the library: that of the current key's own
    // row (whatever row is selected), the collective one when it has none.
    qint16 editorCategory() const;
    // The record's funding state, or an empty text.
    QString GetFundingState(const QString& key) const;

    QString currentKey() const { return m_currentKey; }
    bool currentKeyless() const { return m_currentKeyless; }
    qint16 currentOperation() const { return m_operation; }
    corv::ListKind listKind() const { return m_kind; }
    corv::RecordListModel* model() const { return m_model; }
    // The list's selected row, -1 for none.
    int selectedRow() const;
    // The name box shown (units: cmbUnit, persons: cmbPerson).
    QComboBox* nameBox() const;
    // An item of the window's own menu bar (menus included) by its name.
    QAction* menuItem(const QString& name) const { return m_items.value(name); }
    // A band of the cool bar, 1 to 7.
    QWidget* band(int number) const;

    QTreeView* lstvPerson = nullptr;
    QComboBox* cmbUnit = nullptr;
    QComboBox* cmbPerson = nullptr;
    QComboBox* cboYear = nullptr;
    QComboBox* cboPSType = nullptr;
    QToolBar* tbRecordSelect = nullptr;
    QToolBar* tbList = nullptr;

protected:
    void closingActions() override;

private:
    enum class NameText { Choose, Keep };
    void buildBands();
    void buildMenuBar();
    void showKind(corv::ListKind kind);
    // One fill of the list; the name box keeps its text or shows its first entry.
    void fill(const corv::RecordListFilter& filter, NameText nameText);
    // The refill without filter of the record commands and of activation.
    void refill();
    // The year list from one fill without filter (what the boxes then ask for).
    void FillYearList();
    corv::RecordListFilter boxFilter() const;
    void sizeColumns();
    void fillWindowList(QMenu* help);

    void commandAdd();
    void commandStage(qint16 operation);
    void commandModify();
    void commandDelete();
    // The checks shared by plan, progress, completion and modify; false
    // when the command stops early.
    bool currentRecordReady();
    // Refills the list and, after add or modify, selects the row of K0 again.
    void endCommand(const QString& previousKey);
    void reselect(const QString& key);
    // Whether the current record is still stored: its row as listed.
    bool currentRecordExists() const;
    void exitProgram();
    void showError(const std::exception& error, const QString& title);

    corv::RecordListModel* m_model = nullptr;
    QFrame* fmList = nullptr;
    QHash<int, QWidget*> m_bands;
    QHash<QString, QAction*> m_items;
    QList<QMenu*> m_topMenus;
    QList<QAction*> m_windowListActions;
    corv::ListKind m_kind = corv::ListKind::Persons;
    QString m_currentKey;
    // The current row has no key (a damaged file): the commands that open a
    // record name it instead of acting; its row id tells whether a delete
    // took it.
    bool m_currentKeyless = false;
    QString m_currentName;
    qint64 m_currentRowid = 0;
    qint16 m_operation = OpNone;
    // Handed to the library as PersonType: 2 while adding, else 0.
    qint16 m_personType = 0;
    // Where the database stood at the last fill: an activation refills
    // only when a row changed since (here, in the library or elsewhere).
    db::ChangeStamp m_filledAt;
    // The boxes are being set by a fill step: their own steps do not run.
    bool m_settingBoxes = false;
};

} // namespace quenby
