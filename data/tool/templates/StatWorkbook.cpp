/*
 * Turns the description of a statistics workbook into an .xlsx with titles, headings and captions
 * in place and the cells for figures left blank but formatted. Each sheet is first read and
 * checked into a map of cells, then written as XML, and the parts go into one package. The sheets
 * share one list of strings that grows while their XML is written, so the shared strings part has
 * to be built after the last sheet. Cell formats are plain numbers that tie the sheets to the
 * table in the styles part.
 */
#include "StatWorkbook.h"

#include "JsonSource.h"
#include "OoxmlPackage.h"

#include <QJsonArray>

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <vector>

namespace templates {
namespace {

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kFont = "Noto Sans CJK SC";

// Cell formats, in the order styles.xml lists them.
enum Style {
    // Each number is the position of a row in the xfs table of stylesPart and goes into the cell's
    // "s" attribute. A new format needs its row at the same position there, or cells take on
    // another format's look.
    Plain = 0,
    Title = 1,
    Label = 2,
    UnitValue = 3, // the unit name
    Heading = 4,   // column headings above the figures
    Caption = 5,   // row captions at the left
    Value = 6,     // a figure the window writes
    ListCell = 7,  // a line of the review result list
};

std::string utf8(const QString& s)
{
    return s.toStdString();
}

void attr(pugi::xml_node n, const char* name, const std::string& value)
{
    n.append_attribute(name) = value.c_str();
}

// Columns count from 1 and there is no digit for zero, so 1 is taken off before each division. For
// 28, 27 % 26 gives B and 27 / 26 leaves 1, which gives A: "AB". Column 26 is "Z" and 27 is "AA".
std::string columnName(int column)
{
    std::string name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

std::string ref(int row, int column)
{
    return columnName(column) + std::to_string(row);
}

// A cell without text is still written, so that its border and alignment show before a value is
// filled in.
struct CellDef {
    std::optional<QString> text;
    int style = Plain;
};

// Lays out one sheet. The constructor reads the whole description and throws on bad input; xml()
// then writes what was gathered. The string list is borrowed from the caller, must outlive the
// builder and is added to by xml(), although that method is const.
class SheetBuilder {
public:
    SheetBuilder(const QJsonObject& source, const JsonPlace& at, std::vector<QString>& strings)
        : m_at(at), m_strings(strings)
    {
        m_name = at.string(source, QStringLiteral("name"));
        m_landscape = at.boolean(source, QStringLiteral("landscape"), false);
        const QJsonArray widths = at.array(source, QStringLiteral("widths"));
        // An entry that is not a number becomes width 10.
        for (const QJsonValue& w : widths)
            m_widths.push_back(w.toDouble(10));
        m_columns = int(m_widths.size());
        if (m_columns < 2)
            at.key(QStringLiteral("widths")).fail(QStringLiteral("a sheet has at least two columns"));

        set(1, 1, at.string(source, QStringLiteral("title")), Title);
        // The blank cells under the merged title carry its format too, so the whole range is
        // styled and not just its first cell.
        for (int c = 2; c <= m_columns; ++c)
            set(1, c, std::nullopt, Title);
        merge(1, 1, 1, m_columns);
        m_heights[1] = 32;

        if (source.contains(QStringLiteral("unitLabel"))) {
            set(2, 1, at.string(source, QStringLiteral("unitLabel")), Label);
            // The field for the unit name runs from column B to E at most: eight columns give
            // B2:E2, three give B2:C2.
            const int last = std::min(m_columns, 5);
            for (int c = 2; c <= last; ++c)
                set(2, c, std::nullopt, UnitValue);
            merge(2, 2, 2, last);
            m_heights[2] = 22;
        }

        // The extra argument picks the optional form, so a sheet may do without a grid, for
        // example when it holds only a list.
        const QJsonArray grid = at.array(source, QStringLiteral("grid"), true);
        for (qsizetype i = 0; i < grid.size(); ++i)
            gridLine(at.object(grid[i]), at.key(QStringLiteral("grid")).index(i));

        if (source.contains(QStringLiteral("list")))
            list(at.object(source.value(QStringLiteral("list"))), at.key(QStringLiteral("list")));
    }

    const QString& name() const { return m_name; }
    // The last row to repeat on each printed page, counted from row 1; empty for a sheet without a
    // list.
    std::optional<int> printTitleRows() const { return m_listHeadingRow; }

    // The schema of a worksheet fixes the order of its child elements, from sheetPr through cols,
    // sheetData and mergeCells to pageSetup. Keep new elements in their place, as Excel may refuse
    // a sheet that has them out of order.
    pugi::xml_document xml(bool selected) const
    {
        pugi::xml_document d;
        pugi::xml_node ws = d.append_child("worksheet");
        attr(ws, "xmlns", kMain);
        attr(ws, "xmlns:r", kR);
        // Without this switch the fitToWidth and fitToHeight set at the end have no effect.
        attr(ws.append_child("sheetPr").append_child("pageSetUpPr"), "fitToPage", "1");
        // The map is sorted by row, so its last key is the lowest row used, including the blank
        // first line of a list.
        const int lastRow = m_cells.empty() ? 1 : m_cells.rbegin()->first;
        attr(ws.append_child("dimension"), "ref", "A1:" + ref(lastRow, m_columns));
        pugi::xml_node view = ws.append_child("sheetViews").append_child("sheetView");
        if (selected)
            attr(view, "tabSelected", "1");
        attr(view, "workbookViewId", "0");
        attr(ws.append_child("sheetFormatPr"), "defaultRowHeight", "18");
        pugi::xml_node cols = ws.append_child("cols");
        for (int c = 1; c <= m_columns; ++c) {
            pugi::xml_node col = cols.append_child("col");
            attr(col, "min", std::to_string(c));
            attr(col, "max", std::to_string(c));
            attr(col, "width", std::to_string(m_widths[size_t(c - 1)]));
            attr(col, "customWidth", "1");
            // Lines of the list take the list's format wherever they land.
            if (m_listHeadingRow)
                attr(col, "style", std::to_string(ListCell));
        }
        pugi::xml_node data = ws.append_child("sheetData");
        // Rows and the cells in them must appear in ascending order; the nested maps give that
        // whatever order the description had.
        for (const auto& [row, cells] : m_cells) {
            pugi::xml_node r = data.append_child("row");
            attr(r, "r", std::to_string(row));
            // Rows without a height of their own, such as the first line of a list, use the
            // default of 18 set above.
            if (auto h = m_heights.find(row); h != m_heights.end()) {
                attr(r, "ht", std::to_string(h->second));
                attr(r, "customHeight", "1");
            }
            for (const auto& [col, cell] : cells) {
                pugi::xml_node c = r.append_child("c");
                attr(c, "r", ref(row, col));
                if (cell.style != Plain)
                    attr(c, "s", std::to_string(cell.style));
                if (cell.text) {
                    // Type "s" makes the value an index into the shared strings, not the text
                    // itself. Looking up the index also enters a new text into the list.
                    attr(c, "t", "s");
                    c.append_child("v").text().set(std::to_string(stringIndex(*cell.text)).c_str());
                }
            }
        }
        if (!m_merges.empty()) {
            pugi::xml_node merges = ws.append_child("mergeCells");
            attr(merges, "count", std::to_string(m_merges.size()));
            for (const std::string& m : m_merges)
                attr(merges.append_child("mergeCell"), "ref", m);
        }
        attr(ws.append_child("printOptions"), "horizontalCentered", "1");
        pugi::xml_node margins = ws.append_child("pageMargins");
        for (const auto& [k, v] : {std::pair{"left", "0.5"}, {"right", "0.5"}, {"top", "0.6"}, {"bottom", "0.6"},
                                   {"header", "0.3"}, {"footer", "0.3"}})
            attr(margins, k, v);
        pugi::xml_node page = ws.append_child("pageSetup");
        attr(page, "paperSize", "9"); // A4
        attr(page, "orientation", m_landscape ? "landscape" : "portrait");
        // A table of figures prints on one page; a list runs on as long as it is.
        attr(page, "fitToWidth", "1");
        // 0 puts no limit on the number of pages down, while the width is still held to one page.
        attr(page, "fitToHeight", m_listHeadingRow ? "0" : "1");
        return d;
    }

private:
    // A line of figures: headings in the row above the figures, the caption
    // at the left across both rows, the figures from column 2 on.
    void gridLine(const QJsonObject& line, const JsonPlace& at)
    {
        // A missing row reads as 0 and is refused by the check below, which makes the key
        // required. With row 4 and three headings, the caption fills A3:A4, the headings B3:D3 and
        // the figures B4:D4.
        const int row = at.integer(line, QStringLiteral("row"), 0);
        // The headings take the row above, so row 4 is the first that keeps them clear of the
        // title in row 1 and the unit in row 2.
        if (row < 4)
            at.key(QStringLiteral("row")).fail(QStringLiteral("figures start in row 4"));
        const QJsonArray headings = at.array(line, QStringLiteral("headings"));
        // The added 1 is the caption's column: a sheet of four columns has room for three
        // headings.
        if (headings.isEmpty() || headings.size() + 1 > m_columns)
            at.key(QStringLiteral("headings")).fail(QStringLiteral("between 1 and %1 headings").arg(m_columns - 1));
        set(row - 1, 1, at.string(line, QStringLiteral("caption")), Caption);
        set(row, 1, std::nullopt, Caption);
        merge(row - 1, 1, row, 1);
        for (qsizetype i = 0; i < headings.size(); ++i) {
            set(row - 1, int(i) + 2, headings[i].toString(), Heading);
            set(row, int(i) + 2, std::nullopt, Value);
        }
        m_heights[row - 1] = 30;
        m_heights[row] = 22;
    }

    // The heading row of a list and its first line, drawn ready for the
    // writer; later lines take the columns' format.
    void list(const QJsonObject& list, const JsonPlace& at)
    {
        // A missing headingRow reads as 0 and is refused as well. With 4, the headings stand in
        // row 4 and the ready-made blank line in row 5.
        const int row = at.integer(list, QStringLiteral("headingRow"), 0);
        if (row < 2)
            at.key(QStringLiteral("headingRow")).fail(QStringLiteral("the list's headings lie below the title"));
        const QJsonArray headings = at.array(list, QStringLiteral("headings"));
        if (headings.size() != m_columns)
            at.key(QStringLiteral("headings")).fail(QStringLiteral("one heading per column"));
        for (qsizetype i = 0; i < headings.size(); ++i) {
            set(row, int(i) + 1, headings[i].toString(), Heading);
            set(row + 1, int(i) + 1, std::nullopt, ListCell);
        }
        m_heights[row] = 34;
        // This value also marks the sheet as a list: xml() then formats whole columns and lifts
        // the page limit, and the workbook gets print titles for it.
        m_listHeadingRow = row;
    }

    // The latest style wins, but a blank never wipes out a text that is already there. Only two
    // texts for one cell are an error: two grid lines that both say row 4 clash at A3, where their
    // captions meet.
    void set(int row, int col, std::optional<QString> text, int style)
    {
        CellDef& cell = m_cells[row][col];
        if (cell.text && text)
            m_at.fail(QStringLiteral("cell %1 is given twice").arg(QString::fromStdString(ref(row, col))));
        if (text)
            cell.text = text;
        cell.style = style;
    }

    // Records only the range; callers set the cells inside it themselves so that each has its
    // format.
    void merge(int r1, int c1, int r2, int c2) { m_merges.push_back(ref(r1, c1) + ":" + ref(r2, c2)); }

    // Returns the position of a text in the shared list, adding it at the end on first use. The
    // list only grows, so indexes already written into a sheet stay valid, and a heading used on
    // several sheets is stored once.
    int stringIndex(const QString& s) const
    {
        for (size_t i = 0; i < m_strings.size(); ++i)
            if (m_strings[i] == s)
                return int(i);
        m_strings.push_back(s);
        return int(m_strings.size() - 1);
    }

    // The sheet's own place, kept for the message about a cell given twice.
    JsonPlace m_at;
    std::vector<QString>& m_strings;
    QString m_name;
    bool m_landscape = false;
    std::vector<double> m_widths;
    int m_columns = 0;
    // Row, then column, both counted from 1 as in cell references.
    std::map<int, std::map<int, CellDef>> m_cells;
    std::map<int, int> m_heights;
    std::vector<std::string> m_merges;
    std::optional<int> m_listHeadingRow;
};

// Builds the format tables. Cell formats refer to fonts, fills and borders by position, so
// changing the order of one of those lists means changing the numbers in xfs too.
pugi::xml_document stylesPart()
{
    pugi::xml_document d;
    pugi::xml_node ss = d.append_child("styleSheet");
    attr(ss, "xmlns", kMain);

    pugi::xml_node fonts = ss.append_child("fonts");
    attr(fonts, "count", "3");
    // Font 0 is the regular text at 11 points, font 1 the bold title at 16, font 2 the bold
    // headings and captions at 11.
    for (const auto& [bold, size] : {std::pair{false, "11"}, {true, "16"}, {true, "11"}}) {
        pugi::xml_node f = fonts.append_child("font");
        if (bold)
            f.append_child("b");
        attr(f.append_child("sz"), "val", size);
        attr(f.append_child("name"), "val", kFont);
        attr(f.append_child("charset"), "val", "134");
    }
    pugi::xml_node fills = ss.append_child("fills");
    // Excel reserves the first two fills for "none" and "gray125", so both are listed although the
    // formats here use only fill 0.
    attr(fills, "count", "2");
    attr(fills.append_child("fill").append_child("patternFill"), "patternType", "none");
    attr(fills.append_child("fill").append_child("patternFill"), "patternType", "gray125");

    pugi::xml_node borders = ss.append_child("borders");
    attr(borders, "count", "2");
    // Border 0 has no lines, border 1 a thin line on all four sides.
    for (const bool ruled : {false, true}) {
        pugi::xml_node b = borders.append_child("border");
        for (const char* side : {"left", "right", "top", "bottom"}) {
            pugi::xml_node s = b.append_child(side);
            if (ruled) {
                attr(s, "style", "thin");
                attr(s.append_child("color"), "auto", "1");
            }
        }
        b.append_child("diagonal");
    }

    // The base format that each cell format points to with xfId 0 and that the "Normal" style
    // below names.
    pugi::xml_node styleXfs = ss.append_child("cellStyleXfs");
    attr(styleXfs, "count", "1");
    pugi::xml_node base = styleXfs.append_child("xf");
    for (const char* k : {"numFmtId", "fontId", "fillId", "borderId"})
        attr(base, k, "0");

    struct Xf {
        int font, border;
        const char* horizontal;
        bool wrap;
    };
    // One row per Style value, in the same order. Heading, for example, is value 4 and the fifth
    // row: font 2, border 1, centred and wrapped.
    const Xf xfs[] = {
        {0, 0, nullptr, false},   // Plain
        {1, 0, "center", false},  // Title
        {0, 0, "right", false},   // Label
        {0, 0, "left", false},    // UnitValue
        {2, 1, "center", true},   // Heading
        {2, 1, "center", true},   // Caption
        {0, 1, "center", false},  // Value
        {0, 1, "left", false},    // ListCell: one line each, long texts cut at the cell
    };
    pugi::xml_node cellXfs = ss.append_child("cellXfs");
    attr(cellXfs, "count", std::to_string(std::size(xfs)));
    for (const Xf& x : xfs) {
        pugi::xml_node xf = cellXfs.append_child("xf");
        attr(xf, "numFmtId", "0");
        attr(xf, "fontId", std::to_string(x.font));
        attr(xf, "fillId", "0");
        attr(xf, "borderId", std::to_string(x.border));
        attr(xf, "xfId", "0");
        // The apply flags are written only where a format departs from the base, that is for a
        // font or border other than 0.
        if (x.font)
            attr(xf, "applyFont", "1");
        if (x.border)
            attr(xf, "applyBorder", "1");
        if (x.horizontal) {
            attr(xf, "applyAlignment", "1");
            pugi::xml_node a = xf.append_child("alignment");
            attr(a, "horizontal", x.horizontal);
            attr(a, "vertical", "center");
            if (x.wrap)
                attr(a, "wrapText", "1");
        }
    }
    pugi::xml_node cellStyles = ss.append_child("cellStyles");
    attr(cellStyles, "count", "1");
    pugi::xml_node normal = cellStyles.append_child("cellStyle");
    attr(normal, "name", "Normal");
    attr(normal, "xfId", "0");
    attr(normal, "builtinId", "0");
    return d;
}

} // namespace

// Reads all sheets first, then adds the parts, and touches the disk only in the last call, so a
// mistake in the description leaves an existing workbook as it was.
void writeStatWorkbook(const QJsonObject& source, const JsonPlace& where, const std::filesystem::path& file)
{
    // Declared before the builders because each of them holds a reference to it.
    std::vector<QString> strings;
    std::vector<SheetBuilder> sheets;
    const QJsonArray sheetSources = where.array(source, QStringLiteral("sheets"));
    for (qsizetype i = 0; i < sheetSources.size(); ++i) {
        const JsonPlace at = where.key(QStringLiteral("sheets")).index(i);
        sheets.emplace_back(at.object(sheetSources[i]), at, strings);
    }

    const size_t n = sheets.size();
    const std::string sml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    std::vector<std::pair<std::string, std::string>> types{{"xl/workbook.xml", sml + "sheet.main+xml"}};
    // Sheet files are numbered from 1; these names must match the relationship targets and the
    // parts added below.
    for (size_t i = 1; i <= n; ++i)
        types.emplace_back("xl/worksheets/sheet" + std::to_string(i) + ".xml", sml + "worksheet+xml");
    types.emplace_back("xl/styles.xml", sml + "styles+xml");
    types.emplace_back("xl/sharedStrings.xml", sml + "sharedStrings+xml");
    OoxmlPackage pkg("xl/workbook.xml", types, utf8(where.string(source, QStringLiteral("title"))));
    {
        pugi::xml_document d;
        pugi::xml_node wb = d.append_child("workbook");
        attr(wb, "xmlns", kMain);
        attr(wb, "xmlns:r", kR);
        // Each sheet view refers to this one window by workbookViewId 0.
        wb.append_child("bookViews").append_child("workbookView");
        pugi::xml_node list = wb.append_child("sheets");
        pugi::xml_node names;
        for (size_t i = 0; i < n; ++i) {
            pugi::xml_node s = list.append_child("sheet");
            attr(s, "name", utf8(sheets[i].name()));
            attr(s, "sheetId", std::to_string(i + 1));
            // Resolved through the workbook's relationships, so it must equal the id given to the
            // sheet's file there.
            attr(s, "r:id", "rIdSheet" + std::to_string(i + 1));
            // A long list repeats its title and headings on every page.
            if (const auto rows = sheets[i].printTitleRows()) {
                // Created with the first list and shared by later ones, because an empty
                // definedNames element is not valid. It must also stand after sheets and before
                // calcPr.
                if (!names)
                    names = wb.append_child("definedNames");
                pugi::xml_node dn = names.append_child("definedName");
                attr(dn, "name", "_xlnm.Print_Titles");
                // Counts from 0 by position, unlike sheetId above, which counts from 1.
                attr(dn, "localSheetId", std::to_string(i));
                // For a sheet named Results with its headings in row 4 this gives 'Results'!$1:$4.
                // The quotes allow spaces in the name.
                dn.text().set(("'" + utf8(sheets[i].name()) + "'!$1:$" + std::to_string(*rows)).c_str());
            }
        }
        // Makes the program that opens the workbook recalculate every formula on load.
        attr(wb.append_child("calcPr"), "fullCalcOnLoad", "1");
        pkg.add("xl/workbook.xml", d);
    }
    {
        std::vector<Relationship> rels;
        for (size_t i = 1; i <= n; ++i)
            rels.push_back({"rIdSheet" + std::to_string(i), "worksheet", "worksheets/sheet" + std::to_string(i) + ".xml"});
        rels.push_back({"rIdStyles", "styles", "styles.xml"});
        rels.push_back({"rIdStrings", "sharedStrings", "sharedStrings.xml"});
        pkg.add("xl/_rels/workbook.xml.rels", relationships(rels));
    }
    // xml() enters each sheet's texts into the shared list as it runs; only the first sheet is
    // marked as the selected tab.
    for (size_t i = 0; i < n; ++i)
        pkg.add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", sheets[i].xml(i == 0));
    pkg.add("xl/styles.xml", stylesPart());
    {
        // After the sheets, which collect the strings as they are written.
        pugi::xml_document d;
        pugi::xml_node sst = d.append_child("sst");
        attr(sst, "xmlns", kMain);
        attr(sst, "count", std::to_string(strings.size()));
        attr(sst, "uniqueCount", std::to_string(strings.size()));
        // Written in list order, since the cells refer to a text by its position.
        for (const QString& s : strings) {
            pugi::xml_node t = sst.append_child("si").append_child("t");
            // Keeps leading and trailing spaces, which a reader may otherwise drop.
            attr(t, "xml:space", "preserve");
            t.text().set(utf8(s).c_str());
        }
        pkg.add("xl/sharedStrings.xml", d);
    }
    pkg.write(file);
}

} // namespace templates
