/*
 * Keeps a select-all box, the tick boxes of a list and a counter label in agreement. A click on
 * the box runs down the rows, a tick by hand works back up to the box, and both paths end by
 * writing the counter. m_quiet mutes the row changes the class sets off itself.
 */
#include "winkit/TickAllList.h"

#include "winkit/clsFillDataToListView.h"

#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

namespace quenby {

TickAllList::TickAllList(QTreeWidget* list, QCheckBox* all, QLabel* counter, CounterText text, MayTick mayTick)
    : m_list(list), m_all(all), m_counter(counter), m_text(std::move(text)), m_mayTick(std::move(mayTick))
{
}

void TickAllList::setTick(QTreeWidgetItem* row, bool ticked)
{
    // The old value is put back rather than false, so a tick set while a Filling is alive leaves
    // the list quiet.
    const bool was = m_quiet;
    m_quiet = true;
    row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    m_quiet = was;
}

int TickAllList::tickedCount() const
{
    int count = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        count += m_list->topLevelItem(i)->checkState(0) == Qt::Checked;
    return count;
}

corv::RecordChoice TickAllList::ticked() const
{
    return CheckedRecords(m_list);
}

void TickAllList::allClicked()
{
    if (m_syncing)
        return;
    const bool all = m_all->isChecked();
    const int rows = m_list->topLevelItemCount();
    if (m_mayTick) {
        // Ticked afresh in list order, so a rule comparing rows keeps the
        // first of two and the counter matches the rows ticked.
        for (int i = 0; i < rows; ++i)
            setTick(m_list->topLevelItem(i), false);
        for (int i = 0; all && i < rows; ++i) {
            QTreeWidgetItem* row = m_list->topLevelItem(i);
            if (m_mayTick(row, false))
                setTick(row, true);
        }
    } else {
        for (int i = 0; i < rows; ++i)
            setTick(m_list->topLevelItem(i), all);
    }
    m_counter->setText(m_text(tickedCount(), true));
}

void TickAllList::rowChanged(QTreeWidgetItem* row, int column)
{
    if (m_quiet || column != 0)
        return;
    // The rule is asked before the count is taken, so a refused row counts as unticked.
    if (m_mayTick && row->checkState(0) == Qt::Checked && !m_mayTick(row, true))
        setTick(row, false);
    const int count = tickedCount();
    if (count == m_list->topLevelItemCount()) {
        if (!m_all->isChecked()) {
            // setChecked() emits no clicked(), hence the direct call; the counter text it writes
            // is replaced below.
            m_all->setChecked(true);
            allClicked();
        }
    } else if (m_all->isChecked()) {
        // With three rows ticked and one then unticked by hand, the box goes off and the other two
        // keep their ticks.
        m_syncing = true;
        m_all->setChecked(false);
        m_syncing = false;
    }
    m_counter->setText(m_text(count, false));
}

QString TickAllList::recordCounterText(int ticked, bool byAll)
{
    return (byAll ? QStringLiteral("被选中的数：") : QStringLiteral("被选中的人数：")) + QString::number(ticked);
}

} // namespace quenby
