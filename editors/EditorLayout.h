#pragma once
// The layouts of the information-set editors, read from the layout data
// (data/layouts.json, built into the library as the resource
// ":/velmora/layouts.json"): per editor its title, size, grid kind and the
// fields in tab order with their captions, kinds, filters, units and frames,
// and the changes its layout takes by funding category.
#include "KeyFilters.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

enum class FieldKind { Text, MultiLine, YearMonth, Date, Year, Check };
enum class GridKind { Large, Small, None };          // "yes", "no", "none"
enum class FirstFocus { Always, IfEmpty, Never };    // absent, "ifEmpty", "none"

struct FieldLayout {
    QString column;
    QString caption;
    FieldKind kind = FieldKind::Text;
    QString checkCaption;   // the check box's own caption
    bool readOnly = false;
    KeyFilter filter = KeyFilter::None;
    QString unit;           // "万元", "元" or empty
    QString frame;          // caption of the frame holding the field, or empty
};

// One entry of the layout by funding category.
struct CategoryChange {
    QList<int> categories;
    QStringList hide;                 // columns whose field, caption and unit are hidden
    QString title;                    // new title, or empty
    QHash<QString, QString> captions; // column -> new caption
    QString childFrame;               // the child-row frame in view, or empty
};

struct ChildRowsLayout {
    QString table;          // P02, P03 or C04; empty when the editor has none
    QStringList grids;      // names of the sub-grids
    QStringList frames;     // P03: the two frames
    QString defaultFrame;   // P03: the frame in view as designed
};

struct EditorLayout {
    QString code;           // editor code: "A01", "P02_DG", ...
    QString className;      // "A1ctrlUser" + code, or its spelling in the data
    QString table;          // the table edited, which names the field controls
    QString group;          // basic, project, plan, progress, completion
    QString title;
    GridKind grid = GridKind::Small;
    int width = 0;          // twips
    int height = 0;         // twips
    bool photo = false;
    ChildRowsLayout childRows;
    FirstFocus firstFocus = FirstFocus::Always;
    QStringList frames;     // frame captions, in tab order
    QList<CategoryChange> byCategory;
    QList<FieldLayout> fields; // tab order

    // "A02_A0201": the key of a field's item, and the stem of its control names.
    QString fieldKey(const QString& column) const { return table + QLatin1Char('_') + column; }
    // The change for a funding category, or null when the layout stays as designed.
    const CategoryChange* changeFor(int category) const;
};

// The 73 layouts, in the order of the editor catalogue; read once.
const QList<EditorLayout>& EditorLayouts();
// The layout of an editor code (letter case aside), or null.
const EditorLayout* FindEditorLayout(const QString& code);

} // namespace velmora
