#pragma once
// Where filled documents and workbooks go: a new file in the documents folder
// the caller names (created when absent), never over an earlier output, then
// opened through the caller's hook (the desktop's handler in the program).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

namespace corv::output {

// Opens a written file for the user; false when it could not be opened.
using OpenDocument = std::function<bool(const QString& path)>;

// Where the outputs of a writer go and how they are shown.
struct OutputTarget {
    QString folder;    // the user's documents folder
    OpenDocument open; // a writer asked to show its output calls it
};

// "<stem>_<name>_<yyyyMMdd-HHmmss>", without "_<name>" when the name is
// empty; the name is made fit for a file name first.
QString outputBaseName(const QString& stem, const QString& name, const QDateTime& when);

// Writes the bytes to "<target.folder>/<baseName><suffix>" (a number is added
// to the name when it is taken) and, when open is set, opens the file through
// target.open. Returns the path written. Throws ooxml::OoxmlError when the
// file cannot be written, or when it was written but could not be opened (the
// description names the file).
QString writeOutputDocument(const OutputTarget& target, const QString& baseName, const QString& suffix,
                            const QByteArray& bytes, bool open);

// The user's working copy of the document template templateFile of
// templatesFolder, in documentsFolder: made from the template only when
// absent and never written afterwards, so a clerk may adapt it; it appears
// complete or not at all. Throws ooxml::OoxmlError naming the template or
// the working copy and the cause in words when it cannot be made.
// An output's fixed message for a failure, followed by the failure's own
// words (for a file: which file, and why).
QString messageWithCause(const QString& message, const std::exception& error);

QString templateWorkingCopy(const QString& templatesFolder, const QString& documentsFolder, const QString& templateFile);

} // namespace corv::output
