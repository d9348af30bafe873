#pragma once
// A collection of texts keyed by text, in the order they were added; each
// key is held once (ASCII letter case ignored, as the key columns compare).
#include <QHash>
#include <QString>
#include <QStringList>

namespace quenby {

class KeyCollection {
public:
    // Adds an element under a key; throws platform::Error when the key is
    // already held (a package may list a key twice).
    void add(const QString& element, const QString& key);
    // Adds a key as its own element.
    void add(const QString& key) { add(key, key); }
    int count() const { return int(m_elements.size()); }
    bool isEmpty() const { return m_elements.isEmpty(); }
    // 0-based.
    QString item(int index) const { return m_elements.at(index); }
    const QStringList& elements() const { return m_elements; }
    void clear();

private:
    QStringList m_elements;
    QHash<QString, int> m_keys; // folded key -> position
};

// Empties a collection; it stays the same object, usable again.
void ClearCollection(KeyCollection& collection);

} // namespace quenby
