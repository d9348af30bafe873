/*
 * Parses the main part of a package into a pugixml tree and does all reading and editing on that
 * tree. The package keeps the main part as it was read; toBytes puts the edited tree into a copy
 * of it. Bookmarks are found through an index of node handles that is built on first use and not
 * renewed after edits, so edits have to move bookmark markers rather than delete them. WordTable
 * also holds a bare node pointer into the tree and is valid only while that tree exists. Files are
 * parsed once and then served from a cache as separate copies.
 */
#include "ooxml/WordDocument.h"

#include "ooxml/OoxmlError.h"
#include "ooxml/Relationships.h"
#include "ooxml/XmlSave.h"
#include "ooxml/XmlText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <pugixml.hpp>

#include <cstring>
#include <map>
#include <vector>

namespace ooxml {

namespace {

using pugi::xml_node;

// Whitespace-only text (a blank in a run) is content in a document.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Used for the blank document and as the fallback when a package names no main part.
const QString kDefaultMainPart = QStringLiteral("word/document.xml");

// The prefix is part of the comparison; namespaces are not looked up.
bool named(xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

bool isMarker(xml_node node)
{
    return named(node, "w:bookmarkStart") || named(node, "w:bookmarkEnd");
}

// The next node in document order; a node's own children are skipped unless
// descend is set.
xml_node nextInOrder(xml_node node, bool descend = true)
{
    // Without descending, the result is the first node after the whole subtree, which is why
    // callers use nextInOrder(top, false) as the stop for a walk below top. It is null when
    // nothing follows, and the walk then runs to the end of the document.
    if (descend && node.first_child())
        return node.first_child();
    while (node) {
        if (node.next_sibling())
            return node.next_sibling();
        node = node.parent();
    }
    return {};
}

// The node itself counts as its own ancestor here, and a null node gives a null result.
xml_node ancestorNamed(xml_node node, const char* name)
{
    for (; node; node = node.parent()) {
        if (named(node, name))
            return node;
    }
    return {};
}

std::vector<xml_node> childrenNamed(xml_node parent, const char* name)
{
    // Direct children only, so the rows of a table nested in a cell are not counted with the outer
    // table's rows.
    std::vector<xml_node> out;
    for (xml_node child : parent.children()) {
        if (named(child, name))
            out.push_back(child);
    }
    return out;
}

// The runs from a node (itself included) up to a stop node, in document
// order; runs inside runs do not count.
std::vector<xml_node> runsFrom(xml_node first, xml_node stop)
{
    std::vector<xml_node> runs;
    // The stop node must not lie inside a run: runs are stepped over as a whole, and the walk
    // would pass it unnoticed. Because no run in the list contains another, callers can delete
    // them one by one.
    for (xml_node n = first; n && n != stop;) {
        if (named(n, "w:r")) {
            runs.push_back(n);
            n = nextInOrder(n, false);
        } else {
            n = nextInOrder(n);
        }
    }
    return runs;
}

// Every run below a node.
std::vector<xml_node> runsIn(xml_node top)
{
    return runsFrom(top.first_child(), nextInOrder(top, false));
}

// The counterpart of appendValue: tabs and breaks turn back into characters. Other children of a
// run add nothing to the text.
void appendRunText(QString& out, xml_node run)
{
    for (xml_node child : run.children()) {
        if (named(child, "w:t"))
            out += QString::fromUtf8(child.text().get());
        else if (named(child, "w:tab"))
            out += QLatin1Char('\t');
        else if (named(child, "w:br") || named(child, "w:cr"))
            out += QLatin1Char('\n');
    }
}

// The text from a node (itself included) up to a stop node, paragraphs
// separated by "\n"; inParagraph: the first node stands inside a paragraph
// already, so the next paragraph begins a new line.
QString textFrom(xml_node first, xml_node stop, bool inParagraph)
{
    QString out;
    // The break is written before a paragraph, not after it, so there is none at the end.
    // Paragraphs "A" and "B" give "A\nB"; if the walk starts inside a paragraph, even the first
    // one it meets gets a break.
    bool newLine = inParagraph;
    for (xml_node n = first; n && n != stop;) {
        if (named(n, "w:p")) {
            if (newLine)
                out += QLatin1Char('\n');
            newLine = true;
        }
        if (named(n, "w:r")) {
            appendRunText(out, n);
            n = nextInOrder(n, false);
        } else {
            n = nextInOrder(n);
        }
    }
    return out;
}

// The text of the paragraphs below a node.
QString textIn(xml_node top)
{
    return textFrom(top, nextInOrder(top, false), false);
}

// The run properties a new run takes from a paragraph mark: those that
// belong to the mark alone (revision marks of the paragraph) stay behind.
void copyMarkProperties(xml_node run, xml_node paragraph)
{
    // In pugixml, child on a null node gives a null node, so a paragraph without properties needs
    // no check of its own.
    const xml_node markProperties = paragraph.child("w:pPr").child("w:rPr");
    if (!markProperties)
        return;
    // Run properties have to be the first child of a run.
    xml_node copy = run.prepend_copy(markProperties);
    // Collected first and removed afterwards, because removing a child during the loop would break
    // the iteration. The other removals here follow the same pattern.
    std::vector<xml_node> dropped;
    for (xml_node child : copy.children()) {
        if (named(child, "w:ins") || named(child, "w:del") || named(child, "w:moveFrom") || named(child, "w:moveTo"))
            dropped.push_back(child);
    }
    for (xml_node child : dropped)
        copy.remove_child(child);
}

// Appends a value to a run: text pieces, line breaks and tabs.
void appendValue(xml_node run, const QString& value)
{
    // Plain characters gather in pending until a break, a tab or the end writes them out as one
    // text element. "a\r\nb\tc" becomes text a, break, text b, tab, text c; the pair "\r\n" counts
    // as one break, a lone "\r" too. An empty value adds nothing.
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        xml_node t = run.append_child("w:t");
        // Without this attribute, Word drops blanks at the start and end of the text.
        t.append_attribute("xml:space") = "preserve";
        t.text().set(pending.toUtf8().constData());
        pending.clear();
    };
    const QString text = xmlSafe(value);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            flush();
            run.append_child("w:br");
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\t')) {
            flush();
            run.append_child("w:tab");
        } else {
            pending += c;
        }
    }
    flush();
}

// Empties a run but for its formatting.
void clearRun(xml_node run)
{
    std::vector<xml_node> dropped;
    for (xml_node child : run.children()) {
        if (!named(child, "w:rPr"))
            dropped.push_back(child);
    }
    for (xml_node child : dropped)
        run.remove_child(child);
}

void removeNodes(const std::vector<xml_node>& nodes)
{
    // No node in the list may lie inside another one, as it would already be gone with its parent.
    for (xml_node node : nodes)
        node.parent().remove_child(node);
}

// Replaces a cell's content by one paragraph holding the text.
void writeCell(xml_node cell, const QString& text)
{
    xml_node paragraph = cell.child("w:p");
    if (!paragraph)
        paragraph = cell.append_child("w:p");

    // The new run is added before the old content goes, because its formatting comes from the
    // first run already in the cell, or else from the paragraph mark. The search below therefore
    // has to skip the new run itself.
    xml_node run = paragraph.append_child("w:r");
    const std::vector<xml_node> runs = runsIn(cell);
    xml_node model;
    for (xml_node candidate : runs) {
        if (candidate != run) {
            model = candidate;
            break;
        }
    }
    if (model && model.child("w:rPr"))
        run.append_copy(model.child("w:rPr"));
    else
        copyMarkProperties(run, paragraph);

    // Bookmarks of the cell stay in it, in the one paragraph that remains.
    std::vector<xml_node> markers;
    // Markers are gathered before any is moved, since a move during the walk would lead it astray.
    // Each is then placed directly before the run, which keeps their order among themselves.
    xml_node stop = nextInOrder(cell, false);
    for (xml_node n = cell.first_child(); n && n != stop; n = nextInOrder(n)) {
        if (isMarker(n) && n.parent() != paragraph)
            markers.push_back(n);
    }
    for (xml_node marker : markers)
        paragraph.insert_move_before(marker, run);

    // From here on old content is deleted, so the formatting must be copied and the markers moved
    // by now. First go the cell's other blocks, nested tables included, then what is left in the
    // paragraph besides its properties, the markers and the new run.
    std::vector<xml_node> dropped;
    for (xml_node child : cell.children()) {
        if (child != paragraph && !named(child, "w:tcPr"))
            dropped.push_back(child);
    }
    removeNodes(dropped);
    dropped.clear();
    for (xml_node child : paragraph.children()) {
        if (child != run && !named(child, "w:pPr") && !isMarker(child))
            dropped.push_back(child);
    }
    removeNodes(dropped);

    appendValue(run, text);
    // An empty run is kept only for the formatting it carries to later writes.
    if (!run.first_child())
        paragraph.remove_child(run);
}

// Counts from 0 over row elements alone; table properties and the grid between them do not shift
// the index. A row outside the table gives a null node.
xml_node rowAt(xml_node table, int row)
{
    if (row < 0)
        return {};
    int index = 0;
    for (xml_node child : table.children()) {
        if (named(child, "w:tr") && index++ == row)
            return child;
    }
    return {};
}

// The column is the position among the row's cell elements, not a grid column: a cell spanning two
// grid columns counts once.
xml_node cellAt(xml_node table, int row, int column)
{
    const xml_node tr = rowAt(table, row);
    if (!tr || column < 0)
        return {};
    int index = 0;
    for (xml_node child : tr.children()) {
        if (named(child, "w:tc") && index++ == column)
            return child;
    }
    return {};
}

// The inverse of rowAt and cellAt: the number of earlier siblings with that name. The third row of
// a table gives 2.
int indexAmong(xml_node node, const char* name)
{
    int index = 0;
    for (xml_node sibling = node.previous_sibling(); sibling; sibling = sibling.previous_sibling()) {
        if (named(sibling, name))
            ++index;
    }
    return index;
}

QString damaged(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("文档已损坏或不是有效的文档格式。")
                              : QStringLiteral("文件“%1”已损坏或不是有效的文档格式。").arg(fileName);
}

// A package part of the blank document.
const char kBlankContentTypes[] =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
// The target must match kDefaultMainPart, because fromPackage finds the main part through this
// relationship when a saved blank document is read again.
const char kBlankRelationships[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";
// Has no XML declaration, as it is also parsed directly; the constructor adds one for the stored
// part. The root and the body are what parse insists on.
const char kBlankDocument[] =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
    "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" "
    "w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";

// The position is the node's number in document order, counted from 1 over all nodes, and serves
// only to tell whether an end comes after its start.
struct Marker {
    xml_node node;
    qint64 position = 0;
};

// One cached file: its modification time and size when it was parsed, and what a new document
// needs. The tree in it is only copied from and not handed out.
struct ParsedTemplate {
    QDateTime modified;
    qint64 size = 0;
    Package package;
    QString mainPart;
    qsizetype sourceSize = 0;
    pugi::xml_document xml;
};

// Keyed by absolute path and kept until the program ends.
std::map<QString, std::shared_ptr<ParsedTemplate>>& templateCache()
{
    static std::map<QString, std::shared_ptr<ParsedTemplate>> cache;
    return cache;
}

// A run of templates larger than any form set: the oldest entries go.
constexpr size_t kMaxCachedTemplates = 64;

} // namespace

// The state behind a WordDocument. It lives on the heap, so moving the document leaves the tree
// and all handles into it where they are.
struct WordDocument::Impl {
    Package package;
    QString mainPart;
    pugi::xml_document xml;
    qsizetype sourceSize = 0; // of the main part as read

    // Bookmark starts by lower-case name, ends by id; rebuilt after a copy.
    bool indexed = false;
    // A node handle is a bare pointer into xml, so both tables are worthless once that tree is
    // replaced.
    QHash<QString, Marker> starts;
    QHash<QString, Marker> ends;

    void copyFrom(const Impl& other)
    {
        package = other.package;
        mainPart = other.mainPart;
        sourceSize = other.sourceSize;
        // Copies every node, so the two documents share nothing of the tree. The index is emptied
        // below because its handles point to the nodes just destroyed.
        xml.reset(other.xml);
        indexed = false;
        starts.clear();
        ends.clear();
    }

    void index()
    {
        if (indexed)
            return;
        starts.clear();
        ends.clear();
        qint64 position = 0;
        for (xml_node n = xml.document_element(); n; n = nextInOrder(n)) {
            ++position;
            if (named(n, "w:bookmarkStart")) {
                const QString key = QString::fromUtf8(n.attribute("w:name").value()).toLower();
                // Of several bookmarks whose names differ at most in letter case, the first in the
                // document counts. Starts without a name are left out.
                if (!key.isEmpty() && !starts.contains(key))
                    starts.insert(key, Marker{n, position});
            } else if (named(n, "w:bookmarkEnd")) {
                const QString id = QString::fromUtf8(n.attribute("w:id").value());
                if (!ends.contains(id))
                    ends.insert(id, Marker{n, position});
            }
        }
        indexed = true;
    }

    xml_node start(const QString& name)
    {
        index();
        // An unknown name gives a default Marker, whose node is null.
        return starts.value(name.toLower()).node;
    }

    // The bookmark's end, when it comes after the start; none otherwise.
    xml_node end(const QString& name)
    {
        index();
        const Marker begin = starts.value(name.toLower());
        if (!begin.node)
            return {};
        // Start and end share an id, not a name. If the start is node 12 and the end with its id
        // is node 9, the bookmark is treated as having no end.
        const Marker finish = ends.value(QString::fromUtf8(begin.node.attribute("w:id").value()));
        return finish.node && finish.position > begin.position ? finish.node : xml_node();
    }

    void parse(const QByteArray& content, const QString& fileName)
    {
        // The bytes are taken as UTF-8 whatever their declaration says. Well-formed XML is not
        // enough: the root must be a w:document with a body, since the other methods go straight
        // to it.
        const pugi::xml_parse_result result = xml.load_buffer(content.constData(), size_t(content.size()),
                                                              kParseOptions, pugi::encoding_utf8);
        if (!result || !named(xml.document_element(), "w:document")
            || !xml.document_element().child("w:body"))
            throw OoxmlError(damaged(fileName));
        sourceSize = content.size();
        indexed = false;
    }
};

int WordTable::rowCount() const
{
    return int(childrenNamed(xml_node(m_table), "w:tr").size());
}

// A row that does not exist has 0 cells, so a check against this count also covers a wrong row.
int WordTable::cellCount(int row) const
{
    const xml_node tr = rowAt(xml_node(m_table), row);
    return tr ? int(childrenNamed(tr, "w:tc").size()) : 0;
}

QString WordTable::cellText(int row, int column) const
{
    const xml_node cell = cellAt(xml_node(m_table), row, column);
    return cell ? textIn(cell) : QString();
}

// Rows and columns count from 0; the message counts from 1, as a reader of the document would.
// Unlike cellText, which gives an empty text, writing to an absent cell throws.
void WordTable::setCellText(int row, int column, const QString& text)
{
    const xml_node cell = cellAt(xml_node(m_table), row, column);
    if (!cell)
        throw OoxmlError(QStringLiteral("表格中没有第 %1 行第 %2 列的单元格。").arg(row + 1).arg(column + 1));
    writeCell(cell, text);
}

void WordTable::insertRowBelow(int row)
{
    const xml_node tr = rowAt(xml_node(m_table), row);
    if (!tr)
        throw OoxmlError(QStringLiteral("表格中没有第 %1 行。").arg(row + 1));
    // The copy takes the row's and each cell's formatting and nothing of
    // their content: no text and no bookmarks (names are unique).
    xml_node copy = xml_node(m_table).insert_child_after("w:tr", tr);
    for (pugi::xml_attribute attribute : tr.attributes())
        copy.append_copy(attribute);
    // The children are taken in their order, which keeps row properties ahead of the cells. A row
    // of four cells gives four cells again, so the cell indexes of the model row also hold for the
    // copy.
    for (xml_node child : tr.children()) {
        if (named(child, "w:tblPrEx") || named(child, "w:trPr")) {
            copy.append_copy(child);
            continue;
        }
        if (!named(child, "w:tc"))
            continue;
        xml_node cell = copy.append_child("w:tc");
        if (const xml_node properties = child.child("w:tcPr"))
            cell.append_copy(properties);
        const xml_node paragraph = child.child("w:p");
        // Added even when the model cell has no paragraph of its own, because a cell without one
        // is not valid in a Word document.
        xml_node emptyParagraph = cell.append_child("w:p");
        if (const xml_node properties = paragraph.child("w:pPr"))
            emptyParagraph.append_copy(properties);
        // The first run's formatting is kept in a run without text. When the cell is filled later,
        // writeCell finds that run and takes the formatting from it.
        const std::vector<xml_node> runs = runsIn(child);
        if (!runs.empty() && runs.front().child("w:rPr"))
            emptyParagraph.append_child("w:r").append_copy(runs.front().child("w:rPr"));
    }
}

WordDocument::WordDocument()
    : d(std::make_unique<Impl>())
{
    d->package.setPart(QStringLiteral("[Content_Types].xml"), xmlDeclaration() + kBlankContentTypes);
    d->package.setPart(QStringLiteral("_rels/.rels"), xmlDeclaration() + kBlankRelationships);
    d->package.setPart(kDefaultMainPart, xmlDeclaration() + kBlankDocument);
    d->mainPart = kDefaultMainPart;
    // Parses the same text that was just stored as the main part, so the tree and the package
    // agree from the start.
    d->parse(QByteArray(kBlankDocument), QString());
}

WordDocument::WordDocument(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

WordDocument::~WordDocument() = default;

WordDocument::WordDocument(const WordDocument& other)
    : d(std::make_unique<Impl>())
{
    d->copyFrom(*other.d);
}

WordDocument& WordDocument::operator=(const WordDocument& other)
{
    // Copying onto itself would clear the tree before it could be read.
    if (this != &other)
        d->copyFrom(*other.d);
    return *this;
}

// The source of a move is left without an Impl. It may be destroyed or given a new document by
// move, but its other methods would follow a null pointer.
WordDocument::WordDocument(WordDocument&&) noexcept = default;
WordDocument& WordDocument::operator=(WordDocument&&) noexcept = default;

WordDocument WordDocument::fromPackage(const Package& package, const QString& fileName)
{
    WordDocument document(std::make_unique<Impl>());
    document.d->package = package;
    // The relationship may name a part that is not there, hence the check that follows.
    document.d->mainPart = mainPartName(package, kDefaultMainPart);
    if (!package.hasPart(document.d->mainPart))
        throw OoxmlError(damaged(fileName));
    document.d->parse(package.part(document.d->mainPart), fileName);
    return document;
}

WordDocument WordDocument::load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw OoxmlError(QStringLiteral("文件“%1”不存在。").arg(path));
    const QString key = info.absoluteFilePath();
    auto& cache = templateCache();
    auto found = cache.find(key);
    // An entry is used only if both time and size still match; otherwise it is dropped and the
    // file is read anew. If that reading throws, nothing is entered in the cache.
    if (found == cache.end() || found->second->modified != info.lastModified() || found->second->size != info.size()) {
        if (found != cache.end())
            cache.erase(found);
        WordDocument parsed = fromPackage(Package::load(path), path);
        auto entry = std::make_shared<ParsedTemplate>();
        entry->modified = info.lastModified();
        entry->size = info.size();
        entry->package = parsed.d->package;
        entry->mainPart = parsed.d->mainPart;
        entry->sourceSize = parsed.d->sourceSize;
        entry->xml.reset(parsed.d->xml);
        // At 64 entries the whole map is emptied before the new one goes in. Documents handed out
        // earlier are unaffected, as they own their trees.
        if (cache.size() >= kMaxCachedTemplates)
            cache.clear();
        found = cache.emplace(key, std::move(entry)).first;
    }
    // The caller gets a tree of its own and a package whose changes stay with it, so filling the
    // document does not touch the cached template.
    WordDocument document(std::make_unique<Impl>());
    document.d->package = found->second->package;
    document.d->mainPart = found->second->mainPart;
    document.d->sourceSize = found->second->sourceSize;
    document.d->xml.reset(found->second->xml);
    document.d->indexed = false;
    return document;
}

bool WordDocument::hasBookmark(const QString& name) const
{
    return bool(d->start(name));
}

QStringList WordDocument::bookmarkNames() const
{
    // Building the index in a const method works because d is a pointer and its target is not
    // const.
    d->index();
    QStringList names;
    for (const Marker& marker : std::as_const(d->starts))
        names.append(QString::fromUtf8(marker.node.attribute("w:name").value()));
    // The hash gives the names in no useful order; sorting makes the list repeatable.
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString WordDocument::bookmarkText(const QString& name) const
{
    const xml_node start = d->start(name);
    const xml_node end = d->end(name);
    if (!start || !end)
        return QString();
    // If the bookmark starts inside a paragraph, that paragraph's own node is already behind the
    // walk, and the next one must begin a new line. An absent bookmark and an empty one both give
    // an empty text.
    return textFrom(nextInOrder(start), end, bool(ancestorNamed(start, "w:p")));
}

bool WordDocument::replaceBookmark(const QString& name, const QString& value)
{
    const xml_node start = d->start(name);
    if (!start)
        return false;
    const xml_node end = d->end(name);

    // A bookmark without a usable end is handled like an empty one: nothing is deleted, and the
    // value is inserted after its start.
    const std::vector<xml_node> runs = end ? runsFrom(nextInOrder(start), end) : std::vector<xml_node>();

    if (runs.empty()) {
        // An empty bookmark: a new run inside it, formatted like the text
        // around it, else like its paragraph.
        xml_node paragraph = ancestorNamed(start, "w:p");
        xml_node run;
        if (paragraph) {
            // Directly after the start marker, so the new run stands before the end marker and
            // inside the bookmark.
            run = start.parent().insert_child_after("w:r", start);
        } else {
            for (xml_node n = nextInOrder(start); n; n = nextInOrder(n)) {
                if (named(n, "w:p")) {
                    paragraph = n;
                    break;
                }
            }
            if (!paragraph)
                return true;
            const xml_node properties = paragraph.child("w:pPr");
            // Paragraph properties must stay the first child, so the run goes behind them.
            run = properties ? paragraph.insert_child_after("w:r", properties) : paragraph.prepend_child("w:r");
        }
        // Finds the nearest run on each side of the new one. With runs A, new, B, C, before is A
        // and after is B. B's formatting is preferred; if B has none, A's is used, and failing
        // both, that of the paragraph mark.
        xml_node before;
        xml_node after;
        bool passed = false;
        for (xml_node candidate : runsIn(paragraph)) {
            if (candidate == run)
                passed = true;
            else if (!passed)
                before = candidate;
            else if (!after)
                after = candidate;
        }
        const xml_node model = after && after.child("w:rPr") ? after : before;
        if (model && model.child("w:rPr"))
            run.append_copy(model.child("w:rPr"));
        else
            copyMarkProperties(run, paragraph);
        appendValue(run, value);
        return true;
    }

    // The first run is reused, so the whole value takes its formatting, whatever the later runs
    // looked like.
    const xml_node first = runs.front();
    clearRun(first);
    appendValue(first, value);
    for (size_t i = 1; i < runs.size(); ++i)
        runs[i].parent().remove_child(runs[i]);

    // A range over several paragraphs becomes one paragraph, as replacing
    // the text of a range joins them: what follows the end moves up.
    xml_node firstParagraph = ancestorNamed(first, "w:p");
    const xml_node lastParagraph = ancestorNamed(end, "w:p");
    // Joining is left out when there is nothing to join, when the two paragraphs sit in different
    // containers, such as two cells, and when the last one carries a section break, which would be
    // lost with it.
    if (!firstParagraph || !lastParagraph || firstParagraph == lastParagraph
        || firstParagraph.parent() != lastParagraph.parent() || lastParagraph.child("w:pPr").child("w:sectPr"))
        return true;
    // The whole stretch is checked before anything moves: if something other than a paragraph,
    // such as a table, lies between, the paragraphs stay apart.
    std::vector<xml_node> joined;
    for (xml_node n = firstParagraph.next_sibling(); n; n = n.next_sibling()) {
        if (!named(n, "w:p"))
            return true;
        joined.push_back(n);
        if (n == lastParagraph)
            break;
    }
    // Everything but the paragraph properties moves over, markers included, so the index keeps
    // valid handles and the first paragraph's formatting wins. If the range runs from "Dear [X"
    // over "Y" to "Z] end" and the value is "N", one paragraph "Dear N end" remains.
    for (xml_node paragraph : joined) {
        std::vector<xml_node> moved;
        for (xml_node child : paragraph.children()) {
            if (!named(child, "w:pPr"))
                moved.push_back(child);
        }
        for (xml_node child : moved)
            firstParagraph.append_move(child);
        paragraph.parent().remove_child(paragraph);
    }
    return true;
}

std::optional<TableCell> WordDocument::tableCell(const QString& bookmark)
{
    const xml_node start = d->start(bookmark);
    if (!start)
        return std::nullopt;
    // In nested tables this is the innermost cell around the bookmark.
    xml_node cell = ancestorNamed(start, "w:tc");
    if (!cell) {
        // A bookmark over whole cells or rows starts before the cell.
        const xml_node parent = start.parent();
        if (named(parent, "w:tr"))
            cell = start.next_sibling("w:tc");
        else if (named(parent, "w:tbl"))
            cell = start.next_sibling("w:tr").child("w:tc");
    }
    const xml_node row = cell.parent();
    const xml_node table = row.parent();
    // Covers the case that no cell was found, since the parents of a null node are null. The row
    // and the table must also be direct parents, because the indexes below count direct children
    // only.
    if (!cell || !named(row, "w:tr") || !named(table, "w:tbl"))
        return std::nullopt;
    // The table points into this document's tree and must not be used after the document is
    // destroyed or assigned to.
    TableCell found{WordTable(table.internal_object()), indexAmong(row, "w:tr"), indexAmong(cell, "w:tc")};
    return found;
}

QString WordDocument::text() const
{
    return textIn(d->xml.document_element().child("w:body"));
}

QByteArray WordDocument::documentXml() const
{
    return saveXml(d->xml, d->sourceSize);
}

QByteArray WordDocument::toBytes() const
{
    // Works on a copy, so saving leaves the document unchanged and can be repeated after further
    // edits.
    Package package = d->package;
    package.setPart(d->mainPart, documentXml());
    return package.toBytes();
}

} // namespace ooxml
