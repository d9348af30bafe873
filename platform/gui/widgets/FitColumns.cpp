#include "FitColumns.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace platform {

void fitColumnsToContents(QAbstractItemView* view, int minimum, int maximum)
{
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    if (!header || !view->model())
        return;
    header->setStretchLastSection(false);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int caption = header->isHidden() ? 0 : header->sectionSizeHint(section);
        const int rows = view->sizeHintForColumn(section);
        header->resizeSection(section, std::clamp(std::max(caption, rows), minimum, maximum));
    }
}

} // namespace platform
