// Qt's own texts in Chinese through the function the program and the library
// call at start-up: every standard thing a user meets (buttons, context
// menus, file dialogs, a child window's system menu), installed once per
// process, and missing translation files logged without stopping anything.
#include "PlatformTestMain.h"
#include "QtStandardTexts.h"
#include "widgets/QtTranslations.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

int installedTranslators()
{
    return int(qApp->findChildren<QTranslator*>(QStringLiteral("corvQtTranslations"), Qt::FindDirectChildrenOnly).size());
}

} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    // Runs first, while nothing is installed yet.
    void missingFilesAreLoggedAndStartUpGoesOn_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("empty folder") << true;
        QTest::newRow("no such folder") << false;
    }
    void missingFilesAreLoggedAndStartUpGoesOn()
    {
        QFETCH(bool, folderExists);
        QTemporaryDir scratch;
        const QString folder = folderExists ? scratch.path() : scratch.filePath(QStringLiteral("none"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("qtbase_zh_CN\\.qm.* not found in ")));
        QVERIFY(!platform::installQtTranslations(folder));
        QCOMPARE(installedTranslators(), 0);
        // Qt's texts stay as Qt has them, and every box still has them.
        const QStringList texts = qttexts::texts(qttexts::Thing::LineEditMenu);
        QVERIFY(!texts.isEmpty());
        QVERIFY(!qttexts::isChinese(texts.join(QString())));
    }

    void installedOncePerProcess()
    {
        QVERIFY(platform::installQtTranslations());
        QVERIFY(platform::installQtTranslations());
        QCOMPARE(installedTranslators(), 1);
    }

    void standardTextsAreChinese_data()
    {
        QTest::addColumn<qttexts::Thing>("thing");
        for (const auto& [name, thing] : qttexts::things())
            QTest::newRow(name) << thing;
    }
    void standardTextsAreChinese()
    {
        QFETCH(qttexts::Thing, thing);
        QVERIFY(platform::installQtTranslations());
        const QStringList english = qttexts::englishTexts(thing);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    }
};

CORV_PLATFORM_TEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
