// Every window of the library as its row in the library's table of windows
// gives it: the frame it shows (a drawn one where the caption lacks any of the
// usual buttons), that it is a dialog over its owner and cannot be maximised;
// and that a close from the window manager does what its cancel or exit
// button does: the child-row dialog (no close box) cancels each layout, the
// code picker and the photo dialog cancel, the data-entry window asks as its
// exit does.
#include "A1ctrlUser.h"
#include "ClassRegistration.h"
#include "EntryFixture.h"
#include "WindowManagerClose.h"
#include "editors/LibraryWindows.h"
#include "fmGrpCod.h"
#include "frmC04.h"
#include "frmPicturePreview.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/WindowKinds.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace velmora;
using entrytest::EntryDb;
using entrytest::OpenWindow;

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

// One library window, opened as its caller opens it: the window, what its
// cancel or exit button does, and the state leaving it leaves behind.
struct Opened {
    std::shared_ptr<QDialog> window;
    std::function<void()> pressCancel;
    std::function<QString()> state;
};

Opened openWindow(const QString& name, EntryDb& db, corv::ChildRowKind layout = corv::ChildRowKind::C04)
{
    const QString person = db.person(5, QStringLiteral("01"));
    if (name == QLatin1String("frmPersonWh")) {
        auto opened = std::make_shared<OpenWindow>(db, 4, person, 5);
        opened->load(true);
        std::shared_ptr<QDialog> window(opened, opened->window.get());
        return {window, [opened] { opened->window->toolbarButton(QStringLiteral("Exit"))->trigger(); },
                [opened] { return QStringLiteral("saves %1").arg(opened->saves); }};
    }
    if (name == QLatin1String("frmC04")) {
        auto dialog = std::make_shared<frmC04>();
        dialog->iType = layout;
        dialog->iCaption = QStringLiteral("项目总体经费使用安排");
        dialog->iState = 1;
        dialog->strPersonID = person;
        const auto rows = [&db] {
            return db.count(QStringLiteral("SELECT (SELECT count(*) FROM C04) + (SELECT count(*) FROM P03) "
                                           "+ (SELECT count(*) FROM P02)"));
        };
        const int before = rows();
        return {dialog,
                [dialog] {
                    for (QPushButton* button :
                         {dialog->cmdExit, dialog->cmdExit_t, dialog->cmdExit_q, dialog->cmdExit_1}) {
                        if (button->isEnabled()) {
                            button->click();
                            return;
                        }
                    }
                },
                [dialog, rows, before] {
                    return QStringLiteral("result %1, rows written %2").arg(dialog->result()).arg(rows() - before);
                }};
    }
    if (name == QLatin1String("frmPicturePreview")) {
        auto dialog = std::make_shared<frmPicturePreview>();
        dialog->m_PersonID = person;
        dialog->m_ExitMode = 0;
        return {dialog, [dialog] { dialog->cmdCancel->click(); },
                [dialog] {
                    return QStringLiteral("exit mode %1, new picture \"%2\"")
                        .arg(dialog->m_ExitMode)
                        .arg(dialog->m_strNewPicture);
                }};
    }
    auto picker = std::make_shared<fmGrpCod>();
    picker->setSource(db.conn.get(), QString(), PickerKind::Library);
    picker->l_sDmGrp = QStringLiteral("GB22611");
    picker->l_SeachText.clear();
    picker->l_IsCancel = true;
    picker->l_GrpCod = QStringLiteral("old");
    picker->l_GrpCpt = QStringLiteral("旧值");
    picker->setUp();
    return {picker, [picker] { picker->cmdCancel->click(); },
            [picker] {
                return QStringLiteral("%1 %2 %3").arg(picker->l_GrpCod, picker->l_GrpCpt).arg(picker->l_IsCancel);
            }};
}

} // namespace

class TestLibraryWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerClasses(); }

    void frames_data()
    {
        QTest::addColumn<QString>("name");
        for (const LibraryWindow& row : libraryWindows())
            QTest::newRow(qPrintable(row.windowClass)) << row.windowClass;
    }

    // The frame of its kind, a dialog over its owner, never maximised.
    void frames()
    {
        QFETCH(QString, name);
        const LibraryWindow* row = libraryWindow(name);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        Opened opened = openWindow(name, db);
        QDialog* window = opened.window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(fixtures::describeFrame(platform::shownFrame(window)),
                 fixtures::describeFrame(platform::frameOfKind(row->kind)));
        QCOMPARE(window->windowType(), Qt::Dialog);
        window->showMaximized();
        settle();
        QVERIFY2(!window->isMaximized(), "maximised");
        window->hide();
    }

    void frameClose_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<corv::ChildRowKind>("layout");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("asked");
        using Kind = corv::ChildRowKind;
        const QString unwritten = QStringLiteral("result 0, rows written 0");
        QTest::newRow("child rows, fund use plan") << "frmC04" << Kind::C04 << true << unwritten << QStringList{};
        QTest::newRow("child rows, budget") << "frmC04" << Kind::P03Budget << true << unwritten << QStringList{};
        QTest::newRow("child rows, fund use") << "frmC04" << Kind::P03Fund << true << unwritten << QStringList{};
        QTest::newRow("child rows, schedule") << "frmC04" << Kind::P02 << true << unwritten << QStringList{};
        // The layout matters only to the child-row dialog.
        QTest::newRow("code picker") << "fmGrpCod" << Kind::C04 << false << "old 旧值 1" << QStringList{};
        QTest::newRow("photo") << "frmPicturePreview" << Kind::C04 << false << "exit mode 1, new picture \"\""
                               << QStringList{};
        QTest::newRow("data entry, unchanged") << "frmPersonWh" << Kind::C04 << false << "saves 0" << QStringList{};
        QTest::newRow("data entry, changed") << "frmPersonWh" << Kind::C04 << true << "saves 0"
                                             << QStringList{QStringLiteral("数据被修改但未保存，是否保存？")};
    }

    // The window manager's close does what the window's own cancel or exit
    // does, with the same questions, and leaves the same state.
    void frameClose()
    {
        QFETCH(QString, name);
        QFETCH(corv::ChildRowKind, layout);
        QFETCH(bool, changed);
        QFETCH(QString, state);
        QFETCH(QStringList, asked);

        const auto leave = [&](bool byWindowManager) {
            EntryDb db;
            db.open();
            ui::ScopedScriptedUi ui;
            Opened opened = openWindow(name, db, layout);
            QDialog* window = opened.window.get();
            window->show();
            if (!QTest::qWaitForWindowExposed(window))
                return QStringLiteral("not shown");
            settle();
            if (changed) {
                if (auto* dialog = qobject_cast<frmC04*>(window)) {
                    // Something typed into the layout's fields, not saved.
                    for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) {
                        if (box->isEnabled())
                            box->setText(QStringLiteral("1"));
                    }
                } else if (auto* entry = qobject_cast<frmPersonWh*>(window)) {
                    entry->GetUserCtrl()->WhInfo.IsChange = true;
                    ui.services.enqueue(ui::Answer::No);
                }
            }
            if (byWindowManager)
                fixtures::closeFromWindowManager(window);
            else
                opened.pressCancel();
            settle();
            QStringList shown;
            for (const ui::LoggedCall& call : ui.services.messageBoxes())
                shown << call.text;
            return QStringLiteral("open %1, %2, asked [%3]")
                .arg(window->isVisible())
                .arg(opened.state(), shown.join(QStringLiteral(" | ")));
        };

        const QString expected = QStringLiteral("open 0, %1, asked [%2]").arg(state, asked.join(QStringLiteral(" | ")));
        const QString byWindowManager = leave(true);
        QCOMPARE(byWindowManager, expected);
        QCOMPARE(leave(false), byWindowManager);
    }
};

QTEST_MAIN(TestLibraryWindows)

#include "tst_library_windows.moc"
