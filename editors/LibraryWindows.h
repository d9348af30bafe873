#pragma once
// The table of the library's windows: the kind of frame each one has
// (border, caption, which of the minimise, maximise and close buttons it
// shows; what a kind is and how its windows behave: widgets/WindowKinds.h).
#include "widgets/WindowKinds.h"

#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace velmora {

using LibraryWindow = platform::WindowKindRow;
// Every window of the library.
const platform::WindowKindTable& libraryWindows();
// Gives a window of the library the frame its row names. `cancel`: the button
// a close from the window manager presses when the frame has no close box.
void giveLibraryWindowKind(QWidget* window, const QString& windowClass,
                           std::function<QAbstractButton*()> cancel = {});

} // namespace velmora
