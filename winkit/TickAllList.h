#pragma once
// A flat list whose rows carry tick boxes, with a select-all box and a
// counter label: the box ticks or unticks every row; a row ticked by hand
// keeps the box in step (ticked only while every row is) and the counter up
// to date. The window connects the box's clicked() to allClicked() and the
// list's itemChanged() to rowChanged(), and calls allClicked() after
// filling the list.
#include "core/KeyLists.h"

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace quenby {

class TickAllList {
public:
    // The counter's text for a number of ticked rows, after the box
    // (byAll) or after a row.
    using CounterText = std::function<QString(int ticked, bool byAll)>;
    // Whether a row may stay ticked; `byHand` when the user ticked it (the
    // rule may then explain a refusal). Rows are ticked in list order.
    using MayTick = std::function<bool(QTreeWidgetItem* row, bool byHand)>;

    TickAllList(QTreeWidget* list, QCheckBox* all, QLabel* counter, CounterText text, MayTick mayTick = {});

    // The counter of the record lists (output selection, funding state):
    // "被选中的数：" after the box, "被选中的人数：" after a row.
    static QString recordCounterText(int ticked, bool byAll);

    // Every row as the box shows (those the rule passes over end unticked).
    void allClicked();
    // A row's tick changed; changes the helper makes itself are ignored.
    void rowChanged(QTreeWidgetItem* row, int column);
    int tickedCount() const;
    // The ticked rows: the keys of those that have one, each once, and the
    // rows without a key by name (see clsFillDataToListView).
    corv::RecordChoice ticked() const;

    // Row changes while the window fills the list are not counted.
    class Filling {
    public:
        explicit Filling(TickAllList& ticks) : m_ticks(ticks), m_was(ticks.m_quiet) { ticks.m_quiet = true; }
        ~Filling() { m_ticks.m_quiet = m_was; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        TickAllList& m_ticks;
        bool m_was;
    };

private:
    void setTick(QTreeWidgetItem* row, bool ticked);

    QTreeWidget* m_list;
    QCheckBox* m_all;
    QLabel* m_counter;
    CounterText m_text;
    MayTick m_mayTick;
    bool m_quiet = false;   // rows ticked by the helper or while filling
    bool m_syncing = false; // the box unticked by the helper: rows untouched
};

} // namespace quenby
