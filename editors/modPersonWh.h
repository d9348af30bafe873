#pragma once
// Data helpers of the library shared by the data-entry window, the editors
// and the dialogs: new keys, name look-ups, photo files and recordsets.
// Each runs on the library connection unless given another.
#include "LibraryState.h"
#include "db/Recordset.h"

#include <QString>
#include <QVariantList>

class QWidget;

namespace velmora {

// A new key A00 of 36 characters, minted through the scratch table S_GUID
// (which afterwards holds one row).
QString GetGuid(db::Connection& conn = LibraryConnection());

// Whether A01 holds a person with the name A0101 (B01 a unit with the name
// B0101), compared as the database compares texts.
bool PersonNameExists(const QString& name, db::Connection& conn = LibraryConnection());
bool UnitNameExists(const QString& name, db::Connection& conn = LibraryConnection());

// Whether a key has the shape of the keys the database mints:
// 8-4-4-4-12 hexadecimal digits.
bool IsGuidKey(const QString& key);

// The photo file of a key in a folder: "<folder>/<key>.jpg". Only a key of
// the minted shape names a file; any other is an error (std::invalid_argument),
// so no text from outside can point the path elsewhere.
QString PhotoFilePath(const QString& folder, const QString& key);

// Deletes the photo of a key, also when it is read-only; no file, nothing
// happens. A failure is shown in a warning box titled "人员照片删除" and
// then passed over.
void DeletePhotoFile(const QString& key, const QString& folder);

// Loads the picture at the path into the image control named "imgPerson"
// when the file exists; any other control, or a missing file, is left as it
// was. A file that is no picture is an error (std::runtime_error).
void LoadPhotoToImage(QWidget* control, const QString& path);

// A new recordset opened on the library connection. Lock kind 1 pessimistic,
// 2 optimistic, 3 batch optimistic, any other value read-only.
db::RecordsetPtr OpenRecordset(const QString& query, qint16 lockKind, const QVariantList& params = {},
                               db::Connection& conn = LibraryConnection());

} // namespace velmora
