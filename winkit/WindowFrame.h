#pragma once
// Small helpers the working windows share for their frames and skins, and the
// table of the program's windows: the kind of frame each one has (border,
// caption, which of the minimise, maximise and close buttons it shows; what a
// kind is and how its windows behave: widgets/WindowKinds.h).
#include "widgets/WindowKinds.h"

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;
class QPushButton;

namespace quenby {

// One window of the program and its frame.
using ProgramWindow = platform::WindowKindRow;
// Every window of the program, the main window and the question windows
// included (the code picker gives its own frame and place).
const platform::WindowKindTable& programWindows();
// Gives a window of the program the frame its row names (a class without a
// row keeps the window manager's sizeable frame). `cancel`: the button a
// close from the window manager presses when the frame has no close box.
void giveProgramWindowKind(QWidget* window, const QString& windowClass,
                           std::function<QAbstractButton*()> cancel = {});

// Applies a skin file to a window (a missing file leaves its look).
void applySkin(QWidget* window, const QString& skinPath);

// A push button with a name, for the windows' command rows.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);

} // namespace quenby
