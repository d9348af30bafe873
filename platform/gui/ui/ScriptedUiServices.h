#pragma once
// UI services that answer from a queue and record every call, so windows run
// headless and tests can assert the exact text and title of every message.
// When the queue is empty a message box takes its default button and a file
// dialog is cancelled; the log says so.
#include "ui/UiServices.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ui {

struct LoggedCall {
    QString kind;    // "msgbox", "open", "save", "folder", "document", "help", "printers", "start", "setting", "end", "goon"
    QString title;   // message box / dialog title
    QString text;    // message text, document path, program, setting key
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    QString answer;  // "Yes", "No", "OK", a path, "" (cancelled), ...
    bool defaulted = false; // the queue was empty and the default was taken
    QString filter;         // file dialogs: the filter offered
    QStringList arguments;  // start: the program's arguments
    QString mismatch;       // the queued answer that did not fit this call (the default was taken)
};

class ScriptedUiServices : public UiServices {
public:
    ScriptedUiServices();
    ~ScriptedUiServices() override;

    // Queued answers, used in order by message boxes and file dialogs.
    void enqueue(Answer answer);
    void enqueuePath(const QString& path); // "" answers a dialog with cancel
    int pending() const;
    void clearQueue();

    // Appends every call as one line to this file as well (QUENBY_UI_LOG).
    void setLogFile(const QString& path);
    // Reads queued answers from a script file (QUENBY_UI_SCRIPT); one per line:
    // a button name (OK, Cancel, Abort, Retry, Ignore, Yes, No; any case),
    // "path:<file>" for a file dialog ("path:" or "cancel" cancels it),
    // "printer:<name>" adds an installed printer, "shown:<ms>" keeps every
    // later box and dialog shown that long (setShownFor); blank lines and lines
    // starting with "#" are skipped. False when the file cannot be read or a
    // line is not understood (the other lines are still taken).
    bool loadScript(const QString& path);

    // Answers for the non-dialog services.
    void setPrinters(const QStringList& printers) { m_printers = printers; }
    void setSystemSetting(const QString& key, const QVariant& value);
    void setOpenDocumentResult(bool ok) { m_openOk = ok; }
    void setStartProgramResult(bool ok) { m_startOk = ok; }

    const QList<LoggedCall>& calls() const { return m_calls; }
    // Only the message boxes, in order.
    QList<LoggedCall> messageBoxes() const;
    const LoggedCall* lastMessageBox() const;
    void clearLog() { m_calls.clear(); }
    // True once endProgram was called (the program is not actually ended
    // unless endsProcess is set, as it is for the real binary).
    bool ended() const { return m_ended; }
    int exitCode() const { return m_exitCode; }
    void setEndsProcess(bool on) { m_endsProcess = on; }

    // A box, dialog or go-on question stays on the screen for a while, as a
    // person takes time to answer: its own event loop runs (what was queued
    // meanwhile arrives, keys typed during the work before it included), and
    // `whileShown` runs first in it. Off by default: the answer comes at once.
    void setWhileShown(std::function<void()> whileShown) { m_whileShown = std::move(whileShown); }
    // How long each one stays shown (QUENBY_UI_SCRIPT: "shown:<ms>").
    void setShownFor(int milliseconds) { m_shownFor = milliseconds; }

    bool openDocument(const QString& path) override;
    bool showHelp(const QString& path) override;
    QStringList printers() override;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
    QVariant systemSetting(const QString& key) override;
    void endProgram(int exitCode = 0) override;

    // The log line of one call (documented in the README).
    static QString formatLine(const LoggedCall& call);
    // The names the log uses.
    static QString answerName(Answer answer);
    static QString buttonsName(Buttons buttons);
    static QString iconName(Icon icon);

protected:
    Answer showMessageBox(const MessageBoxRequest& request, QWidget* parent) override;
    QString showOpenDialog(const FileDialogRequest& request, QWidget* parent) override;
    QString showSaveDialog(const FileDialogRequest& request, QWidget* parent) override;
    QString showFolderDialog(const FileDialogRequest& request, QWidget* parent) override;
    bool askGoOn(const QString& text, const std::function<bool()>& showWindow) override;

private:
    // Runs the shown box's own event loop, when one is asked for.
    void stayShown();

    struct Queued {
        bool isPath = false;
        Answer answer = Answer::None;
        QString path;
    };
    void record(const LoggedCall& call);
    // A document or help file opened: logged, answered as set.
    bool recordOpening(const QString& kind, const QString& path);
    // The next queued answer when it is one of the offered buttons; none
    // (the call's default) otherwise, noted in the call.
    std::optional<Answer> takeButton(LoggedCall& call, const QList<Answer>& offered);
    QString takePath(const QString& kind, const FileDialogRequest& request);

    QList<Queued> m_queue;
    QList<LoggedCall> m_calls;
    QStringList m_printers;
    QHash<QString, QVariant> m_settings;
    QString m_logPath;
    bool m_openOk = true;
    bool m_startOk = true;
    bool m_ended = false;
    bool m_endsProcess = false;
    int m_exitCode = 0;
    std::function<void()> m_whileShown;
    int m_shownFor = 0;
};

// Installs a ScriptedUiServices for the lifetime of a test and removes it again.
class ScopedScriptedUi {
public:
    ScopedScriptedUi() { setServices(&services); }
    ~ScopedScriptedUi() { setServices(nullptr); }
    ScriptedUiServices services;
};

} // namespace ui
