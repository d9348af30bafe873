#pragma once
// Small helpers the working windows share for their frames and skins.
#include <Qt>

class QWidget;
class QPushButton;
class QString;

namespace quenby {

class Form;

// Window flags: a separate window with or without a close box.
Qt::WindowFlags separateWindowFlags();
Qt::WindowFlags noCloseBoxWindowFlags();

// Applies a skin file to a window (a missing file leaves its look).
void applySkin(QWidget* window, const QString& skinPath);

// A push button with a name, for the windows' command rows.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);

// Lays a working window out with only its exit button "cmdExit" at the bottom
// right, which closes the window through its closing actions.
QPushButton* addExitButtonRow(Form* window, const QString& caption);

} // namespace quenby
