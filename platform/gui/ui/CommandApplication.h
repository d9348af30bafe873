#pragma once
// The application object of a program whose every command a person gives
// shows the wait cursor while it runs: a click, a double click, Return,
// Enter or Space, a shortcut or a menu's access key. A command that takes a
// moment shows it for that moment and no longer; one that works for seconds
// (a copy, a run of documents, a list of 100,000 persons) tells the person
// so, and the boxes it shows are answered with the arrow (ui/ModalCalls.h).
#include <QApplication>

namespace ui {

class CommandApplication : public QApplication {
public:
    CommandApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Whether the event is a command a person gives.
    static bool isCommand(const QObject* receiver, const QEvent* event);
};

} // namespace ui
