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
// always complete. Returns the path written; throws OoxmlError.
QString writeNewFile(const QString& folder, const QString& baseName, const QString& suffix, const QByteArray& bytes);

} // namespace ooxml
