/*
 * Reads an xlsx package, lets callers edit cells directly in the sheets' XML trees, and writes the
 * package back. Loading takes in the sheet list and the shared strings, while a sheet's own XML is
 * parsed when sheet() first asks for it and is then kept with its edits. Writers go through
 * ensureRow and ensureCell, which put new rows and cells at their place in ascending order, and
 * set a changed flag. toBytes() works on a copy of the package, replaces the changed sheets, drops
 * the calculation chain and requests a full recalculation. A Worksheet points into its Workbook's
 * shared strings, so it must not outlive the workbook.
 */
#include "ooxml/Workbook.h"

#include "ooxml/OoxmlError.h"
#include "ooxml/Relationships.h"
#include "ooxml/XmlSave.h"
#include "ooxml/XmlText.h"

#include <QList>
#include <QLocale>
#include <QVector>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ooxml {

namespace {

using pugi::xml_node;

// Keeps text that is nothing but whitespace when it is the sole child of its element, so a cell
// text of one space survives; indentation between elements is still dropped.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
// The largest sheet the file format holds.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

const QString kDefaultWorkbookPart = QStringLiteral("xl/workbook.xml");

// The file name is empty when a package was opened without one, and the message then leaves it
// out.
QString damaged(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("工作簿已损坏或不是有效的工作簿格式。")
                              : QStringLiteral("文件“%1”已损坏或不是有效的工作簿格式。").arg(fileName);
}

// The prefix of the spreadsheet namespace as the part writes it ("" or "x:").
std::string prefixOf(xml_node root)
{
    const char* name = root.name();
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(name, size_t(colon - name) + 1) : std::string();
}

// The type test skips text and comment nodes; the name must include the prefix the part uses.
bool named(xml_node node, const std::string& name)
{
    return node.type() == pugi::node_element && name == node.name();
}

QByteArray serialise(const pugi::xml_document& xml)
{
    return saveXml(xml);
}

// A parse error and a part without a root element are both reported as damage, so callers can use
// document_element() without checking it. pugixml copies the buffer, so content need not outlive
// the call.
void parsePart(pugi::xml_document& xml, const QByteArray& content, const QString& fileName)
{
    if (!xml.load_buffer(content.constData(), size_t(content.size()), kParseOptions, pugi::encoding_utf8)
        || !xml.document_element())
        throw OoxmlError(damaged(fileName));
}

// Splits "AB12" into column 28 and row 12; false for anything else.
bool parseReference(const char* text, int* column, int* row)
{
    int c = 0;
    int r = 0;
    const char* p = text;
    while (*p >= 'A' && *p <= 'Z') {
        // Letters are digits of a base 26 number without a zero: "AB" gives 1, then 1 * 26 + 2 =
        // 28, and "XFD" reaches the limit of 16384. Testing the limit inside the loop also keeps a
        // long run of letters from overflowing the int.
        c = c * 26 + (*p - 'A' + 1);
        if (c > kMaxColumn)
            return false;
        ++p;
    }
    // At least one letter is required, and the row may not start with 0. Lower case letters and
    // "$" are rejected as well.
    if (p == text || *p < '1' || *p > '9')
        return false;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > kMaxRow)
            return false;
        ++p;
    }
    if (*p)
        return false;
    *column = c;
    *row = r;
    return true;
}

// Takes the row first, while parseReference hands back the column first: reference(12, 28) is
// "AB12".
QByteArray reference(int row, int column)
{
    return (columnName(column) + QString::number(row)).toLatin1();
}

void checkPlace(int row, int column)
{
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        throw OoxmlError(QStringLiteral("单元格位置无效：第 %1 行第 %2 列。").arg(row).arg(column));
}

// The default style of a range of columns, counted from 1 with both ends included.
struct ColumnStyle {
    int first = 0;
    int last = 0;
    QByteArray style;
};

} // namespace

QString columnName(int column)
{
    QString name;
    while (column > 0) {
        // One is subtracted because the digits run from A = 1 to Z = 26. For 28, 27 % 26 = 1 gives
        // "B" and 27 / 26 = 1 is left, which gives "A" in front: "AB". A column below 1 gives an
        // empty name.
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

struct Worksheet::Impl {
    QString partName;
    QString fileName;
    pugi::xml_document xml;
    std::string p; // namespace prefix
    // Element names with the prefix; ranges of named children keep a
    // pointer to their name, so these outlive every loop.
    std::string rowName;
    std::string cellName;
    std::string colName;
    xml_node sheetData;
    // Row elements by row number, in step with the children of sheetData. Code that adds or
    // removes a row must change both, or a lookup would miss the row or reach a destroyed node.
    std::map<int, xml_node> rows;
    std::vector<ColumnStyle> columnStyles;
    // Points to the list in Workbook::Impl. That object lives on the heap, so the pointer survives
    // a move of the Workbook.
    const QStringList* sharedStrings = nullptr;
    // Tells toBytes() to write this sheet again; an unchanged sheet keeps the bytes it was loaded
    // with.
    bool changed = false;

    std::string n(const char* local) const { return p + local; }

    void load(const QByteArray& content)
    {
        parsePart(xml, content, fileName);
        xml_node root = xml.document_element();
        p = prefixOf(root);
        rowName = n("row");
        cellName = n("c");
        colName = n("col");
        if (!named(root, n("worksheet")))
            throw OoxmlError(damaged(fileName));
        sheetData = root.child(n("sheetData").c_str());
        if (!sheetData) {
            // Sheet data follows the sheet's formatting elements.
            xml_node before;
            // The names stand in the order the format requires, so the last one found is the
            // element sheetData must follow. With none of them present it becomes the first child.
            for (const char* name : {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols"}) {
                if (xml_node found = root.child(n(name).c_str()))
                    before = found;
            }
            sheetData = before ? root.insert_child_after(n("sheetData").c_str(), before)
                               : root.prepend_child(n("sheetData").c_str());
        }
        int previous = 0;
        for (xml_node row : sheetData.children(rowName.c_str())) {
            int number = row.attribute("r").as_int(0);
            // Numbers must rise from row to row, because ensureRow relies on the map order
            // matching the document order. A missing, repeated or falling number is replaced: rows
            // numbered 3, 3 and 7 become 3, 4 and 7.
            if (number <= previous || number > kMaxRow) {
                // Rows without a number follow the one before.
                number = previous + 1;
                row.attribute("r") ? row.attribute("r").set_value(number) : row.append_attribute("r").set_value(number);
            }
            rows.emplace(number, row);
            previous = number;
        }
        for (xml_node col : root.child(n("cols").c_str()).children(colName.c_str())) {
            const pugi::xml_attribute style = col.attribute("style");
            // Column ranges without a style have nothing to hand on to new cells. A missing min or
            // max reads as 0.
            if (style)
                columnStyles.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(), style.value()});
        }
    }

    xml_node findRow(int number) const
    {
        const auto found = rows.find(number);
        return found == rows.end() ? xml_node() : found->second;
    }

    xml_node ensureRow(int number)
    {
        if (xml_node row = findRow(number))
            return row;
        // The first row with a higher number is where the new one goes: with rows 2 and 5 present,
        // row 3 is inserted before row 5. Without a higher row it is appended.
        const auto next = rows.upper_bound(number);
        xml_node row = next == rows.end() ? sheetData.append_child(n("row").c_str())
                                          : sheetData.insert_child_before(n("row").c_str(), next->second);
        row.append_attribute("r").set_value(number);
        rows.emplace(number, row);
        return row;
    }

    // The cells of a row with their columns; cells without a reference take
    // the column after the one before and get it written.
    static int columnOf(xml_node cell, int previous)
    {
        int column = 0;
        int row = 0;
        if (parseReference(cell.attribute("r").value(), &column, &row) && column > previous)
            return column;
        return previous + 1;
    }

    // Changes nothing, unlike ensureCell, and returns an empty node when the column has no cell.
    // The walk can stop at the first higher column because columnOf yields rising numbers.
    xml_node findCell(xml_node row, int column) const
    {
        int previous = 0;
        for (xml_node cell : row.children(cellName.c_str())) {
            const int current = columnOf(cell, previous);
            if (current == column)
                return cell;
            if (current > column)
                break;
            previous = current;
        }
        return {};
    }

    // The style a cell that does not exist yet would show: the row's own style when the row is
    // marked customFormat, otherwise that of the first column range holding the column. Without it
    // a newly written cell would lose the look of its row or column. Empty means that no style
    // attribute is needed.
    QByteArray defaultStyle(xml_node row, int column) const
    {
        const pugi::xml_attribute custom = row.attribute("customFormat");
        if (custom && custom.as_bool() && row.attribute("s"))
            return row.attribute("s").value();
        for (const ColumnStyle& style : columnStyles) {
            if (column >= style.first && column <= style.last)
                return style.style;
        }
        return QByteArray();
    }

    // Returns the existing cell or creates one at its place in column order, with the style
    // defaultStyle finds. With cells in columns B and E, asking for D inserts it before E. Callers
    // check the place beforehand.
    xml_node ensureCell(int rowNumber, int column)
    {
        xml_node row = ensureRow(rowNumber);
        // The span hint may no longer hold once cells are added.
        row.remove_attribute("spans");
        const int rowAttribute = row.attribute("r").as_int();
        int previous = 0;
        xml_node before;
        for (xml_node cell : row.children(cellName.c_str())) {
            const int current = columnOf(cell, previous);
            // Cells passed on the way get their implied reference written. Otherwise inserting a
            // new cell before them would change the column they are counted as.
            if (!cell.attribute("r"))
                cell.append_attribute("r").set_value(reference(rowAttribute, current).constData());
            if (current == column)
                return cell;
            if (current > column) {
                before = cell;
                break;
            }
            previous = current;
        }
        xml_node cell = before ? row.insert_child_before(n("c").c_str(), before) : row.append_child(n("c").c_str());
        cell.append_attribute("r").set_value(reference(rowNumber, column).constData());
        const QByteArray style = defaultStyle(row, column);
        if (!style.isEmpty())
            cell.append_attribute("s").set_value(style.constData());
        return cell;
    }

    void clearValue(xml_node cell)
    {
        // Collected first, since removing a child during the loop would break the iteration.
        std::vector<xml_node> dropped;
        for (xml_node child : cell.children()) {
            if (named(child, n("f")) || named(child, n("v")) || named(child, n("is")))
                dropped.push_back(child);
        }
        for (xml_node child : dropped)
            cell.remove_child(child);
        // The type belongs to the removed value: a number left with the type "s" would be read as
        // an index of the shared strings. The style attribute stays, so the cell keeps its format.
        cell.remove_attribute("t");
    }

    bool holdsValue(xml_node cell) const
    {
        return cell.child(n("v").c_str()) || cell.child(n("is").c_str()) || cell.child(n("f").c_str());
    }

    // The used range grows with the cells written.
    void updateDimension()
    {
        xml_node dimension = xml.document_element().child(n("dimension").c_str());
        if (!dimension || rows.empty())
            return;
        int lastRow = 0;
        int lastColumn = 0;
        // Empty cells that carry just a style count too, while a row element without cells does
        // not extend the range.
        for (const auto& [number, row] : rows) {
            int previous = 0;
            for (xml_node cell : row.children(cellName.c_str())) {
                previous = columnOf(cell, previous);
                lastColumn = std::max(lastColumn, previous);
            }
            if (row.child(n("c").c_str()))
                lastRow = std::max(lastRow, number);
        }
        if (!lastRow)
            return;
        const QString ref = QString::fromUtf8(dimension.attribute("ref").value());
        const QString startText = ref.section(QLatin1Char(':'), 0, 0);
        const QString endText = ref.section(QLatin1Char(':'), 1, 1);
        int startColumn = 1;
        int startRow = 1;
        int endColumn = 0;
        int endRow = 0;
        if (!parseReference(startText.toLatin1().constData(), &startColumn, &startRow)) {
            startColumn = 1;
            startRow = 1;
        }
        // A range of one cell has no colon, so its start also serves as its end. "A1" with cells
        // down to row 5 and across to column C becomes "A1:C5". The end is not pulled in when
        // fewer cells are left, and an unreadable one counts as 0 so that the cells decide.
        if (!parseReference((endText.isEmpty() ? startText : endText).toLatin1().constData(), &endColumn, &endRow)) {
            endColumn = 0;
            endRow = 0;
        }
        const QByteArray updated = reference(startRow, startColumn) + ':'
                                   + reference(std::max(endRow, lastRow), std::max(endColumn, lastColumn));
        dimension.attribute("ref") ? dimension.attribute("ref").set_value(updated.constData())
                                   : dimension.append_attribute("ref").set_value(updated.constData());
    }
};

Worksheet::Worksheet(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

Worksheet::~Worksheet() = default;

void Worksheet::setText(int row, int column, const QString& text)
{
    checkPlace(row, column);
    xml_node cell = d->ensureCell(row, column);
    d->clearValue(cell);
    d->changed = true;
    // Emptiness is judged after this step. An empty result leaves the cell without a value but
    // with its style, and the sheet still counts as changed.
    const QString safe = xmlSafe(text);
    if (safe.isEmpty())
        return;
    // The text is stored in the cell itself, which leaves the shared strings untouched. clearValue
    // has removed an earlier type, so appending cannot produce a second attribute.
    cell.append_attribute("t") = "inlineStr";
    xml_node t = cell.append_child(d->n("is").c_str()).append_child(d->n("t").c_str());
    // Spreadsheet programs may drop leading and trailing spaces without this.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(safe.toUtf8().constData());
}

void Worksheet::setNumber(int row, int column, double value)
{
    checkPlace(row, column);
    // Infinity and NaN have no form as a cell number. The test comes before ensureCell, so a
    // refused value leaves the sheet unchanged.
    if (!std::isfinite(value))
        throw OoxmlError(QStringLiteral("第 %1 行第 %2 列的数值无效。").arg(row).arg(column));
    xml_node cell = d->ensureCell(row, column);
    d->clearValue(cell);
    d->changed = true;
    // The shortest digits that read back as the same double, with a point as decimal separator
    // whatever the locale: 0.1 is written as "0.1". A cell without a type attribute holds a
    // number.
    const QByteArray number = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    cell.append_child(d->n("v").c_str()).text().set(number.constData());
}

// Gives the stored value without applying the number format, and for a formula the result saved
// with it. A missing row or cell gives an empty string rather than an error.
QString Worksheet::cellText(int row, int column) const
{
    const xml_node rowNode = d->findRow(row);
    const xml_node cell = rowNode ? d->findCell(rowNode, column) : xml_node();
    if (!cell)
        return QString();
    const char* type = cell.attribute("t").value();
    if (std::strcmp(type, "inlineStr") == 0) {
        QString out;
        const xml_node inlineString = cell.child(d->n("is").c_str());
        // Text stands either directly in the element or split into formatted runs. Other children,
        // such as phonetic hints, are left out of the text.
        for (xml_node piece = inlineString.first_child(); piece; piece = piece.next_sibling()) {
            if (named(piece, d->n("t")))
                out += QString::fromUtf8(piece.text().get());
            else if (named(piece, d->n("r")))
                out += QString::fromUtf8(piece.child(d->n("t").c_str()).text().get());
        }
        return out;
    }
    const QString value = QString::fromUtf8(cell.child(d->n("v").c_str()).text().get());
    if (std::strcmp(type, "s") == 0) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (ok && d->sharedStrings && index >= 0 && index < d->sharedStrings->size())
            return d->sharedStrings->at(index);
        return QString();
    }
    return value;
}

// Returns -1 for a missing cell and 0, the default style, for a cell without a style attribute.
int Worksheet::cellStyle(int row, int column) const
{
    const xml_node rowNode = d->findRow(row);
    const xml_node cell = rowNode ? d->findCell(rowNode, column) : xml_node();
    return cell ? cell.attribute("s").as_int(0) : -1;
}

// True for a row element without cells or values too.
bool Worksheet::hasRow(int row) const
{
    return bool(d->findRow(row));
}

// Gives toRow the height, row style and cell styles of fromRow without its values. What toRow
// already has wins: existing attributes and existing cells stay as they are. Without a source row
// nothing happens, and no target row is created.
void Worksheet::extendRowFormat(int fromRow, int toRow)
{
    checkPlace(fromRow, 1);
    checkPlace(toRow, 1);
    const xml_node source = d->findRow(fromRow);
    if (!source || fromRow == toRow)
        return;
    xml_node target = d->ensureRow(toRow);
    d->changed = true;
    for (const char* name : {"ht", "customHeight", "s", "customFormat"}) {
        const pugi::xml_attribute attribute = source.attribute(name);
        if (attribute && !target.attribute(name))
            target.append_attribute(name).set_value(attribute.value());
    }
    int previous = 0;
    std::vector<std::pair<int, QByteArray>> styled;
    for (xml_node cell : source.children(d->cellName.c_str())) {
        previous = Impl::columnOf(cell, previous);
        if (cell.attribute("s"))
            styled.emplace_back(previous, QByteArray(cell.attribute("s").value()));
    }
    for (const auto& [column, style] : styled) {
        if (d->findCell(target, column))
            continue;
        xml_node cell = d->ensureCell(toRow, column);
        // ensureCell may already have set a row or column default, which the source cell's own
        // style replaces.
        cell.attribute("s") ? cell.attribute("s").set_value(style.constData())
                            : cell.append_attribute("s").set_value(style.constData());
    }
}

// Removes the row element if its cells hold neither value, inline text nor formula; cells with
// just a style do not keep it. Rows below keep their numbers, so this does not move them up.
void Worksheet::removeBlankRow(int row)
{
    const xml_node rowNode = d->findRow(row);
    if (!rowNode)
        return;
    for (xml_node cell : rowNode.children(d->cellName.c_str())) {
        if (d->holdsValue(cell))
            return;
    }
    d->sheetData.remove_child(rowNode);
    d->rows.erase(row);
    d->changed = true;
}

namespace {

struct SheetEntry {
    QString name;
    QString partName;
};

} // namespace

struct Workbook::Impl {
    Package package;
    QString fileName;
    QString workbookPart;
    QList<SheetEntry> sheets;
    QStringList sharedStrings;
    // Sheets opened so far, by sheet number from 1. The map owns them through pointers, so a
    // reference returned by sheet() stays valid while further sheets are opened.
    std::map<int, std::unique_ptr<Worksheet>> loaded;

    // With an id, finds the relationship of that id; with an empty id, the first one whose type
    // ends in typeSuffix. The ending is enough because the transitional and strict variants of the
    // format use different beginnings for the same type. Returns the resolved part name, or an
    // empty string when nothing matches.
    QString relationTarget(const QString& relsPart, const QString& sourcePart, const QString& id,
                           const QString& typeSuffix) const
    {
        if (!package.hasPart(relsPart))
            return QString();
        pugi::xml_document rels;
        parsePart(rels, package.part(relsPart), fileName);
        for (xml_node relation : rels.document_element().children("Relationship")) {
            const QString type = QString::fromUtf8(relation.attribute("Type").value());
            const QString relationId = QString::fromUtf8(relation.attribute("Id").value());
            if ((!id.isEmpty() && relationId == id) || (id.isEmpty() && type.endsWith(typeSuffix)))
                return resolveTarget(sourcePart, QString::fromUtf8(relation.attribute("Target").value()));
        }
        return QString();
    }

    void readSharedStrings()
    {
        const QString part = relationTarget(relationshipPartOf(workbookPart), workbookPart, QString(),
                                            QStringLiteral("/sharedStrings"));
        if (part.isEmpty() || !package.hasPart(part))
            return;
        pugi::xml_document xml;
        parsePart(xml, package.part(part), fileName);
        const std::string p = prefixOf(xml.document_element());
        const std::string itemName = p + "si";
        for (xml_node item : xml.document_element().children(itemName.c_str())) {
            QString text;
            for (xml_node n = item.first_child(); n; n = n.next_sibling()) {
                if (named(n, p + "t"))
                    text += QString::fromUtf8(n.text().get());
                else if (named(n, p + "r"))
                    text += QString::fromUtf8(n.child((p + "t").c_str()).text().get());
            }
            // Items without text are added as well, because cells refer to strings by position:
            // leaving one out would shift those after it.
            sharedStrings.append(text);
        }
    }
};

Workbook::Workbook(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

Workbook Workbook::load(const QString& path)
{
    return fromPackage(Package::load(path), path);
}

Workbook Workbook::fromPackage(const Package& package, const QString& fileName)
{
    auto impl = std::make_unique<Impl>();
    impl->package = package;
    impl->fileName = fileName;
    impl->workbookPart = mainPartName(package, kDefaultWorkbookPart);
    if (!package.hasPart(impl->workbookPart))
        throw OoxmlError(damaged(fileName));
    pugi::xml_document xml;
    parsePart(xml, package.part(impl->workbookPart), fileName);
    const xml_node root = xml.document_element();
    const std::string p = prefixOf(root);
    if (!named(root, p + "workbook"))
        throw OoxmlError(damaged(fileName));
    const QString relsPart = relationshipPartOf(impl->workbookPart);
    const std::string sheetName = p + "sheet";
    for (xml_node sheet : root.child((p + "sheets").c_str()).children(sheetName.c_str())) {
        QString id;
        for (pugi::xml_attribute attribute : sheet.attributes()) {
            const char* name = attribute.name();
            const size_t length = std::strlen(name);
            // The prefix of the relationship namespace is free to vary, so the ending ":id" is
            // matched. The sheet's "sheetId" has no colon and is not taken for it.
            if (length > 3 && std::strcmp(name + length - 3, ":id") == 0)
                id = QString::fromUtf8(attribute.value());
        }
        // A sheet whose part cannot be found keeps its entry with an empty part name, so the
        // numbers of the following sheets stay right. sheet() refuses it later.
        impl->sheets.append({QString::fromUtf8(sheet.attribute("name").value()),
                             impl->relationTarget(relsPart, impl->workbookPart, id, QString())});
    }
    impl->readSharedStrings();
    return Workbook(std::move(impl));
}

int Workbook::sheetCount() const
{
    return int(d->sheets.size());
}

QString Workbook::sheetName(int number) const
{
    return number >= 1 && number <= d->sheets.size() ? d->sheets.at(number - 1).name : QString();
}

// Numbers start at 1. The first call parses the sheet and later calls return the same object, with
// the edits made so far. If parsing throws, nothing is entered in the map.
Worksheet& Workbook::sheet(int number)
{
    const auto found = d->loaded.find(number);
    if (found != d->loaded.end())
        return *found->second;
    if (number < 1 || number > d->sheets.size() || d->sheets.at(number - 1).partName.isEmpty()
        || !d->package.hasPart(d->sheets.at(number - 1).partName))
        throw OoxmlError(QStringLiteral("工作簿中没有第 %1 个工作表。").arg(number));
    auto impl = std::make_unique<Worksheet::Impl>();
    impl->partName = d->sheets.at(number - 1).partName;
    impl->fileName = d->fileName;
    impl->sharedStrings = &d->sharedStrings;
    impl->load(d->package.part(impl->partName));
    auto sheet = std::unique_ptr<Worksheet>(new Worksheet(std::move(impl)));
    return *d->loaded.emplace(number, std::move(sheet)).first->second;
}

// The loaded package stays as it was, so this can be called again after further edits. The changed
// flags are not reset; a changed sheet is written from its tree each time.
QByteArray Workbook::toBytes() const
{
    Package package = d->package;
    for (const auto& [number, sheet] : d->loaded) {
        if (!sheet->d->changed)
            continue;
        sheet->d->updateDimension();
        package.setPart(sheet->d->partName, serialise(sheet->d->xml));
    }

    // The calculation chain of the template no longer fits the cells.
    const QString relsPart = relationshipPartOf(d->workbookPart);
    // Used when no relationship names the chain. The part, its relationship and its content type
    // entry are removed together, since an entry for a missing part can make the package invalid.
    QString chainPart = QStringLiteral("xl/calcChain.xml");
    if (package.hasPart(relsPart)) {
        pugi::xml_document rels;
        parsePart(rels, package.part(relsPart), d->fileName);
        std::vector<xml_node> dropped;
        for (xml_node relation : rels.document_element().children("Relationship")) {
            if (QString::fromUtf8(relation.attribute("Type").value()).endsWith(QLatin1String("/calcChain"))) {
                chainPart = resolveTarget(d->workbookPart, QString::fromUtf8(relation.attribute("Target").value()));
                dropped.push_back(relation);
            }
        }
        if (!dropped.empty()) {
            for (xml_node relation : dropped)
                rels.document_element().remove_child(relation);
            package.setPart(relsPart, serialise(rels));
        }
    }
    package.removePart(chainPart);
    const QString typesPart = QStringLiteral("[Content_Types].xml");
    if (package.hasPart(typesPart)) {
        pugi::xml_document types;
        parsePart(types, package.part(typesPart), d->fileName);
        std::vector<xml_node> dropped;
        for (xml_node entry : types.document_element().children("Override")) {
            const QString partName = QString::fromUtf8(entry.attribute("PartName").value());
            // Content types name parts with a leading slash, and part names are compared without
            // regard to case.
            if (partName.compare(QLatin1Char('/') + chainPart, Qt::CaseInsensitive) == 0)
                dropped.push_back(entry);
        }
        if (!dropped.empty()) {
            for (xml_node entry : dropped)
                types.document_element().remove_child(entry);
            package.setPart(typesPart, serialise(types));
        }
    }

    // Every formula is recalculated when the workbook is opened.
    pugi::xml_document workbook;
    parsePart(workbook, package.part(d->workbookPart), d->fileName);
    xml_node root = workbook.document_element();
    const std::string p = prefixOf(root);
    xml_node calc = root.child((p + "calcPr").c_str());
    if (!calc) {
        xml_node after;
        // calcPr has a fixed place among the children of the workbook. These are the elements that
        // may follow it, in their order, so the first one found is the nearest: with pivotCaches
        // and extLst present, calcPr goes before pivotCaches.
        for (const char* name : {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
                                 "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"}) {
            after = root.child((p + name).c_str());
            if (after)
                break;
        }
        calc = after ? root.insert_child_before((p + "calcPr").c_str(), after)
                     : root.append_child((p + "calcPr").c_str());
    }
    // The results saved with formulas may rest on cells that were changed since, and this code
    // calculates none itself.
    calc.attribute("fullCalcOnLoad") ? calc.attribute("fullCalcOnLoad").set_value("1")
                                     : calc.append_attribute("fullCalcOnLoad").set_value("1");
    package.setPart(d->workbookPart, serialise(workbook));
    return package.toBytes();
}

} // namespace ooxml
