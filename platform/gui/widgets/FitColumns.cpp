#include "FitColumns.h"

#include <QBitArray>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Rows measured before the view has its size (a list filled before it is
// shown): about a screenful.
constexpr int kRowsBeforeShown = 50;
// More rows than any screen shows at once.
constexpr int kMostRowsInView = 1000;

const QString kFitterName = QStringLiteral("corv_column_fitter");

// Keeps a view's columns to the rule from the fill on, whatever comes after
// it: a list is often filled before it has its size, its skin or its font
// (set up hidden, then shown in a frame that is maximised later), so the
// first measure may be of other rows and another look than the user sees.
// Every column is measured once per change of the rows or of the look, in
// the look the list shows with: not while it is hidden (it is measured when
// it shows), and after a skin's or font's events are all handled (a skin
// restyles the list, its header and their fonts one after the other). More
// rows coming into view (the list shown, grown, scrolled) only widen the
// columns they need wider, until the user sizes a column by hand.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QAbstractItemView* view, QHeaderView* header) : QObject(view), m_view(view), m_header(header)
    {
        setObjectName(kFitterName);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        header->installEventFilter(this);
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { sizeSoon(); });
        connect(header, &QHeaderView::sectionResized, this, [this] {
            if (!m_sizing)
                m_sizedByHand = true;
        });
    }

    void setBounds(int minimum, int maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }

    // The designed widths no column goes below; none: the rule alone.
    void setFloors(QList<int> floors) { m_floors = std::move(floors); }
    bool hasFloors() const { return !m_floors.isEmpty(); }

    // New rows: every column as its caption and the rows in view need, at
    // once while the list shows, else once it shows.
    void fit()
    {
        if (!m_view->model())
            return;
        if (m_floors.isEmpty())
            m_header->setStretchLastSection(false);
        m_stale = true;
        if (m_view->isVisible())
            measure();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
            // A skin or font that comes after the fill gives every caption and
            // cell other room than they were measured with.
            if (watched != m_view->viewport() && !m_sizing) {
                m_stale = true;
                sizeSoon();
            }
            break;
        case QEvent::Show:
            if (watched == m_view) {
                if (m_stale)
                    measure();
                else
                    sizeSoon();
            }
            break;
        case QEvent::Resize:
            if (watched == m_view->viewport())
                sizeSoon();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Every column anew, in the look the list shows with.
    void measure()
    {
        m_stale = false;
        m_sizedByHand = false;
        size(false);
    }

    // Once the events at hand are handled, and only while the list shows: a
    // restyle measures once for all its events, a drag of the scroll bar or a
    // resize in steps only where it ends; more rows in view only widen.
    void sizeSoon()
    {
        if (m_pending || !m_view->isVisible())
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                if (!m_view->model() || !m_view->isVisible())
                    return;
                if (m_stale)
                    measure();
                else if (!m_sizedByHand)
                    size(true);
            },
            Qt::QueuedConnection);
    }

    // The row at a height of the viewport, or -1 below the last one.
    int rowAt(int y) const
    {
        const QModelIndex index = m_view->indexAt(QPoint(0, y));
        return index.isValid() ? index.row() : -1;
    }

    // The rows the view shows at its present size and place; a screenful
    // from the top while it is hidden (not yet sized).
    std::pair<int, int> rowsInView() const
    {
        const int count = m_view->model()->rowCount(m_view->rootIndex());
        const int first = std::max(0, rowAt(0));
        const int height = m_view->viewport()->height();
        if (!m_view->isVisible() || height <= 0)
            return {first, std::min(count, first + kRowsBeforeShown) - 1};
        // Below the last row, the list ends in view.
        const int last = rowAt(height - 1);
        return {first, std::min(last < 0 ? count - 1 : last, first + kMostRowsInView)};
    }

    void size(bool widenOnly)
    {
        m_sizing = true;
        // Measured in the look the view and its header show with.
        m_view->ensurePolished();
        m_header->ensurePolished();
        // Only the rows in view are measured, each once until the next fit:
        // a long list costs no more than a short one, and the rows further
        // down are measured as they come into view.
        QAbstractItemModel* model = m_view->model();
        const QModelIndex root = m_view->rootIndex();
        const int count = model->rowCount(root);
        if (!widenOnly || m_measuredModel != model || m_measured.size() != count) {
            m_measuredModel = model;
            m_measured = QBitArray(count);
        }
        const auto [first, last] = rowsInView();
        QList<int> rows;
        for (int row = first; row <= last; ++row) {
            if (!m_measured.testBit(row)) {
                m_measured.setBit(row);
                rows.append(row);
            }
        }
        const auto* table = qobject_cast<QTableView*>(m_view);
        const int gridLine = table && table->showGrid() ? 1 : 0;
        if (!widenOnly || !rows.isEmpty()) {
            for (int section = 0; section < m_header->count(); ++section) {
                // A designed width of nothing hides the column.
                if (m_header->isSectionHidden(section) || (section < m_floors.size() && m_floors.at(section) == 0))
                    continue;
                int width = widenOnly || m_header->isHidden() ? 0 : m_header->sectionSizeHint(section);
                for (const int row : std::as_const(rows)) {
                    const QModelIndex cell = model->index(row, section, root);
                    width = std::max(width, m_view->sizeHintForIndex(cell).width() + gridLine);
                }
                width = std::clamp(width, m_minimum, m_maximum);
                if (section < m_floors.size())
                    width = std::max(width, m_floors.at(section));
                if (!widenOnly || width > m_header->sectionSize(section))
                    m_header->resizeSection(section, width);
            }
        }
        m_sizing = false;
    }

    QAbstractItemView* m_view;
    QHeaderView* m_header;
    int m_minimum = kColumnMinimum;
    int m_maximum = kColumnMaximum;
    QList<int> m_floors;
    bool m_sizing = false;
    bool m_sizedByHand = false;
    // Rows or look changed since the columns were last measured.
    bool m_stale = false;
    bool m_pending = false;
    // The rows measured since the last fit, of this model at this length.
    QPointer<QAbstractItemModel> m_measuredModel;
    QBitArray m_measured;
};

ColumnFitter* fitterOf(const QAbstractItemView* view)
{
    return view ? static_cast<ColumnFitter*>(view->findChild<QObject*>(kFitterName, Qt::FindDirectChildrenOnly))
                : nullptr;
}

} // namespace

namespace {

void fit(QAbstractItemView* view, int minimum, int maximum, bool keepDesigned)
{
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    if (!header || !view->model())
        return;
    ColumnFitter* fitter = fitterOf(view);
    if (!fitter)
        fitter = new ColumnFitter(view, header);
    QList<int> floors;
    if (keepDesigned) {
        for (int section = 0; section < header->count(); ++section)
            floors.append(header->sectionSize(section));
    }
    fitter->setBounds(minimum, maximum);
    fitter->setFloors(std::move(floors));
    fitter->fit();
}

} // namespace

void fitColumnsToContents(QAbstractItemView* view, int minimum, int maximum)
{
    fit(view, minimum, maximum, false);
}

void widenColumnsToContents(QAbstractItemView* view, int maximum)
{
    fit(view, 0, maximum, true);
}

bool fitsColumnsToContents(const QAbstractItemView* view)
{
    return fitterOf(view) != nullptr;
}

bool keepsDesignedWidths(const QAbstractItemView* view)
{
    const ColumnFitter* fitter = fitterOf(view);
    return fitter && fitter->hasFloors();
}

} // namespace platform
