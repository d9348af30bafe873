#pragma once
// Start-up of tests of the widget-free code: every user folder (home,
// configuration, documents, runtime) points into a fresh temporary folder, so
// the tests never touch the real user's settings or files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace platform_test {

inline void isolateUserFolders(const QString& root)
{
    const auto folder = [&root](const char* name) {
        const QString path = QDir(root).filePath(QLatin1String(name));
        QDir().mkpath(path);
        return path;
    };
    qputenv("HOME", folder("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", folder("config").toUtf8());
    qputenv("XDG_DATA_HOME", folder("data").toUtf8());
    qputenv("XDG_CACHE_HOME", folder("cache").toUtf8());
    const QString runtime = folder("runtime");
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("QUENBY_UI_SCRIPT", QByteArray());
    qputenv("QUENBY_UI_LOG", QByteArray());
}

} // namespace platform_test

// The test's main function over an application object of the given class.
#define CORV_TEST_MAIN_WITH(Application, TestClass)                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir userFolders;                                                                                     \
        if (!userFolders.isValid())                                                                                    \
            return 2;                                                                                                  \
        platform_test::isolateUserFolders(userFolders.path());                                                         \
        Application app(argc, argv);                                                                                   \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#define CORV_CORE_TEST_MAIN(TestClass) CORV_TEST_MAIN_WITH(QCoreApplication, TestClass)
