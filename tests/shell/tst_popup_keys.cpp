// Every drop-down list of the program's windows, opened, then Escape: the
// first Escape closes the list only (the window, its ticks and choices stay),
// the second leaves the window, as its exit button does. The program is
// started as a person starts it, so its own start-up installs the keys.
#include "ShellFixture.h"

#include "FixtureGenerator.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

using namespace quenby;
using shelltest::ProgramFolder;

namespace {

// The edition started as a person starts it, with a few persons.
FrmMain* enterFilledProgram(const ProgramFolder& folder, short edition)
{
    // The database has to be in the folder before enterProgram starts the program on it. Only
    // edition 1 gets units (3), every other edition gets 0, and the fixed seed keeps the generated
    // persons the same from run to run.
    fixtures::FixtureOptions options;
    options.persons = 12;
    options.units = edition == 1 ? 3 : 0;
    options.seed = 5;
    fixtures::FixtureGenerator(folder.file(QStringLiteral("ExpertKemb.mdb"))).generate(options);
    return shelltest::enterProgram(folder, edition);
}

// What the window shows a person has chosen: the ticked rows of its lists
// and the choice of each drop-down list.
QStringList choices(QWidget* window)
{
    // Entries look like "name=text" for a drop-down list and "lvPerson#0" for a ticked first row.
    // Only top-level rows and their first column count, and partly ticked rows are left out. Two
    // snapshots are compared as whole lists, so order matters too.
    QStringList shown;
    for (auto* box : window->findChildren<QComboBox*>())
        shown << box->objectName() + QLatin1Char('=') + box->currentText();
    for (auto* list : window->findChildren<QTreeWidget*>()) {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->checkState(0) == Qt::Checked)
                shown << list->objectName() + QLatin1Char('#') + QString::number(row);
        }
    }
    return shown;
}

// Opens each drop-down list of the window in turn and presses Escape into
// it; the faults seen.
QStringList escapeEachDropDown(const QPointer<Form>& guard)
{
    QStringList faults;
    Form* window = guard.data();
    const QList<QComboBox*> boxes = window->findChildren<QComboBox*>();
    int opened = 0;
    for (QComboBox* box : boxes) {
        if (!guard)
            break;
        // A box on a page that is not shown counts as hidden here, so the caller must bring up the
        // right page first. An empty list has nothing to open.
        if (!box->isVisibleTo(window) || !box->isEnabled() || box->count() == 0)
            continue;
        ++opened;
        // The name is copied before the key press because the box may be gone by the time a fault
        // is reported.
        const QString name = box->objectName();
        const QStringList before = choices(window);
        box->setFocus();
        box->showPopup();
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000)) {
            faults << box->objectName() + QStringLiteral(": its list did not open");
            continue;
        }
        // The key goes to whichever widget has the focus, as a real key press would, and pending
        // events then run so that a close it caused can be seen below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        // The guard turns null once the window is destroyed, so it is tested before isClosing().
        // The loop stops here because the remaining boxes belong to the same window.
        if (!guard || guard->isClosing()) {
            faults << name + QStringLiteral(": Escape in its open list closed the window");
            break;
        }
        if (QApplication::activePopupWidget())
            faults << name + QStringLiteral(": Escape left its list open");
        if (choices(window) != before)
            faults << name + QStringLiteral(": the window's choices changed");
    }
    // Without this a window whose boxes were all skipped would pass untested. The window pointer
    // is still good here: with opened at 0, no Escape has been sent.
    if (opened == 0)
        faults << window->objectName() + QStringLiteral(": no drop-down list shown");
    return faults;
}

} // namespace

class TestPopupKeys : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, even one that failed early, so no window is carried
    // over into the next row.
    void cleanup() { shelltest::dropAllWindows(); }

    void escapeClosesTheListFirst_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("exitButton");
        const struct {
            int edition;
            const char* item;
            const char* windowClass;
            const char* exitButton;
        } rows[] = {
            {2, "menuPSType", "frmPSTypeSet", "cmdExit"},
            {2, "MnuDataEmport", "frmDataEmport", "cmdNav1"},
            {2, "mnuReportJZ", "frmDevApplyOut", "cmdExit"},
            {1, "menuPSType", "frmPSTypeSet", "cmdExit"},
            {1, "mnuAwoke", "frmAwoke", "cmdExit"},
            {1, "mnuPSManage", "frmPSfilterResult", "cmdExit"},
            {1, "MnuStatX", "frmPersonTongji", "cmdExit"},
            {1, "MnuStatY", "frmGenZongTongji", "cmdExit"},
            {1, "AddNew", "frmZZStyle", "cmdExit"},
        };
        // The row name joins window and edition, as in "frmPSTypeSet edition 2", which keeps
        // windows tested in both editions apart.
        for (const auto& row : rows)
            QTest::addRow("%s edition %d", row.windowClass, row.edition)
                << row.edition << QString::fromLatin1(row.item) << QString::fromLatin1(row.windowClass)
                << QString::fromLatin1(row.exitButton);
    }

    void escapeClosesTheListFirst()
    {
        QFETCH(int, edition);
        QFETCH(QString, item);
        QFETCH(QString, windowClass);
        QFETCH(QString, exitButton);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = enterFilledProgram(folder, short(edition));
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QStringList faults;
        bool leftBySecondEscape = false;
        // A failed QVERIFY in here leaves only the lambda, not the test function;
        // leftBySecondEscape then stays false.
        const auto tryWindow = [&](Form* window) {
            const QPointer<Form> guard(window);
            QVERIFY(QTest::qWaitForWindowActive(window->window()));
            if (windowClass == QLatin1String("frmDataEmport")) {
                // The years are on the wizard's second page.
                window->findChild<QPushButton*>(QStringLiteral("cmdNav3"))->click();
                window->findChild<QCheckBox*>(QStringLiteral("chkType1"))->setChecked(true);
            }
            // Ticking the first person gives choices() an entry that a wrongly handled Escape
            // could lose. Windows without this list, or with an empty one, go on without it.
            if (auto* list = window->findChild<QTreeWidget*>(QStringLiteral("lvPerson")); list && list->topLevelItemCount())
                list->topLevelItem(0)->setCheckState(0, Qt::Checked);
            faults << escapeEachDropDown(guard);
            if (guard && !guard->isClosing()) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
                leftBySecondEscape = QTest::qWaitFor([&guard] { return !guard || guard->isClosing(); }, 2000);
                // If Escape did not work, the exit button closes the window so that the test can
                // go on and report it.
                if (!leftBySecondEscape && guard)
                    guard->findChild<QAbstractButton*>(exitButton)->click();
            }
        };
        if (item == QLatin1String("AddNew")) {
            // The handler is set before trigger() because the window opens modally during that
            // call, and the results are read only after it returns.
            shelltest::whenModal([&](Form* window) { tryWindow(window); });
            auto* records = qobject_cast<quenby::frmPersonWh*>(shelltest::openForm(QStringLiteral("frmPersonWh")));
            QVERIFY(records);
            records->findChild<QAction*>(item)->trigger();
        } else {
            main->runCommand(item);
            Form* window = shelltest::openForm(windowClass);
            QVERIFY(window);
            tryWindow(window);
        }
        // Faults come first: if the first Escape closed the window, leftBySecondEscape is false as
        // well, and the list of faults names the real cause.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(leftBySecondEscape, "the second Escape did not leave the window");
    }
};

QTEST_MAIN(TestPopupKeys)
#include "tst_popup_keys.moc"
