// The standard editing keys in every filtered box of the main program's
// windows, each window opened by its command as a person opens it: the bureau
// unit window's post code and telephones, the yearly lists' years, the
// statistics windows' counts. Each key acts as in a box without a filter;
// pasted text is still filtered.
#include "EditingKeys.h"
#include "ShellFixture.h"

#include "winkit/CommandTable.h"

#include <QPointer>

using namespace quenby;
using shelltest::ProgramFolder;

class TestEditingKeysProgram : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ui::ScopedScriptedUi> m_ui;
    FrmMain* m_main = nullptr;

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_ui = std::make_unique<ui::ScopedScriptedUi>();
        m_main = shelltest::startMainWindow(*m_folder, 1);
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }
    void cleanupTestCase()
    {
        shelltest::dropAllWindows();
        m_ui.reset();
        m_folder.reset();
    }

    void commandWindows_data()
    {
        QTest::addColumn<QString>("item");
        for (const CommandRow& row : commandTable()) {
            if (row.kind == CommandKind::OpenWindow)
                QTest::newRow(qPrintable(row.item + QLatin1Char(' ') + row.window)) << row.item;
        }
    }
    void commandWindows()
    {
        QFETCH(QString, item);
        const CommandRow* row = commandRow(item);
        QVERIFY(row);
        QStringList faults;
        QStringList checked;
        if (row->shownAs == ShownAs::Modal) {
            bool seen = false;
            shelltest::whenModal([&](Form* form) {
                seen = true;
                faults = editkeys::faultsBelow(form, row->window, &checked);
                form->closeWindow();
            });
            m_main->runCommand(item);
            QVERIFY2(seen, qPrintable(row->window));
        } else {
            QList<QPointer<Form>> before;
            for (Form* form : Form::openForms())
                before.append(QPointer<Form>(form));
            m_main->runCommand(item);
            QCoreApplication::processEvents();
            Form* shown = nullptr;
            for (Form* form : shelltest::openForms(row->window)) {
                if (!before.contains(QPointer<Form>(form)) || row->instance == InstanceRule::Single)
                    shown = form;
            }
            QVERIFY2(shown, qPrintable(row->window));
            faults = editkeys::faultsBelow(shown, row->window, &checked);
            shown->closeWindow();
            QCoreApplication::processEvents();
        }
        qInfo().noquote() << row->window << "filtered boxes:" << checked.join(QStringLiteral(", "));
        QVERIFY2(faults.isEmpty(), qPrintable(editkeys::report(faults)));
    }
};

QTEST_MAIN(TestEditingKeysProgram)
#include "tst_editing_keys_program.moc"
