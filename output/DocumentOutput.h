#pragma once
// Where filled documents and workbooks go: a new file in the user's
// documents folder (created when absent), never over an earlier output,
// opened with the desktop's handler through the UI services.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace quenby {

// "<stem>_<name>_<yyyyMMdd-HHmmss>", without "_<name>" when the name is
// empty; the name is made fit for a file name first.
QString outputBaseName(const QString& stem, const QString& name, const QDateTime& when);

// Writes the bytes to "<documents folder>/<baseName><suffix>" (a number is
// added to the name when it is taken) and, when open is set, opens the file
// through the UI services. Returns the path written. Throws ooxml::OoxmlError
// when the file cannot be written, or when it was written but could not be
// opened (the description names the file).
QString writeOutputDocument(const QString& baseName, const QString& suffix, const QByteArray& bytes, bool open);

} // namespace quenby
