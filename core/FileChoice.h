#pragma once
// A path the user chose for a file where a folder stands: told as a folder,
// in the same words wherever a file is chosen, and never taken for a file
// (no "file missing", no question whether to overwrite it).
#include <QString>

namespace corv {

// Whether a folder stands at the path (a link to a folder counts).
bool IsFolder(const QString& path);

// A folder chosen where a file is to be read (`what`: "数据库文件",
// "上报文件", "照片文件" ...): "您所选择的“<path>”是文件夹，不是<what>！"
QString FolderNotFileText(const QString& path, const QString& what);

// A folder at the place a file is to be written (`what`: "备份文件" ...):
// "您所选择的“<path>”是文件夹，不能保存为<what>，请另选文件名！"
QString FolderNotTargetText(const QString& path, const QString& what);

// A database file chosen to be written (a backup, a one-person copy): the
// path with the ending ".mdb" added where it lacks it. `refusal` is set to
// the text that refuses it where a folder stands at the path as chosen or
// with the ending added (`what` as above), and left empty otherwise.
QString DatabaseTarget(const QString& chosen, const QString& what, QString* refusal);

} // namespace corv
