// Message boxes of the library without a title of their own show its name.
#include "ui/UiServices.h"

QString ui::componentTitle() { return QStringLiteral("Velmora"); }
