#pragma once
// New output files: a name that overwrites nothing, written completely
// before it appears under its name.
#include <QByteArray>
#include <QString>

namespace ooxml {

// A text made fit for a file name: characters that file systems refuse
// (/ \ : * ? " < > | and control characters) become "_", surrounding blanks
// and dots go, and the result is cut to maxLength characters.
QString fileNamePart(const QString& text, int maxLength = 60);

// Writes bytes to "<folder>/<baseName><suffix>", or, when that name is taken,
// to "<baseName>_2<suffix>", "<baseName>_3<suffix>", ...; never replaces a
// file. The folder is created when absent. The content goes to a temporary
// file first and is renamed into place, so a file under the final name is
// always complete. Returns the path written; throws OoxmlError naming the
// file (the name it would have had) and the cause in words.
QString writeNewFile(const QString& folder, const QString& baseName, const QString& suffix, const QByteArray& bytes);

// Writes bytes to the file at path, which must not exist yet, in the same
// way: complete under its name or not there at all. The folder is created
// when absent. False when a file of that name appeared meanwhile (it is left
// as it is); throws OoxmlError as writeNewFile does.
bool writeFileAs(const QString& path, const QByteArray& bytes);

// Creates the folder (and those above it) when absent; throws OoxmlError
// naming the folder and the cause in words.
void makeFolder(const QString& folder);

} // namespace ooxml
