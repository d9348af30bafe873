// Every window of the library as a clerk meets it, written out below (not
// read from the library's table of windows, so that a changed row there fails
// here): the frame it shows (a drawn one where the caption lacks any of the
// usual buttons), that it is a dialog over its owner and cannot be maximised,
// and where it opens, the first time and every later time alike, with its
// caption and its buttons on the screen (run under several screens,
// tests/entry/CMakeLists.txt: the data-entry window is wider than 1024
// pixels); and that a close from the window manager does what its cancel or
// exit button does: the child-row dialog (no close box) cancels each layout,
// the code picker and the photo dialog cancel, the data-entry window asks as
// its exit does.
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

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

using namespace velmora;
using entrytest::EntryDb;
using entrytest::OpenWindow;

namespace {

// Where a window opens, each time.
enum class Opens {
    Centred, // in the middle of the screen
    OnOwner, // centred on the window it is opened from
};

struct Expected {
    const char* windowClass;
    const char* frame;
    Opens opens;
};

// Every window of the library: each a dialog over the window it opens from.
const QList<Expected>& expectedWindows()
{
    static const QList<Expected> windows = {
        {"frmPersonWh", "fixed, close box", Opens::Centred},
        {"frmC04", "fixed", Opens::Centred},
        {"frmPicturePreview", "fixed, close box", Opens::Centred},
        // The code picker, shared with the program.
        {"fmGrpCod", "fixed, close box", Opens::OnOwner},
    };
    return windows;
}

const Expected* expectedWindow(const QString& windowClass)
{
    return fixtures::findExpected(expectedWindows(), windowClass);
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The place worked out here for the window's size: the screen's middle or
// the owner's, moved the least onto the screen's free part.
QRect expectedRect(Opens opens, const QSize& size, const QRect& screen, const QRect& available, const QRect& owner)
{
    const QRect on = opens == Opens::OnOwner ? owner : screen;
    QPoint at = on.topLeft() + QPoint((on.width() - size.width()) / 2, (on.height() - size.height()) / 2);
    at.setX(std::max(available.left(), std::min(at.x(), available.left() + available.width() - size.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.top() + available.height() - size.height())));
    return QRect(at, size);
}

// Whether a control lies in an area that scrolls inside its window.
bool inScrollingArea(const QWidget* control, const QWidget* window)
{
    for (const QWidget* above = control->parentWidget(); above && above != window; above = above->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(above))
            return true;
    }
    return false;
}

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

    // The library's table of windows holds every window written out above
    // (but the code picker, which gives its frame itself) and no other.
    void everyWindowHasARow()
    {
        QCOMPARE(fixtures::classesOf(libraryWindows()), fixtures::classesInTable(expectedWindows()));
    }

    void frames_data()
    {
        QTest::addColumn<QString>("name");
        for (const Expected& window : expectedWindows())
            QTest::newRow(window.windowClass) << QString::fromLatin1(window.windowClass);
    }

    // Its frame, a dialog over its owner, never maximised.
    void frames()
    {
        QFETCH(QString, name);
        const Expected* expected = expectedWindow(name);
        QVERIFY(expected);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        Opened opened = openWindow(name, db);
        QDialog* window = opened.window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(fixtures::describeFrame(platform::shownFrame(window)), QString::fromLatin1(expected->frame));
        QCOMPARE(window->windowType(), Qt::Dialog);
        window->showMaximized();
        settle();
        QVERIFY2(!window->isMaximized(), "maximised");
        window->hide();
    }

    void placement_data() { frames_data(); }

    // Where it opens over the window it is opened from, the first time and
    // again after the user moved it away: its place each time, wholly within
    // the screen's free part, at its own size where that fits and otherwise
    // at the size that does, its content scrolling.
    void placement()
    {
        QFETCH(QString, name);
        const Expected* expected = expectedWindow(name);
        QVERIFY(expected);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("信息维护"));
        owner.setGeometry(available.left() + 20, available.top() + 30, 300, 200);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        Opened opened = openWindow(name, db);
        QDialog* window = opened.window.get();
        for (int opening = 0; opening < 2; ++opening) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            settle();
            const QRect at = window->frameGeometry();
            QCOMPARE(describe(at), describe(expectedRect(expected->opens, at.size(), screen->geometry(), available,
                                                         owner.frameGeometry())));
            QVERIFY2(available.contains(at), qPrintable(describe(at) + QStringLiteral(" off the screen")));
            // Every button the window shows on the screen, or in content that
            // scrolls into it.
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(window) || button->visibleRegion().isEmpty()
                    || inScrollingArea(button, window))
                    continue;
                const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
                QVERIFY2(available.contains(place), qPrintable(button->objectName() + QStringLiteral(" off the screen")));
            }
            window->move(at.topLeft() + QPoint(37, 23));
            window->hide();
            settle();
            owner.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&owner));
        }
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
