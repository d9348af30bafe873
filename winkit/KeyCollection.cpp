#include "winkit/KeyCollection.h"

#include <stdexcept>

namespace quenby {

namespace {
QString folded(const QString& key)
{
    return key.toCaseFolded();
}
} // namespace

void KeyCollection::add(const QString& element, const QString& key)
{
    const QString k = folded(key);
    if (m_keys.contains(k))
        throw std::invalid_argument("key already held in the collection: " + key.toStdString());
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
