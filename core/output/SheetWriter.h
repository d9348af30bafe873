#pragma once
// Writes texts into the cells of one sheet of a workbook template and shows
// the result as a new workbook in the documents folder of its target. The
// template file is only read.
//
// Calling order: OpenSheet once; then SetCell for each cell (a grid), or,
// for a list, SetCell for each column of a line followed by EndRow, and
// EndList after the last line; then Show. Every call throws on failure;
// cells written before a failure stay in the writer, and Show still writes
// them out.
#include "core/output/DocumentOutput.h"
#include "ooxml/Workbook.h"

#include <QString>
#include <optional>

namespace corv::output {

class SheetWriter {
public:
    // The workbook goes to target.folder and is shown through target.open.
    explicit SheetWriter(OutputTarget target);
    ~SheetWriter();

    // Opens the workbook at path (read only) on its sheet number sheet,
    // counted from 1. Throws when the file is missing, unreadable or damaged
    // or has no such sheet.
    void OpenSheet(const QString& path, int sheet);
    // Writes the text into the cell at row and column, counted from 1; the
    // cell keeps the template's style.
    void SetCell(int row, int column, const QString& text);
    // After a line of a list, with the row that follows it: that row takes
    // the height and cell styles of the line just written, so the list's
    // formatting grows with it.
    void EndRow(int row);
    // After the last line, with the first row after the list and the row
    // after that one (for an empty list, the list's first row and the next):
    // those two rows are removed when they hold no value, so no empty ruled
    // line (drawn by the template or by EndRow) trails the list.
    void EndList(int row, int nextRow);

    // Writes the workbook to "<template stem>_<yyyyMMdd-HHmmss>.xlsx" in the
    // target's folder (numbered rather than overwriting anything) and opens
    // it through the target's hook. Returns the path. Throws when no sheet is
    // open or the file cannot be written or opened.
    QString Show();

    // The open sheet; throws when none is open.
    ooxml::Worksheet& sheet();
    const ooxml::Workbook& workbook() const;

private:
    OutputTarget m_target;
    QString m_path;
    std::optional<ooxml::Workbook> m_workbook;
    ooxml::Worksheet* m_sheet = nullptr;
};

} // namespace corv::output
