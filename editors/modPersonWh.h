#pragma once
// Helpers of the library shared by the data-entry window, the editors and the
// dialogs: the photo file of a record as the windows handle it. Key minting,
// name look-ups and recordsets are the core's (core/Keys.h,
// core/entry/PersonRecord.h, core/Recordsets.h) and take their connection.
#include "core/Keys.h"
#include "core/editors/PhotoStore.h"

#include <QString>

class QWidget;

namespace velmora {

using corv::GetGuid;
using corv::IsGuidKey;

// Deletes the photo of a key, also when it is read-only; no file, nothing
// happens. A failure is shown in a warning box titled "人员照片删除" and
// then passed over.
void DeletePhotoFile(const QString& key, const QString& folder);

// Loads the picture at the path into the image control named "imgPerson"
// when the file exists; any other control, or a missing file, is left as it
// was. A file that is no picture is an error (platform::Error).
void LoadPhotoToImage(QWidget* control, const QString& path);

} // namespace velmora
