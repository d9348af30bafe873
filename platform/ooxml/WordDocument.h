#pragma once
// A word-processing document (.docx) in memory: its places to fill are
// bookmarks, text places and tables alike.
//
// A bookmark is found without regard to letter case ("listData" and
// "ListData" are one bookmark); where a document repeats a name, the first
// one counts. A table is found by the bookmark in one of its cells.
//
// Templates are parsed once per file version: load() keeps the parsed
// document of each path (with its modification time and size) and hands out
// copies, so filling a form for many records parses it once.
#include "ooxml/Package.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pugi {
struct xml_node_struct;
}

namespace ooxml {

// A table of a document, addressed by row and cell number (from 0, in the
// order the rows and cells stand). Valid while its document lives.
class WordTable {
public:
    int rowCount() const;
    int cellCount(int row) const;
    // The cell's text: paragraphs and line breaks as "\n", tabs as "\t".
    QString cellText(int row, int column) const;
    // Replaces the cell's content by the text in one paragraph, keeping the
    // paragraph's and the first run's formatting and the cell's bookmarks.
    // A line break becomes a line break in the cell; characters XML cannot
    // hold are dropped. Throws OoxmlError for a cell that does not exist.
    void setCellText(int row, int column, const QString& text);
    // Inserts a copy of the row directly below it, with the row's and its
    // cells' formatting, empty cells and no bookmarks; rows below move down.
    void insertRowBelow(int row);

private:
    friend class WordDocument;
    explicit WordTable(pugi::xml_node_struct* table) : m_table(table) {}
    pugi::xml_node_struct* m_table;
};

// Where a bookmark stands in a table.
struct TableCell {
    WordTable table;
    int row = 0;
    int column = 0;
};

class WordDocument {
public:
    // A new blank document (one empty paragraph, A4).
    WordDocument();
    ~WordDocument();
    WordDocument(const WordDocument& other);
    WordDocument& operator=(const WordDocument& other);
    WordDocument(WordDocument&&) noexcept;
    WordDocument& operator=(WordDocument&&) noexcept;

    // Reads a document file, through the parsed-template cache. The file is
    // only read. Throws OoxmlError when it is missing, unreadable or damaged.
    static WordDocument load(const QString& path);
    static WordDocument fromPackage(const Package& package, const QString& fileName = QString());

    bool hasBookmark(const QString& name) const;
    QStringList bookmarkNames() const;
    // The text between the bookmark's start and end (paragraphs and line
    // breaks as "\n"); empty when the bookmark is missing.
    QString bookmarkText(const QString& name) const;
    // Replaces every run between the bookmark's start and its end (matched by
    // id, across paragraphs) by the value, in the formatting of the first run;
    // an empty bookmark gets a run formatted like its neighbour or its
    // paragraph. A line break in the value becomes a line break; characters
    // XML cannot hold are dropped. False, and nothing changed, when the
    // document has no such bookmark.
    bool replaceBookmark(const QString& name, const QString& value);
    // The table cell that holds the bookmark; none when the bookmark is
    // missing or not in a table.
    std::optional<TableCell> tableCell(const QString& bookmark);

    // The whole text of the document body, paragraphs separated by "\n".
    QString text() const;
    // The main document part as it would be written.
    QByteArray documentXml() const;
    // The complete package. Throws OoxmlError.
    QByteArray toBytes() const;

private:
    struct Impl;
    explicit WordDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace ooxml
