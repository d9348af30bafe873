// A loadable library built like the real one: one registered class and the
// exported creation function. Its own copy of the platform code shows message
// boxes through the services the loading program installed.
#include "loader/ClassFactory.h"
#include "ui/UiServices.h"

#include <QObject>

namespace {

class ProbeThing : public QObject {
    Q_OBJECT
public:
    ProbeThing() { setObjectName(QStringLiteral("Probe.Thing")); }

    Q_INVOKABLE int ask(const QString& text)
    {
        return int(ui::msgBox(text, ui::Buttons::YesNo, ui::Icon::Question));
    }
};

const bool registered = [] {
    platform::ClassRegistry::instance().add(QStringLiteral("Probe.Thing"), [](QWidget*) { return new ProbeThing; });
    return true;
}();

} // namespace

extern "C" __attribute__((visibility("default"))) QObject* CorvCreateObject(const char* progIdUtf8)
{
    // As the real library does: its own title, set before any of its objects exists.
    ui::setComponentTitle(QStringLiteral("Probe"));
    if (!progIdUtf8)
        return nullptr;
    return platform::ClassRegistry::instance().create(QString::fromUtf8(progIdUtf8));
}

#include "probe_library.moc"
