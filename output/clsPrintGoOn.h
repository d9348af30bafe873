#pragma once
// The question between two documents of an output run whether to go on
// with the next record. One object per run; each question shows a new
// window, so an answer never carries over to the next question.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace quenby {

class clsPrintGoOn {
public:
    void setClsTitle(const QString& title) { m_title = title; }
    // The window the question belongs to: it is centred on it (on the
    // active window when none is given).
    void setOwner(QWidget* owner) { m_owner = owner; }

    // Asks the question through the UI services (the window dlgPrintGoOn on
    // the desktop); true to go on, false to stop.
    bool blnGoOn();

private:
    QString m_title;
    QPointer<QWidget> m_owner;
};

} // namespace quenby
