#include "ui/UiServices.h"

#include "ui/ModalCalls.h"
#include "ui/QtUiServices.h"
#include "ui/ScriptedUiServices.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace ui {

Answer UiServices::messageBox(const MessageBoxRequest& request, QWidget* parent)
{
    const ModalCall running;
    return showMessageBox(request, parent);
}

QString UiServices::openFileName(const FileDialogRequest& request, QWidget* parent)
{
    const ModalCall running;
    return showOpenDialog(request, parent);
}

QString UiServices::saveFileName(const FileDialogRequest& request, QWidget* parent)
{
    const ModalCall running;
    return showSaveDialog(request, parent);
}

QString UiServices::existingDirectory(const FileDialogRequest& request, QWidget* parent)
{
    const ModalCall running;
    return showFolderDialog(request, parent);
}

bool UiServices::goOn(const QString& text, const std::function<bool()>& showWindow)
{
    const ModalCall running;
    return askGoOn(text, showWindow);
}

QString pdfPrinterName()
{
    return QStringLiteral("打印到 PDF 文件");
}

QString FileDialogRequest::initialPath() const
{
    if (fileName.isEmpty())
        return directory;
    if (directory.isEmpty())
        return fileName;
    return QDir(directory).filePath(fileName);
}

namespace {

// The main program and the library it loads each link their own copy of this
// code, so the installed services live on the one application object both
// of them see. Before that object exists, a copy-local pointer stands in.
constexpr char kServicesProperty[] = "corvUiServices";
UiServices* g_beforeApplication = nullptr;

UiServices* installed()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return g_beforeApplication;
    const QVariant stored = app->property(kServicesProperty);
    if (stored.isValid())
        return static_cast<UiServices*>(stored.value<void*>());
    if (g_beforeApplication) {
        // Installed before the application object was made: carry it over.
        app->setProperty(kServicesProperty, QVariant::fromValue<void*>(g_beforeApplication));
        return g_beforeApplication;
    }
    return nullptr;
}

void install(UiServices* services)
{
    g_beforeApplication = services;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(kServicesProperty, services ? QVariant::fromValue<void*>(services) : QVariant());
}

// The services this copy made when none were installed; they live as long as
// the process.
UiServices* defaultServices()
{
    static std::unique_ptr<UiServices> made;
    if (!made) {
        const QString script = qEnvironmentVariable("QUENBY_UI_SCRIPT");
        const QString log = qEnvironmentVariable("QUENBY_UI_LOG");
        if (!script.isEmpty() || !log.isEmpty()) {
            auto scripted = std::make_unique<ScriptedUiServices>();
            if (!log.isEmpty())
                scripted->setLogFile(log);
            if (!script.isEmpty() && !scripted->loadScript(script))
                qWarning("QUENBY_UI_SCRIPT: could not read every answer of %s", qUtf8Printable(script));
            scripted->setEndsProcess(true);
            made = std::move(scripted);
        } else {
            made = std::make_unique<QtUiServices>();
        }
    }
    return made.get();
}

} // namespace

UiServices& services()
{
    UiServices* current = installed();
    if (!current) {
        current = defaultServices();
        install(current);
    }
    return *current;
}

void setServices(UiServices* services)
{
    install(services);
}

namespace {

// This copy's own title. Internal linkage on purpose: the library's copy of
// this code must not bind to the program's storage, nor the program's to the
// library's.
QString& titleStorage()
{
    static QString title;
    return title;
}

} // namespace

void setComponentTitle(const QString& title)
{
    titleStorage() = title;
}

QString componentTitle()
{
    const QString& title = titleStorage();
    // None set: the application's name (by default its executable's file name).
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, QWidget* parent,
              int defaultButton)
{
    MessageBoxRequest request;
    request.text = text;
    request.title = title.isEmpty() ? componentTitle() : title;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultButton = defaultButton;
    return services().messageBox(request, parent);
}

QList<Answer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::OK};
}

Answer defaultAnswer(Buttons buttons, int defaultButton)
{
    const QList<Answer> answers = answersOf(buttons);
    if (defaultButton < 0 || defaultButton >= answers.size())
        return answers.first();
    return answers.at(defaultButton);
}

void endProcess(int exitCode)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread() && QThread::currentThread()->loopLevel() > 0) {
        // Hidden, not closed: ending the program must not run the windows'
        // own closing actions.
        if (qobject_cast<QApplication*>(app)) {
            const QList<QWidget*> windows = QApplication::topLevelWidgets();
            for (QWidget* window : windows)
                window->hide();
        }
        QCoreApplication::exit(exitCode);
        return;
    }
    std::exit(exitCode);
}

} // namespace ui
