#include "shell/MainModule.h"

#include <QApplication>
#include <QMainWindow>

namespace shell {

int Main(short editionFlag)
{
    QMainWindow window;
    window.setWindowTitle(editionFlag == 1 ? QStringLiteral("Ostrel V2.0") : QStringLiteral("Pimsey V2.0"));
    window.show();
    return QApplication::exec();
}

} // namespace shell
