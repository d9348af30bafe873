#pragma once
// The information-set editor control: one layout of field controls, caption
// labels, a help panel and, for a set of several rows, a grid of the
// holder's rows. All 73 editors are this one control built from their
// layouts (EditorLayout.h); each is created by its ProgID
// "Velmora.A1ctrlUser" + editor code. The editor reads and shows; it writes
// nothing to the database: the hosting window saves by walking Controls().
#include "ControlItems.h"
#include "EditorHost.h"
#include "EditorLayout.h"
#include "core/fields/cFieldItems.h"
#include "core/fields/cWhInfo.h"
#include "db/Recordset.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QVariantMap>
#include <QWidget>
#include <exception>
#include <memory>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;
class QTableView;

namespace platform {
class ClassRegistry;
}

namespace velmora {

class FieldKindControl;

class RecordsetModel;

class A1ctrlUser : public QWidget, public corv::WhInfoHolder {
    Q_OBJECT
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(qint16 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(qint16 BorderStyle READ BorderStyle WRITE setBorderStyle)

public:
    // Builds the editor of a layout: controls, relay, category layout.
    explicit A1ctrlUser(const EditorLayout& layout, QWidget* parent = nullptr);
    ~A1ctrlUser() override;

    // Public members, in the order of the control's interface.

    // Field items of the row shown, keyed like the field controls
    // ("A02_A0201"). Null until the window, setDGItems or a row move sets it.
    corv::cFieldItemsPtr FieldItems;
    // State record, created with the editor.
    corv::cWhInfo WhInfo;

    // Appearance values, stored only: they change nothing on screen.
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 value);
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 value);
    bool Enabled() const { return m_enabledValue; }
    void setEnabledProperty(bool value);
    QFont Font() const { return m_fontValue; }
    void setFontProperty(const QFont& value);
    qint16 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint16 value);
    qint16 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 value);

    // Does nothing.
    void Refresh() {}

    // The constituent controls in collection order: Title, Line1, labOpt,
    // then per field (tab order) its caption label "<table>_<col>_c", its
    // field control "<table>_<col>_v" and its unit label, then the frames,
    // the help frames with their labels, DGItems and the further parts
    // (photo area, child-row placeholders). Saving walks it.
    QList<QWidget*> Controls() const { return m_controls; }
    // What a field control's kind does (build, write, read, check), by its layout.
    const FieldKindControl& fieldKindOf(const QWidget* control) const;

    // Fills the fields from the items; does not make them FieldItems.
    void setCtrl(corv::cFieldItems& Fitems);
    // Builds the grid of the holder's rows (WhInfo.personID, TabId,
    // FldOrder, IsMult) and fills the fields from its first row.
    void setDGItems();
    // A new row is being entered: the grid shows no stored row as current,
    // and a click on any stored row (the recordset's too) moves to it.
    void showNewRow();

    // Beyond the interface.

    // Makes a hosted editor ready to be filled again as if it were new: the
    // state record, the items, the grid's rows, the operation label and the
    // help text are reset (the fields keep their text until the fill, which
    // sets every field). The hosting window keeps its editor this way when
    // it shows the same set again after a save, instead of building the
    // controls anew.
    void prepareRefill();
    // What a new editor does when it is shown, before its first fill: the
    // first-field focus rule, judged on blank fields.
    void runFocusRoutineAsNew();
    // The focus and the help text as a new editor starts them: the focus
    // given up and the help text cleared, then, while the editor is shown,
    // the first-field rule judged on blank fields.
    void startFocusAsNew();

    // The window whose toolbar buttons the grid enables. Without one set,
    // the nearest ancestor widget that is an EditorHost serves.
    void setHost(EditorHost* host) { m_host = host; }
    EditorHost* host() const;

    const EditorLayout& layout() const { return m_layout; }
    QString editorCode() const { return m_layout.code; }
    QString ClassName() const { return m_layout.className; }
    corv::cWhInfo& whInfo() override { return WhInfo; }

    // The control's property store: the six appearance values under their
    // own names (defaults 0, false and the container's font).
    void WriteProperties(QVariantMap& store) const;
    void ReadProperties(const QVariantMap& store);
    bool propertiesChanged() const { return m_propertiesChanged; }

    // The named parts, for the hosting window and for tests.
    QWidget* fieldControl(const QString& column) const;
    QLabel* captionLabel(const QString& column) const;
    QTableView* grid() const { return m_grid; }
    db::Recordset* recordset() const { return m_rs.get(); }
    ControlItems& relay() { return m_items; }

protected:
    void showEvent(QShowEvent* event) override;
    // The parts are placed anew for the size the host gives the editor.
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs after every fill by setCtrl: the photo and child-row editors
    // reload what they show besides the fields.
    virtual void afterFill() {}
    // Runs when the editor is made ready to be filled again: what an editor
    // shows besides the fields, and a fill may leave as it is, goes back to
    // how a new editor shows it.
    virtual void beforeRefill() {}

private:
    void buildControls();
    QTableView* ensureGrid();
    void buildPhotoArea();
    // Takes the focus from whatever part of the editor holds it.
    void giveUpFocus();
    void buildChildRowParts();
    void applyCategoryLayout(int category);
    void placeControls();
    void fitHelpText(QGroupBox* frame);
    // A field's layout and the widgets built for it.
    struct FieldParts {
        const FieldLayout* layout = nullptr;
        const FieldKindControl* kind = nullptr; // the class of the layout's kind
        QLabel* caption = nullptr;
        QWidget* control = nullptr;
        QLabel* unit = nullptr; // only with a unit
    };
    void fillFieldGrid(QGridLayout* grid, const QList<const FieldParts*>& fields, bool twoColumns,
                       bool stretchWholeRows);
    void addControl(QWidget* control);

    // Relay events.
    void onChange(QWidget* control);
    void onDblclick(QWidget* control);
    void onGotFocus(QWidget* control);
    void onLostFocus(QWidget* control);
    void onValidate(QWidget* control, bool& cancel);
    // Recordset events.
    void onWillMove(db::MoveReason reason, bool* cancel);
    void onMoveComplete(db::MoveReason reason);

    void runFocusRoutine();
    void setFirstFocus();
    void setFirstFocusIfEmpty();
    QWidget* firstFieldControl() const;
    corv::cFieldItem* itemOf(const QWidget* control) const;

    const EditorLayout& m_layout;
    QList<QWidget*> m_controls;
    ControlItems m_items;

    QLabel* m_title = nullptr;
    QLabel* m_labOpt = nullptr;
    QLabel* m_labExplain = nullptr;
    QLabel* m_labInterface = nullptr;
    QTableView* m_grid = nullptr;
    QRect m_gridPlace;                   // where the grid goes, also before it is made
    QWidget* m_line = nullptr;
    QGroupBox* m_frm1 = nullptr;
    QGroupBox* m_frm2 = nullptr;
    QWidget* m_fieldArea = nullptr;      // holds the fields (and their frames)
    std::vector<FieldParts> m_fieldParts; // in the layout's order
    QList<QGroupBox*> m_frames;          // frames of the fields, in tab order
    QList<QGroupBox*> m_childFrames;     // frames of the child-row sub-grids
    QString m_childFrameInView;          // P03: the child-row frame in view
    QRect m_rightParts;                  // the photo area, when there is one
    QSize m_placedFor;                   // the size the parts were placed for

    db::RecordsetPtr m_rs;                 // AdodcRs
    std::unique_ptr<RecordsetModel> m_model;
    bool m_gridActive = false;
    bool m_newRowShown = false;            // showNewRow until the next move
    bool m_fillingFirstRow = false;        // setDGItems' first move is under way
    std::exception_ptr m_fillError;        // its failure, handed to setDGItems' caller
    bool m_loading = true;
    EditorHost* m_host = nullptr;

    qint32 m_backColor = 0;
    qint32 m_foreColor = 0;
    bool m_enabledValue = false;
    QFont m_fontValue;
    qint16 m_backStyle = 0;
    qint16 m_borderStyle = 0;
    bool m_propertiesChanged = false;
};

// The ProgID prefix of the editors; the ProgID is this followed by the code.
inline constexpr const char* kEditorProgIdPrefix = "Velmora.A1ctrlUser";

// Creates the editor of a code by its ProgID through the class registry
// (registering the library's classes first); null for an unknown code.
A1ctrlUser* CreateEditor(const QString& code, QWidget* parent = nullptr);

// Registers every editor of the layout data under its ProgID.
void RegisterEditors(platform::ClassRegistry& registry);

} // namespace velmora
