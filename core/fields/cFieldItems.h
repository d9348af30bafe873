#pragma once
// The field items of one set, in the order they were added, each found by
// its key (set code and column joined by "_", e.g. "A01_A0101"; letter case
// does not matter) or by its position counted from 1.
#include "core/fields/cFieldItem.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace corv {

class cFieldItems {
    struct Entry {
        QString key;
        std::shared_ptr<cFieldItem> item;
    };

public:
    // Appends the item, under the key when the key is not empty, and returns
    // the stored item. A key already present is an error (platform::Error:
    // the items come from the dictionary in the database).
    cFieldItem& Add(cFieldItem item, const QString& key = QString());
    // A key that is not present is an error (platform::Error); a position
    // outside 1..Count() is a fault of the caller (std::out_of_range).
    cFieldItem& Item(const QString& key);
    const cFieldItem& Item(const QString& key) const;
    cFieldItem& Item(int position);
    const cFieldItem& Item(int position) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void remove(const QString& key);
    void remove(int position);

    bool contains(const QString& key) const { return m_index.contains(normalKey(key)); }
    // Null when the key is not present.
    cFieldItem* find(const QString& key);
    const cFieldItem* find(const QString& key) const;

    // Enumeration of the items in the order of adding.
    class iterator {
    public:
        cFieldItem& operator*() const { return *m_it->item; }
        cFieldItem* operator->() const { return m_it->item.get(); }
        iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const iterator& other) const { return m_it == other.m_it; }

    private:
        friend class cFieldItems;
        explicit iterator(std::vector<Entry>::const_iterator it) : m_it(it) {}
        std::vector<Entry>::const_iterator m_it;
    };
    iterator begin() const { return iterator(m_items.cbegin()); }
    iterator end() const { return iterator(m_items.cend()); }

private:
    static QString normalKey(const QString& key) { return key.toLower(); }
    int indexOfPosition(int position) const;
    int indexOfKey(const QString& key) const;
    void removeAt(int index);

    std::vector<Entry> m_items;
    QHash<QString, int> m_index; // normalised key -> index into m_items
};

using cFieldItemsPtr = std::shared_ptr<cFieldItems>;

} // namespace corv
