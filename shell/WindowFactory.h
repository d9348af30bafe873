#pragma once
// The program's windows by the class names the command table gives: the one
// place that knows every working window's type.
#include <QString>
#include <functional>

namespace quenby {

class Form;

// Creates a window by its class name; throws std::invalid_argument for an
// unknown name.
using WindowFactory = std::function<Form*()>;
Form* createWindow(const QString& windowClass);
// How a window class is created now.
WindowFactory windowFactory(const QString& windowClass);
// Replaces how a window class is created and returns the previous way
// (tests put in windows whose set-up fails).
WindowFactory setWindowFactory(const QString& windowClass, WindowFactory factory);

} // namespace quenby
