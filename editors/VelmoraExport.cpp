// The one function the library exports: creates a registered class by ProgID.
#include "ClassRegistration.h"
#include "loader/ClassFactory.h"

#include <mutex>

extern "C" __attribute__((visibility("default"))) QObject* CorvCreateObject(const char* progIdUtf8)
{
    static std::once_flag registered;
    std::call_once(registered, velmora::registerClasses);
    if (!progIdUtf8)
        return nullptr;
    return platform::ClassRegistry::instance().create(QString::fromUtf8(progIdUtf8));
}
