/*
 * Registers captions' mnemonics as shortcuts in one pass; the letters taken are remembered for
 * that call alone.
 */
#include "AccessKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QSet>

namespace platform {

void giveAccessKeys(const QList<QAction*>& actions)
{
    QSet<QKeySequence> taken;
    for (QAction* action : actions) {
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (key.isEmpty() || taken.contains(key))
            continue;
        taken.insert(key);
        // Setting shortcuts replaces the whole list, so the existing keys go in first.
        QList<QKeySequence> keys = action->shortcuts();
        keys << key;
        action->setShortcuts(keys);
    }
}

} // namespace platform
