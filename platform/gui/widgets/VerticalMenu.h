#pragma once
// The vertical menu: groups with captions, each holding captioned items with
// keys; one group is open at a time; choosing an item raises itemChosen.
#include <QWidget>

namespace platform {

class VerticalMenu : public QWidget {
    Q_OBJECT
public:
    explicit VerticalMenu(QWidget* parent = nullptr);

    void clear();
    int addGroup(const QString& caption);                 // returns the group index (0-based)
    int addItem(int group, const QString& caption, const QString& key); // item index in group
    int groupCount() const;
    QString groupCaption(int group) const;
    int itemCount(int group) const;
    QString itemCaption(int group, int item) const;
    QString itemKey(int group, int item) const;

    // Groups beyond this number are hidden (the original "visible groups").
    void setVisibleGroups(int count);
    int visibleGroups() const;

    int currentGroup() const;
    void setCurrentGroup(int group);
    int currentItem() const;                      // -1 when none
    // Makes an item current; with notify, raises itemChosen as a click would.
    void setCurrentItem(int group, int item, bool notify = false);
    // Finds an item by key in any group; false when absent.
    bool findKey(const QString& key, int* group, int* item) const;

signals:
    void itemChosen(int group, int item, const QString& key, const QString& caption);

public:
    struct Impl;

private:
    Impl* d;
};

} // namespace platform
