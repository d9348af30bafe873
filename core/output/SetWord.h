#pragma once
// The document driver: one object serves one document. It opens a template
// (or a new blank document), writes values into its bookmarks, fills its
// bookmarked tables from recordsets, and finally writes the filled document
// to a new file in the documents folder of its target and opens it there.
// The template file itself is only read.
//
// Calling order: setTemplateDoc, OpenWord, OpenDoc(true), then any number of
// ReplaceBookmark and table fillers, then ShowDocument. OpenDoc reports its
// failure only through ErrMsg; the first fill call after a failure throws,
// and the caller reports it in its own words.
#include "core/output/DocumentOutput.h"
#include "ooxml/WordDocument.h"

#include <QString>
#include <optional>

namespace db {
class Recordset;
}

namespace corv::output {

class SetWord {
public:
    // Failure codes of ErrMsg.
    enum : qint16 { NoError = 0, FileMissing = 4 };

    // The filled document goes to target.folder and is shown through target.open.
    explicit SetWord(OutputTarget target);
    ~SetWord();
    SetWord(const SetWord&) = delete;
    SetWord& operator=(const SetWord&) = delete;

    // Full path of the document to open; empty means a new blank document.
    void setTemplateDoc(const QString& path) { m_templateDoc = path; }

    // Starts the document engine. It is part of the program, so this cannot
    // fail; the call is kept so that callers keep their order.
    void OpenWord();
    // Opens the template document, or a blank document when none is set. A
    // file that is missing, unreadable or damaged (or a missing OpenWord)
    // sets ErrMsg to 4; nothing is thrown. view: whether ShowDocument
    // opens the result for the user.
    void OpenDoc(bool view);
    // The code of the last failure of OpenDoc; 0 until one fails.
    qint16 ErrMsg() const { return m_errMsg; }

    // Replaces the text of the bookmark (found whatever its letter case);
    // a missing bookmark is skipped. Throws when no document is open.
    void ReplaceBookmark(const QString& controlName, const QString& controlValue);

    // Fill the table whose first data cell holds the bookmark TName from the
    // recordset, which stands on its first row: as many rows as its row
    // count, each field through FieldToText (kind 0) into one cell, from the
    // bookmark's cell rightwards. Nrow is the number of empty data rows the
    // template draws; further rows are inserted below the last one written,
    // so rows after the drawn rows (a total row) move down. The recordset is
    // left after its last row. A missing bookmark is skipped without
    // touching the recordset. Throws when no document is open, when the
    // recordset cannot be read, or when a row does not fit the table.
    //   InsertDataToTable: inserted rows are written from the first column.
    //   InsertDataToTable_Spec: inserted rows are written from the bookmark's column.
    //   ...WithIndex: "1", "2", ... in the bookmark's column, the fields after it.
    void InsertDataToTable(const QString& TName, db::Recordset& rs, qint16 Nrow);
    void InsertDataToTable_Spec(const QString& TName, db::Recordset& rs, qint16 Nrow);
    void InsertDataToTableWithIndex(const QString& TName, db::Recordset& rs, qint16 Nrow);
    void InsertDataToTableWithIndex_Spec(const QString& TName, db::Recordset& rs, qint16 Nrow);

    // Writes the filled document to a new file in the target's folder,
    // "<template stem>_<recordName>_<yyyyMMdd-HHmmss>.docx" (without the
    // record part when recordName is empty; a number is added rather than
    // overwriting anything), and opens it through the target's hook when
    // OpenDoc was asked to show it. Returns the path. Throws when no document
    // is open or the file cannot be written or opened.
    QString ShowDocument(const QString& recordName = QString());

    // The document as filled so far; throws when none is open.
    const ooxml::WordDocument& document() const;

private:
    void fillTable(const QString& bookmark, db::Recordset& rs, qint16 drawnRows, bool runningNumber,
                   bool fromBookmarkColumn);
    ooxml::WordDocument& openDocument();
    void fail(qint16 code, const QString& reason);

    OutputTarget m_target;
    QString m_templateDoc;
    qint16 m_errMsg = NoError;
    bool m_started = false;
    bool m_view = false;
    QString m_failure;
    std::optional<ooxml::WordDocument> m_document;
};

} // namespace corv::output
