// A list cell shown cut (its column narrower than its text, or the text
// running past the list's edge) tells its whole text as a tooltip, in every
// kind of list; a cell shown whole tells nothing; a tooltip of the cell's or
// the list's own stays; a column caption shown cut tells its whole caption.
#include "../fixtures/CellToolTips.h"
#include "PlatformTestMain.h"
#include "widgets/CutTextTips.h"
#include "widgets/ElidingHeader.h"
#include "widgets/FitColumns.h"

#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Puts long text in a list or table of a chosen kind, lets a narrow column or the list's edge cut
// it, and compares the tooltip found there with the whole text. Each test builds its own Frame,
// which fills the view and turns the tips on, and shows it before asking for a tip, since what is
// cut depends on the laid-out geometry. An expected empty QString stands for no tooltip.
const QString kUnit = QStringLiteral("某某市某某区某某科学技术研究所");

// The window owns the view as its parent. The model belongs to the Frame and feeds the three view
// kinds; the item widgets carry a model of their own, so changing this one does not alter what
// they show.
struct Frame {
    QWidget window;
    QStandardItemModel model{4, 3};
    QAbstractItemView* view = nullptr;

    explicit Frame(const QString& kind)
    {
        for (int row = 0; row < 4; ++row) {
            model.setItem(row, 0, new QStandardItem(QString::number(row + 1)));
            // The row number at the end keeps the values apart: row 1 holds kUnit followed by "1",
            // so a tip taken from the wrong row is noticed.
            model.setItem(row, 1, new QStandardItem(kUnit + QString::number(row)));
            model.setItem(row, 2, new QStandardItem(QStringLiteral("汉族")));
        }
        model.setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("单位"), QStringLiteral("民族")});
        if (kind == QLatin1String("tree view")) {
            view = new QTreeView(&window);
        } else if (kind == QLatin1String("table view")) {
            view = new QTableView(&window);
        } else if (kind == QLatin1String("list view")) {
            auto* list = new QListView(&window);
            // A list view shows column 0 by default, which here holds the short row numbers.
            list->setModelColumn(1);
            view = list;
        }
        // Still null for the widget kinds, which do not accept another model and are filled item
        // by item instead. A kind that matches no name ends up as a list widget.
        if (view) {
            view->setModel(&model);
        } else if (kind == QLatin1String("tree widget")) {
            auto* tree = new QTreeWidget(&window);
            tree->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("单位")});
            for (int row = 0; row < 4; ++row)
                tree->addTopLevelItem(new QTreeWidgetItem({QString::number(row + 1), kUnit}));
            view = tree;
        } else if (kind == QLatin1String("table widget")) {
            auto* table = new QTableWidget(4, 2, &window);
            for (int row = 0; row < 4; ++row) {
                table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
                table->setItem(row, 1, new QTableWidgetItem(kUnit));
            }
            view = table;
        } else {
            auto* list = new QListWidget(&window);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->addItems({kUnit, kUnit, kUnit});
            view = list;
        }
        view->setObjectName(kind);
        (new QVBoxLayout(&window))->addWidget(view);
        window.resize(600, 300);
        // Runs for every Frame, so one test process calls it many times.
        platform::showCutTextAsToolTip();
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // The second column's first cell, or the list's first item.
    QModelIndex unitCell() const
    {
        QAbstractItemModel* shown = view->model();
        return shown->index(0, qobject_cast<QListView*>(view) ? qobject_cast<QListView*>(view)->modelColumn() : 1);
    }
};

} // namespace

class TestCutTextTips : public QObject {
    Q_OBJECT

private slots:
    void cutCellTellsWholeText_data()
    {
        QTest::addColumn<QString>("kind");
        // The name is both the row's tag and the kind given to Frame, so the spelling must match
        // the constructor's; a misspelt one would test the list widget again.
        for (const char* kind : {"tree view", "table view", "list view", "tree widget", "table widget", "list widget"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // Cut by a narrow column, or running past the edge of a list, and whole.
    void cutCellTellsWholeText()
    {
        QFETCH(QString, kind);
        Frame frame(kind);
        QVERIFY(frame.show());
        // Gathers the faults as text, so a failing kind reports them together, one to a line.
        const QStringList faults = fixtures::cutCellTipFaults(frame.view, kind);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The column rule's widest column ends a long value in "…".
    void valuePastTheWidestColumn()
    {
        Frame frame(QStringLiteral("tree view"));
        // Replaces the short value of row 2 before the columns are fitted, so that the fitting
        // measures the long one.
        frame.model.setItem(2, 1, new QStandardItem(fixtures::longText()));
        QVERIFY(frame.show());
        platform::fitColumnsToContents(frame.view);
        QCoreApplication::processEvents();
        // Shows that the column stopped at its maximum, so the missing tail of the text is due to
        // that limit.
        QCOMPARE(frame.view->visualRect(frame.model.index(2, 1)).width(), platform::kColumnMaximum);
        QCOMPARE(fixtures::toolTipAt(frame.view, frame.model.index(2, 1)), fixtures::longText());
        // Row 1 shares the capped column but its 16 characters fit, so the tip depends on the
        // cell's own text and not on its column.
        QCOMPARE(fixtures::toolTipAt(frame.view, frame.model.index(1, 1)), QString());
        QCOMPARE(fixtures::toolTipAt(frame.view, frame.model.index(1, 0)), QString());
    }

    // A column sized to its contents runs past the list's edge.
    void cutAtTheListsEdge()
    {
        Frame frame(QStringLiteral("tree widget"));
        auto* tree = static_cast<QTreeWidget*>(frame.view);
        // With the last section not stretched, column 1 takes the width of its text instead of
        // filling the list, so the column itself cuts nothing.
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->header()->setStretchLastSection(false);
        tree->topLevelItem(1)->setText(1, fixtures::longText());
        QVERIFY(frame.show());
        const QModelIndex cell = tree->model()->index(1, 1);
        // The test's precondition: the cell must reach past the viewport, or there would be no
        // edge to cut it.
        QVERIFY(tree->visualRect(cell).right() > tree->viewport()->width());
        QCOMPARE(fixtures::toolTipAt(tree, cell), fixtures::longText());
        // Scrolled so that it shows whole, it tells nothing.
        tree->topLevelItem(1)->setText(1, kUnit);
        // The shorter text makes the content-sized column shrink, and the pending layout has to
        // run before the cell is measured again.
        QCoreApplication::processEvents();
        QCOMPARE(fixtures::toolTipAt(tree, cell), QString());
    }

    // A tooltip of the cell's own, or of the list's (set for what the pointer
    // is over), is what shows.
    void ownToolTipsStay()
    {
        Frame frame(QStringLiteral("tree view"));
        QVERIFY(frame.show());
        // Too narrow for any value in the column, so both rows asked below would tell their text
        // if nothing took precedence.
        static_cast<QTreeView*>(frame.view)->setColumnWidth(1, 30);
        frame.model.item(0, 1)->setToolTip(QStringLiteral("单位全称"));
        QCOMPARE(fixtures::toolTipAt(frame.view, frame.model.index(0, 1)), QStringLiteral("单位全称"));
        QCOMPARE(fixtures::toolTipAt(frame.view, frame.model.index(1, 1)), kUnit + QStringLiteral("1"));
        // Row 1 told its cut text a moment ago; with a tooltip set on the list, the same cell must
        // give that one instead.
        frame.view->setToolTip(QStringLiteral("拼音输入代码： BJ"));
        QCOMPARE(fixtures::toolTipAt(frame.view, frame.model.index(1, 1)), QStringLiteral("拼音输入代码： BJ"));
    }

    void cutCaptionTellsWholeCaption_data()
    {
        QTest::addColumn<bool>("eliding");
        QTest::newRow("plain header") << false;
        QTest::newRow("eliding header") << true;
    }

    void cutCaptionTellsWholeCaption()
    {
        QFETCH(bool, eliding);
        Frame frame(QStringLiteral("table view"));
        auto* table = static_cast<QTableView*>(frame.view);
        // Must come before the header is fetched below, because the table drops its former header
        // when given a new one.
        if (eliding)
            table->setHorizontalHeader(new platform::ElidingHeader(Qt::Horizontal, table));
        const QString caption = QStringLiteral("项目总体经费使用安排及其说明");
        frame.model.setHorizontalHeaderItem(1, new QStandardItem(caption));
        QVERIFY(frame.show());
        QHeaderView* header = table->horizontalHeader();
        header->resizeSection(1, 40);
        const auto captionAt = [header](int section) {
            // Asks 10 pixels into the section at half height, which is still inside it when it is
            // only 40 wide.
            return fixtures::toolTipAt(header, QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
        };
        QCOMPARE(captionAt(1), caption);
        QCOMPARE(captionAt(2), QString());
        // The size hint is the width the whole caption needs, and the 10 extra pixels keep the
        // check off the exact boundary.
        header->resizeSection(1, header->sectionSizeHint(1) + 10);
        QCOMPARE(captionAt(1), QString());
    }
};

CORV_PLATFORM_TEST_MAIN(TestCutTextTips)
#include "tst_cut_text_tips.moc"
