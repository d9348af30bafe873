// The library's windows rendered offscreen and checked for clipped, covered
// or overlapping parts: all 73 editors in the data-entry window (filled with
// a generated holder's rows, the person editors with a photo), the window
// itself naming the unit of the longest name, the code picker, the photo
// dialog and the four child-row dialogs.
#include "../fixtures/CellToolTips.h"
#include "A1ctrlUser.h"
#include "core/Domain.h"
#include "EntryFixture.h"
#include "LookCheck.h"
#include "frmC04.h"
#include "frmPicturePreview.h"
#include "fmGrpCod.h"
#include "entry/frmPersonWh.h"
#include "modPersonWh.h"
#include "ui/ScriptedUiServices.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QResizeEvent>
#include <QTest>

using namespace velmora;

namespace {

const QStringList kEditorCodes{
    "A01", "G01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10", "A11", "A12", "B01", "B02", "C01",
    "C02", "C03", "C05", "C06", "C07",
    "P01", "P02", "P04", "P05", "P06", "P07", "P08", "P10", "P11", "P12", "P13", "P14", "P15", "P16", "P17", "P18",
    "P02_DG", "P03", "C04",
    "PP01", "PP01A", "Plan1", "Plan2", "Plan3", "Plan4", "Plan5",
    "E02", "E05", "E06", "E07", "E08", "M02", "M03", "M04", "M05", "M06", "M07", "M08",
    "JP01", "F02", "F03", "F04", "F05", "F07", "F08", "F09", "N02", "N03", "N04", "N05", "N06", "N07"};

} // namespace

class TestLookLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        entrytest::startLibrary(m_db);
    }

    void editors()
    {
        ui::ScopedScriptedUi ui;
        QCOMPARE(kEditorCodes.size(), 73);
        frmPersonWh window;
        // Opened on the unit of the longest name, as the record list opens it.
        entrytest::showForEditing(
            window, m_db, m_db.scalarText(QStringLiteral("SELECT A00 FROM B01 ORDER BY length(B0101) DESC, A00 LIMIT 1")), 6);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(window.nameLabel()->text().size() >= 10);
        CurrentRecord().FundingType = 1;
        QStringList faults;
        for (const QString& code : kEditorCodes) {
            A1ctrlUser* ctrl = window.LoadUCtrl(QStringLiteral("A1ctrlUser") + code);
            const QString table = ctrl->layout().table;
            // The holder of the most rows; of the persons' own sets one with a photo.
            window.personID = m_db.scalarText(
                QStringLiteral("SELECT A00 FROM %1 WHERE ? = '' OR A00 IN (SELECT value FROM json_each(?)) "
                               "GROUP BY A00 ORDER BY COUNT(*) DESC, A00 LIMIT 1")
                    .arg(table),
                {ctrl->layout().photo ? QStringLiteral("photo") : QString(), photoKeys()});
            window.IniUCtrl(ctrl, table, 4);
            // Shown as the window shows it: its own resizing included.
            QResizeEvent resize(window.size(), window.size());
            QApplication::sendEvent(&window, &resize);
            QCoreApplication::processEvents();
            // The editor itself lies whole in the editing frame.
            if (!window.editingFrame()->rect().contains(ctrl->geometry()))
                faults << QStringLiteral("editor %1: %2 lies partly outside the editing frame %3x%4")
                              .arg(code, look::describe(ctrl))
                              .arg(window.editingFrame()->width())
                              .arg(window.editingFrame()->height());
            faults << look::check(ctrl, QStringLiteral("editor ") + code);
        }
        faults << look::check(&window, QStringLiteral("data-entry window"));
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
        QCOMPARE(ui.services.messageBoxes().size(), 0);
    }

    void codePicker()
    {
        ui::ScopedScriptedUi ui;
        fmGrpCod picker;
        picker.setSource(m_db.conn.get());
        picker.l_sDmGrp = QStringLiteral("ZB01");
        picker.l_GrpCod = QString();
        picker.l_GrpCpt = QString();
        picker.setUp();
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QStringList faults = look::check(&picker, QStringLiteral("code picker tree"));
        picker.Tab1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        faults << look::check(&picker, QStringLiteral("code picker search"));
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
    }

    void photoDialog()
    {
        ui::ScopedScriptedUi ui;
        frmPicturePreview dialog;
        dialog.m_PersonID = QStringLiteral("0A1B2C3D-3333-4000-8000-00000000000A");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList faults = look::check(&dialog, QStringLiteral("photo dialog"));
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
    }

    void childRowDialogs_data()
    {
        entrytest::childRowKindRows();
    }

    void childRowDialogs()
    {
        QFETCH(QString, label);
        ui::ScopedScriptedUi ui;
        frmC04 dialog;
        entrytest::showChildRowDialog(dialog, m_db);
        if (QTest::currentTestFailed())
            return;
        QStringList faults = look::check(&dialog, QStringLiteral("child rows ") + label);
        // The amount boxes show a nine-digit amount with room to spare.
        for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
            if (!box->parentWidget()->isEnabled() || !dialog.findChild<QLabel*>(box->objectName() + "_unit"))
                continue;
            const int needed = box->fontMetrics().horizontalAdvance(QStringLiteral("9999999999")) + 6;
            if (box->width() < needed)
                faults << QStringLiteral("child rows %1: amount box %2 is %3 px wide, a nine-digit amount needs %4")
                              .arg(label, box->objectName())
                              .arg(box->width())
                              .arg(needed);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(look::report(faults)));
    }

    // Every list and grid of the library, in the data-entry window opened
    // through the library's entry class as the program opens it: a cell
    // shown cut tells its whole text as a tooltip, a cell shown whole
    // tells nothing.
    void listsTellCutText_data()
    {
        QTest::addColumn<QString>("editor"); // the editor shown; none: the window's own list, or the picker
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("list");
        QTest::newRow("vertical menu") << QString() << 1 << "VerticalMenuItems";
        QTest::newRow("editor grid") << "A02" << 1 << "DGItems";
        QTest::newRow("child rows C04") << "C04" << 1 << "DGItems_1";
        QTest::newRow("child rows P02") << "P02_DG" << 1 << "DGItems_1";
        QTest::newRow("child rows P03 budget") << "P03" << 1 << "DGItems_1";
        QTest::newRow("child rows P03 fund use") << "P03" << 6 << "DGItems_q";
        QTest::newRow("code picker tree") << "fmGrpCod" << 1 << "tvGrpCod";
        QTest::newRow("code picker search") << "fmGrpCod" << 1 << "lstDmCpt";
    }

    void listsTellCutText()
    {
        QFETCH(QString, editor);
        QFETCH(int, category);
        QFETCH(QString, list);
        ui::ScopedScriptedUi ui;
        const QString where = QString::fromLatin1(QTest::currentDataTag());
        QStringList faults;
        const auto inspect = [&](frmPersonWh& window) {
            QWidget* shown = &window;
            std::unique_ptr<fmGrpCod> picker;
            if (editor == QLatin1String("fmGrpCod")) {
                picker = std::make_unique<fmGrpCod>();
                picker->setSource(m_db.conn.get(), QString(), PickerKind::Library);
                picker->l_sDmGrp = QStringLiteral("ZB01");
                picker->setUp();
                picker->show();
                if (!QTest::qWaitForWindowExposed(picker.get()))
                    faults << where + QStringLiteral(": the picker does not show");
                if (list == QLatin1String("lstDmCpt")) {
                    picker->Tab1->setCurrentIndex(1);
                    picker->txtDm->setFocus();
                    picker->txtDm->setText(QStringLiteral("bj"));
                    QTest::keyClick(picker->txtDm, Qt::Key_Return);
                }
                shown = picker.get();
            } else if (!editor.isEmpty()) {
                CurrentRecord().FundingType = category;
                A1ctrlUser* ctrl = window.LoadUCtrl(QStringLiteral("A1ctrlUser") + editor);
                const QString table = ctrl->layout().childRows.table.isEmpty() ? ctrl->layout().table
                                                                                : ctrl->layout().childRows.table;
                // The holder of the most rows.
                window.personID = m_db.scalarText(
                    QStringLiteral("SELECT A00 FROM %1 GROUP BY A00 ORDER BY COUNT(*) DESC, A00 LIMIT 1").arg(table));
                window.IniUCtrl(ctrl, ctrl->layout().table, 4);
                QCoreApplication::processEvents();
                shown = ctrl;
            }
            auto* view = shown->findChild<QAbstractItemView*>(list);
            if (!view)
                faults << QStringLiteral("%1: no list %2").arg(where, list);
            else
                faults << fixtures::cutCellTipFaults(view, where);
        };
        bool shown = false;
        QString error;
        entrytest::openThroughUserCtrl(m_db, 4, m_db.person(1, QStringLiteral("02")), 1, inspect, &shown, &error);
        QVERIFY2(shown, qPrintable(error));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

private:
    // The keys of the persons with a photo, as a JSON list.
    QString photoKeys() const
    {
        QJsonArray keys;
        for (const QFileInfo& file : QDir(m_db.photos).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files))
            keys.append(file.completeBaseName());
        return QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact));
    }

    entrytest::EntryDb m_db;
};

QTEST_MAIN(TestLookLibrary)
#include "tst_look_library.moc"
