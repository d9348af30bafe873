/*
 * Creates objects by class name on both sides of a library boundary. Inside a library the registry
 * maps lower-case names to factories; from outside, createObject loads the library, finds its
 * exported function and calls it with the name in UTF-8. Failures on the loading side, exceptions
 * from the library included, reach the caller as LoadError.
 */
#include "loader/ClassFactory.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace platform {

LoadError::LoadError(const QString& description)
    : Error(description)
{
}

ClassRegistry& ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::add(const QString& progId, Factory factory)
{
    // Both tables share the lower-case key, so registering a name again, even in other case,
    // replaces the factory and the spelling together.
    m_factories.insert(progId.toLower(), std::move(factory));
    m_names.insert(progId.toLower(), progId);
}

bool ClassRegistry::contains(const QString& progId) const
{
    return m_factories.contains(progId.toLower());
}

QObject* ClassRegistry::create(const QString& progId, QWidget* parent) const
{
    const auto found = m_factories.constFind(progId.toLower());
    // An empty factory is answered like an unknown name, since calling it would throw.
    if (found == m_factories.cend() || !found.value())
        return nullptr;
    return found.value()(parent);
}

QStringList ClassRegistry::progIds() const
{
    QStringList ids = m_names.values();
    ids.sort();
    return ids;
}

namespace {

// Libraries stay loaded for the life of the process: objects made by them
// may outlive any one caller.
CorvCreateObjectFn creationFunction(const QString& libraryPath)
{
    static QMutex mutex;
    static QHash<QString, CorvCreateObjectFn> loaded;
    // Held through the loading, so two threads asking for one path load it once. Failures are not
    // remembered: the next call tries again.
    const QMutexLocker lock(&mutex);

    const QFileInfo info(libraryPath);
    // Relative and absolute spellings of a path share one entry.
    const QString path = info.absoluteFilePath();
    if (const auto known = loaded.constFind(path); known != loaded.cend())
        return known.value();
    if (!info.isFile())
        throw LoadError(QStringLiteral("找不到组件库文件：%1").arg(path));

    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps one
    // library's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        throw LoadError(QStringLiteral("无法加载组件库 %1：%2").arg(path, QString::fromLocal8Bit(reason ? reason : "")));
    }
    dlerror();
    auto create = reinterpret_cast<CorvCreateObjectFn>(dlsym(handle, CORV_CREATE_OBJECT_SYMBOL));
    if (!create) {
        dlclose(handle);
        throw LoadError(QStringLiteral("组件库 %1 没有导出创建函数 %2").arg(path, QLatin1String(CORV_CREATE_OBJECT_SYMBOL)));
    }
    loaded.insert(path, create);
    return create;
}

} // namespace

QObject* createObject(const QString& libraryPath, const QString& progId)
{
    const CorvCreateObjectFn create = creationFunction(libraryPath);
    QObject* object = nullptr;
    try {
        object = create(progId.toUtf8().constData());
    } catch (const std::exception& error) {
        throw LoadError(QStringLiteral("创建 %1 时出错：%2").arg(progId, QString::fromUtf8(error.what())));
    } catch (...) {
        throw LoadError(QStringLiteral("创建 %1 时出错").arg(progId));
    }
    if (!object)
        throw LoadError(QStringLiteral("组件库 %1 中没有注册类 %2").arg(QFileInfo(libraryPath).absoluteFilePath(), progId));
    return object;
}

} // namespace platform
