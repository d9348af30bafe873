#pragma once
// A program folder of its own for each test: a copy of the seed database in
// a temporary folder, user settings in a temporary folder, scripted UI
// services, and a clean slate of windows and globals afterwards.
#include "db/Connection.h"
#include "winkit/Form.h"
#include "shell/FrmMain.h"
#include "records/frmPersonWh.h"
#include "winkit/Globals.h"
#include "shell/MainModule.h"
#include "shell/WindowFactory.h"
#include "shell/frmWelCome.h"
#include "winkit/Session.h"
#include "ui/ScriptedUiServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace shelltest {

// Before the application object is made: the offscreen platform shows a
// screen of a clerk's desktop (1280×1024), not its small default. The
// screen's description is written into `config`.
inline void onAClerksScreen(const QTemporaryDir& config)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString file = config.filePath(QStringLiteral("screen.json"));
    QFile json(file);
    if (json.open(QIODevice::WriteOnly))
        json.write(R"({"screens":[{"name":"screen","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96}]})");
    json.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.toLocal8Bit());
}

inline QString seedDatabase()
{
    return QStringLiteral(CORV_SEED_DB);
}

class ProgramFolder {
public:
    explicit ProgramFolder(bool withDatabase = true)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("ExpertPhotos"));
        if (withDatabase)
            QFile::copy(seedDatabase(), file(QStringLiteral("ExpertKemb.mdb")));
        QFile::setPermissions(file(QStringLiteral("ExpertKemb.mdb")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        quenby::setProgramFolder(m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        // The user's data folder (the register of the program's writes) too.
        qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(m_settings.path()).filePath(QStringLiteral("data"))));
    }
    ~ProgramFolder()
    {
        quenby::setProgramFolder(QString());
        if (m_dataWasSet)
            qputenv("XDG_DATA_HOME", m_data);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString settingsFolder() const { return m_settings.path(); }

private:
    bool m_dataWasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    QByteArray m_data = qgetenv("XDG_DATA_HOME");
    QTemporaryDir m_dir;
    QTemporaryDir m_settings;
};

// A connection of the test's own on the program folder's database.
inline std::shared_ptr<db::Connection> openDatabase(const ProgramFolder& folder)
{
    auto connection = std::make_shared<db::Connection>();
    connection->Open(folder.file(QStringLiteral("ExpertKemb.mdb")));
    return connection;
}

// The main window of an edition over the open gConn, with the folder's skins,
// loaded and shown.
inline quenby::FrmMain* showMainWindow(const ProgramFolder& folder, short edition)
{
    using namespace quenby;
    gEditionType = edition;
    gSkinPath = folder.file(QStringLiteral("皮肤/WindowsVista1.skn"));
    gSkinPathNoFrame = folder.file(QStringLiteral("皮肤/WindowsVistaWithOutFrame.skn"));
    LoadZZStyle();
    auto* main = new FrmMain;
    gMainForm = main;
    main->load();
    main->show();
    return main;
}

// The main window of an edition, shown, with an own unit so that it starts
// with a record list and nothing else: the first unit of the code table, or
// the first one that may be chosen.
inline quenby::FrmMain* startMainWindow(const ProgramFolder& folder, short edition = 1, bool choosableUnit = false)
{
    using namespace quenby;
    gConn = openDatabase(folder);
    const QString unit = gConn
                             ->scalar(choosableUnit ? QStringLiteral("select min(DmCod) from RZQ94 where DmAttr = 1")
                                                    : QStringLiteral("select min(DmCod) from RZQ94"))
                             .toString();
    gConn->Execute(QStringLiteral("delete from TS_DeptInfo"));
    gConn->Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) "
                                  "values ('x', ?, '某路1号', '100000')"),
                   {unit});
    gPhotoPath = folder.file(QStringLiteral("ExpertPhotos"));
    return showMainWindow(folder, edition);
}

// Closes nothing: drops every window without its closing actions, then the
// globals, so the next test starts from nothing.
inline void dropAllWindows()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Popups (a combo box's list, a window's menus) go with their owner,
        // which still points at them.
        if (!window->parentWidget())
            window->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    quenby::resetGlobals();
    quenby::releaseInstanceLock();
}

// The program's open windows of one class.
inline QList<quenby::Form*> openForms(const QString& className)
{
    QList<quenby::Form*> forms;
    for (quenby::Form* form : quenby::Form::openForms()) {
        if (form->objectName() == className)
            forms.append(form);
    }
    return forms;
}

inline quenby::Form* openForm(const QString& className)
{
    const QList<quenby::Form*> forms = openForms(className);
    return forms.isEmpty() ? nullptr : forms.first();
}

// The edition started as a person starts it (the program's start-up, then
// "进入系统" on the welcome window), with its own unit, so that it opens the
// record list and nothing else; the program folder's records as they are.
inline quenby::FrmMain* enterProgram(const ProgramFolder& folder, short edition)
{
    {
        auto conn = openDatabase(folder);
        conn->Execute(QStringLiteral("DELETE FROM TS_DeptInfo"));
        conn->Execute(QStringLiteral("INSERT INTO TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) "
                                     "SELECT 'x', min(DmCod), '某路1号', '100000' FROM RZQ94"));
    }
    if (!quenby::StartUp(edition))
        return nullptr;
    auto* welcome = qobject_cast<quenby::frmWelCome*>(openForm(QStringLiteral("frmWelCome")));
    if (!welcome)
        return nullptr;
    welcome->cmdEnter_Click();
    return quenby::gMainForm.data();
}

// The individuals' edition over the open gConn: the main window opens the
// record list at once.
inline quenby::frmPersonWh* startWithList(const ProgramFolder& folder)
{
    showMainWindow(folder, 2);
    return qobject_cast<quenby::frmPersonWh*>(openForm(QStringLiteral("frmPersonWh")));
}

// Runs an action on the modal window once it shows (the caller is about to
// block in it). Gives up after about two seconds.
inline void whenModal(std::function<void(quenby::Form*)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, [action, triesLeft] {
        auto* form = qobject_cast<quenby::Form*>(QApplication::activeModalWidget());
        if (form && form->isVisible()) {
            action(form);
        } else if (triesLeft > 0) {
            whenModal(action, triesLeft - 1);
        } else {
            qWarning("no modal window showed");
        }
    });
}

} // namespace shelltest
