/*
 * Keeps a workbook template in memory, changes one of its sheets cell by cell and writes the
 * result out as a new file. SetCell and the list calls reach the sheet through sheet(), which
 * throws until OpenSheet has succeeded, while Show needs only the loaded workbook.
 */
#include "core/output/SheetWriter.h"

#include "ooxml/OoxmlError.h"

#include <QDateTime>
#include <QFileInfo>

namespace corv::output {

SheetWriter::SheetWriter(OutputTarget target)
    : m_target(std::move(target))
{
}

SheetWriter::~SheetWriter() = default;

void SheetWriter::OpenSheet(const QString& path, int sheet)
{
    // m_sheet points into m_workbook, so it is cleared before the workbook goes. If load or the
    // sheet lookup throws, sheet() then throws too instead of following a dangling pointer.
    m_sheet = nullptr;
    m_workbook.reset();
    m_workbook = ooxml::Workbook::load(path);
    m_path = path;
    m_sheet = &m_workbook->sheet(sheet);
}

ooxml::Worksheet& SheetWriter::sheet()
{
    if (!m_sheet)
        throw ooxml::OoxmlError(QStringLiteral("没有打开的工作表。"));
    return *m_sheet;
}

const ooxml::Workbook& SheetWriter::workbook() const
{
    if (!m_workbook)
        throw ooxml::OoxmlError(QStringLiteral("没有打开的工作表。"));
    return *m_workbook;
}

void SheetWriter::SetCell(int row, int column, const QString& text)
{
    sheet().setText(row, column, text);
}

void SheetWriter::EndRow(int row)
{
    // Row 1 has no row above it to take a format from.
    if (row > 1)
        sheet().extendRowFormat(row - 1, row);
}

void SheetWriter::EndList(int row, int nextRow)
{
    ooxml::Worksheet& target = sheet();
    for (int r : {row, nextRow}) {
        if (r >= 1)
            target.removeBlankRow(r);
    }
}

QString SheetWriter::Show()
{
    const ooxml::Workbook& book = workbook();
    const QString baseName = outputBaseName(QFileInfo(m_path).completeBaseName(), QString(), QDateTime::currentDateTime());
    return writeOutputDocument(m_target, baseName, QStringLiteral(".xlsx"), book.toBytes(), true);
}

} // namespace corv::output
