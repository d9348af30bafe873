#include "winkit/KeyCollection.h"

#include "base/MessageText.h"

#include "core/Keys.h"

#include "error/Error.h"

namespace quenby {

namespace {
// As the key columns compare: ASCII letters without regard to case.
QString folded(const QString& key)
{
    return corv::KeyFold(key);
}
} // namespace

void KeyCollection::add(const QString& element, const QString& key)
{
    const QString k = folded(key);
    if (m_keys.contains(k))
        throw platform::Error(QStringLiteral("编号“%1”重复。").arg(platform::shortForMessage(key)));
    m_keys.insert(k, int(m_elements.size()));
    m_elements.append(element);
}

void KeyCollection::clear()
{
    m_elements.clear();
    m_keys.clear();
}

void ClearCollection(KeyCollection& collection)
{
    collection.clear();
}

} // namespace quenby
