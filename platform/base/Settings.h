#pragma once
// Per-user settings: text values under an application name, a section and a
// key, read with a default (INI files through QSettings).
#include <QString>

namespace platform {

// The application name the windows store their settings under.
QString applicationTitle(); // "Corvessa申报系统V2.0 " (with its trailing blank)

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);

} // namespace platform
