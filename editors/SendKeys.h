#pragma once
// Keystrokes sent to the widget that has the focus, one after the other, as
// if typed: each goes to whichever widget holds the focus when it is sent.
#include <QList>
#include <Qt>

namespace velmora {

struct KeyStroke {
    int key;
    Qt::KeyboardModifiers modifiers;
};

void SendKeys(const QList<KeyStroke>& keys);

} // namespace velmora
