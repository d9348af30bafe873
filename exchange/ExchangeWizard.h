#pragma once
// The frame the export and import wizards share: one step frame shown at a
// time, the navigation bar (放弃 / 上一步 / 下一步 / 完成), and the person and
// unit lists with their select-all boxes, counters, the duplicate-person
// rule and sorting by a person column.
#include "winkit/Form.h"
#include "core/exchange/ExchangePackage.h"
#include "winkit/TickAllList.h"
#include "winkit/clsFillDataToListView.h"

#include <QList>

#include <exception>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quenby {

class ExchangeWizard : public Form {
    Q_OBJECT
public:
    // The step frames, one per step 0 to lastStep; each frame's caption and hint.
    struct StepText {
        QString caption;
        QString hint;
        bool picture = false;
    };
    ExchangeWizard(QWidget* parent, const QString& className, const QString& designCaption,
                   const QString& wizardTitle, const QList<StepText>& steps, const QString& duplicateTail,
                   int clientHeightTwips);

    int currentStep() const { return m_CurStep; }
    int lastStep() const { return int(m_frames.size()) - 1; }

    // What both wizards' set-up does: the person columns, every frame off
    // stage, step 0 in view, the window centred and skinned.
    void setUp() override;
    // The shown step's first control; on a step without one (the
    // introduction) Next, or Finish: Enter goes on, Escape cancels.
    QWidget* firstFocus() const override;

protected:
    // Next shows the following step when the current one's check passes.
    void nextClicked();
    // Whether Next may leave the step (the check shows why not).
    virtual bool leaveStep(int step) = 0;
    virtual void finishClicked() = 0;
    void cancelClicked();
    void backClicked();

    // The package path box of a step and its browse button (which calls
    // cmdBrowse_Click), `top` pixels down the frame; the step's hint moves
    // over the box.
    void addPathBox(int step, int top, const QString& browseCaption, int browseWidth);
    virtual void cmdBrowse_Click() = 0;
    // The trimmed path in the box must name no folder (said as such, the
    // box kept), split (or `unsplittable` is shown),
    // its folder exist (export) or the file itself (import), its file name
    // be legal and its extension ".arj". A refusal is shown under the
    // window's caption, clears the box (all but an unsplittable path) and
    // puts the focus on the browse button.
    bool checkPackagePath(const QString& unsplittable, bool fileMustExist);
    // Fills the person list, then the unit list, each under its columns and
    // ticked all through; false as soon as a fill fails.
    bool fillLists(const std::function<bool()>& persons, const std::function<bool()>& units);
    // Runs lengthy work under the wait cursor; a failure is shown
    // and gives false.
    template <typename F>
    bool busy(F&& work)
    {
        setCursor(Qt::WaitCursor);
        try {
            work();
        } catch (const std::exception& error) {
            unsetCursor();
            showFailure(error);
            return false;
        }
        unsetCursor();
        return true;
    }

    void ShowStep(int step);
    void SetStepCaption(int step);
    void UpdateNavButtons(int step);
    void SetPersonColumns();
    void SetUnitColumns();
    bool CheckDuplicatePerson(QTreeWidgetItem* given, bool showMessage);
    // The step Next goes to from a step (the unit step is passed over in
    // the grassroots edition).
    int nextStepFrom(int step) const;

    // The select-all boxes' handlers; the wizards call them after filling a list.
    void chkAllPerson_Click();
    void chkAllDept_Click();

    // Adds an item's key to a collection of ticked keys.
    KeyCollection checkedKeys(QTreeWidget* list) const;

    // Splits a package path at its last "/" into folder and file name, and
    // takes the extension after the first dot of the file name (so that
    // "x.y.arj" is refused). False without a "/" or without a dot.
    static bool splitPackagePath(const QString& path, QString& folder, QString& file, QString& extension);
    // Shows a message box over the window.
    void message(const QString& text, const QString& title, int icon);
    // Shows a notice of the exchange code (nothing for an empty one).
    void showNotice(const corv::exchange::Notice& notice);
    // Shows a failure's description under the window's caption.
    void showFailure(const std::exception& error);

    // The message title that names the window: its current caption.
    QString captionTitle() const { return windowTitle(); }

    QList<QGroupBox*> m_frames;
    QPushButton* m_nav[4] = {};
    QTreeWidget* lvPerson = nullptr;
    QTreeWidget* lvDept = nullptr;
    QCheckBox* chkAllPerson = nullptr;
    QCheckBox* chkAllDept = nullptr;
    QLabel* lblSta = nullptr;
    QLabel* LblDeptNum = nullptr;
    QLineEdit* txtFileDir = nullptr;
    QPushButton* cmdBrowse = nullptr;

    int m_CurStep = 0;
    bool m_CanFinish = false;
    ListColumns m_Columns;
    clsFillDataToListView m_ListFiller;

    // Builds a frame's picture and hint; the wizards add their own controls.
    QLabel* addHint(int step, const QString& text, int left, int top, int width);

private:
    void buildFrames(const QList<StepText>& steps);
    void buildNavigation();
    void buildLists();
    void lvPerson_ColumnClick(int column);

    QString m_wizardTitle;
    QString m_duplicateTail;
    std::unique_ptr<TickAllList> m_personTicks;
    std::unique_ptr<TickAllList> m_unitTicks;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace quenby
