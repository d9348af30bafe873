#pragma once
// The desktop's own dialogs and handlers behind the UI services.
#include "ui/UiServices.h"

namespace ui {

class QtUiServices : public UiServices {
public:
    bool openDocument(const QString& path) override;
    bool showHelp(const QString& path) override;
    QStringList printers() override;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
    QVariant systemSetting(const QString& key) override;
    void endProgram(int exitCode = 0) override;

protected:
    Answer showMessageBox(const MessageBoxRequest& request, QWidget* parent) override;
    QString showOpenDialog(const FileDialogRequest& request, QWidget* parent) override;
    QString showSaveDialog(const FileDialogRequest& request, QWidget* parent) override;
    QString showFolderDialog(const FileDialogRequest& request, QWidget* parent) override;
    bool askGoOn(const QString& text, const std::function<bool()>& showWindow) override;
};

// The answers of a button set, in the order the buttons are shown.
QList<Answer> answersOf(Buttons buttons);
// The answer a message box takes when its default button is pressed; an
// index outside the set stands for the first button.
Answer defaultAnswer(Buttons buttons, int defaultButton);

// Ends the process with the given exit code: leaves every running event loop,
// or exits at once when none runs.
void endProcess(int exitCode);

} // namespace ui
