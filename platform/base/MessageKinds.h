#pragma once
// The kinds of a message box, without the box: data code that decides what
// a message looks like (icon, buttons) can name them without widgets. The UI
// services (gui/ui/UiServices.h) show them.
namespace ui {

enum class Icon { None, Critical, Question, Exclamation, Information };

// Button sets and answers numbered as the original message box numbered them.
enum class Buttons : int { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class Answer : int { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

} // namespace ui
