/*
 * Keeps field items in a vector in order of adding, with a hash from lower-case key to vector
 * index beside it. Look-ups by key or position are first turned into an index, and Add and
 * removeAt keep the two containers in step. Items are held by shared pointer, so references to
 * them survive growth of the vector, and a copy of the collection shares its items.
 */
#include "core/fields/cFieldItems.h"

#include "error/Error.h"

#include <stdexcept>

namespace corv {

cFieldItem& cFieldItems::Add(cFieldItem item, const QString& key)
{
    // Tested before anything is stored, so a refused duplicate leaves the collection unchanged.
    // Items without a key skip the test and are reached by position or enumeration.
    if (!key.isEmpty() && m_index.contains(normalKey(key)))
        throw platform::Error(QStringLiteral("字段项“%1”重复。").arg(key));
    m_items.push_back(Entry{key, std::make_shared<cFieldItem>(std::move(item))});
    if (!key.isEmpty())
        m_index.insert(normalKey(key), static_cast<int>(m_items.size()) - 1);
    return *m_items.back().item;
}

int cFieldItems::indexOfKey(const QString& key) const
{
    const auto it = m_index.constFind(normalKey(key));
    if (it == m_index.constEnd())
        throw platform::Error(QStringLiteral("没有字段项“%1”。").arg(key));
    return it.value();
}

int cFieldItems::indexOfPosition(int position) const
{
    // With three items, positions 1 to 3 give indexes 0 to 2, and 0 or 4 throws.
    if (position < 1 || position > Count())
        throw std::out_of_range(("no field item at position " + QString::number(position)).toStdString());
    return position - 1;
}

cFieldItem& cFieldItems::Item(const QString& key)
{
    return *m_items[indexOfKey(key)].item;
}

const cFieldItem& cFieldItems::Item(const QString& key) const
{
    return *m_items[indexOfKey(key)].item;
}

cFieldItem& cFieldItems::Item(int position)
{
    return *m_items[indexOfPosition(position)].item;
}

const cFieldItem& cFieldItems::Item(int position) const
{
    return *m_items[indexOfPosition(position)].item;
}

cFieldItem* cFieldItems::find(const QString& key)
{
    const auto it = m_index.constFind(normalKey(key));
    return it == m_index.constEnd() ? nullptr : m_items[it.value()].item.get();
}

const cFieldItem* cFieldItems::find(const QString& key) const
{
    const auto it = m_index.constFind(normalKey(key));
    return it == m_index.constEnd() ? nullptr : m_items[it.value()].item.get();
}

void cFieldItems::remove(const QString& key)
{
    removeAt(indexOfKey(key));
}

void cFieldItems::remove(int position)
{
    removeAt(indexOfPosition(position));
}

void cFieldItems::removeAt(int index)
{
    m_items.erase(m_items.begin() + index);
    // Items behind the removed one move down by one, so their stored indexes are stale and the
    // hash is rebuilt.
    m_index.clear();
    for (int i = 0; i < Count(); ++i) {
        if (!m_items[i].key.isEmpty())
            m_index.insert(normalKey(m_items[i].key), i);
    }
}

} // namespace corv
