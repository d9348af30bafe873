// The code picker as the main program builds it: it applies the skin it is
// given, clears its cancel flag only when clearing, titles its own message
// with the program's name, and lets a failing set-up reach the caller.
#include "CoreFixture.h"
#include "editors/PickCode.h"
#include "editors/fmGrpCod.h"
#include "ui/ScriptedUiServices.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace velmora;

class TestCodePickerProgram : public QObject {
    Q_OBJECT

private slots:
    void pickAppliesSkinAndStoresTheCode()
    {
        coretest::Db d;
        const QString skinPath = d.dir.filePath(QStringLiteral("WindowsVista1.skn"));
        const QString sheet = QStringLiteral("QDialog { background: #eef; }");
        {
            QFile skin(skinPath);
            QVERIFY(skin.open(QIODevice::WriteOnly));
            skin.write(sheet.toUtf8());
        }
        QLineEdit box;
        corv::cFieldItem item;
        item.CodeTable = QStringLiteral("TS");

        bool cancelFlagAfterChoosing = true;
        QTimer::singleShot(0, this, [&] {
            fmGrpCod& picker = fmGrpCod::instance();
            picker.tvGrpCod->setCurrentItem(picker.tvGrpCod->topLevelItem(1));
            picker.cmdOK->click();
            cancelFlagAfterChoosing = picker.l_IsCancel;
        });
        PickCode(&box, item, *d.conn, skinPath);
        QCOMPARE(fmGrpCod::instance().styleSheet(), sheet);
        QCOMPARE(item.DmcodText(), QStringLiteral("2"));
        QCOMPARE(item.Dmcpt, QStringLiteral("女"));
        QCOMPARE(box.text(), QStringLiteral("女"));
        // The main program's picker leaves its cancel flag set after a choice.
        QCOMPARE(cancelFlagAfterChoosing, true);

        QTimer::singleShot(0, this, [] { fmGrpCod::instance().cmdDel->click(); });
        PickCode(&box, item, *d.conn, skinPath);
        QCOMPARE(fmGrpCod::instance().l_IsCancel, false);
        QCOMPARE(item.DmcodText(), QString());
        QCOMPARE(box.text(), QString());
    }

    void confirmWithoutResultIsTitledByTheProgram()
    {
        ui::ScopedScriptedUi ui;
        coretest::Db d;
        fmGrpCod picker;
        picker.setSource(d.conn.get());
        picker.l_sDmGrp = QStringLiteral("TF");
        picker.setUp();
        picker.show();
        picker.Tab1->setCurrentIndex(1);
        picker.cmdOK->click();
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(ui.services.messageBoxes().first().text, QStringLiteral("请选择代码。"));
        QCOMPARE(ui.services.messageBoxes().first().title, QStringLiteral("Quenby"));
        picker.reject();
    }

    void failingSetUpReachesTheCaller()
    {
        coretest::Db d;
        QLineEdit box;
        box.setText(QStringLiteral("男"));
        corv::cFieldItem item;
        item.CodeTable = QStringLiteral("NOPE");
        item.Dmcod = QStringLiteral("1");
        item.Dmcpt = QStringLiteral("男");
        // Should the picker open after all, close it rather than wait.
        QTimer::singleShot(2000, this, [] { fmGrpCod::instance().reject(); });
        QVERIFY_THROWS_EXCEPTION(db::DbError, PickCode(&box, item, *d.conn));
        QVERIFY(!fmGrpCod::instance().isVisible());
        QCOMPARE(item.Dmcpt, QStringLiteral("男")); // the field is left as it was
        QCOMPARE(box.text(), QStringLiteral("男"));
    }
};

QTEST_MAIN(TestCodePickerProgram)
#include "tst_code_picker_program.moc"
