#pragma once
// Everything a window asks of the desktop that a test cannot click through:
// message boxes, file dialogs, opening documents and help files, printers,
// starting programs, reading system settings and ending the program.
//
// One instance serves the whole process (the main program and the library
// it loads share it), reached through services().

#include "base/MessageKinds.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace ui {

struct MessageBoxRequest {
    QString text;
    QString title;
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    int defaultButton = 0; // index into the button set; 0 is the first
};

struct FileDialogRequest {
    QString title;
    QString directory;   // initial folder
    QString fileName;    // proposed name (save dialogs)
    QString filter;      // Qt filter text, e.g. "数据文件 (*.mdb)"

    // The path the dialog starts at: the folder, the proposed name, or both joined.
    QString initialPath() const;
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // The calls that wait for the user's answer are marked as running
    // (ModalCall) for as long as they run: the windows open before them wait.
    Answer messageBox(const MessageBoxRequest& request, QWidget* parent = nullptr);
    // Return the chosen path, or an empty text when cancelled.
    QString openFileName(const FileDialogRequest& request, QWidget* parent = nullptr);
    // A save dialog asks nothing about a file that exists: the caller asks
    // its own question, in the system's words, once the path is chosen.
    QString saveFileName(const FileDialogRequest& request, QWidget* parent = nullptr);
    QString existingDirectory(const FileDialogRequest& request, QWidget* parent = nullptr);
    // The question whether an output run goes on with its next document, in
    // a window of the caller's own: the desktop calls showWindow, which shows
    // the window modally and returns its answer. Scripted services answer
    // from the queue instead (Yes or OK go on, No or Cancel stop; an empty
    // queue goes on, as the window's default button does).
    bool goOn(const QString& text, const std::function<bool()>& showWindow);

    // Opens a file with the desktop's handler; false when it could not be handed over.
    virtual bool openDocument(const QString& path) = 0;
    virtual bool showHelp(const QString& path) = 0;
    // The installed printers. The desktop always offers printing to a PDF
    // file besides the system's printers.
    virtual QStringList printers() = 0;
    // Starts a program directly (no shell); false when it could not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
    // Reads a system setting (what the original read from the registry);
    // a null QVariant when absent. Read-only. The key is a path separated by
    // backslashes, root first ("HKEY_LOCAL_MACHINE\SOFTWARE\...\PATH");
    // the desktop services read it from the machine-wide settings file
    // (QSettings, INI format, system scope, "Corvessa/registry.ini").
    virtual QVariant systemSetting(const QString& key) = 0;
    // Ends the program now with the given exit code.
    virtual void endProgram(int exitCode = 0) = 0;

protected:
    // What each implementation shows for the calls above.
    virtual Answer showMessageBox(const MessageBoxRequest& request, QWidget* parent) = 0;
    virtual QString showOpenDialog(const FileDialogRequest& request, QWidget* parent) = 0;
    virtual QString showSaveDialog(const FileDialogRequest& request, QWidget* parent) = 0;
    virtual QString showFolderDialog(const FileDialogRequest& request, QWidget* parent) = 0;
    virtual bool askGoOn(const QString& text, const std::function<bool()>& showWindow) = 0;
};

// The entry the desktop adds to the system's printers.
QString pdfPrinterName();

// The process-wide services. The first call installs the real Qt services,
// or the scripted ones when QUENBY_UI_SCRIPT or QUENBY_UI_LOG is set to a
// non-empty value (script loaded, log file set, endProgram really ends).
// The main program and the library see the same services: the pointer is
// kept on the application object. Use them from the GUI thread only.
UiServices& services();
// Replaces the process-wide services (tests); the caller keeps ownership and
// must reset to nullptr before destroying the object. nullptr goes back to
// the default of services().
void setServices(UiServices* services);

// The title a message box shows when its caller gives none: the name of the
// binary that shows it. Each binary sets its own at start-up: the program
// "Quenby" in its main function, the library "Velmora" in its creation
// function. The program and the library each link their own copy of this
// code and keep their own title (unlike the services above, which they share).
void setComponentTitle(const QString& title);
QString componentTitle();

// Convenience: a message box with text, buttons, icon and title. An empty
// title stands for componentTitle().
Answer msgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QString(), QWidget* parent = nullptr, int defaultButton = 0);

} // namespace ui
