/*
 * Stacks a checkable header button and an item list for each group in one column and opens at most
 * one list at a time. The groups, the open group and the limit on shown groups live in Impl, and
 * refresh() turns that state into visibility, checked headers and stretch, so code that changes it
 * calls refresh() afterwards. Mouse clicks and the keys caught by the event filter both end in
 * choose(), which raises itemChosen. Group indices are positions in the vector; they hold until
 * clear() empties it.
 */
#include "widgets/VerticalMenu.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace platform {

namespace {

constexpr int kKeyRole = Qt::UserRole;

// A calm look of its own; a window's skin may still restyle the parts by
// their object names.
const char* const kLook = R"(
QToolButton#VerticalMenuGroup {
    border: 1px solid #9fb3cf;
    border-radius: 2px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fc, stop:1 #dbe4f1);
    padding: 5px 8px;
    font-weight: bold;
    color: #1f3556;
}
QToolButton#VerticalMenuGroup:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6eef9);
}
QToolButton#VerticalMenuGroup:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d7e5f8, stop:1 #b9cfee);
    border-color: #6f8fbf;
}
QListWidget#VerticalMenuItems {
    border: 1px solid #b7c6dc;
    background: #fbfcfe;
    outline: none;
}
QListWidget#VerticalMenuItems::item {
    padding: 6px 10px;
    border-bottom: 1px solid #edf1f7;
    color: #1d2b3f;
}
QListWidget#VerticalMenuItems::item:hover {
    background: #eaf1fb;
}
QListWidget#VerticalMenuItems::item:selected {
    background: #3c7fd1;
    color: #ffffff;
}
)";

} // namespace

// Owned by the menu as a QObject child, and a QObject itself so that it can serve as the event
// filter of the lists.
struct VerticalMenu::Impl : public QObject {
    struct Group {
        QToolButton* header = nullptr;
        QListWidget* items = nullptr;
    };

    explicit Impl(VerticalMenu* menu) : q(menu) {}

    // Return, Enter or Space on a list chooses its current row and is consumed here. With no
    // current row the key goes on to the list. Arrow keys pass through, so they move the row
    // without raising itemChosen.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                for (int g = 0; g < int(groups.size()); ++g) {
                    if (groups[g].items == watched && groups[g].items->currentRow() >= 0) {
                        choose(g, groups[g].items->currentRow());
                        return true;
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

    bool validGroup(int g) const { return g >= 0 && g < int(groups.size()); }
    bool validItem(int g, int i) const { return validGroup(g) && i >= 0 && i < groups[g].items->count(); }

    // A negative limit means all; otherwise the limit is capped by the groups present: with 3
    // groups, a limit of 5 gives 3 and a limit of 2 gives 2.
    int shownGroups() const
    {
        const int count = int(groups.size());
        return visible < 0 ? count : qMin(visible, count);
    }

    // Only the open group lists its items; it takes all the free height.
    void refresh()
    {
        for (int g = 0; g < int(groups.size()); ++g) {
            const bool shown = g < shownGroups();
            groups[g].header->setVisible(shown);
            // A click on the open group's header has just unchecked it; this checks it again, so
            // the open group stays open.
            groups[g].header->setChecked(g == current);
            groups[g].items->setVisible(shown && g == current);
            layout->setStretchFactor(groups[g].items, g == current ? 1 : 0);
        }
        // The current group may lie beyond the limit: with current 2 and a limit of 2, two headers
        // show and no list does. The closing stretch then takes the free height and keeps the
        // headers at the top.
        const bool anyListShown = validGroup(current) && current < shownGroups();
        layout->setStretch(layout->count() - 1, anyListShown ? 0 : 1);
    }

    void choose(int g, int i)
    {
        current = g;
        groups[g].items->setCurrentRow(i);
        refresh();
        const QListWidgetItem* item = groups[g].items->item(i);
        // Raised last because the handler may call clear(): nothing after this uses the groups,
        // and key and caption are passed as strings of their own.
        emit q->itemChosen(g, i, item->data(kKeyRole).toString(), item->text());
    }

    VerticalMenu* q;
    QVBoxLayout* layout = nullptr;
    std::vector<Group> groups;
    // Index of the open group, -1 while there are no groups. It is kept when the limit hides that
    // group, so raising the limit opens it again.
    int current = -1;
    int visible = -1; // all
};

VerticalMenu::VerticalMenu(QWidget* parent)
    : QWidget(parent), d(new Impl(this))
{
    d->setParent(this);
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(1);
    d->layout->addStretch(1);
    setStyleSheet(QString::fromLatin1(kLook));
}

void VerticalMenu::clear()
{
    // Later, not now: clear() may run inside a handler of the item-chosen
    // signal, while the list that sent it is still at work.
    for (Impl::Group& group : d->groups) {
        for (QWidget* part : {static_cast<QWidget*>(group.header), static_cast<QWidget*>(group.items)}) {
            d->layout->removeWidget(part);
            part->hide();
            // A search by object name no longer finds the old parts while they wait for deletion.
            part->setObjectName(QString());
            // The click handlers hold a group index that means nothing once the groups are gone.
            part->disconnect(this);
            part->deleteLater();
        }
    }
    d->groups.clear();
    d->current = -1;
    d->refresh();
}

int VerticalMenu::addGroup(const QString& caption)
{
    // Captured by the handlers below; it stays right because groups are only appended, or all
    // removed together.
    const int index = int(d->groups.size());
    Impl::Group group;
    group.header = new QToolButton(this);
    group.header->setObjectName(QStringLiteral("VerticalMenuGroup"));
    group.header->setText(caption);
    group.header->setCheckable(true);
    group.header->setAutoExclusive(false);
    group.header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    group.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group.header->setCursor(Qt::PointingHandCursor);
    connect(group.header, &QToolButton::clicked, this, [this, index] { setCurrentGroup(index); });

    group.items = new QListWidget(this);
    group.items->setObjectName(QStringLiteral("VerticalMenuItems"));
    group.items->setSelectionMode(QAbstractItemView::SingleSelection);
    group.items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    group.items->setTextElideMode(Qt::ElideRight);
    group.items->installEventFilter(d);
    connect(group.items, &QListWidget::itemClicked, this, [this, index](QListWidgetItem* item) {
        d->choose(index, d->groups[index].items->row(item));
    });

    // Before the closing stretch.
    const int at = d->layout->count() - 1;
    // Group g has its header at 2g and its list at 2g + 1: with two groups the layout counts 5
    // entries, so the third header goes in at 4 and the stretch moves to 6.
    d->layout->insertWidget(at, group.header);
    d->layout->insertWidget(at + 1, group.items);
    d->groups.push_back(group);
    // The first group added, also after clear(), opens by itself.
    if (d->current < 0)
        d->current = index;
    d->refresh();
    return index;
}

int VerticalMenu::addItem(int group, const QString& caption, const QString& key)
{
    if (!d->validGroup(group))
        return -1;
    // Constructed with the list as parent, the item appends itself and belongs to the list, so its
    // row is the count less one.
    auto* item = new QListWidgetItem(caption, d->groups[group].items);
    item->setData(kKeyRole, key);
    return d->groups[group].items->count() - 1;
}

int VerticalMenu::groupCount() const
{
    return int(d->groups.size());
}

QString VerticalMenu::groupCaption(int group) const
{
    return d->validGroup(group) ? d->groups[group].header->text() : QString();
}

int VerticalMenu::itemCount(int group) const
{
    return d->validGroup(group) ? d->groups[group].items->count() : 0;
}

QString VerticalMenu::itemCaption(int group, int item) const
{
    return d->validItem(group, item) ? d->groups[group].items->item(item)->text() : QString();
}

QString VerticalMenu::itemKey(int group, int item) const
{
    return d->validItem(group, item) ? d->groups[group].items->item(item)->data(kKeyRole).toString() : QString();
}

void VerticalMenu::setVisibleGroups(int count)
{
    // A negative count becomes 0 and hides every group; the -1 for all cannot be set from here.
    // The limit outlasts clear().
    d->visible = qMax(0, count);
    d->refresh();
}

int VerticalMenu::visibleGroups() const
{
    return d->shownGroups();
}

int VerticalMenu::currentGroup() const
{
    return d->current;
}

void VerticalMenu::setCurrentGroup(int group)
{
    if (!d->validGroup(group))
        return;
    d->current = group;
    d->refresh();
}

int VerticalMenu::currentItem() const
{
    // Each list keeps its own current row, so this changes with the open group.
    return d->validGroup(d->current) ? d->groups[d->current].items->currentRow() : -1;
}

void VerticalMenu::setCurrentItem(int group, int item, bool notify)
{
    if (!d->validItem(group, item))
        return;
    if (notify) {
        d->choose(group, item);
        return;
    }
    d->current = group;
    d->groups[group].items->setCurrentRow(item);
    d->refresh();
}

// Searches in group order, then row order, hidden groups included; of duplicate keys the first
// wins. Either pointer may be null, and both targets stay untouched when the key is absent.
bool VerticalMenu::findKey(const QString& key, int* group, int* item) const
{
    for (int g = 0; g < int(d->groups.size()); ++g) {
        const QListWidget* items = d->groups[g].items;
        for (int i = 0; i < items->count(); ++i) {
            if (items->item(i)->data(kKeyRole).toString() == key) {
                if (group)
                    *group = g;
                if (item)
                    *item = i;
                return true;
            }
        }
    }
    return false;
}

} // namespace platform
