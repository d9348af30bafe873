/*
 * Builds and fills the widgets that the windows in this folder share: coded boxes, digit boxes,
 * report lists and figure grids. The object name is the link between the grid functions:
 * layoutFigureGrid names each box after its figure, and showFigures and writeFigureSheet find it
 * again by that name below the window. A grid must therefore be laid out before figures are shown
 * or written. The sheet is filled from the text in the boxes, not from the computed figures.
 */
#include "review/ReviewWidgets.h"

#include "core/review/Statistics.h"
#include "db/Connection.h"
#include "editors/KeyFilters.h"
#include "editors/PickCode.h"
#include "core/fields/cFieldItem.h"
#include "core/output/SheetWriter.h"
#include "winkit/Globals.h"
#include "widgets/FitColumns.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace quenby {

namespace {

// Opens the code picker on a double click into a coded box.
class PickOnDoubleClick : public QObject {
public:
    // The box is the filter's parent, so Qt deletes the filter together with it. The item is held
    // by reference and must live as long as the box can be clicked.
    PickOnDoubleClick(QLineEdit* box, corv::cFieldItem& item) : QObject(box), m_box(box), m_item(item) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::MouseButtonDblClick) {
            velmora::PickCode(m_box, m_item, sharedConnection(), gSkinPath);
            // Returning true stops the event here, so the line edit does not also select the word
            // under the pointer.
            return true;
        }
        return false;
    }

private:
    QLineEdit* m_box;
    corv::cFieldItem& m_item;
};

} // namespace

QLineEdit* makeCodedBox(QWidget* parent, const char* name, corv::cFieldItem& item)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(201, 224, 252); }"));
    // The caption is read once, here, so the item needs its code and caption before the box is
    // made.
    box->setText(item.Dmcpt);
    box->installEventFilter(new PickOnDoubleClick(box, item));
    return box;
}

QLineEdit* makeDigitsBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    velmora::InstallKeyFilter(box, velmora::KeyFilter::Digits);
    return box;
}

QTreeWidget* makeReportList(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    // Lets Qt measure one row and reuse its height, which holds as long as the items keep the same
    // height.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(headings);
    // A stretched last column would ignore the width that sizeListColumns gives it.
    list->header()->setStretchLastSection(false);
    return list;
}

void fillReportList(QTreeWidget* list, const QList<QStringList>& rows)
{
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        // Column 0 holds the running number, so values start at column 1 and the headings need one
        // entry more than a row has values. The row at index 2 shows "3", has the key "A2" and
        // puts its first value into column 1.
        item->setText(0, QString::number(i + 1));
        item->setData(0, Qt::UserRole, QStringLiteral("A%1").arg(i));
        for (int c = 0; c < rows.at(i).size(); ++c)
            item->setText(c + 1, rows.at(i).at(c));
        items.append(item);
    }
    list->addTopLevelItems(items);
    sizeListColumns(list);
}

void sizeListColumns(QTreeWidget* list)
{
    // The shared rule fits again when the skin comes after the fill.
    platform::fitColumnsToContents(list);
}

void layoutFigureGrid(QGridLayout* grid, QWidget* parent, const QList<corv::review::FigureRow>& rows)
{
    int line = 0;
    for (const corv::review::FigureRow& row : rows) {
        auto* caption = new QLabel(row.caption, parent);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, line, 0, 2, 1);
        for (const corv::review::FigureDef& figure : row.figures) {
            auto* heading = new QLabel(figure.heading, parent);
            heading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            heading->setWordWrap(true);
            grid->addWidget(heading, line, figure.column);
            auto* box = new QLineEdit(parent);
            box->setObjectName(figure.box);
            box->setReadOnly(true);
            box->setAlignment(Qt::AlignCenter);
            grid->addWidget(box, line + 1, figure.column);
        }
        line += 2;
    }
}

void showFigures(QWidget* window, const QList<corv::review::Figure>& figures)
{
    for (const corv::review::Figure& figure : figures) {
        auto* box = window->findChild<QLineEdit*>(figure.box);
        if (!box)
            continue;
        box->setText(figure.text);
        // A sum wider than its box shows from its first digit, and whole
        // when pointed at.
        box->setCursorPosition(0);
        // The width is the one the box has now, so the window should be laid out before this runs.
        // With a contents width of 100, a text 92 wide gets no tooltip and one 93 wide does; the
        // empty string also clears a tooltip left by an earlier figure.
        const int room = box->contentsRect().width() - 8;
        box->setToolTip(box->fontMetrics().horizontalAdvance(figure.text) > room ? figure.text : QString());
    }
}

void writeFigureSheet(SheetWriter& writer, QWidget* window, const QList<corv::review::FigureRow>& rows,
                      const QString& title, const QString& unit)
{
    writer.SetCell(1, 1, title);
    writer.SetCell(2, 2, unit.trimmed());
    for (const corv::review::FigureRow& row : rows) {
        for (const corv::review::FigureDef& figure : row.figures) {
            auto* box = window->findChild<QLineEdit*>(figure.box);
            // Row and column come from the figure itself, not from its place in the list: row 3,
            // column 2 lands in sheet row 8, column 3. A box that is not found writes an empty
            // cell, where showFigures skips it.
            writer.SetCell(2 + 2 * figure.row, 1 + figure.column, box ? box->text().trimmed() : QString());
        }
    }
}

QString statisticsWorkbook()
{
    return programFile(QStringLiteral("StatX.xlsx"));
}

} // namespace quenby
