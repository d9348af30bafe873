#pragma once
// The library's data-entry window: one person's or unit's record, its
// information sets offered in a stage menu of five groups, one editor hosted
// at a time, the toolbar commands add, delete, save, cancel and exit, and the
// read-only locks by funding state. IUserCtrl::ShowPersonWh sets it up afresh
// for each record and shows it modally.
#include "EditorHost.h"
#include "core/entry/EditorRouting.h"
#include "core/fields/cWhInfo.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QToolBar;

namespace platform {
class VerticalMenu;
}

namespace velmora {

class A1ctrlUser;
class SaveRecord;

class frmPersonWh : public QDialog, public EditorHost {
    Q_OBJECT

public:
    explicit frmPersonWh(QWidget* parent = nullptr);
    ~frmPersonWh() override;

    // Public values, set before the window loads.
    QString personID;        // key A00; replaced when a new person is started
    qint32 mDealType = 0;    // 0 add, 1 plan, 2 progress, 3 completion, 4 modify
    qint16 m_PersonType = 0; // kept, never read
    bool IsChange = false;   // true once the save command stored something
    QString m_UnitCode;      // own bureau-level unit code
    QString m_SkinPath;      // skin file applied at load
    QString m_PhotoPath;     // photo folder
    qint16 m_ZZtype = 0;     // funding category handed over

    // The set-up (the window's load): category and year, funding state, the
    // stage menu, the name and the first set, then the skin. A failing query
    // is thrown; the window must then not be shown. A key without its basic
    // row is reported and closes the window (closedDuringLoad()).
    void Load();
    bool closedDuringLoad() const { return m_closedDuringLoad; }

    // The toolbar commands by button key: "Add", "Delete", "Save", "Cancel",
    // "Exit". Without a hosted editor nothing happens. Failures are thrown.
    void TbMain_ButtonClick(const QString& key);
    // Replaces the hosted editor by a new one created from the ProgID
    // "Velmora." + uctrlName; an unknown editor is an error.
    A1ctrlUser* LoadUCtrl(const QString& uctrlName);
    // The hosted editor when it is the one named, made ready to be filled
    // again; otherwise LoadUCtrl's new editor. The save command shows its
    // set again this way: the controls stay, values and grid are read anew.
    A1ctrlUser* KeepOrLoadUCtrl(const QString& uctrlName);
    // Fills a new editor's state and field items for a table and operation.
    void IniUCtrl(A1ctrlUser* ctrl, const QString& TabId, qint32 DealType);
    // Saves the editor's row; true when it was stored.
    bool Save(A1ctrlUser* ctrl);
    // The hosted editor, or null.
    A1ctrlUser* GetUserCtrl() const;
    // The set's row limit when the holder's rows have reached it, else 0.
    qint16 IsMaxNumber(const corv::cWhInfo& WhInfo) const;
    // The editor's operation label: alert "Add" or "Mod".
    void SetLabOpt(A1ctrlUser* ctrl, const QString& alert);

    // A menu item chosen (group and item numbered from 1), by the user or
    // by the window itself. Failures are thrown.
    void VMenu1_MenuItemClick(int group, int item);

    // EditorHost: a locked set keeps its add, delete and save commands disabled.
    void setToolbarButtonEnabled(const QString& key, bool enabled) override;

    // What saving and the tests read of the window.
    qint32 CurDealType() const { return m_curDealType; }
    QString FundingState() const { return m_fundingState; }
    QAction* toolbarButton(const QString& key) const { return m_buttons.value(key); }
    platform::VerticalMenu* menu() const { return m_menu; }
    QFrame* editingFrame() const { return m_frmCtrl; }
    QLabel* nameLabel() const { return m_labPersonName; }
    // The current menu choice (key, group from 1, caption).
    corv::MenuChoice currentChoice() const;
    // Replaces what the window saves with (the default checks and writes).
    void setSaveRecord(std::unique_ptr<SaveRecord> saveRecord);

public slots:
    // The close box: asks the exit command's question first.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void placeNameBand();
    void fillMenu(int fundingType);
    void openOnLoad(int group, int visibleGroups);
    void commandAdd(A1ctrlUser* ctrl);
    void commandDelete(A1ctrlUser* ctrl);
    void commandSave(A1ctrlUser* ctrl);
    void commandCancel(A1ctrlUser* ctrl);
    void commandExit(A1ctrlUser* ctrl);
    void NewPerson();
    // Makes the hosted editor ready to be filled again as a new one.
    void startOver(A1ctrlUser* ctrl);
    // The exit question; false when the window must stay open.
    bool confirmLeaving(A1ctrlUser* ctrl);
    void showCurrentSetAgain();
    void setAddDeleteEnabled(bool enabled);
    void fitToFrame(A1ctrlUser* ctrl);
    void unload();
    // Runs a user's action and shows what failed in it.
    void guarded(const std::function<void()>& action);

    qint32 m_curDealType = 0;
    QString m_fundingState;
    bool m_closedDuringLoad = false;
    bool m_setLocked = false;
    bool m_keepEditor = false; // the set is shown again after a save

    QWidget* m_cBar1 = nullptr;
    QFrame* m_p2 = nullptr;
    QLabel* m_labPersonName = nullptr;
    QToolBar* m_tbMain = nullptr;
    QHash<QString, QAction*> m_buttons;
    QFrame* m_frmVMenu = nullptr;
    platform::VerticalMenu* m_menu = nullptr;
    QFrame* m_frmCtrl = nullptr;
    std::unique_ptr<SaveRecord> m_saveRecord;
};

} // namespace velmora
