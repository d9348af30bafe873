#pragma once
// Qt's own texts in Chinese: the standard buttons, the file dialogs, the
// context menus of text boxes, the system menus of child windows. The
// program and the library it loads share one translator on the application
// object.
#include <QString>

namespace platform {

// Loads Qt's Chinese translations from `folder` (empty: the folder of Qt's
// installation) and installs them for the whole application; once they are
// installed a further call does nothing. Missing files are logged and the
// texts stay as Qt has them. Returns whether the translations are installed.
bool installQtTranslations(const QString& folder = QString());

} // namespace platform
