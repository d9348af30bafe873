#pragma once
// A toolbar's buttons show their captions' access keys ("保存(S)"), but Qt
// gives a toolbar action no key for them; and Alt with a letter no key takes
// is typed into the focused text box as that letter. So each action gets
// Alt with its access key, as a button of the same caption would.

#include <QList>

class QAction;

namespace platform {

// Adds Alt+<access key> to each action's keys (after the keys it has), for
// every action whose text marks one with "&". Where two captions mark the same
// letter, the first action keeps it.
void giveAccessKeys(const QList<QAction*>& actions);

} // namespace platform
