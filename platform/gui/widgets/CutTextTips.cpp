#include "CutTextTips.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

namespace platform {

namespace {

// The program and the library each link their own copy of this code: the
// installed filter is found by its name on the one application object.
const char* const kFilterName = "corvCutTextToolTips";

// The whole caption of a header section that shows cut, or nothing.
QString cutCaption(const QHeaderView* header, const QPoint& pos, QRect* shown)
{
    const int section = header->logicalIndexAt(pos);
    QAbstractItemModel* model = header->model();
    if (section < 0 || !model || model->headerData(section, header->orientation(), Qt::ToolTipRole).isValid())
        return {};
    const bool across = header->orientation() == Qt::Horizontal;
    const int start = header->sectionViewportPosition(section);
    const int size = header->sectionSize(section);
    *shown = (across ? QRect(start, 0, size, header->height()) : QRect(0, start, header->width(), size))
             & header->viewport()->rect();
    if (header->sectionSizeHint(section) <= (across ? shown->width() : shown->height()))
        return {};
    return model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
}

// The whole text of the cell at a point of the view that shows it cut, or
// nothing. A cell's own tooltip, or the list's, is left to show as ever.
QString cutText(const QAbstractItemView* view, const QPoint& pos, QRect* shown)
{
    if (!view->toolTip().isEmpty())
        return {};
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid() || !showsCut(view, index))
        return {};
    *shown = view->visualRect(index) & view->viewport()->rect();
    return index.data(Qt::DisplayRole).toString();
}

class CutTextTips : public QObject {
public:
    explicit CutTextTips(QObject* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kFilterName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        // A list's items are under its viewport.
        auto* viewport = static_cast<QWidget*>(watched);
        const auto* view = qobject_cast<const QAbstractItemView*>(viewport->parentWidget());
        if (!view || view->viewport() != viewport)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QRect shown;
        const auto* header = qobject_cast<const QHeaderView*>(view);
        const QString text = header ? cutCaption(header, help->pos(), &shown) : cutText(view, help->pos(), &shown);
        if (text.isEmpty())
            return false;
        // Until the pointer leaves the cell.
        QToolTip::showText(help->globalPos(), text, viewport, shown);
        return true;
    }
};

} // namespace

bool showsCut(const QAbstractItemView* view, const QModelIndex& index)
{
    if (!index.isValid() || index.data(Qt::DisplayRole).toString().isEmpty())
        return false;
    // The room the cell needs against the part of it in view: an elided text
    // and one running past the list's edge are both cut.
    const QRect shown = view->visualRect(index) & view->viewport()->rect();
    return view->sizeHintForIndex(index).width() > shown.width();
}

void showCutTextAsToolTip()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<QObject*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new CutTextTips(app));
}

} // namespace platform
