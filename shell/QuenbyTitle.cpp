// Message boxes of the main program without a title of their own show its name.
#include "ui/UiServices.h"

QString ui::componentTitle() { return QStringLiteral("Quenby"); }
