// The standard editing keys in every filtered box of the library: the
// digit, telephone and decimal fields of all 73 editors in the data-entry
// window (post code, years of work, counts, amounts ...) and the amount boxes
// of the child-row dialog in its four layouts. Each key acts as in a box
// without a filter; pasted text is still filtered.
#include "A1ctrlUser.h"
#include "EditingKeys.h"
#include "EditorLayout.h"
#include "EntryFixture.h"
#include "core/Domain.h"
#include "frmC04.h"
#include "modPersonWh.h"
#include "ui/ScriptedUiServices.h"

using namespace velmora;

class TestEntryEditingKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        entrytest::startLibrary(m_db);
        m_window = std::make_unique<frmPersonWh>();
        entrytest::showForEditing(*m_window, m_db, m_db.person(1, QStringLiteral("03")), 1);
    }
    void cleanupTestCase() { m_window.reset(); }

    void editors_data()
    {
        QTest::addColumn<QString>("code");
        for (const EditorLayout& layout : EditorLayouts())
            QTest::newRow(qPrintable(layout.code)) << layout.code;
    }
    void editors()
    {
        QFETCH(QString, code);
        ui::ScopedScriptedUi ui;
        const EditorLayout* layout = FindEditorLayout(code);
        QVERIFY(layout);
        A1ctrlUser* ctrl = m_window->LoadUCtrl(QStringLiteral("A1ctrlUser") + code);
        QVERIFY(ctrl);
        m_window->IniUCtrl(ctrl, layout->table, corv::OpModify);
        QStringList checked;
        const QStringList faults = editkeys::faultsBelow(ctrl, QStringLiteral("editor ") + code, &checked);
        // Every field the layout gives a filter is among the boxes checked.
        for (const FieldLayout& field : layout->fields) {
            const QString name = layout->fieldKey(field.column) + QStringLiteral("_v");
            auto* box = ctrl->findChild<QLineEdit*>(name);
            if (field.filter != KeyFilter::None && box && box->isVisibleTo(ctrl))
                QVERIFY2(checked.contains(name), qPrintable(name));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(editkeys::report(faults)));
    }

    void childRowDialog_data()
    {
        entrytest::childRowKindRows();
    }
    void childRowDialog()
    {
        QFETCH(QString, label);
        ui::ScopedScriptedUi ui;
        frmC04 dialog;
        entrytest::showChildRowDialog(dialog, m_db);
        if (QTest::currentTestFailed())
            return;
        QStringList checked;
        const QStringList faults = editkeys::faultsBelow(&dialog, QStringLiteral("child rows ") + label, &checked);
        // The amount boxes in view are among the boxes checked.
        for (const char* name : {"txtC0402", "txtC0403", "txtC0404", "txtC0405", "txtP0302_t", "txtP0302_q"}) {
            auto* box = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
            QVERIFY(box);
            if (box->isVisibleTo(&dialog))
                QVERIFY2(checked.contains(QString::fromLatin1(name)), name);
        }
        QVERIFY(!checked.isEmpty());
        QVERIFY2(faults.isEmpty(), qPrintable(editkeys::report(faults)));
    }

private:
    entrytest::EntryDb m_db;
    std::unique_ptr<frmPersonWh> m_window;
};

QTEST_MAIN(TestEntryEditingKeys)
#include "tst_entry_editing_keys.moc"
