// A separate process for the platform tests.
//   platform_helper msgbox           asks a Yes/No question (default No) through
//                                    the process-wide UI services, then ends the
//                                    program with the answer's number as exit code
//   platform_helper msgbox-in-loop   the same from inside the running message loop
//   platform_helper lock FILE hold   takes the single-instance lock of FILE,
//                                    prints "locked" or "refused", keeps it until
//                                    its input closes
//   platform_helper lock FILE die    takes the lock and dies without releasing it
#include "base/SingleInstance.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void askAndEnd()
{
    const ui::Answer answer = ui::msgBox(QStringLiteral("数据库文件不存在！\r\n是否继续？"), ui::Buttons::YesNo,
                                         ui::Icon::Question, QString(), nullptr, 1);
    ui::services().endProgram(int(answer));
}

} // namespace

int main(int argc, char** argv)
{
    ui::setComponentTitle(QStringLiteral("PlatformHelper"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("msgbox")) {
        askAndEnd();
        std::puts("after end");
        return 99;
    }
    if (mode == QLatin1String("msgbox-in-loop")) {
        QTimer::singleShot(0, &app, askAndEnd);
        return app.exec();
    }
    if (mode == QLatin1String("lock") && args.size() == 4) {
        platform::SingleInstance instance(args.at(2));
        const bool locked = instance.tryAcquire();
        std::puts(locked ? "locked" : "refused");
        std::fflush(stdout);
        if (args.at(3) == QLatin1String("die"))
            std::_Exit(0);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    std::fputs("usage: platform_helper msgbox|msgbox-in-loop|lock FILE hold|die\n", stderr);
    return 2;
}
