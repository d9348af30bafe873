#include "FitColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace platform {

namespace {

// Rows measured before the view has its size (a list filled before it is
// shown): about a screenful.
constexpr int kRowsBeforeShown = 50;

// How many rows the view shows at its present size, at least a screenful
// while it has none yet.
int rowsInView(QAbstractItemView* view, int rowHeight)
{
    const int height = view->viewport()->height();
    const int shown = rowHeight > 0 ? height / rowHeight + 1 : 0;
    return view->isVisible() ? std::max(shown, 1) : std::max(shown, kRowsBeforeShown);
}

// Fits a view's columns again when its header's look changes: a skin
// applied after the fill gives the captions other room than they were
// measured with.
class RefitOnStyleChange : public QObject {
public:
    RefitOnStyleChange(QAbstractItemView* view, QHeaderView* header) : QObject(view), m_view(view)
    {
        setObjectName(QStringLiteral("corv_refit"));
        header->installEventFilter(this);
    }
    void setBounds(int minimum, int maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            fitColumnsToContents(m_view, m_minimum, m_maximum);
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* m_view;
    int m_minimum = kColumnMinimum;
    int m_maximum = kColumnMaximum;
};

} // namespace

void fitColumnsToContents(QAbstractItemView* view, int minimum, int maximum)
{
    QHeaderView* header = nullptr;
    // The header whose precision bounds the rows that a column's width hint reads.
    QHeaderView* rowBound = nullptr;
    int rowHeight = 0;
    if (auto* table = qobject_cast<QTableView*>(view)) {
        header = table->horizontalHeader();
        rowBound = table->verticalHeader();
        rowHeight = rowBound->defaultSectionSize();
    } else if (auto* tree = qobject_cast<QTreeView*>(view)) {
        header = tree->header();
        rowBound = header;
        rowHeight = view->model() && view->model()->rowCount() > 0 ? tree->sizeHintForRow(0) : 0;
    }
    if (!header || !view->model())
        return;
    auto* refit = static_cast<RefitOnStyleChange*>(
        view->findChild<QObject*>(QStringLiteral("corv_refit"), Qt::FindDirectChildrenOnly));
    if (!refit)
        refit = new RefitOnStyleChange(view, header);
    refit->setBounds(minimum, maximum);
    header->setStretchLastSection(false);
    // Only the rows in view are measured: a long list costs no more than a
    // short one, and nobody sees the rows further down before scrolling.
    const int precision = rowBound->resizeContentsPrecision();
    rowBound->setResizeContentsPrecision(rowsInView(view, rowHeight));
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int caption = header->isHidden() ? 0 : header->sectionSizeHint(section);
        const int rows = view->sizeHintForColumn(section);
        header->resizeSection(section, std::clamp(std::max(caption, rows), minimum, maximum));
    }
    rowBound->setResizeContentsPrecision(precision);
}

} // namespace platform
