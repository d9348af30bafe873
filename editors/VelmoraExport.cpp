// The one function the library exports: creates a registered class by ProgID.
#include "loader/ClassFactory.h"

extern "C" __attribute__((visibility("default"))) QObject* CorvCreateObject(const char* progIdUtf8)
{
    if (!progIdUtf8)
        return nullptr;
    return platform::ClassRegistry::instance().create(QString::fromUtf8(progIdUtf8));
}
