/*
 * Turns the built-in JSON layout data into EditorLayout values and finds them by code. The first
 * call of EditorLayouts() reads the whole resource: readLayouts() calls readEditor() for each
 * editor, which in turn reads its fields and category changes. Unknown words and missing
 * essentials go to fail(), which throws, so one bad editor keeps the entire list from being built;
 * other missing values take defaults. The finished list is constant, so pointers returned into it
 * stay valid until the program's static objects are destroyed.
 */
#include "EditorLayout.h"
#include "error/Error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

// The layout data is built into velmora_core; a static library needs the
// resource registered by name.
static void initLayoutResource()
{
    // The macro declares a function of its own, which must be in the global namespace; called from
    // inside velmora it would not link.
    Q_INIT_RESOURCE(velmora_layouts);
}

namespace velmora {

namespace {

const QString kResourcePath = QStringLiteral(":/velmora/layouts.json");

[[noreturn]] void fail(const QString& what)
{
    // Being noreturn, this lets the readers below end on a call to it without returning a value,
    // and dereference a lookup result after the check.
    throw platform::Error(QStringLiteral("编辑器布局数据错误：%1").arg(what));
}

FieldKind fieldKind(const QString& text, const QString& column)
{
    // The match is case-sensitive and there is no default: a field without a kind arrives as empty
    // text and is refused.
    static const QHash<QString, FieldKind> kinds{
        {QStringLiteral("text"), FieldKind::Text},         {QStringLiteral("multiline"), FieldKind::MultiLine},
        {QStringLiteral("yearmonth"), FieldKind::YearMonth}, {QStringLiteral("date"), FieldKind::Date},
        {QStringLiteral("year"), FieldKind::Year},          {QStringLiteral("check"), FieldKind::Check}};
    const auto it = kinds.constFind(text);
    if (it == kinds.constEnd())
        fail(QStringLiteral("%1 的 kind \"%2\"").arg(column, text));
    return *it;
}

KeyFilter keyFilter(const QString& text, const QString& column)
{
    // A field without a filter arrives as empty text and accepts every key as far as the layout is
    // concerned.
    if (text.isEmpty())
        return KeyFilter::None;
    if (text == QLatin1String("digits"))
        return KeyFilter::Digits;
    if (text == QLatin1String("phone"))
        return KeyFilter::Phone;
    if (text == QLatin1String("decimal"))
        return KeyFilter::Decimal;
    fail(QStringLiteral("%1 的 filter \"%2\"").arg(column, text));
}

GridKind gridKind(const QString& text, const QString& code)
{
    // Here "no" still means a grid, the small one; "none" means there is no grid. A missing word
    // is refused.
    if (text == QLatin1String("yes"))
        return GridKind::Large;
    if (text == QLatin1String("no"))
        return GridKind::Small;
    if (text == QLatin1String("none"))
        return GridKind::None;
    fail(QStringLiteral("%1 的 grid \"%2\"").arg(code, text));
}

FirstFocus firstFocus(const QString& text, const QString& code)
{
    // A missing word means Always, so an editor that must not take the focus has to say "none".
    if (text.isEmpty())
        return FirstFocus::Always;
    if (text == QLatin1String("ifEmpty"))
        return FirstFocus::IfEmpty;
    if (text == QLatin1String("none"))
        return FirstFocus::Never;
    fail(QStringLiteral("%1 的 firstFocus \"%2\"").arg(code, text));
}

QStringList stringList(const QJsonValue& value)
{
    QStringList out;
    // A value that is not an array gives an empty list. An element that is not a string stays in
    // as empty text: ["a", 5] gives "a" and "".
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

FieldLayout readField(const QJsonObject& o)
{
    FieldLayout f;
    // Read first because the failures of kind and filter name the field by its column.
    f.column = o.value(QLatin1String("column")).toString();
    if (f.column.isEmpty())
        fail(QStringLiteral("字段没有 column"));
    f.caption = o.value(QLatin1String("caption")).toString();
    f.kind = fieldKind(o.value(QLatin1String("kind")).toString(), f.column);
    f.checkCaption = o.value(QLatin1String("checkCaption")).toString();
    f.readOnly = o.value(QLatin1String("readOnly")).toBool(false);
    f.filter = keyFilter(o.value(QLatin1String("filter")).toString(), f.column);
    f.unit = o.value(QLatin1String("unit")).toString();
    f.frame = o.value(QLatin1String("frame")).toString();
    return f;
}

CategoryChange readChange(const QJsonObject& o)
{
    CategoryChange c;
    // An element that is not a whole number becomes 0, so [1, "2"] gives the categories 1 and 0.
    for (const QJsonValue& v : o.value(QLatin1String("categories")).toArray())
        c.categories.append(v.toInt());
    c.hide = stringList(o.value(QLatin1String("hide")));
    c.title = o.value(QLatin1String("title")).toString();
    const QJsonObject captions = o.value(QLatin1String("captions")).toObject();
    for (auto it = captions.begin(); it != captions.end(); ++it)
        c.captions.insert(it.key(), it.value().toString());
    c.childFrame = o.value(QLatin1String("childFrame")).toString();
    return c;
}

EditorLayout readEditor(const QJsonObject& o)
{
    EditorLayout e;
    e.code = o.value(QLatin1String("code")).toString();
    if (e.code.isEmpty())
        fail(QStringLiteral("编辑器没有 code"));
    // An editor with code X1 and no className gets "A1ctrlUserX1"; a className given as an empty
    // string stays empty.
    e.className = o.value(QLatin1String("className")).toString(QStringLiteral("A1ctrlUser") + e.code);
    e.table = o.value(QLatin1String("table")).toString();
    e.group = o.value(QLatin1String("group")).toString();
    e.title = o.value(QLatin1String("title")).toString();
    e.grid = gridKind(o.value(QLatin1String("grid")).toString(), e.code);
    // A missing or fractional size such as 640.5 reads as 0, which the completeness check at the
    // end refuses.
    e.width = o.value(QLatin1String("width")).toInt();
    e.height = o.value(QLatin1String("height")).toInt();
    e.photo = o.value(QLatin1String("photo")).toBool(false);
    // Without childRows this is an empty object, and the table, grids, frames and default frame
    // all come out empty.
    const QJsonObject child = o.value(QLatin1String("childRows")).toObject();
    e.childRows.table = child.value(QLatin1String("table")).toString();
    e.childRows.grids = stringList(child.value(QLatin1String("grids")));
    e.childRows.frames = stringList(child.value(QLatin1String("frames")));
    e.childRows.defaultFrame = child.value(QLatin1String("defaultFrame")).toString();
    e.firstFocus = firstFocus(o.value(QLatin1String("firstFocus")).toString(), e.code);
    e.frames = stringList(o.value(QLatin1String("frames")));
    for (const QJsonValue& v : o.value(QLatin1String("byCategory")).toArray())
        e.byCategory.append(readChange(v.toObject()));
    for (const QJsonValue& v : o.value(QLatin1String("fields")).toArray())
        e.fields.append(readField(v.toObject()));
    // The message names the editor but not which of the four is lacking. An empty title or group
    // passes.
    if (e.table.isEmpty() || e.width <= 0 || e.height <= 0 || e.fields.isEmpty())
        fail(QStringLiteral("%1 不完整").arg(e.code));
    return e;
}

QList<EditorLayout> readLayouts()
{
    // Must come before the file is opened, or the resource path may not be found.
    initLayoutResource();
    QFile file(kResourcePath);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法读取 %1").arg(kResourcePath));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // This catches text that is not valid JSON. Valid JSON without an "editors" array gives an
    // empty list and no error.
    if (doc.isNull())
        fail(error.errorString());
    QList<EditorLayout> layouts;
    for (const QJsonValue& v : doc.object().value(QLatin1String("editors")).toArray())
        layouts.append(readEditor(v.toObject()));
    return layouts;
}

} // namespace

const CategoryChange* EditorLayout::changeFor(int category) const
{
    // The changes are tried in file order and the first that lists the category wins; null means
    // that none does.
    for (const CategoryChange& change : byCategory) {
        if (change.categories.contains(category))
            return &change;
    }
    return nullptr;
}

const QList<EditorLayout>& EditorLayouts()
{
    // Initialised once, even with several threads calling. If reading throws, the list stays unset
    // and the next call reads again.
    static const QList<EditorLayout> layouts = readLayouts();
    return layouts;
}

const EditorLayout* FindEditorLayout(const QString& code)
{
    for (const EditorLayout& layout : EditorLayouts()) {
        // Case is ignored, so "x1" finds "X1"; of two codes differing only in case, the earlier
        // one is returned.
        if (layout.code.compare(code, Qt::CaseInsensitive) == 0)
            return &layout;
    }
    return nullptr;
}

} // namespace velmora
