// The templates of both program folders: every form holds exactly the
// bookmarks and pre-drawn tables that its filling code relies on, in the
// shape the filler reads (paired bookmark ends, the table bookmark in the
// first cell of the first data row, Nrow drawn rows), and the statistics
// workbook has its captions around the cells the statistics windows write.
#include "OoxmlFile.h"
#include "TemplateManifest.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <map>
#include <vector>

namespace {

// CORV_SOURCE_DIR must expand to a string literal, because the compiler joins it to the path
// literal after it. The same holds for the folder macros below, which QStringLiteral takes
// directly.
const QString kManifestDir = QStringLiteral(CORV_SOURCE_DIR "/data/templates");
// The tests address these by index as well as by loop. The byte comparison sets folder 0 against
// folder 1, and the workbook test reads folder 0 and leaves the other one to that comparison.
const QStringList kFolders{QStringLiteral(CORV_OSTREL_DIR), QStringLiteral(CORV_PIMSEY_DIR)};

// "A0101 P1101..P1103" -> A0101 P1101 P1102 P1103
QStringList names(const QString& list)
{
    // The back reference \1 demands the same letters on both ends, so P1101..P1112 is a range. An
    // item whose two ends have different letters, or a plain name such as A0101_1, does not match
    // and is passed on as it stands.
    static const QRegularExpression range(QStringLiteral("^([A-Za-z]+)(\\d+)\\.\\.\\1(\\d+)$"));
    QStringList out;
    // Skipping empty parts lets the lists end in a space or hold a double one without producing an
    // empty name.
    for (const QString& item : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto m = range.match(item);
        if (!m.hasMatch()) {
            out << item;
            continue;
        }
        // The width of the first number keeps the leading zeros: B0102..B0107 gives width 4 and
        // counts 102 to 107, written as B0102 to B0107, while Plan501..Plan512 gives width 3. A
        // range whose end is below its start yields nothing.
        const int width = int(m.captured(2).size());
        for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
            out << m.captured(1) + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    }
    return out;
}

// One expected table. The strings are literals, so the plain pointers stay valid for the whole
// run. The rows a template may draw after the data rows are not held here; checkDocument takes
// them from the manifest.
struct Table {
    const char* bookmark;
    int columns;
    int nrow;
    const char* filler;
};

// One expected form. The file is a UTF-8 name without its folder, and the text is still in the
// range shorthand, so it has to go through names() before it can be compared with a manifest
// entry.
struct Form {
    const char* file;
    QString text;
    std::vector<Table> tables;
};

// The fillers are compared with the manifest as plain text, so these must match its spelling
// exactly.
const char* const kPlain = "InsertDataToTable";
const char* const kSpec = "InsertDataToTable_Spec";
const char* const kIndex = "InsertDataToTableWithIndex";
const char* const kIndexSpec = "InsertDataToTableWithIndex_Spec";

// What the output code fills into each form: the text places and the tables
// with their columns (the running number included), drawn rows and filler.
std::vector<Form> expectedForms()
{
    // The trailing space is needed: the forms append their own names straight to this string, and
    // without it A1001 and P0109_1 would merge into one name.
    const QString personal = QStringLiteral(
        "A0101 A0101_1 P0109 A0114 A0114_1 A0130 A0130_1 A0104 A0106 A0103 A0109 A0105 A0107 A0108 A0110 A0111 "
        "A0113 A0119 A0120 A0112 A0123 A0138 A0115 A0124 A0125 P0112 A0121 A0118 A0116 A0117 A0126 A0127 A0128 "
        "A0129 A0131 A0133 A0135 A0134 A0132 A1001 ");
    // Shared by the forms of classes A to E. The F and G forms spell out their tables in full,
    // because their columns differ: A08 has 4 columns here and 3 in the G form.
    const std::vector<Table> personalTables{{"A02", 5, 4, kPlain}, {"A03", 5, 4, kPlain}, {"A04", 4, 4, kPlain},
                                            {"A05", 5, 5, kPlain}, {"A06", 5, 5, kPlain}, {"A07", 6, 5, kPlain},
                                            {"A08", 4, 5, kPlain}, {"A09", 5, 4, kPlain}};
    // Puts a form's own tables behind a copy of the personal ones, leaving the shared list
    // unchanged for the next call. The order has no effect on the test, which looks each table up
    // by its bookmark.
    auto with = [&](std::vector<Table> own) {
        std::vector<Table> all = personalTables;
        all.insert(all.end(), own.begin(), own.end());
        return all;
    };
    const QString formAB = personal
                           + QStringLiteral("P0109_1 P0106 P0107 P1004 P1002 P1003 P0103 P1005 P0102 P1006 P1007 "
                                            "P1008 P1009 P1010 P0601 P1701");
    const std::vector<Table> tablesAB{{"P02", 4, 5, kPlain}, {"P03", 3, 6, kIndex}, {"P04", 5, 5, kPlain},
                                      {"P05", 3, 4, kPlain}};
    // Case counts in these names: some list forms use ListData and others listData, and the
    // manifest has to repeat the spelling given here. A form added to the manifest needs an entry
    // here too, since the two lists of files are compared as a whole.
    return {
        {"CorvessaA类项目申请表.docx", formAB, with(tablesAB)},
        {"CorvessaB类项目申请表.docx", formAB, with(tablesAB)},
        {"CorvessaC类项目申请表.docx",
         personal + QStringLiteral("P0109_1 P0106 P0107 P0103 P0102 P1101..P1112 P0601 P1701"),
         with({{"P03", 3, 4, kIndex}, {"P04", 5, 4, kPlain}, {"P05", 3, 4, kPlain}})},
        {"CorvessaD类项目申请表.docx",
         personal + QStringLiteral("P0106 P0107 P0103 P0102 P0104 P0109_1 P1801 P1802 P1803 P0801 P1203 P0601 P1701"),
         with({{"P02", 4, 5, kPlain}, {"P03", 3, 5, kPlain}, {"P04", 5, 3, kPlain}, {"P05", 3, 5, kPlain},
               {"P07", 6, 5, kPlain}})},
        {"CorvessaE类项目申请表.docx", personal + QStringLiteral("P0109_1 P0102 P0103 P1301..P1308 P0601 P1701"),
         with({{"P03", 3, 6, kIndex}, {"P04", 5, 5, kPlain}, {"P05", 3, 3, kPlain}, {"P07", 5, 3, kSpec}})},
        {"CorvessaF类项目申请表.docx",
         QStringLiteral("B0101 B0101_1 B0102..B0107 B0107_1 B0108..B0122 C0102..C0115 P0102 P0103 P0104 P0106 "
                        "P0107 P0109 P0109_1 P0127 P0801 P0601"),
         {{"B02", 4, 3, kSpec}, {"C02", 3, 6, kIndex}, {"C03", 5, 6, kPlain}, {"C04", 6, 6, kPlain},
          {"C06", 4, 6, kPlain}, {"C07", 6, 4, kPlain}}},
        {"CorvessaG类项目申请表.docx",
         QStringLiteral("A0101 A0101_1 P0109 P0109_1 A0114 A0114_1 A0130 A0130_1 A0103..A0113 A0115..A0118 A0121 "
                        "A0123..A0129 A0139..A0148 P0112 A1001 P1801 P1802 P1803 P0102 P0103 P0103_1 P0104 P0106 "
                        "P0106_1 P0106_2 P0107 P0107_1 P0107_2 P1402..P1408 P1504 P1505 P1604 P1605 P1606 P0801 "
                        "P0601 P1701"),
         {{"A02", 5, 4, kPlain}, {"A12", 5, 4, kPlain}, {"A11", 5, 4, kPlain}, {"A07", 6, 5, kPlain},
          {"A08", 3, 5, kPlain}, {"A09", 4, 4, kPlain}, {"P07", 5, 3, kSpec}, {"C07", 5, 3, kSpec},
          {"P02", 4, 4, kPlain}, {"P03", 3, 4, kPlain}, {"P04", 5, 3, kPlain}, {"P05", 3, 4, kPlain}}},
        {"个人项目结题情况调查表.docx",
         QStringLiteral("A0101 A0101_1 ZZLinkMan A0103 A0114 A0114_1 A0126 A0130 A0130_1 A0136 P0106 P0107 P0109 "
                        "P0109_1 P0120 P0123 P0124 P0125 P0126 P0130 P0131 F0201 F0202 F0501..F0505 F0701..F0707"),
         {{"F02", 3, 5, kSpec}, {"F08", 4, 4, kSpec}, {"P07", 5, 3, kSpec}}},
        {"集体项目结题情况调查表.docx",
         QStringLiteral("B0101 B0101_1 B0104 C0102 C0103 C0106 C0108 P0106 P0107 P0109 P0109_1 P0120 P0125 P0124 "
                        "P0126 P0130 P0131 N0201 N0202 N0301..N0305 N0401..N0408 N0601"),
         {{"C03", 4, 5, kPlain}, {"N02", 3, 3, kSpec}, {"N05", 5, 3, kSpec}, {"N07", 3, 4, kIndexSpec}}},
        {"Corvessa个人项目进展情况调查表.docx",
         QStringLiteral("Year A0101 ZZLinkMan A0103 A0114 A0126 A0130 P0106 P0107 P0109 P0120 P0122 P0123 P0125 "
                        "P0126 P0129 E0201 E0202 E0501 E0502 E0503 E0601 E0602 E0603"),
         {{"E02", 3, 3, kSpec}, {"E07", 5, 5, kSpec}, {"P07", 5, 3, kSpec}}},
        {"Corvessa集体项目进展情况调查表.docx",
         QStringLiteral("Year B0101 B0104 C0102 C0103 C0106 C0108 P0109 P0120 P0125 P0126 M0201 M0202 M0301 M0302 "
                        "M0303 M0601 M0801 M0802 M0803"),
         {{"C03", 4, 3, kSpec}, {"M02", 3, 3, kSpec}, {"M04", 3, 4, kIndexSpec}, {"M05", 4, 4, kPlain},
          {"M07", 7, 3, kPlain}}},
        {"Corvessa计划调整表A类.docx",
         QStringLiteral("A0101 A0114 A0130 A0136 P0135 P0109 P0120 P0122 P0126 P0127 P1003"),
         {{"Plan1", 4, 3, kSpec}, {"Plan4", 2, 3, kSpec}}},
        {"Corvessa计划调整表BCDEG类.docx",
         QStringLiteral("A0101 A0114 A0130 A0136 P0106 P0107 P0109 P0120 P0122 P0126 P0127 Plan501..Plan512"),
         {{"Plan1", 4, 4, kPlain}, {"Plan2", 6, 3, kPlain}, {"Plan3", 6, 3, kPlain}}},
        {"Corvessa申报人员一览表.docx", QStringLiteral("SHBYear DeptName"), {{"ListData", 8, 1, kIndex}}},
        {"Corvessa进展人员一览表.docx", QStringLiteral("JZYear DeptName"), {{"listData", 7, 1, kIndex}}},
        {"Corvessa结题人员一览表.docx", QStringLiteral("JTYear DeptName"), {{"listData", 7, 1, kIndex}}},
        {"Corvessa工作项目进展人员提示表.docx", QStringLiteral("JZYear"), {{"ListData", 8, 1, kIndex}}},
        {"Corvessa工作项目结题人员提示表.docx", QStringLiteral("JTYear"), {{"ListData", 8, 1, kIndex}}},
    };
}

// Lies in the program folder itself, not in WordMod, and has neither bookmarks nor tables, so
// several tests treat it apart from the forms.
const QString kProcedure = QStringLiteral("操作流程.docx");

QString text(pugi::xml_node n)
{
    // Joins all w:t elements below the node, since a word processor may split one sentence over
    // several runs. The names are matched literally with their w: prefix, because pugixml does not
    // resolve namespaces.
    QString out;
    for (pugi::xpath_node t : n.select_nodes(".//w:t"))
        out += QString::fromUtf8(t.node().text().get());
    return out;
}

// Checks one document against its manifest entry; returns the faults found.
QStringList checkDocument(const QString& path, const TemplateDocument& expected)
{
    // Faults are collected rather than stopping at the first, so one run shows everything wrong
    // with a template. The early returns are for a file that cannot be opened or has no body,
    // where nothing further could be examined.
    QStringList faults;
    const OoxmlFile file(path);
    if (!file.isOpen())
        return {QStringLiteral("cannot open")};
    for (const char* part : {"[Content_Types].xml", "word/styles.xml", "word/fontTable.xml", "word/settings.xml"})
        if (!file.hasPart(part))
            faults << QStringLiteral("no part ") + QString::fromLatin1(part);
    // The document has to stay alive for the rest of the function: pugixml nodes are handles into
    // it and own nothing. An unreadable part gives an empty document, whose child() calls yield
    // null nodes down to a null body.
    const auto doc = file.xml("word/document.xml");
    const pugi::xml_node body = doc->child("w:document").child("w:body");
    if (!body)
        return faults << QStringLiteral("no document body");

    // A4, either way round.
    const pugi::xml_node pgSz = body.child("w:sectPr").child("w:pgSz");
    // A set ignores which side is the width, so 11906 by 16838 and 16838 by 11906 both pass. A
    // missing attribute reads as 0 and fails. The w:sectPr directly under the body describes the
    // last section of the document.
    const QSet<int> sides{pgSz.attribute("w:w").as_int(), pgSz.attribute("w:h").as_int()};
    if (sides != QSet<int>{11906, 16838})
        faults << QStringLiteral("page is not A4");

    // Starts and ends are keyed by w:id, which is what pairs them. Names get their own map in
    // upper case, because Word takes bookmark names that differ in case for the same one.
    std::map<std::string, pugi::xml_node> starts, ends;
    QHash<QString, pugi::xml_node> byName;
    for (pugi::xpath_node n : body.select_nodes(".//w:bookmarkStart")) {
        const std::string id = n.node().attribute("w:id").value();
        const QString name = QString::fromUtf8(n.node().attribute("w:name").value());
        // emplace() keeps the first entry when an id repeats, so the second start is reported here
        // and is also absent from the list of found names below.
        if (!starts.emplace(id, n.node()).second)
            faults << QStringLiteral("bookmark id %1 starts twice").arg(QString::fromStdString(id));
        // This has to come before the insert, which would otherwise make every name look like a
        // repeat.
        if (byName.contains(name.toUpper()))
            faults << QStringLiteral("bookmark %1 appears twice").arg(name);
        byName.insert(name.toUpper(), n.node());
    }
    for (pugi::xpath_node n : body.select_nodes(".//w:bookmarkEnd"))
        if (!ends.emplace(n.node().attribute("w:id").value(), n.node()).second)
            faults << QStringLiteral("bookmark id %1 ends twice").arg(QString::fromUtf8(n.node().attribute("w:id").value()));
    // Pairing is checked in both directions, as a start without an end and an end without a start
    // are separate faults.
    for (const auto& [id, start] : starts)
        if (!ends.count(id))
            faults << QStringLiteral("bookmark %1 has no end").arg(QString::fromUtf8(start.attribute("w:name").value()));
    for (const auto& [id, end] : ends)
        if (!starts.count(id))
            faults << QStringLiteral("bookmark end %1 has no start").arg(QString::fromStdString(id));

    // Text and table bookmarks form one list, compared exactly and with case. A bookmark that the
    // manifest does not name is a fault as well, including one added by the editor, such as Word's
    // hidden _GoBack.
    QStringList wanted = expected.textBookmarks;
    for (const TemplateTable& t : expected.tables)
        wanted << t.bookmark;
    QStringList found;
    for (const auto& [id, start] : starts)
        found << QString::fromUtf8(start.attribute("w:name").value());
    // Both lists are sorted because the found names come in the order of their ids as strings,
    // where 10 precedes 2, and the wanted ones in manifest order.
    wanted.sort();
    found.sort();
    if (found != wanted)
        faults << QStringLiteral("bookmarks %1, expected %2").arg(found.join(QLatin1Char(' ')), wanted.join(QLatin1Char(' ')));

    // The runs between a bookmark's start and its end, in the same paragraph.
    auto enclosed = [&](pugi::xml_node start, QStringList& where) -> std::vector<pugi::xml_node> {
        // Walks the siblings after the start until the end with the same id. Anything but a run on
        // the way is reported, even the start or end of another bookmark, so bookmarks may not
        // overlap. If the siblings run out first, the end lies in another paragraph or does not
        // exist, and the runs seen so far are still returned.
        std::vector<pugi::xml_node> runs;
        const std::string id = start.attribute("w:id").value();
        for (pugi::xml_node n = start.next_sibling(); n; n = n.next_sibling()) {
            if (std::string(n.name()) == "w:bookmarkEnd" && id == n.attribute("w:id").value())
                return runs;
            if (std::string(n.name()) == "w:r")
                runs.push_back(n);
            else
                where << QStringLiteral("%1 encloses <%2>").arg(QString::fromUtf8(start.attribute("w:name").value()),
                                                                 QString::fromUtf8(n.name()));
        }
        where << QStringLiteral("%1 does not end in its paragraph").arg(QString::fromUtf8(start.attribute("w:name").value()));
        return runs;
    };

    for (const QString& name : expected.textBookmarks) {
        const pugi::xml_node start = byName.value(name.toUpper());
        // A name that is absent was already reported by the list comparison. One that differs just
        // in case is found here and still has its shape checked.
        if (!start)
            continue;
        const auto runs = enclosed(start, faults);
        // The size test comes first so that front() is never called on an empty list. A run
        // holding one space passes, as does a run with no text, but two spaces fail. The single
        // space survives loading because of parse_ws_pcdata_single, which keeps white space that
        // is an element's sole content.
        if (runs.size() != 1 || (text(runs.front()) != QLatin1String(" ") && !text(runs.front()).isEmpty()))
            faults << QStringLiteral("%1 does not hold one blank run").arg(name);
    }

    for (const TemplateTable& t : expected.tables) {
        const pugi::xml_node start = byName.value(t.bookmark.toUpper());
        if (!start)
            continue;
        // Two steps up from the bookmark: its paragraph, then the cell. With a bookmark outside a
        // table the parents are other elements or null nodes, whose name is an empty string, and
        // the test below catches both.
        const pugi::xml_node tc = start.parent().parent();
        const pugi::xml_node tr = tc.parent();
        const pugi::xml_node tbl = tr.parent();
        if (std::string(tc.name()) != "w:tc" || std::string(tbl.name()) != "w:tbl") {
            faults << t.bookmark + QStringLiteral(" is not in a table cell");
            continue;
        }
        // Nodes compare by identity, so this asks whether the bookmark's cell is the very first
        // w:tc of the row.
        if (tr.child("w:tc") != tc)
            faults << t.bookmark + QStringLiteral(" is not in the first cell of its row");
        if (t.spec()) {
            // Such a table needs the end directly behind the start, with no run in between. For
            // the other fillers the bookmark must enclose exactly one run, whose text is not
            // examined, unlike that of a text bookmark.
            const pugi::xml_node next = start.next_sibling();
            if (std::string(next.name()) != "w:bookmarkEnd")
                faults << t.bookmark + QStringLiteral(" is not an empty bookmark");
        } else if (enclosed(start, faults).size() != 1) {
            faults << t.bookmark + QStringLiteral(" does not hold one run");
        }
        // children() gives direct rows, so the rows of a table nested in a cell are not counted.
        std::vector<pugi::xml_node> rows;
        for (pugi::xml_node r : tbl.children("w:tr"))
            rows.push_back(r);
        // Counts the leading rows marked as repeating headers, which makes it the index of the
        // first data row. A row without w:trPr gives a null node and ends the count.
        size_t first = 0;
        while (first < rows.size() && rows[first].child("w:trPr").child("w:tblHeader"))
            ++first;
        if (first == 0)
            faults << t.bookmark + QStringLiteral(": the table has no header row");
        // The size test guards the index when every row is a header. After this fault the table is
        // left, because the counts below are all taken from the first data row.
        if (first >= rows.size() || rows[first] != tr) {
            faults << t.bookmark + QStringLiteral(" is not in the first data row");
            continue;
        }
        // With one header row, nrow 4 and no rows after, the table must have 1 + 4 + 0 = 5 rows.
        // Both too few and too many are faults.
        if (rows.size() != first + size_t(t.nrow + t.rowsAfter))
            faults << QStringLiteral("%1: %2 rows below the header, expected %3 drawn and %4 after")
                          .arg(t.bookmark)
                          .arg(rows.size() - first)
                          .arg(t.nrow)
                          .arg(t.rowsAfter);
        // The upper bound is cut to the rows that exist, so a table already reported as too short
        // is not read past its end. Rows after the drawn ones are not examined and may have
        // another layout.
        for (size_t r = first; r < std::min(rows.size(), first + size_t(t.nrow)); ++r) {
            int cells = 0;
            for (pugi::xml_node c : rows[r].children("w:tc")) {
                ++cells;
                // A merged cell would break the match between a cell's position and its column. A
                // vertical merge keeps one w:tc in each row, so the cell count alone would not
                // show it.
                if (c.child("w:tcPr").child("w:gridSpan") || c.child("w:tcPr").child("w:vMerge"))
                    faults << t.bookmark + QStringLiteral(": a data row has a merged cell");
            }
            if (cells != t.columns)
                faults << QStringLiteral("%1: data row %2 has %3 cells, expected %4")
                              .arg(t.bookmark)
                              .arg(r - first + 1)
                              .arg(cells)
                              .arg(t.columns);
        }
    }
    return faults;
}

// The cells of one worksheet: "B4" -> its text and its format index.
struct Sheet {
    // The style is an index into cellXfs of the workbook's styles. It stays 0, the default format,
    // when a cell names none.
    struct Cell {
        QString text;
        int style = 0;
    };
    QHash<QString, Cell> cells;
    // A column without an entry gives 0, the default format.
    int columnStyle(int column) const { return columnStyles.value(column); }
    QHash<int, int> columnStyles;
};

QString cellRef(int row, int column)
{
    QString name;
    // Column letters have no zero digit, hence the c - 1 in both places. For column 28, 27 % 26 =
    // 1 gives B, then 27 / 26 = 1 gives A in front: AB. Column 26 gives Z and stops, since 25 / 26
    // is 0.
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name + QString::number(row);
}

} // namespace

// The tests share one manifest, read when the object is built and not changed afterwards, so each
// slot can also be run by itself.
class TstTemplates : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots and skips them all if it fails, so no test works
    // on a manifest that has errors.
    void initTestCase()
    {
        QVERIFY2(m_manifest.errors().isEmpty(), qPrintable(m_manifest.errors().join(QLatin1Char('\n'))));
    }

    // The descriptions promise what the output code fills.
    void manifestMatchesWhatTheOutputsFill()
    {
        // Comparing the sorted paths as whole lists catches a form that is described but not
        // expected as well as the reverse.
        QStringList described;
        for (const TemplateDocument& d : m_manifest.documents())
            described << d.relativePath();
        QStringList expected{kProcedure};
        for (const Form& f : expectedForms())
            expected << QStringLiteral("WordMod/") + QString::fromUtf8(f.file);
        described.sort();
        expected.sort();
        QCOMPARE(described, expected);

        for (const Form& f : expectedForms()) {
            const QString file = QString::fromUtf8(f.file);
            const TemplateDocument* d = m_manifest.document(file);
            QVERIFY2(d, qPrintable(file));
            // A copy, so that sorting leaves the manifest's order alone. Inside this loop the name
            // hides the text() function above.
            QStringList text = d->textBookmarks;
            QStringList wanted = names(f.text);
            text.sort();
            wanted.sort();
            QVERIFY2(text == wanted, qPrintable(file + QStringLiteral(": ") + text.join(QLatin1Char(' '))));
            // The equal count, together with finding each expected table by its bookmark below,
            // rules out extra tables without fixing their order.
            QCOMPARE(d->tables.size(), qsizetype(f.tables.size()));
            for (const Table& t : f.tables) {
                const TemplateTable* got = d->table(QString::fromUtf8(t.bookmark));
                QVERIFY2(got, qPrintable(file + QStringLiteral(": no table ") + QString::fromUtf8(t.bookmark)));
                const QString where = file + QLatin1Char(' ') + got->bookmark;
                // Compared once more and exactly, so that listData and ListData stay distinct
                // however table() matches names.
                QVERIFY2(got->bookmark == QString::fromUtf8(t.bookmark), qPrintable(where));
                QVERIFY2(got->columns == t.columns, qPrintable(where + QStringLiteral(" columns")));
                QVERIFY2(got->nrow == t.nrow, qPrintable(where + QStringLiteral(" nrow")));
                QVERIFY2(got->filler == QString::fromUtf8(t.filler), qPrintable(where + QStringLiteral(" filler")));
            }
        }
        const TemplateDocument* procedure = m_manifest.document(kProcedure);
        QVERIFY(procedure && procedure->folder.isEmpty() && procedure->textBookmarks.isEmpty()
                && procedure->tables.isEmpty());
    }

    void templateHoldsItsManifest_data()
    {
        // The column names and types must agree with the QFETCH lines of the test. Each document
        // gets one row per program folder, and the folder's name in the row title tells which
        // edition failed.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        for (const QString& folder : kFolders)
            for (const TemplateDocument& d : m_manifest.documents())
                QTest::newRow(qPrintable(QDir(folder).dirName() + QLatin1Char('/') + d.relativePath()))
                    << folder + QLatin1Char('/') + d.relativePath() << d.file;
    }

    void templateHoldsItsManifest()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // The lookup is dereferenced directly because the file name was taken from this same
        // manifest when the rows were made.
        const QStringList faults = checkDocument(path, *m_manifest.document(file));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Both editions ship the same templates, and nothing besides them.
    void programFoldersHoldTheSameTemplates()
    {
        QStringList described;
        for (const TemplateDocument& d : m_manifest.documents())
            if (d.folder == QLatin1String("WordMod"))
                described << d.file;
        // entryList() returns names in name order, and the lists are compared position by
        // position, so these have to be sorted too.
        described.sort();
        for (const QString& folder : kFolders)
            QCOMPARE(QDir(folder + QStringLiteral("/WordMod")).entryList(QDir::Files, QDir::Name), described);
        // Added after the folder comparison, because these two files lie beside WordMod and would
        // fail it.
        described << QStringLiteral("StatX.xlsx") << kProcedure;
        for (const QString& name : described) {
            // The .docx ending selects WordMod, except for the procedure document. StatX.xlsx
            // keeps its bare name.
            const QString rel = name.endsWith(QLatin1String(".docx")) && name != kProcedure
                                    ? QStringLiteral("WordMod/") + name
                                    : name;
            QFile a(kFolders[0] + QLatin1Char('/') + rel);
            QFile b(kFolders[1] + QLatin1Char('/') + rel);
            QVERIFY2(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), qPrintable(rel));
            // Compared byte for byte, so saving one copy again in an editor can fail the test even
            // when its visible content is unchanged.
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(rel));
        }
    }

    // The statistics windows write figures at fixed rows and columns; each
    // figure's cell is drawn, with its heading above and the line's caption
    // at the left, and the review result list starts below its headings.
    void statWorkbookLaysOutTheWrittenCells()
    {
        const OoxmlFile file(kFolders[0] + QStringLiteral("/StatX.xlsx"));
        QVERIFY(file.isOpen());
        const auto workbook = file.xml("xl/workbook.xml");
        // Fixes the number of sheets. The sheets are then read by part name, sheet1.xml to
        // sheet3.xml, and not through the workbook's list.
        QCOMPARE(workbook->select_nodes("/workbook/sheets/sheet").size(), size_t(3));

        // Cells refer to these by position, so every si element must take a slot. One with
        // formatted runs has no direct t child and adds an empty string, which keeps the later
        // indexes right.
        QStringList strings;
        const auto sst = file.xml("xl/sharedStrings.xml");
        for (pugi::xpath_node si : sst->select_nodes("/sst/si"))
            strings << QString::fromUtf8(si.node().child("t").text().get());
        // Tells for each cell format whether it draws a line on all four sides. It takes two
        // steps: a format names a border by borderId, so if format 5 has borderId 2, ruled[5] is
        // borderRuled[2]. The borders must therefore be read first.
        std::vector<bool> ruled;
        const auto styles = file.xml("xl/styles.xml");
        std::vector<bool> borderRuled;
        for (pugi::xpath_node b : styles->select_nodes("/styleSheet/borders/border"))
            borderRuled.push_back(b.node().child("left").attribute("style") && b.node().child("top").attribute("style")
                                  && b.node().child("right").attribute("style")
                                  && b.node().child("bottom").attribute("style"));
        // at() throws for a borderId beyond the list instead of reading past it.
        for (pugi::xpath_node xf : styles->select_nodes("/styleSheet/cellXfs/xf"))
            ruled.push_back(borderRuled.at(xf.node().attribute("borderId").as_uint()));

        auto sheet = [&](int n) {
            Sheet s;
            const auto xml = file.xml(qPrintable(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n)));
            for (pugi::xpath_node c : xml->select_nodes("/worksheet/sheetData/row/c")) {
                Sheet::Cell cell;
                cell.style = c.node().attribute("s").as_int();
                // Type s means that v holds an index into the shared strings. A cell of another
                // type is kept with an empty text.
                if (std::string(c.node().attribute("t").value()) == "s")
                    cell.text = strings.value(c.node().child("v").text().as_int());
                // A heading may break its line in the cell; the caption is the same.
                cell.text.remove(QLatin1Char('\n'));
                // Cells without text are entered too, so contains() tells whether a cell is drawn
                // at all, which the checks below depend on.
                s.cells.insert(QString::fromUtf8(c.node().attribute("r").value()), cell);
            }
            // One col element covers a span: min 2, max 4 and style 3 give columns 2, 3 and 4 the
            // format 3.
            for (pugi::xpath_node c : xml->select_nodes("/worksheet/cols/col"))
                for (int i = c.node().attribute("min").as_int(); i <= c.node().attribute("max").as_int(); ++i)
                    s.columnStyles.insert(i, c.node().attribute("style").as_int());
            return s;
        };

        // The row is the one the figures are written to. The caption in column A and the headings
        // from column B on stand one row higher.
        struct Line {
            int row;
            const char* caption;
            QStringList headings;
        };
        const std::vector<Line> applicants{
            {4, "按资助类别", {"A类", "B类", "C类", "D类", "E类", "G类"}},
            {6, "按基本指标", {"基本单位数", "从事专业", "所在行业", "平均年龄", "申请总额"}},
            {8, "按专业领域", {"专业技术", "经营管理", "公共管理", "技能"}},
            {10, "按学位", {"博士", "硕士", "学士", "无学位"}},
            {12, "按职称级别", {"正高级", "副高级", "中级", "初级", "无职称"}},
            {14, "按职业资格", {"高级技师", "技师", "高级技工", "其他"}},
            {16, "按职务级别", {"正局级", "副局级", "正处级", "副处级", "正科级", "副科级", "其他"}},
            {18, "按单位类别", {"机关", "国外机构", "事业单位", "企业", "社会团体", "军队", "宗教团体", "其他单位"}},
            {20, "按单位性质", {"国有", "股份制", "合资", "外资", "私营", "其他"}},
        };
        const std::vector<Line> tracking{
            {4, "项目进展调查情况", {"报送报表人数", "计划配套金额合计（万元）", "实际配套金额合计（万元）"}},
            {6, "项目结题情况",
             {"报送报表人数", "项目投入资金合计（万元）", "实际配套金额合计（万元）", "使用资助经费合计（合计）"}},
        };
        // The number selects the worksheet part, and its lines are checked against that sheet.
        for (const auto& [n, lines] : {std::pair{1, applicants}, {2, tracking}}) {
            const Sheet s = sheet(n);
            QVERIFY2(!s.cells.value(QStringLiteral("A1")).text.isEmpty(), "a title in A1");
            QVERIFY2(s.cells.contains(QStringLiteral("B2")), "the unit's cell B2");
            // For the first line, row 4 with six headings, the caption is in A3, the headings in
            // B3 to G3, the blank ruled cells for the figures in B4 to G4, and H4 must not exist.
            for (const Line& line : lines) {
                QCOMPARE(s.cells.value(cellRef(line.row - 1, 1)).text, QString::fromUtf8(line.caption));
                for (int i = 0; i < line.headings.size(); ++i) {
                    const QString figure = cellRef(line.row, i + 2);
                    QCOMPARE(s.cells.value(cellRef(line.row - 1, i + 2)).text, line.headings[i]);
                    // contains() is needed besides the empty text, because value() gives an empty
                    // cell for a reference that is not in the sheet.
                    QVERIFY2(s.cells.contains(figure) && s.cells.value(figure).text.isEmpty(), qPrintable(figure));
                    QVERIFY2(ruled.at(size_t(s.cells.value(figure).style)), qPrintable(figure + " is ruled"));
                }
                // Nothing is drawn where no figure goes.
                QVERIFY(!s.cells.contains(cellRef(line.row, int(line.headings.size()) + 2)));
            }
        }

        const QStringList resultHeadings{"姓名", "年龄", "主管单位", "工作单位", "学位", "职称级别", "职务级别",
                                         "资助类别", "项目名称", "申报金额", "是否符合申报条件", "不符合申报条件的原因"};
        // Laid out differently from the other two: headings in row 2, and the list from row 3
        // downwards, with twelve columns, A to L.
        const Sheet results = sheet(3);
        QVERIFY(!results.cells.value(QStringLiteral("A1")).text.isEmpty());
        for (int c = 1; c <= resultHeadings.size(); ++c) {
            QCOMPARE(results.cells.value(cellRef(2, c)).text, resultHeadings[c - 1]);
            QVERIFY(ruled.at(size_t(results.cells.value(cellRef(3, c)).style)));
            // The column's own format applies to cells that have no entry in the sheet, so rows
            // below the drawn one are ruled too, however long the list grows. M3, past the last
            // heading, must not exist.
            QVERIFY(ruled.at(size_t(results.columnStyle(c))));
        }
        QVERIFY(!results.cells.contains(cellRef(3, int(resultHeadings.size()) + 1)));
    }

    // The procedure command opens a real document in the program folder.
    void procedureDocumentIsShipped()
    {
        for (const QString& folder : kFolders) {
            const OoxmlFile file(folder + QLatin1Char('/') + kProcedure);
            QVERIFY2(file.isOpen(), qPrintable(folder));
            const auto doc = file.xml("word/document.xml");
            const pugi::xml_node body = doc->child("w:document").child("w:body");
            // The first paragraph is the title. Its runs are joined before the comparison, so the
            // way the text is split does not matter.
            QCOMPARE(text(body.child("w:p")), QStringLiteral("Corvessa申报系统V2.0 操作流程"));
            QVERIFY(body.select_nodes(".//w:bookmarkStart").empty());
            // The path has no leading .//, so it counts paragraphs directly under the body and
            // leaves out those in table cells. The threshold separates a written document from a
            // mere title page.
            QVERIFY(body.select_nodes("w:p").size() > 30);
        }
    }

private:
    const TemplateManifest m_manifest{kManifestDir};
};

QTEST_GUILESS_MAIN(TstTemplates)
#include "tst_templates.moc"
