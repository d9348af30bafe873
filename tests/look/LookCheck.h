#pragma once
// The layout check of a rendered window: every visible child lies whole in
// its parent's visible area (a frame title is no room for controls), no
// label is covered by a sibling or covers one, every caption's text fits its
// widget, every list has room for a row below its header, and a list that fits
// its columns to their contents shows the cells in view whole. A child wholly
// out of its parent is out of view on purpose and passes.
// LOOK_SHOTS=<folder> saves a picture of each window checked.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTableView>
#include <QTreeView>

#include "../fixtures/FaultReport.h"
#include "widgets/ElidingHeader.h"
#include "widgets/FitColumns.h"

namespace look {

inline QString describe(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
    const QRect g = w->geometry();
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        text = label->text().left(20);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text().left(20);
    return QStringLiteral("%1 %2%3 (%4,%5 %6x%7)")
        .arg(QString::fromLatin1(w->metaObject()->className()), name,
             text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text))
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// Widgets whose children are their own business (scroll bars, viewports,
// editors' inner parts, tool bar extensions).
inline bool ownsItsInside(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QTabBar*>(w) || qobject_cast<const QToolBar*>(w)
           || qobject_cast<const QAbstractButton*>(w);
}

inline bool checked(const QWidget* w)
{
    return !w->isWindow() && !w->isHidden() && !w->objectName().startsWith(QLatin1String("qt_"))
           && w->width() > 0 && w->height() > 0;
}

// Paints nothing of its own: a plain widget or a frame without border.
inline bool transparent(const QWidget* w)
{
    if (w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground))
        return false;
    if (w->metaObject() == &QWidget::staticMetaObject)
        return true;
    if (const auto* frame = qobject_cast<const QFrame*>(w))
        return w->metaObject() == &QFrame::staticMetaObject && frame->frameShape() == QFrame::NoFrame;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text().isEmpty() && label->pixmap().isNull() && label->frameShape() == QFrame::NoFrame;
    return false;
}

// A caption standing wholly inside an empty framed picture box is the box's
// placeholder (a photo, once shown, covers it).
inline bool placeholderInBox(const QWidget* caption, const QWidget* box)
{
    const auto* picture = qobject_cast<const QLabel*>(box);
    return picture && picture->text().isEmpty() && picture->frameShape() != QFrame::NoFrame
           && box->geometry().contains(caption->geometry());
}

// Where a parent shows its children: inside its frame, below a group box title.
inline QRect visibleArea(const QWidget* parent, QRect* title)
{
    *title = QRect();
    if (const auto* box = qobject_cast<const QGroupBox*>(parent)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (!box->title().isEmpty())
            *title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return box->rect();
    }
    if (const auto* frame = qobject_cast<const QFrame*>(parent))
        return frame->frameShape() == QFrame::NoFrame ? frame->rect() : frame->contentsRect();
    return parent->rect();
}

inline QString plainText(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("&&"), QLatin1String("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return plain;
}

// The room a caption's text needs beyond its widget's width, or 0.
inline int textOverflow(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
            return 0;
        const QFontMetrics fm = label->fontMetrics();
        const QRect inside = label->contentsRect();
        int widest = 0;
        for (const QString& line : plainText(label->text()).split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        const int lines = int(label->text().count(QLatin1Char('\n'))) + 1;
        const int indent = label->indent() > 0 ? label->indent() : 0;
        const int wide = widest + indent + 2 * label->margin() - inside.width();
        const int high = lines * fm.height() - fm.leading() + 2 * label->margin() - inside.height() - 2;
        return std::max({0, wide, high});
    }
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w)) {
        const auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return 0;
        const QFontMetrics fm = button->fontMetrics();
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return std::max(0, fm.horizontalAdvance(plainText(button->text())) + icon + 6 - button->width());
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return 0;
        const int indicator = w->style()->pixelMetric(qobject_cast<const QCheckBox*>(w) ? QStyle::PM_IndicatorWidth
                                                                                        : QStyle::PM_ExclusiveIndicatorWidth,
                                                      nullptr, w);
        const int spacing = w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        return std::max(0, indicator + spacing + button->fontMetrics().horizontalAdvance(plainText(button->text()))
                               - button->width());
    }
    return 0;
}

// A list's column headers: each caption fits its column, and the columns
// end within the list (none hides behind its right edge or scroll bar).
inline QStringList headerFaults(const QAbstractItemView* view, const QString& where)
{
    QStringList faults;
    const QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(view))
        header = table->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(view))
        header = tree->header();
    if (!header || header->isHidden() || !view->model())
        return faults;
    // The bounds of the column rule: a longer caption is shown shortened
    // with "…" at the widest, by a header that does so (a plain one cuts it
    // at both edges).
    constexpr int widest = 320;
    const bool elides = qobject_cast<const platform::ElidingHeader*>(header) != nullptr;
    int total = 0;
    int needed = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
            continue;
        total += header->sectionSize(section);
        const QString caption = view->model()->headerData(section, Qt::Horizontal).toString();
        const int forCaption = elides ? std::min(header->sectionSizeHint(section), widest)
                                      : header->sectionSizeHint(section);
        if (header->sectionSize(section) < forCaption)
            faults << QStringLiteral("%1: %2 column \"%3\" is %4 px, its caption needs %5")
                          .arg(where, describe(view), caption)
                          .arg(header->sectionSize(section))
                          .arg(forCaption);
        needed += std::clamp(std::max(header->sectionSizeHint(section), view->sizeHintForColumn(section)), 40, widest);
    }
    // Scrolling sideways is right only when the columns need the room (or
    // are of designed widths: fixed, or kept as the least a column shows).
    const bool designed = (header->count() > 0 && header->sectionResizeMode(0) == QHeaderView::Fixed)
                          || platform::keepsDesignedWidths(view);
    if (!designed && total > view->viewport()->width() && needed < total - 4)
        faults << QStringLiteral("%1: %2 columns take %3 px of %4 where their contents need %5")
                      .arg(where, describe(view))
                      .arg(total)
                      .arg(view->viewport()->width())
                      .arg(needed);
    return faults;
}

// A list whose columns follow the column rule shows the cells of the rows in
// view whole, up to the rule's widest column (a longer value is cut there).
// One fault per column, naming the first cut cell. `anyList`: every list is
// held to it, whatever its columns follow.
inline QStringList cutCells(const QAbstractItemView* view, const QString& where, bool anyList = false)
{
    QStringList faults;
    const QAbstractItemModel* model = view->model();
    if (!model || !(anyList || platform::fitsColumnsToContents(view)))
        return faults;
    const QHeaderView* header = nullptr;
    int gridLine = 0;
    if (const auto* table = qobject_cast<const QTableView*>(view)) {
        header = table->horizontalHeader();
        gridLine = table->showGrid() ? 1 : 0;
    } else if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
        header = tree->header();
    }
    if (!header)
        return faults;
    const QRect inView = view->viewport()->rect();
    const QModelIndex root = view->rootIndex();
    for (int column = 0; column < model->columnCount(root); ++column) {
        if (header->isSectionHidden(column) || header->sectionSize(column) == 0)
            continue;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, column, root);
            const QRect cell = view->visualRect(index);
            if (cell.isEmpty() || cell.bottom() < inView.top() || cell.top() > inView.bottom())
                continue;
            const int needs = std::min(view->sizeHintForIndex(index).width() + gridLine, platform::kColumnMaximum);
            if (header->sectionSize(column) < needs) {
                faults << QStringLiteral("%1: %2 column \"%3\" is %4 px, row %5 \"%6\" needs %7")
                              .arg(where, describe(view), model->headerData(column, Qt::Horizontal).toString())
                              .arg(header->sectionSize(column))
                              .arg(row + 1)
                              .arg(index.data(Qt::DisplayRole).toString().left(20))
                              .arg(needs);
                break;
            }
        }
    }
    return faults;
}

// A list's rows: each shown cell's text stands in the middle of its row (a
// text at the top or bottom edge looks out of line with its neighbours).
// The first rows in view stand for the rest.
inline QStringList alignmentFaults(const QAbstractItemView* view, const QString& where)
{
    QStringList faults;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return faults;
    const QModelIndex root = view->rootIndex();
    const int rows = std::min(model->rowCount(root), 5);
    for (int column = 0; column < model->columnCount(root); ++column) {
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, column, root);
            if (view->visualRect(index).isEmpty() || index.data(Qt::DisplayRole).toString().isEmpty())
                continue;
            const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
            if (align & (Qt::AlignTop | Qt::AlignBottom | Qt::AlignBaseline)) {
                faults << QStringLiteral("%1: %2 column %3 row %4 \"%5\" stands at the %6 of its row")
                              .arg(where, describe(view))
                              .arg(column)
                              .arg(row)
                              .arg(index.data(Qt::DisplayRole).toString().left(20),
                                   align & Qt::AlignTop ? QStringLiteral("top") : QStringLiteral("bottom"));
                break;
            }
        }
    }
    return faults;
}

inline void checkChildren(const QWidget* parent, const QString& where, QStringList& faults)
{
    QRect title;
    const QRect area = visibleArea(parent, &title);
    QList<const QWidget*> siblings;
    for (const QObject* object : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(object);
        if (w && checked(w))
            siblings.append(w);
    }
    for (const QWidget* w : siblings) {
        const QRect g = w->geometry();
        if (g.intersects(area) && !area.contains(g))
            faults << QStringLiteral("%1: %2 lies partly outside %3 (visible %4,%5 %6x%7)")
                          .arg(where, describe(w), describe(parent))
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height());
        if (!title.isNull() && g.intersects(title))
            faults << QStringLiteral("%1: %2 lies over the title of %3").arg(where, describe(w), describe(parent));
        if (const int over = textOverflow(w); over > 0)
            faults << QStringLiteral("%1: the text of %2 needs %3 px more").arg(where, describe(w)).arg(over);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            const int row = view->fontMetrics().height();
            if (view->viewport()->height() < row)
                faults << QStringLiteral("%1: %2 has no room for a row").arg(where, describe(w));
            faults << headerFaults(view, where);
            faults << cutCells(view, where);
            faults << alignmentFaults(view, where);
        }
    }
    // Labels and their siblings: neither may cover the other.
    for (const QWidget* label : siblings) {
        if (!qobject_cast<const QLabel*>(label) || transparent(label))
            continue;
        for (const QWidget* other : siblings) {
            if (other == label)
                continue;
            if (!transparent(other)) {
                if (placeholderInBox(label, other) || placeholderInBox(other, label))
                    continue;
                if (other->geometry().intersects(label->geometry()))
                    faults << QStringLiteral("%1: %2 overlaps %3").arg(where, describe(label), describe(other));
                continue;
            }
            // A see-through container: what it holds must keep clear.
            const QList<QWidget*> inner = other->findChildren<QWidget*>();
            for (const QWidget* part : inner) {
                if (!checked(part) || !part->isVisibleTo(other) || transparent(part))
                    continue;
                const QRect placed(part->mapTo(other, QPoint(0, 0)) + other->pos(), part->size());
                if (placed.intersects(label->geometry())) {
                    faults << QStringLiteral("%1: %2 overlaps %3").arg(where, describe(label), describe(part));
                    break;
                }
            }
        }
    }
    for (const QWidget* w : siblings) {
        if (!ownsItsInside(w))
            checkChildren(w, where, faults);
    }
}

// A picture shown in a label looks in the window as it does alone: nothing
// (a placeholder caption, a sibling) is painted over it.
inline QStringList coveredPictures(QWidget* window, const QString& where)
{
    QStringList faults;
    QImage shot;
    for (QLabel* picture : window->findChildren<QLabel*>()) {
        if (picture->pixmap().isNull() || !picture->isVisibleTo(window) || picture->contentsRect().isEmpty())
            continue;
        if (shot.isNull())
            shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect inside = picture->contentsRect();
        const QRect placed(picture->mapTo(window, inside.topLeft()), inside.size());
        const QImage alone = picture->grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage seen = shot.copy(placed);
        if (alone.size() == seen.size() && alone != seen)
            faults << QStringLiteral("%1: the picture of %2 is painted over").arg(where, describe(picture));
    }
    return faults;
}

// The faults of a shown window, each naming where it was seen.
inline QStringList check(QWidget* window, const QString& where)
{
    QStringList faults;
    checkChildren(window, where, faults);
    faults << coveredPictures(window, where);
    const QString shots = qEnvironmentVariable("LOOK_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QString name = where;
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        window->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }
    return faults;
}

// The faults found, for a failure's message.
inline QString report(const QStringList& found)
{
    return fixtures::reportFaults(found, QStringLiteral("layout faults"));
}

} // namespace look
