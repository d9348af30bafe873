/*
 * Fills a Word template, or a blank document, and writes it out as a .docx file. OpenWord comes
 * first, then OpenDoc, then the filling calls and at last ShowDocument. OpenDoc records a failure
 * instead of throwing, and later calls reach the document through openDocument, which throws with
 * that recorded reason. The four table methods differ only in the two flags they hand to
 * fillTable.
 */
#include "core/output/SetWord.h"

#include "core/ValueText.h"
#include "db/Recordset.h"
#include "ooxml/OoxmlError.h"
#include "ooxml/TableFiller.h"

#include <QDateTime>
#include <QFileInfo>

namespace corv::output {

namespace {

// The stem of outputs made from a blank document.
const QString kBlankStem = QStringLiteral("文档");

} // namespace

SetWord::SetWord(OutputTarget target) : m_target(std::move(target)) {}

SetWord::~SetWord() = default;

void SetWord::OpenWord()
{
    m_started = true;
}

void SetWord::fail(qint16 code, const QString& reason)
{
    m_errMsg = code;
    m_failure = reason;
}

void SetWord::OpenDoc(bool view)
{
    // The former document is dropped first, so that a failed opening cannot leave it to be filled
    // and written in place of the new one.
    m_document.reset();
    if (!m_started) {
        fail(FileMissing, QStringLiteral("文档处理程序没有启动。"));
        return;
    }
    try {
        m_document = m_templateDoc.isEmpty() ? ooxml::WordDocument() : ooxml::WordDocument::load(m_templateDoc);
        m_view = view;
    } catch (const ooxml::OoxmlError& error) {
        fail(FileMissing, error.description());
    } catch (const std::exception& error) {
        fail(FileMissing, QString::fromLocal8Bit(error.what()));
    }
}

ooxml::WordDocument& SetWord::openDocument()
{
    if (!m_document) {
        throw ooxml::OoxmlError(m_failure.isEmpty() ? QStringLiteral("没有打开的文档。")
                                                    : QStringLiteral("没有打开的文档：%1").arg(m_failure));
    }
    return *m_document;
}

// The cast only shares the check for an open document; openDocument changes nothing in the object.
const ooxml::WordDocument& SetWord::document() const
{
    return const_cast<SetWord*>(this)->openDocument();
}

void SetWord::ReplaceBookmark(const QString& controlName, const QString& controlValue)
{
    openDocument().replaceBookmark(controlName, controlValue);
}

void SetWord::fillTable(const QString& bookmark, db::Recordset& rs, qint16 drawnRows, bool runningNumber,
                        bool fromBookmarkColumn)
{
    ooxml::WordDocument& document = openDocument();
    ooxml::TableFillOptions options;
    options.runningNumber = runningNumber;
    options.insertedRowsFromBookmarkColumn = fromBookmarkColumn;
    const int fields = rs.fieldCount();
    // The row count is read only once the table is known to be there.
    auto rowValues = [&](int) {
        // The row index is ignored: a call reads the current row and steps on. The recordset must
        // therefore stand on its first row at the start, and the rows must be asked for in order,
        // once each.
        QStringList values;
        values.reserve(fields);
        for (int j = 0; j < fields; ++j)
            values.append(FieldToText(rs.Fields(j), TextKind::Trimmed));
        rs.MoveNext();
        return values;
    };
    // A template without this bookmark is no error: the table is skipped and the recordset is not
    // moved.
    if (!document.hasBookmark(bookmark))
        return;
    ooxml::fillBookmarkedTable(document, bookmark, rs.RecordCount(), rowValues, drawnRows, options);
}

void SetWord::InsertDataToTable(const QString& TName, db::Recordset& rs, qint16 Nrow)
{
    fillTable(TName, rs, Nrow, false, false);
}

void SetWord::InsertDataToTable_Spec(const QString& TName, db::Recordset& rs, qint16 Nrow)
{
    fillTable(TName, rs, Nrow, false, true);
}

void SetWord::InsertDataToTableWithIndex(const QString& TName, db::Recordset& rs, qint16 Nrow)
{
    fillTable(TName, rs, Nrow, true, false);
}

void SetWord::InsertDataToTableWithIndex_Spec(const QString& TName, db::Recordset& rs, qint16 Nrow)
{
    fillTable(TName, rs, Nrow, true, true);
}

QString SetWord::ShowDocument(const QString& recordName)
{
    const ooxml::WordDocument& document = openDocument();
    // completeBaseName cuts only the last suffix, so "list.v2.docx" gives the stem "list.v2".
    const QString stem = m_templateDoc.isEmpty() ? kBlankStem : QFileInfo(m_templateDoc).completeBaseName();
    const QString baseName = outputBaseName(stem, recordName, QDateTime::currentDateTime());
    return writeOutputDocument(m_target, baseName, QStringLiteral(".docx"), document.toBytes(), m_view);
}

} // namespace corv::output
