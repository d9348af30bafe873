/*
 * Turns the JSON description of one form into a Word package by writing WordprocessingML with
 * pugixml. writeFormDocument makes a fresh DocxBuilder, whose build() walks the blocks in order,
 * appends paragraphs and tables to the body, closes it with the page settings and packs it with
 * the styles, settings, fonts and footer. Table-like blocks are first gathered as plain Grid, Row
 * and Cell values, which grid() turns into XML. Bookmarks, the places to be filled later, all pass
 * through paragraph(), which keeps their names unique. Mistakes in a description are reported
 * through JsonPlace, which carries the position in the JSON.
 */
#include "FormDocument.h"

#include "JsonSource.h"
#include "OoxmlPackage.h"
#include "TemplateError.h"

#include <QRegularExpression>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace templates {
namespace {

// The fonts the forms name. The platform has the Noto CJK families; Word on a
// machine without them substitutes the alternative named in the font table.
const char* const kSerif = "Noto Serif CJK SC";
const char* const kSans = "Noto Sans CJK SC";
const char* const kSerifAlt = "宋体";
const char* const kSansAlt = "黑体";

// An inch has 1440 twips and 2.54 cm, which gives 566.9, rounded to 567.
constexpr int kTwipsPerCm = 567;
constexpr int kBodySize = 21; // half-points: 10.5 pt
// The form itself is depth 0, so a chain of four nested parts is accepted and a fifth fails. This
// also stops a part that includes itself.
constexpr int kMaxIncludeDepth = 4;

const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The ending "_Spec" matters to table(): it makes the table's bookmark an empty one.
const QStringList kFillers{QStringLiteral("InsertDataToTable"), QStringLiteral("InsertDataToTable_Spec"),
                           QStringLiteral("InsertDataToTableWithIndex"),
                           QStringLiteral("InsertDataToTableWithIndex_Spec")};

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// Rounds to the nearest twip: 0.8 cm is 453.6 and becomes 454.
int twips(double cm)
{
    return int(std::lround(cm * kTwipsPerCm));
}

// Holds either text or a bookmark. When the bookmark name is set, paragraph() ignores the text.
struct Segment {
    QString text;
    QString bookmark;
    bool emptyBookmark = false; // start and end side by side, no run between
};
using Segments = std::vector<Segment>;

struct Paragraph {
    Segments segments;
    // An empty string writes no alignment, which leaves the choice to the paragraph style.
    QString align = QStringLiteral("left");
    int spaceBefore = 0;
    int size = 0; // half-points; 0: the cell's or document's size
    bool bold = false;
    bool keepNext = false;
};

// A cell with rowspan above 1 is the top of a vertical merge; rows() adds a continued cell in each
// row below it, because the XML needs a cell there too.
struct Cell {
    std::vector<Paragraph> paragraphs;
    int span = 1;
    int rowspan = 1;
    bool continued = false; // lower part of a cell merged with the one above
    QString valign = QStringLiteral("center");
    bool ruleBelow = false; // a fill-in line in an otherwise unruled grid
};

struct Row {
    std::vector<Cell> cells;
    int height = 0; // at least, twips
    // Word repeats such rows at the top of each page the table reaches.
    bool header = false;
    bool mayBreak = false; // a tall text box may run on to the next page
};

// Widths are in twips. The spans of each row must add up to the number of widths, since grid()
// indexes the widths by span without checking; rows() enforces this for rows read from JSON.
struct Grid {
    std::vector<int> widths;
    std::vector<Row> rows;
    bool ruled = true;
    bool keepTogether = true;
    int size = kBodySize;
};

// A4 in twips, with the sides swapped for landscape.
struct Page {
    bool landscape = false;
    int width() const { return landscape ? 16838 : 11906; }
    int height() const { return landscape ? 11906 : 16838; }
    static constexpr int kSide = 1247;   // 2.2 cm
    static constexpr int kTop = 1247;
    static constexpr int kBottom = 1134; // the footer sits in it
    // Portrait leaves 11906 - 2 * 1247 = 9412 twips for text, landscape 14344. Tables take their
    // total width from this.
    int textWidth() const { return width() - 2 * kSide; }
};

// pugixml copies the value, so a temporary string may be passed.
void addAttr(pugi::xml_node n, const char* name, const std::string& value)
{
    n.append_attribute(name) = value.c_str();
}

pugi::xml_node child(pugi::xml_node parent, const char* name)
{
    return parent.append_child(name);
}

pugi::xml_node valNode(pugi::xml_node parent, const char* name, const std::string& value)
{
    pugi::xml_node n = parent.append_child(name);
    addAttr(n, "w:val", value);
    return n;
}

// Naming the font for all four script classes gives Latin letters and Chinese characters the same
// face.
void fonts(pugi::xml_node rPr, const char* font)
{
    pugi::xml_node f = child(rPr, "w:rFonts");
    for (const char* a : {"w:ascii", "w:eastAsia", "w:hAnsi", "w:cs"})
        addAttr(f, a, font);
}

// Word keeps a separate size for complex scripts, so both are set together.
void size(pugi::xml_node rPr, int halfPoints)
{
    valNode(rPr, "w:sz", std::to_string(halfPoints));
    valNode(rPr, "w:szCs", std::to_string(halfPoints));
}

// The width is in eighths of a point, so 8 draws a 1 pt line and 4 a half-point one. Zero writes
// "nil", an explicit absence of a line.
void border(pugi::xml_node parent, const char* side, int eighths)
{
    pugi::xml_node b = child(parent, side);
    addAttr(b, "w:val", eighths ? "single" : "nil");
    if (eighths) {
        addAttr(b, "w:sz", std::to_string(eighths));
        addAttr(b, "w:space", "0");
        addAttr(b, "w:color", "000000");
    }
}

// Also called just to check a value, with the result dropped. The format's word for justified text
// is "both".
std::string alignValue(const QString& align, const JsonPlace& where)
{
    if (align == QLatin1String("left"))
        return "left";
    if (align == QLatin1String("center"))
        return "center";
    if (align == QLatin1String("right"))
        return "right";
    if (align == QLatin1String("justify"))
        return "both";
    where.fail(QStringLiteral("unknown alignment \"%1\"").arg(align));
}

// Builds one document and is used once: build() appends to the tree that the constructor began.
// The source and the part library are held by reference and must outlive the builder.
class DocxBuilder {
public:
    DocxBuilder(const QJsonObject& source, const JsonPlace& where, const PartLibrary& parts)
        : m_source(source), m_where(where), m_parts(parts)
    {
        // Needed before any block is read, because column widths are computed from the page width.
        m_page.landscape = where.boolean(source, QStringLiteral("landscape"), false);
        m_footer = where.boolean(source, QStringLiteral("pageNumbers"), true);
        m_title = where.string(source, QStringLiteral("title"));
        // The w: and r: prefixes are written as plain text in element names throughout, so the
        // root has to declare both.
        pugi::xml_node doc = m_document.append_child("w:document");
        addAttr(doc, "xmlns:w", kW);
        addAttr(doc, "xmlns:r", kR);
        m_body = doc.append_child("w:body");
    }

    OoxmlPackage build()
    {
        // The order of these three calls matters. Text boxes at the end of the form are still
        // pending after the blocks, and the section properties must be the last element of the
        // body; they also depend on whether a cover was met.
        addBlocks(m_where.array(m_source, QStringLiteral("blocks")), m_where.key(QStringLiteral("blocks")), 0);
        flushMemos();
        sectionProperties();
        const std::string wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
        std::vector<std::pair<std::string, std::string>> types{{"word/document.xml", wml + "document.main+xml"},
                                                               {"word/styles.xml", wml + "styles+xml"},
                                                               {"word/settings.xml", wml + "settings+xml"},
                                                               {"word/fontTable.xml", wml + "fontTable+xml"}};
        // The same flag governs the content type here, the part itself, its relationship and the
        // reference in the section. All four must agree, or the package would point at a part that
        // is not there.
        if (m_footer)
            types.emplace_back("word/footer1.xml", wml + "footer+xml");
        OoxmlPackage pkg("word/document.xml", types, utf8(m_title));
        pkg.add("word/document.xml", m_document);
        pkg.add("word/_rels/document.xml.rels", documentRels());
        pkg.add("word/styles.xml", styles());
        pkg.add("word/settings.xml", settings());
        pkg.add("word/fontTable.xml", fontTable());
        if (m_footer)
            pkg.add("word/footer1.xml", footer());
        return pkg;
    }

private:
    // ---- blocks -------------------------------------------------------------

    void addBlocks(const QJsonArray& blocks, const JsonPlace& where, int depth)
    {
        // Blocks are written to the body as they are met, except memos, which wait so that
        // neighbours can share one box.
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const JsonPlace at = where.index(i);
            const QJsonObject b = at.object(blocks[i]);
            const QString kind = at.string(b, QStringLiteral("kind"));
            // An include also closes the pending box, so a memo that opens a part starts a new
            // one. A memo that ends a part stays pending and joins a memo following the include.
            if (kind != QLatin1String("memo"))
                flushMemos();
            if (kind == QLatin1String("include")) {
                if (depth >= kMaxIncludeDepth)
                    at.fail(QStringLiteral("parts include each other too deeply"));
                const QString part = at.string(b, QStringLiteral("part"));
                // The place switches to the part's own file, so errors inside it are reported
                // there and not in the form that includes it.
                addBlocks(withTableOverrides(m_parts.blocks(part, at), b),
                          JsonPlace(QStringLiteral("parts/%1.json").arg(part)), depth + 1);
            } else if (kind == QLatin1String("title")) {
                styled("FormTitle", b, at);
            } else if (kind == QLatin1String("subtitle")) {
                styled("FormSubtitle", b, at);
            } else if (kind == QLatin1String("heading")) {
                styled("FormHeading", b, at);
            } else if (kind == QLatin1String("para")) {
                bodyParagraph(b, at);
            } else if (kind == QLatin1String("cover")) {
                cover(b, at);
            } else if (kind == QLatin1String("fields")) {
                fields(b, at);
            } else if (kind == QLatin1String("memo")) {
                // Only queued here; flushMemos() writes it once a different block or the end of
                // the form is reached.
                m_memos.push_back({b, at});
            } else if (kind == QLatin1String("table")) {
                table(b, at);
            } else if (kind == QLatin1String("pagebreak")) {
                // The break sits in a run, which keeps sectionProperties() from taking this
                // paragraph for an empty spacer at the end of the form.
                pugi::xml_node br = child(child(child(m_body, "w:p"), "w:r"), "w:br");
                addAttr(br, "w:type", "page");
            } else {
                at.key(QStringLiteral("kind")).fail(QStringLiteral("unknown block kind \"%1\"").arg(kind));
            }
        }
    }

    // A shared table drawn with another number of rows or another filler in
    // one form: {"kind": "include", "part": "...", "nrow": 5}.
    static QJsonArray withTableOverrides(QJsonArray blocks, const QJsonObject& include)
    {
        // The array came by value, so changes stay with this include and the library's copy serves
        // the next form unaltered.
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            QJsonObject b = blocks[i].toObject();
            // Only tables listed directly in the part are changed; an include nested in it does
            // not pass the overrides on. If the part has several tables, each of them gets the
            // same values.
            if (b.value(QStringLiteral("kind")).toString() != QLatin1String("table"))
                continue;
            for (const QString& key : {QStringLiteral("nrow"), QStringLiteral("filler")})
                if (include.contains(key))
                    b.insert(key, include.value(key));
            // The object taken from the array is a copy and has to be stored back.
            blocks[i] = b;
        }
        return blocks;
    }

    void styled(const char* style, const QJsonObject& b, const JsonPlace& at)
    {
        Paragraph p;
        p.segments = segments(b.value(QStringLiteral("text")), at.key(QStringLiteral("text")));
        // The default "left" would be written into the paragraph and override the style's own
        // centring.
        p.align.clear();
        paragraph(m_body, p, style);
    }

    void bodyParagraph(const QJsonObject& b, const JsonPlace& at)
    {
        Paragraph p;
        p.segments = segments(b.value(QStringLiteral("text")), at.key(QStringLiteral("text")));
        p.align = at.string(b, QStringLiteral("align"), QStringLiteral("justify"));
        // Points in the JSON, half-points in the file: 10.5 becomes 21. Zero, the default, leaves
        // the size to the style.
        p.size = int(std::lround(at.number(b, QStringLiteral("size"), 0) * 2));
        p.bold = at.boolean(b, QStringLiteral("bold"), false);
        p.spaceBefore = twips(at.number(b, QStringLiteral("spaceBefore"), 0));
        const bool indent = at.boolean(b, QStringLiteral("indent"), true);
        // The two styles differ just in the first-line indent.
        paragraph(m_body, p, indent ? "BodyText" : "BodyFlush");
    }

    // A cover page: a large title and fill-in lines, labels to the left.
    void cover(const QJsonObject& b, const JsonPlace& at)
    {
        // Read by sectionProperties(), which then leaves the page number off the first page.
        m_cover = true;
        Paragraph title;
        // Without a title of its own the cover shows the document title.
        title.segments = b.contains(QStringLiteral("title"))
                             ? segments(b.value(QStringLiteral("title")), at.key(QStringLiteral("title")))
                             : Segments{{m_title, {}, false}};
        title.align.clear();
        paragraph(m_body, title, "CoverTitle");
        Grid g;
        g.ruled = false;
        g.size = 30; // 15 pt
        // The lines take four fifths of the text width, split 7 to 13. In portrait that is 7529
        // twips, cut into 2635 and 4894; taking the second by subtraction keeps the sum exact
        // despite integer division.
        const int total = m_page.textWidth() * 4 / 5;
        g.widths = {total * 7 / 20, total - total * 7 / 20};
        const QJsonArray rows = at.array(b, QStringLiteral("rows"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const JsonPlace r = at.key(QStringLiteral("rows")).index(i);
            const QJsonArray pair = rows[i].toArray();
            // The value is not checked here, as segments() accepts text, a bookmark or a list and
            // rejects the rest.
            if (pair.size() != 2 || !pair[0].isString())
                r.fail(QStringLiteral("a cover row is [label, value]"));
            Row row;
            row.height = twips(1.3);
            Cell label;
            label.valign = QStringLiteral("bottom");
            // The full-width colon is added here, so labels in the JSON are written without one.
            label.paragraphs.push_back(textParagraph(pair[0].toString() + QStringLiteral("："), QStringLiteral("right")));
            Cell value;
            value.valign = QStringLiteral("bottom");
            // The grid is unruled, so this is the one line drawn in the row.
            value.ruleBelow = true;
            Paragraph p;
            p.segments = segments(pair[1], r.index(1));
            p.align = QStringLiteral("center");
            value.paragraphs.push_back(p);
            row.cells = {label, value};
            g.rows.push_back(row);
        }
        // No spacer follows, so a cover at the end of a form leaves the table as the last body
        // element until the section properties are added.
        grid(g, false);
    }

    // A ruled grid of labels and value cells.
    void fields(const QJsonObject& b, const JsonPlace& at)
    {
        Grid g;
        g.widths = widths(at.array(b, QStringLiteral("widths")), m_page.textWidth(), at.key(QStringLiteral("widths")));
        g.size = fontSize(b, at);
        // The default for rows that give no height of their own; 0.8 cm is 454 twips.
        const int height = twips(at.number(b, QStringLiteral("rowHeight"), 0.8));
        g.rows = rows(at.array(b, QStringLiteral("rows")), int(g.widths.size()), height, false,
                      at.key(QStringLiteral("rows")));
        grid(g);
    }

    // A table filled row by row: header rows, Nrow drawn data rows whose first
    // cell holds the table's bookmark, and any rows drawn after them.
    void table(const QJsonObject& b, const JsonPlace& at)
    {
        Grid g;
        g.widths = widths(at.array(b, QStringLiteral("widths")), m_page.textWidth(), at.key(QStringLiteral("widths")));
        g.size = fontSize(b, at);
        const int columns = int(g.widths.size());
        const int height = twips(at.number(b, QStringLiteral("rowHeight"), 0.8));
        const QString name = at.string(b, QStringLiteral("bm"));
        const QString filler = at.string(b, QStringLiteral("filler"));
        // The filler's name is not written to the document. It is checked against the known names
        // and then decides what kind of bookmark the table gets.
        if (!kFillers.contains(filler))
            at.key(QStringLiteral("filler")).fail(QStringLiteral("unknown filler \"%1\"").arg(filler));
        const int nrow = at.integer(b, QStringLiteral("nrow"), 0);
        // The bookmark sits in the first data row, so without one the table would have no anchor.
        // A missing nrow counts as 0 and fails here too.
        if (nrow < 1)
            at.key(QStringLiteral("nrow")).fail(QStringLiteral("a table draws at least one data row"));
        const QJsonArray aligns = at.array(b, QStringLiteral("align"), true);
        // An empty list is accepted and centres every column.
        if (!aligns.isEmpty() && aligns.size() != columns)
            at.key(QStringLiteral("align")).fail(QStringLiteral("one alignment per column"));

        std::vector<Row> header = rows(at.array(b, QStringLiteral("header")), columns, height, true,
                                       at.key(QStringLiteral("header")));
        if (header.empty())
            at.key(QStringLiteral("header")).fail(QStringLiteral("a table has at least one header row"));
        g.rows = header;
        for (int r = 0; r < nrow; ++r) {
            Row row;
            row.height = height;
            for (int c = 0; c < columns; ++c) {
                Cell cell;
                Paragraph p;
                p.align = aligns.isEmpty() ? QStringLiteral("center") : aligns[c].toString();
                // Checked here so that a bad value is reported at the table's "align" key;
                // paragraph() could name just the document. An entry that is no string turns into
                // empty text and is refused as well.
                alignValue(p.align, at.key(QStringLiteral("align")));
                // One bookmark marks the whole table, in its first data cell. The other data cells
                // are left empty.
                if (r == 0 && c == 0)
                    p.segments.push_back({{}, name, filler.endsWith(QLatin1String("_Spec"))});
                cell.paragraphs.push_back(p);
                row.cells.push_back(cell);
            }
            g.rows.push_back(row);
        }
        // Header and trailing rows are read by separate calls, so a rowspan cannot reach from one
        // section into another or into the data rows.
        for (Row& row : rows(at.array(b, QStringLiteral("after"), true), columns, height, false,
                             at.key(QStringLiteral("after"))))
            g.rows.push_back(row);
        grid(g);
    }

    // Consecutive text boxes share one ruled box: a caption row above each
    // value row, and lines to sign below the value where the form asks.
    void flushMemos()
    {
        // Called before each block other than a memo, so most calls may find nothing pending and
        // must not draw an empty box.
        if (m_memos.empty())
            return;
        Grid g;
        g.widths = {m_page.textWidth()};
        g.keepTogether = false; // long texts may break between boxes
        for (const auto& [b, at] : m_memos) {
            Row caption;
            caption.height = twips(0.8);
            Cell c;
            Paragraph label;
            label.segments = segments(b.value(QStringLiteral("label")), at.key(QStringLiteral("label")));
            // Holds the caption on the same page as the start of its value, which matters because
            // this grid is not kept together as a whole.
            label.keepNext = true;
            c.paragraphs.push_back(label);
            caption.cells.push_back(c);
            g.rows.push_back(caption);

            Row value;
            // Four centimetres, or 2268 twips, unless the form says otherwise. It is a minimum, so
            // longer text makes the box grow.
            value.height = twips(at.number(b, QStringLiteral("height"), 4));
            // A long text may run on; a box to sign stays whole.
            value.mayBreak = !b.contains(QStringLiteral("sign"));
            Cell v;
            v.valign = QStringLiteral("top");
            Paragraph text;
            text.align = QStringLiteral("justify");
            // The value gets the first paragraph of the cell; lines to sign follow in paragraphs
            // of their own and move down as the text grows.
            text.segments.push_back({{}, at.string(b, QStringLiteral("bm")), false});
            v.paragraphs.push_back(text);
            const QJsonArray sign = at.array(b, QStringLiteral("sign"), true);
            for (qsizetype i = 0; i < sign.size(); ++i) {
                Paragraph line;
                line.segments = segments(sign[i], at.key(QStringLiteral("sign")).index(i));
                line.align = QStringLiteral("right");
                // The first line to sign stands 1.5 cm, 851 twips, below the text by default;
                // later ones follow at 0.2 cm, 113 twips.
                line.spaceBefore = i == 0 ? twips(at.number(b, QStringLiteral("signSpace"), 1.5)) : twips(0.2);
                v.paragraphs.push_back(line);
            }
            value.cells.push_back(v);
            g.rows.push_back(value);
        }
        // The grid holds copies by now, so the queue can be emptied; otherwise the next flush
        // would draw these boxes again and repeat their bookmarks.
        m_memos.clear();
        grid(g);
    }

    // ---- cells and rows -------------------------------------------------------

    int fontSize(const QJsonObject& b, const JsonPlace& at) const
    {
        // Points are doubled to half-points: the default of 10.5 gives 21 and a size of 9 gives
        // 18.
        return int(std::lround(at.number(b, QStringLiteral("size"), kBodySize / 2.0) * 2));
    }

    // Turns relative weights into twips. The last column takes what is left, so the sum equals the
    // total exactly: weights 1, 1, 1 over 9412 give 3137, 3137 and 3138.
    std::vector<int> widths(const QJsonArray& weights, int total, const JsonPlace& at) const
    {
        double sum = 0;
        for (const QJsonValue& w : weights) {
            // Refusing zero and negative weights also keeps the sum positive for the division
            // below.
            if (!w.isDouble() || w.toDouble() <= 0)
                at.fail(QStringLiteral("column weights are positive numbers"));
            sum += w.toDouble();
        }
        if (weights.isEmpty())
            at.fail(QStringLiteral("at least one column"));
        std::vector<int> out;
        int used = 0;
        for (qsizetype i = 0; i < weights.size(); ++i) {
            const int w = i + 1 == weights.size() ? total - used : int(std::lround(total * weights[i].toDouble() / sum));
            out.push_back(w);
            used += w;
        }
        return out;
    }

    Paragraph textParagraph(const QString& text, const QString& align) const
    {
        Paragraph p;
        p.segments.push_back({text, {}, false});
        p.align = align;
        return p;
    }

    // Text, a bookmark or a mix: "text", {"bm": "A0101"}, or a list of both.
    Segments segments(const QJsonValue& v, const JsonPlace& at)
    {
        Segments out;
        if (v.isString()) {
            out.push_back({v.toString(), {}, false});
        } else if (v.isObject()) {
            const QJsonObject o = v.toObject();
            out.push_back({{}, at.string(o, QStringLiteral("bm")), false});
        } else if (v.isArray()) {
            const QJsonArray a = v.toArray();
            // Nested lists are flattened into one run of segments in reading order, while the
            // index in the place still tells which entry is wrong.
            for (qsizetype i = 0; i < a.size(); ++i)
                for (const Segment& s : segments(a[i], at.index(i)))
                    out.push_back(s);
        } else {
            // A missing key arrives here as an undefined value, so forgotten text is an error and
            // not an empty paragraph.
            at.fail(QStringLiteral("text, {\"bm\": name} or a list of them is required"));
        }
        return out;
    }

    // "label" | {"label"|"text"|"bm"|"seg": ..., "span", "rowspan", "align",
    // "prefix", "suffix"}. Labels are centred, values and texts left.
    Cell cell(const QJsonValue& v, const JsonPlace& at)
    {
        Cell c;
        Paragraph p;
        // A bare string is the short form for a centred label spanning one column and one row.
        if (v.isString()) {
            p = textParagraph(v.toString(), QStringLiteral("center"));
        } else {
            const QJsonObject o = at.object(v);
            c.span = at.integer(o, QStringLiteral("span"), 1);
            c.rowspan = at.integer(o, QStringLiteral("rowspan"), 1);
            if (c.span < 1 || c.rowspan < 1)
                at.fail(QStringLiteral("spans are at least 1"));
            // The keys are tried in this order and the first one present decides; for example, a
            // cell with both "label" and "bm" shows just the label.
            if (o.contains(QStringLiteral("label"))) {
                p = textParagraph(at.string(o, QStringLiteral("label")), QStringLiteral("center"));
            } else if (o.contains(QStringLiteral("text"))) {
                p = textParagraph(at.string(o, QStringLiteral("text")), QStringLiteral("left"));
            } else if (o.contains(QStringLiteral("bm"))) {
                const QString prefix = at.string(o, QStringLiteral("prefix"), {});
                const QString suffix = at.string(o, QStringLiteral("suffix"), {});
                // Prefix and suffix become segments of their own outside the bookmark, so
                // replacing the bookmarked blank leaves a unit or a bracket around it in place.
                if (!prefix.isEmpty())
                    p.segments.push_back({prefix, {}, false});
                p.segments.push_back({{}, at.string(o, QStringLiteral("bm")), false});
                if (!suffix.isEmpty())
                    p.segments.push_back({suffix, {}, false});
            } else if (o.contains(QStringLiteral("seg"))) {
                p.segments = segments(o.value(QStringLiteral("seg")), at.key(QStringLiteral("seg")));
            } else {
                at.fail(QStringLiteral("a cell holds \"label\", \"text\", \"bm\" or \"seg\""));
            }
            // The alignment chosen above for the kind of content serves as the default: centre for
            // labels, left for the others.
            p.align = at.string(o, QStringLiteral("align"), p.align);
            alignValue(p.align, at.key(QStringLiteral("align")));
            p.bold = at.boolean(o, QStringLiteral("bold"), false);
        }
        c.paragraphs.push_back(p);
        return c;
    }

    // Rows of cells whose spans fill every column; a cell with "rowspan" n
    // covers its columns in the n - 1 rows below, which list no cell there.
    std::vector<Row> rows(const QJsonArray& source, int columns, int height, bool header, const JsonPlace& at)
    {
        // What a cell with a rowspan still claims: how many rows below it and how many columns
        // wide. It is stored at the cell's leftmost column.
        struct Cover {
            int rows = 0;
            int span = 1;
        };
        // Lives across all rows of this call; that is how a row learns what the rows above have
        // taken.
        std::vector<Cover> covered(static_cast<size_t>(columns));
        std::vector<Row> out;
        for (qsizetype r = 0; r < source.size(); ++r) {
            const JsonPlace rowAt = at.index(r);
            Row row;
            row.header = header;
            row.height = height;
            QJsonArray cells;
            if (source[r].isObject()) {
                const QJsonObject o = source[r].toObject();
                cells = rowAt.array(o, QStringLiteral("cells"));
                // The default goes from twips to centimetres and back, and rounding restores it:
                // 454 / 567 * 567 is 454 again.
                row.height = twips(rowAt.number(o, QStringLiteral("height"), height / double(kTwipsPerCm)));
            } else if (source[r].isArray()) {
                cells = source[r].toArray();
            } else {
                rowAt.fail(QStringLiteral("a row is a list of cells or {\"cells\", \"height\"}"));
            }
            // Two separate counters: next walks the listed cells, col the columns of the grid.
            // They drift apart at each wide cell and at each place covered from above.
            qsizetype next = 0;
            int col = 0;
            while (col < columns) {
                Cover& cov = covered[size_t(col)];
                // The covered place gets an empty continued cell as wide as the one above, and no
                // listed cell is used up. With three columns and a rowspan of 2 in the first, the
                // next row lists just two cells.
                if (cov.rows > 0) {
                    Cell c;
                    c.continued = true;
                    c.span = cov.span;
                    // Word requires a paragraph in every cell, even in the hidden part of a merge.
                    c.paragraphs.push_back({});
                    --cov.rows;
                    row.cells.push_back(c);
                    col += c.span;
                    continue;
                }
                if (next >= cells.size())
                    rowAt.fail(QStringLiteral("the cells fill %1 of %2 columns").arg(col).arg(columns));
                Cell c = cell(cells[next], rowAt.index(next));
                ++next;
                if (c.rowspan > 1) {
                    // In a list of three rows, a rowspan of 3 in the second row would need a
                    // fourth: 1 + 3 > 3.
                    if (r + c.rowspan > source.size())
                        rowAt.fail(QStringLiteral("a cell spans below the last row"));
                    // Rows below still to cover: a rowspan of 3 leaves 2. The reference was taken
                    // before col moves on, so this lands at the cell's left edge.
                    cov = {c.rowspan - 1, c.span};
                }
                row.cells.push_back(c);
                col += c.span;
            }
            // A last cell with too wide a span carries col past the end, and surplus cells leave
            // next short. Either would break the widths lookup in grid() or lose content.
            if (col != columns || next != cells.size())
                rowAt.fail(QStringLiteral("the cells do not fill exactly %1 columns").arg(columns));
            out.push_back(row);
        }
        return out;
    }

    // ---- XML ------------------------------------------------------------------

    void registerBookmark(const QString& name)
    {
        // A letter, then up to 39 letters, digits or underscores, which keeps to Word's limit of
        // 40 characters. The pattern is static, so it is compiled once.
        static const QRegularExpression id(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,39}$"));
        if (!id.match(name).hasMatch())
            m_where.fail(QStringLiteral("\"%1\" is not a bookmark name").arg(name));
        // The filler matches bookmark names regardless of case.
        if (m_names.contains(name.toUpper()))
            m_where.fail(QStringLiteral("bookmark \"%1\" appears twice").arg(name));
        // Stored in upper case to match the test above: "a0101" after "A0101" is refused.
        m_names.insert(name.toUpper());
    }

    void run(pugi::xml_node p, const QString& text, const Paragraph& props)
    {
        pugi::xml_node r = child(p, "w:r");
        // Formatting is written just where it departs from the style, so a plain run follows later
        // changes to the style.
        if (props.bold || props.size) {
            pugi::xml_node rPr = child(r, "w:rPr");
            if (props.bold) {
                child(rPr, "w:b");
                child(rPr, "w:bCs");
            }
            if (props.size)
                size(rPr, props.size);
        }
        // A newline in the text becomes a line break in the same paragraph: "a", newline, newline,
        // "b" gives a, two breaks and b.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i)
                child(r, "w:br");
            if (lines[i].isEmpty())
                continue;
            pugi::xml_node t = child(r, "w:t");
            // Without this Word drops spaces at the ends of the text, including the single blank
            // that holds a bookmark's place.
            addAttr(t, "xml:space", "preserve");
            t.text().set(utf8(lines[i]).c_str());
        }
    }

    void paragraph(pugi::xml_node parent, const Paragraph& p, const char* style = nullptr)
    {
        pugi::xml_node para = child(parent, "w:p");
        // The format fixes the order of the elements in here: style, keepNext, spacing, alignment,
        // then run properties. Insert a new one at its proper position.
        pugi::xml_node pPr = child(para, "w:pPr");
        if (style)
            valNode(pPr, "w:pStyle", style);
        if (p.keepNext)
            child(pPr, "w:keepNext");
        if (p.spaceBefore) {
            pugi::xml_node s = child(pPr, "w:spacing");
            addAttr(s, "w:before", std::to_string(p.spaceBefore));
        }
        if (!p.align.isEmpty())
            valNode(pPr, "w:jc", alignValue(p.align, m_where));
        // These properties belong to the paragraph mark. They give a paragraph without runs, such
        // as an empty data cell, its line height.
        if (p.size || p.bold) {
            pugi::xml_node rPr = child(pPr, "w:rPr");
            if (p.bold)
                child(rPr, "w:b");
            if (p.size)
                size(rPr, p.size);
        }
        for (const Segment& s : p.segments) {
            if (s.bookmark.isEmpty()) {
                run(para, s.text, p);
                continue;
            }
            // Runs before anything is written for this bookmark. Parts, tables and text boxes all
            // come through here, so a name is unique across the entire form.
            registerBookmark(s.bookmark);
            // The start and end elements are paired by this number, which must not recur in the
            // document.
            const std::string id = std::to_string(m_nextId++);
            pugi::xml_node start = child(para, "w:bookmarkStart");
            addAttr(start, "w:id", id);
            addAttr(start, "w:name", utf8(s.bookmark));
            // A text place holds one blank run, whose formatting the value
            // takes; the selection-driven tables keep an empty bookmark.
            if (!s.emptyBookmark)
                run(para, QStringLiteral(" "), p);
            addAttr(child(para, "w:bookmarkEnd"), "w:id", id);
        }
    }

    void grid(const Grid& g, bool spacerAfter = true)
    {
        pugi::xml_node tbl = child(m_body, "w:tbl");
        pugi::xml_node tblPr = child(tbl, "w:tblPr");
        int total = 0;
        // Written as the table width, so it has to agree with the column widths below.
        for (int w : g.widths)
            total += w;
        pugi::xml_node tblW = child(tblPr, "w:tblW");
        addAttr(tblW, "w:w", std::to_string(total));
        addAttr(tblW, "w:type", "dxa");
        valNode(tblPr, "w:jc", "center");
        pugi::xml_node borders = child(tblPr, "w:tblBorders");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right"})
            border(borders, side, g.ruled ? 8 : 0);
        for (const char* side : {"w:insideH", "w:insideV"})
            border(borders, side, g.ruled ? 4 : 0);
        // A fixed layout makes Word keep the given column widths instead of fitting them to the
        // content.
        addAttr(child(tblPr, "w:tblLayout"), "w:type", "fixed");
        pugi::xml_node mar = child(tblPr, "w:tblCellMar");
        for (const char* side : {"w:left", "w:right"}) {
            pugi::xml_node m = child(mar, side);
            // 85 twips is 1.5 mm of room at the left and right of each cell.
            addAttr(m, "w:w", "85");
            addAttr(m, "w:type", "dxa");
        }
        pugi::xml_node tblGrid = child(tbl, "w:tblGrid");
        for (int w : g.widths)
            addAttr(child(tblGrid, "w:gridCol"), "w:w", std::to_string(w));

        for (size_t r = 0; r < g.rows.size(); ++r) {
            const Row& row = g.rows[r];
            // Every row but the last keeps with the next one, so a grid moves
            // to the next page whole instead of leaving a few rows behind.
            const bool keep = g.keepTogether && r + 1 < g.rows.size();
            pugi::xml_node tr = child(tbl, "w:tr");
            pugi::xml_node trPr = child(tr, "w:trPr");
            // Forbids a page break inside the row. Only the rows marked as breakable, tall text
            // boxes, go without it.
            if (!row.mayBreak)
                child(trPr, "w:cantSplit");
            pugi::xml_node h = child(trPr, "w:trHeight");
            addAttr(h, "w:val", std::to_string(row.height));
            // The height is a minimum, so a long value stretches the row and is not cut off.
            addAttr(h, "w:hRule", "atLeast");
            if (row.header)
                child(trPr, "w:tblHeader");
            // Index of the first grid column of the current cell. Continued cells advance it too,
            // which keeps the cells after them on the right widths.
            size_t col = 0;
            for (const Cell& c : row.cells) {
                pugi::xml_node tc = child(tr, "w:tc");
                pugi::xml_node tcPr = child(tc, "w:tcPr");
                int width = 0;
                // A cell spanning columns of 3137 and 3138 twips is 6275 wide.
                for (int i = 0; i < c.span; ++i)
                    width += g.widths[col + size_t(i)];
                col += size_t(c.span);
                pugi::xml_node tcW = child(tcPr, "w:tcW");
                addAttr(tcW, "w:w", std::to_string(width));
                addAttr(tcW, "w:type", "dxa");
                if (c.span > 1)
                    valNode(tcPr, "w:gridSpan", std::to_string(c.span));
                // A bare w:vMerge means that the cell continues the merge; "restart" marks its top
                // cell.
                if (c.continued)
                    child(tcPr, "w:vMerge");
                else if (c.rowspan > 1)
                    valNode(tcPr, "w:vMerge", "restart");
                if (c.ruleBelow)
                    border(child(tcPr, "w:tcBorders"), "w:bottom", 6);
                valNode(tcPr, "w:vAlign", utf8(c.valign));
                for (const Paragraph& p : c.paragraphs) {
                    // A copy, since the grid is constant. A size set on the paragraph wins over
                    // the grid's size, and the standard size is left out because the document
                    // defaults already supply it.
                    Paragraph sized = p;
                    if (!sized.size && g.size != kBodySize)
                        sized.size = g.size;
                    // Word has no such setting for a row; keeping its paragraphs with the next is
                    // what ties one row to the following one.
                    sized.keepNext = sized.keepNext || keep;
                    paragraph(tc, sized);
                }
            }
        }
        if (spacerAfter) {
            // Keeps the next table apart (adjacent tables would merge) and
            // leaves a little air below this one. It keeps with what follows,
            // as a heading does: a table that moves to the next page whole
            // then never leaves an empty page behind the last one.
            Paragraph spacer;
            // 12 half-points make the gap 6 pt high.
            spacer.size = 12;
            spacer.keepNext = true;
            paragraph(m_body, spacer);
        }
    }

    void sectionProperties()
    {
        // A form ending in a table ends in its spacer paragraph: shrunk to a
        // hairline it never spills onto a page of its own when the table
        // reaches the foot of the last page.
        if (pugi::xml_node last = m_body.last_child(); std::string(last.name()) == "w:p" && !last.child("w:r")) {
            // Replaced and not edited, so the spacer's size and its keepNext are gone as well. A
            // paragraph that contains a run, such as a page break, is left alone.
            m_body.remove_child(last);
            pugi::xml_node p = child(m_body, "w:p");
            pugi::xml_node pPr = child(p, "w:pPr");
            pugi::xml_node spacing = child(pPr, "w:spacing");
            // An exact line of 20 twips is 1 pt, and the font size below is 1 pt too.
            addAttr(spacing, "w:line", "20");
            addAttr(spacing, "w:lineRule", "exact");
            size(child(pPr, "w:rPr"), 2);
        }
        pugi::xml_node sect = child(m_body, "w:sectPr");
        if (m_footer) {
            pugi::xml_node ref = child(sect, "w:footerReference");
            addAttr(ref, "w:type", "default");
            // Must be the same id that documentRels() gives the footer.
            addAttr(ref, "r:id", "rIdFooter");
        }
        pugi::xml_node pgSz = child(sect, "w:pgSz");
        addAttr(pgSz, "w:w", std::to_string(m_page.width()));
        addAttr(pgSz, "w:h", std::to_string(m_page.height()));
        // The width and height above are already swapped; this attribute only tells Word and the
        // printer about it.
        if (m_page.landscape)
            addAttr(pgSz, "w:orient", "landscape");
        pugi::xml_node mar = child(sect, "w:pgMar");
        addAttr(mar, "w:top", std::to_string(Page::kTop));
        addAttr(mar, "w:right", std::to_string(Page::kSide));
        addAttr(mar, "w:bottom", std::to_string(Page::kBottom));
        addAttr(mar, "w:left", std::to_string(Page::kSide));
        addAttr(mar, "w:header", "567");
        // The footer begins 1 cm from the page edge, inside the bottom margin of 2 cm, so it does
        // not overlap the text.
        addAttr(mar, "w:footer", "567");
        addAttr(mar, "w:gutter", "0");
        // The cover page carries no page number.
        if (m_cover && m_footer)
            child(sect, "w:titlePg");
    }

    // ---- package parts --------------------------------------------------------

    pugi::xml_document documentRels() const
    {
        // Targets are relative to the word folder, where the document part lies, and match the
        // names under which build() adds the parts.
        std::vector<Relationship> rels{{"rIdStyles", "styles", "styles.xml"},
                                       {"rIdSettings", "settings", "settings.xml"},
                                       {"rIdFonts", "fontTable", "fontTable.xml"}};
        if (m_footer)
            rels.push_back({"rIdFooter", "footer", "footer1.xml"});
        return relationships(rels);
    }

    // Paragraphs refer to a style by its id; the name is what Word shows in its list.
    static pugi::xml_node style(pugi::xml_node styles, const char* type, const char* id, const char* name)
    {
        pugi::xml_node s = child(styles, "w:style");
        addAttr(s, "w:type", type);
        addAttr(s, "w:styleId", id);
        valNode(s, "w:name", name);
        return s;
    }

    // Callers add paragraph and run properties afterwards, which is the position the format wants
    // for them. The paragraph typed after one in this style falls back to Normal.
    static pugi::xml_node paragraphStyle(pugi::xml_node styles, const char* id, const char* name)
    {
        pugi::xml_node s = style(styles, "paragraph", id, name);
        valNode(s, "w:basedOn", "Normal");
        valNode(s, "w:next", "Normal");
        child(s, "w:qFormat");
        return s;
    }

    static pugi::xml_document styles()
    {
        pugi::xml_document d;
        pugi::xml_node styles = d.append_child("w:styles");
        addAttr(styles, "xmlns:w", kW);
        pugi::xml_node defaults = child(styles, "w:docDefaults");
        pugi::xml_node rPr = child(child(defaults, "w:rPrDefault"), "w:rPr");
        fonts(rPr, kSerif);
        // grid() relies on this default when it leaves the size out of cells with the standard
        // size, so both use the same constant.
        size(rPr, kBodySize);
        pugi::xml_node lang = child(rPr, "w:lang");
        addAttr(lang, "w:val", "en-US");
        addAttr(lang, "w:eastAsia", "zh-CN");
        pugi::xml_node pPr = child(child(defaults, "w:pPrDefault"), "w:pPr");
        pugi::xml_node spacing = child(pPr, "w:spacing");
        addAttr(spacing, "w:after", "0");
        // With the "auto" rule the value counts in 240ths of a line, so 240 is single spacing.
        addAttr(spacing, "w:line", "240");
        addAttr(spacing, "w:lineRule", "auto");

        pugi::xml_node normal = style(styles, "paragraph", "Normal", "Normal");
        addAttr(normal, "w:default", "1");
        child(normal, "w:qFormat");

        // The tables written by grid() name no style, so this default applies to them; it gives
        // them no indent.
        pugi::xml_node tableNormal = style(styles, "table", "TableNormal", "Normal Table");
        addAttr(tableNormal, "w:default", "1");
        child(tableNormal, "w:semiHidden");
        pugi::xml_node tblPr = child(tableNormal, "w:tblPr");
        pugi::xml_node ind = child(tblPr, "w:tblInd");
        addAttr(ind, "w:w", "0");
        addAttr(ind, "w:type", "dxa");

        // Returns the properties node so that the body styles can extend it. A null jc writes no
        // alignment.
        auto paraProps = [](pugi::xml_node s, int before, int after, const char* jc, bool keepNext) {
            pugi::xml_node p = child(s, "w:pPr");
            if (keepNext)
                child(p, "w:keepNext");
            pugi::xml_node sp = child(p, "w:spacing");
            addAttr(sp, "w:before", std::to_string(before));
            addAttr(sp, "w:after", std::to_string(after));
            if (jc)
                valNode(p, "w:jc", jc);
            return p;
        };
        // A null font leaves the serif face from the document defaults in force.
        auto runProps = [](pugi::xml_node s, const char* font, bool bold, int halfPoints) {
            pugi::xml_node r = child(s, "w:rPr");
            if (font)
                fonts(r, font);
            if (bold) {
                child(r, "w:b");
                child(r, "w:bCs");
            }
            size(r, halfPoints);
        };

        pugi::xml_node title = paragraphStyle(styles, "FormTitle", "Form Title");
        // The spacing is in twips, so 300 is 15 pt below the title. keepNext stops a title from
        // standing alone at the foot of a page.
        paraProps(title, 0, 300, "center", true);
        runProps(title, kSans, false, 36);

        pugi::xml_node subtitle = paragraphStyle(styles, "FormSubtitle", "Form Subtitle");
        paraProps(subtitle, 0, 200, "center", true);
        runProps(subtitle, nullptr, false, 24);

        pugi::xml_node heading = paragraphStyle(styles, "FormHeading", "Form Heading");
        paraProps(heading, 200, 100, nullptr, true);
        runProps(heading, kSans, false, 24);

        pugi::xml_node coverTitle = paragraphStyle(styles, "CoverTitle", "Cover Title");
        // The space above, 2400 twips or 120 pt, pushes the title down the cover page.
        paraProps(coverTitle, 2400, 2000, "center", true);
        runProps(coverTitle, kSans, false, 48);

        pugi::xml_node body = paragraphStyle(styles, "BodyText", "Body Text");
        pugi::xml_node bodyPr = paraProps(body, 0, 0, "both", false);
        pugi::xml_node bodySpacing = bodyPr.child("w:spacing");
        // 360 of 240 is one and a half lines. It is added to the spacing node that paraProps made,
        // since a second one would be invalid.
        addAttr(bodySpacing, "w:line", "360");
        addAttr(bodySpacing, "w:lineRule", "auto");
        pugi::xml_node firstLine = child(bodyPr, "w:ind");
        // Counted in hundredths of a character, so 200 is two characters. The twips value below
        // says the same for the 10.5 pt body: 2 * 10.5 * 20 = 420.
        addAttr(firstLine, "w:firstLineChars", "200");
        addAttr(firstLine, "w:firstLine", "420");
        // w:ind must precede w:jc.
        bodyPr.insert_move_before(firstLine, bodyPr.child("w:jc"));

        pugi::xml_node flush = paragraphStyle(styles, "BodyFlush", "Body Flush");
        pugi::xml_node flushPr = paraProps(flush, 0, 0, "both", false);
        pugi::xml_node flushSpacing = flushPr.child("w:spacing");
        addAttr(flushSpacing, "w:line", "360");
        addAttr(flushSpacing, "w:lineRule", "auto");
        return d;
    }

    static pugi::xml_document settings()
    {
        pugi::xml_document d;
        pugi::xml_node s = d.append_child("w:settings");
        addAttr(s, "xmlns:w", kW);
        addAttr(child(s, "w:zoom"), "w:percent", "100");
        // 420 twips is two characters of body text, the same as the first-line indent.
        valNode(s, "w:defaultTabStop", "420");
        valNode(s, "w:characterSpacingControl", "compressPunctuation");
        return d;
    }

    static pugi::xml_document fontTable()
    {
        pugi::xml_document d;
        pugi::xml_node f = d.append_child("w:fonts");
        addAttr(f, "xmlns:w", kW);
        for (const auto& [name, alt, family] : {std::tuple{kSerif, kSerifAlt, "roman"}, std::tuple{kSans, kSansAlt, "swiss"}}) {
            pugi::xml_node font = child(f, "w:font");
            addAttr(font, "w:name", name);
            // Lets Word choose a familiar replacement when the named font is not installed.
            valNode(font, "w:altName", alt);
            valNode(font, "w:charset", "86");
            valNode(font, "w:family", family);
            valNode(font, "w:pitch", "variable");
        }
        return d;
    }

    // "第 n 页 共 m 页", centred.
    static pugi::xml_document footer()
    {
        pugi::xml_document d;
        pugi::xml_node ftr = d.append_child("w:ftr");
        addAttr(ftr, "xmlns:w", kW);
        addAttr(ftr, "xmlns:r", kR);
        pugi::xml_node p = child(ftr, "w:p");
        valNode(child(p, "w:pPr"), "w:jc", "center");
        auto text = [&](pugi::xml_node parent, const char* t) {
            pugi::xml_node r = child(parent, "w:r");
            // 18 half-points, so the footer is set in 9 pt.
            size(child(r, "w:rPr"), 18);
            pugi::xml_node tn = child(r, "w:t");
            // The footer pieces carry the blanks between words and numbers, which would otherwise
            // be lost.
            addAttr(tn, "xml:space", "preserve");
            tn.text().set(t);
        };
        // The "1" is a stored result shown until the program that opens the file computes the
        // field.
        auto field = [&](const char* instr) {
            pugi::xml_node f = child(p, "w:fldSimple");
            addAttr(f, "w:instr", instr);
            text(f, "1");
        };
        text(p, "第 ");
        field(" PAGE ");
        text(p, " 页  共 ");
        field(" NUMPAGES ");
        text(p, " 页");
        return d;
    }

    // Keeps copies, because the block and its place are locals of addBlocks() and are gone when
    // the box is drawn.
    struct PendingMemo {
        QJsonObject block;
        JsonPlace at;
    };

    const QJsonObject& m_source;
    JsonPlace m_where;
    const PartLibrary& m_parts;
    Page m_page;
    bool m_footer = true;
    bool m_cover = false;
    QString m_title;
    pugi::xml_document m_document;
    // A handle into the tree owned by m_document, not a copy; what is appended through it is saved
    // with the document.
    pugi::xml_node m_body;
    std::vector<PendingMemo> m_memos;
    QSet<QString> m_names;
    // Counts up over the whole document, so ids do not start again in each table.
    int m_nextId = 0;
};

} // namespace

// A missing folder makes an empty library, which matters only once a form includes a part. Each
// file goes by its name without the extension. Its blocks are not checked until a form uses them.
PartLibrary::PartLibrary(const std::filesystem::path& folder)
{
    if (!std::filesystem::is_directory(folder))
        return;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().extension() != ".json")
            continue;
        const QJsonObject o = readJsonFile(e.path());
        const JsonPlace at(QString::fromStdString(e.path().filename().string()));
        m_parts.insert(QString::fromStdString(e.path().stem().string()), at.array(o, QStringLiteral("blocks")));
    }
}

// The place passed in is that of the include, so a misspelled part name is reported where it was
// written.
QJsonArray PartLibrary::blocks(const QString& name, const JsonPlace& where) const
{
    if (!m_parts.contains(name))
        where.fail(QStringLiteral("no part \"%1\"").arg(name));
    return m_parts.value(name);
}

QString documentFolder(const QJsonObject& source)
{
    // WordMod is used when the key is missing or is not a string.
    return source.value(QStringLiteral("folder")).toString(QStringLiteral("WordMod"));
}

void writeFormDocument(const QJsonObject& source, const JsonPlace& where, const PartLibrary& parts,
                       const std::filesystem::path& file)
{
    DocxBuilder builder(source, where, parts);
    // The whole package is built before the file is written, so a faulty description fails without
    // leaving a half-written form.
    builder.build().write(file);
}

} // namespace templates
