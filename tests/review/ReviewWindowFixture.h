/*
 * Sets up a program folder with its database, opens the main window on it and lets tests add
 * persons, press controls and read back what was shown. Program does the set-up in its constructor
 * and shares the connection with the windows through the global gConn. Rows go in through person()
 * and insert(), while messages() and documents() read the log of the scripted services. pickCode()
 * queues its choice before it opens the picker, because the double-click has to be answered while
 * it is still running.
 */
#pragma once
// The bureau edition's main window on a program folder of its own (the seed
// database, the statistics workbook and the document templates), scripted UI
// services, a pinned date, and helpers to write persons and to drive the
// code picker.
#include "../core_review/ReviewFixture.h"
#include "../platform/PlatformTestMain.h"
#include "../shell/ShellFixture.h"

#include "core/Clock.h"
#include "base/Environment.h"
#include "editors/fmGrpCod.h"
#include "winkit/ValueHelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace reviewwindows {

using reviewtest::Values;

// Fixes today's date, so results that depend on it do not change with the day of the run.
inline const QDate kToday(2024, 6, 15);

class Program {
public:
    Program()
    {
        const QDir edition(QStringLiteral(CORV_OSTREL_DIR));
        // Copies are used so that a test works on its own files and leaves the edition's folder
        // unchanged.
        QFile::copy(edition.filePath(QStringLiteral("StatX.xlsx")), folder.file(QStringLiteral("StatX.xlsx")));
        QDir().mkpath(folder.file(QStringLiteral("WordMod")));
        for (const QString& name : QDir(edition.filePath(QStringLiteral("WordMod"))).entryList(QDir::Files))
            QFile::copy(edition.filePath(QStringLiteral("WordMod/") + name),
                        folder.file(QStringLiteral("WordMod/") + name));
        // Removes documents left by an earlier run, which could otherwise be taken for new ones.
        QDir(platform::documentsFolder()).removeRecursively();

        quenby::gConn = shelltest::openDatabase(folder);
        // Replaces the unit table's content with one row whose code exists in RZQ94, so the
        // program starts with exactly one unit.
        const QString unit = quenby::gConn->scalar(QStringLiteral("select min(DmCod) from RZQ94")).toString();
        quenby::gConn->Execute(QStringLiteral("delete from TS_DeptInfo"));
        quenby::gConn->Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) "
                                              "values ('x', ?, '某路1号', '100000')"),
                               {unit});
        quenby::gEditionType = 1;
        quenby::gSkinPath = folder.file(QStringLiteral("皮肤/WindowsVista1.skn"));
        quenby::gSkinPathNoFrame = folder.file(QStringLiteral("皮肤/WindowsVistaWithOutFrame.skn"));
        main = new quenby::FrmMain;
        // The global is set before load() and show(), so code they run can already reach the main
        // window.
        quenby::gMainForm = main;
        main->load();
        main->show();
        // Drops what was logged during start-up, so messages() begins with the test's own boxes.
        scripted.services.clearLog();
    }
    // The body runs before the members are destroyed, so the windows are gone while the folder,
    // the services and the pinned date still exist.
    ~Program() { shelltest::dropAllWindows(); }

    db::Connection& db() { return *quenby::gConn; }

    // Writes a row to A01 and, unless the state is null, one to P01 with the same A00 key, then
    // returns that key. A01 is copied, so the caller's values stay as they were.
    QString person(Values a01, const QVariant& state = QStringLiteral("01"), Values p01 = {})
    {
        const QString key = reviewtest::newKey();
        a01.insert(QStringLiteral("A00"), key);
        // Numbers persons in the order they are added, 1, 2 and so on; one that brings its own
        // A0199 uses up no number.
        if (!a01.contains(QStringLiteral("A0199")))
            a01.insert(QStringLiteral("A0199"), ++m_order);
        insert(QStringLiteral("A01"), a01);
        if (!state.isNull()) {
            p01.insert(QStringLiteral("A00"), key);
            p01.insert(QStringLiteral("P0123"), state);
            insert(QStringLiteral("P01"), p01);
        }
        return key;
    }
    void insert(const QString& table, const Values& values)
    {
        // Columns, marks and parameters grow in the same pass, so the n-th value belongs to the
        // n-th column. Values are bound, while the table and column names go into the statement as
        // text.
        QStringList columns, marks;
        QVariantList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << it.key();
            marks << QStringLiteral("?");
            params << it.value();
        }
        db().Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     params);
    }

    // Message boxes since the last look, as "title|text|icon".
    QStringList messages()
    {
        QStringList list;
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        // Starts after the boxes already returned: with three seen and five logged, it gives the
        // fourth and fifth. The count assumes that the log is not cleared between two calls.
        for (qsizetype i = m_messagesSeen; i < boxes.size(); ++i)
            list << QStringLiteral("%1|%2|%3").arg(boxes.at(i).title, boxes.at(i).text).arg(int(boxes.at(i).icon));
        m_messagesSeen = boxes.size();
        return list;
    }
    // The documents opened since the start.
    QStringList documents() const
    {
        QStringList list;
        for (const ui::LoggedCall& call : scripted.services.calls())
            if (call.kind == QLatin1String("document"))
                list << call.text;
        return list;
    }

    // Declared first so that the date is pinned before the other members are built, and released
    // after they are gone.
    corv::PinnedToday pinned{kToday};
    ui::ScopedScriptedUi scripted;
    shelltest::ProgramFolder folder;
    quenby::FrmMain* main = nullptr;

private:
    int m_order = 0;
    qsizetype m_messagesSeen = 0;
};

// Builds the expected text in the form messages() returns, with the icon as a number.
inline QString exclamation(const QString& title, const QString& text)
{
    return QStringLiteral("%1|%2|%3").arg(title, text).arg(int(ui::Icon::Exclamation));
}
inline QString critical(const QString& title, const QString& text)
{
    return QStringLiteral("%1|%2|%3").arg(title, text).arg(int(ui::Icon::Critical));
}

// Stops the test run when the name or type does not match, so callers can use the result without a
// null check.
template <typename T>
T* child(QWidget* window, const char* name)
{
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Double-clicks a coded box; once the code picker shows, chooses the node
// of the caption in its tree, or clears the choice when the caption is empty.
inline void pickCode(QLineEdit* box, const QString& caption)
{
    // Queued before the double-click, which does not return while the picker is open.
    QTimer::singleShot(20, [caption] {
        auto* picker = qobject_cast<velmora::fmGrpCod*>(QApplication::activeModalWidget());
        if (!picker) {
            qWarning("no code picker showed");
            return;
        }
        if (caption.isEmpty()) {
            picker->findChild<QPushButton*>(QStringLiteral("cmdDel"))->click();
            return;
        }
        auto* tree = picker->findChild<QTreeWidget*>(QStringLiteral("tvGrpCod"));
        // Searches nested nodes too and takes the first exact match, so a caption that occurs
        // twice gives the first one found.
        const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            qWarning("no code %s", qPrintable(caption));
            // Closes the picker so that the double-click can return.
            picker->reject();
            return;
        }
        tree->setCurrentItem(found.first());
        picker->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    QTest::mouseDClick(box, Qt::LeftButton);
}

} // namespace reviewwindows
