// The one function the library exports: creates a registered class by ProgID.
#include "ClassRegistration.h"
#include "loader/ClassFactory.h"
#include "ui/UiServices.h"

#include <mutex>

extern "C" __attribute__((visibility("default"))) QObject* CorvCreateObject(const char* progIdUtf8)
{
    // Every object of the library is made here, so this runs before any of
    // its code can show a message.
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // The library's untitled message boxes show its own name; the
        // program's title lives in the program's copy of the platform code.
        ui::setComponentTitle(QStringLiteral("Velmora"));
        velmora::registerClasses();
    });
    if (!progIdUtf8)
        return nullptr;
    return platform::ClassRegistry::instance().create(QString::fromUtf8(progIdUtf8));
}
