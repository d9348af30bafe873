// Classes created by ProgID from a library loaded at run time.
#include "PlatformTestMain.h"

#include "loader/ClassFactory.h"
#include "ui/ScriptedUiServices.h"

#include <memory>

using platform::LoadError;

namespace {

// The description of the LoadError that creating throws; empty when none.
QString failureOf(const QString& library, const QString& progId)
{
    // The object made on success is destroyed as the try block ends, so a successful creation
    // returns an empty text. Only LoadError is caught; another exception type would pass through
    // to the caller.
    try {
        std::unique_ptr<QObject> object(platform::createObject(library, progId));
    } catch (const LoadError& error) {
        return error.description();
    }
    return QString();
}

} // namespace

// Qt Test calls each private slot as a test, feeds a slot from the rows of its "_data" namesake,
// and runs initTestCase before all of them, so the log path is set before a library is loaded.
class TestLoader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Should the library ever make services of its own, they answer from
        // an empty script into this log instead of waiting for a click.
        QVERIFY(strayDir.isValid());
        qputenv("QUENBY_UI_LOG", strayDir.filePath(QStringLiteral("stray.log")).toUtf8());
    }

    void registryIgnoresCase()
    {
        platform::ClassRegistry registry;
        registry.add(QStringLiteral("Velmora.IUserCtrl"), [](QWidget*) { return new QObject; });
        QVERIFY(registry.contains(QStringLiteral("VELMORA.iuserctrl")));
        QVERIFY(!registry.contains(QStringLiteral("Velmora.A1ctrlUserA01")));
        std::unique_ptr<QObject> object(registry.create(QStringLiteral("velmora.IUSERCTRL")));
        QVERIFY(object);
        // An unregistered ProgID gives a null pointer from the registry, whereas
        // platform::createObject reports an unknown one by throwing LoadError.
        QCOMPARE(registry.create(QStringLiteral("Velmora.Other")), nullptr);
        // The list keeps the spelling used at registration, although the lookups above used other
        // cases.
        QCOMPARE(registry.progIds(), QStringList({QStringLiteral("Velmora.IUserCtrl")}));
    }

    void createsByProgIdInAnyCase_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::newRow("as registered") << "Probe.Thing";
        QTest::newRow("other case") << "probe.THING";
    }

    void createsByProgIdInAnyCase()
    {
        QFETCH(QString, progId);
        std::unique_ptr<QObject> object(platform::createObject(QStringLiteral(PROBE_LIBRARY), progId));
        QVERIFY(object);
        // Both rows expect the registered spelling, so the case of the request affects only the
        // lookup, not the object that comes back.
        QCOMPARE(object->objectName(), QStringLiteral("Probe.Thing"));
    }

    void failuresAreClearErrors_data()
    {
        QTest::addColumn<QString>("library"); // "fake" is made by the test
        QTest::addColumn<QString>("progId");
        // Every text listed here must occur in the error description, so that the message tells
        // which library, ProgID or symbol failed.
        QTest::addColumn<QStringList>("named");
        QTest::newRow("unknown ProgID") << PROBE_LIBRARY << "Probe.Missing"
                                        << QStringList({"Probe.Missing", PROBE_LIBRARY});
        QTest::newRow("missing library") << "/nonexistent/libVelmora.so" << "Probe.Thing"
                                         << QStringList({"/nonexistent/libVelmora.so"});
        // Only the file name is expected, because the temporary directory in front of it differs
        // from run to run.
        QTest::newRow("not a library") << "fake" << "Probe.Thing" << QStringList({"libFake.so"});
        QTest::newRow("no creation function") << PROBE_EMPTY << "Probe.Thing"
                                              << QStringList({PROBE_EMPTY, CORV_CREATE_OBJECT_SYMBOL});
    }

    void failuresAreClearErrors()
    {
        QFETCH(QString, library);
        QFETCH(QString, progId);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        if (library == QLatin1String("fake")) {
            library = dir.filePath(QStringLiteral("libFake.so"));
            // The file object ends with this block, which flushes and closes the file before the
            // load below reads it.
            QFile fake(library);
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write("this is not a shared library\n");
        }
        const QString description = failureOf(library, progId);
        QVERIFY2(!description.isEmpty(), "no LoadError");
        for (const QString& name : named)
            QVERIFY2(description.contains(name), qPrintable(description));
        // A failed load is not remembered as a success.
        QVERIFY(!failureOf(library, progId).isEmpty());
    }

    void libraryShowsMessagesThroughTheProgramsServices()
    {
        // The library links its own copy of the platform code; its message
        // boxes still reach the services this program installed.
        ui::ScopedScriptedUi scripted;
        scripted.services.enqueue(ui::Answer::No);
        // Declared after the scripted services, so the object is destroyed while they are still in
        // place.
        std::unique_ptr<QObject> thing(platform::createObject(QStringLiteral(PROBE_LIBRARY), QStringLiteral("Probe.Thing")));
        int answer = 0;
        // The class lives in the library, so its method is called by name; the check fails if no
        // invokable "ask" with these types exists. The call is direct within one thread, so the
        // answer is filled in on return.
        QVERIFY(QMetaObject::invokeMethod(thing.get(), "ask", Q_RETURN_ARG(int, answer),
                                          Q_ARG(QString, QStringLiteral("是否保存？"))));
        QCOMPARE(answer, int(ui::Answer::No));
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        QCOMPARE(box->title, QStringLiteral("Probe"));
        QCOMPARE(box->text, QStringLiteral("是否保存？"));
        QVERIFY(!QFileInfo::exists(strayDir.filePath(QStringLiteral("stray.log"))));
    }

private:
    // A member, so that the directory outlives every test and the last one can still look for the
    // log in it.
    QTemporaryDir strayDir;
};

CORV_PLATFORM_TEST_MAIN(TestLoader)
#include "tst_loader.moc"
