// The column rule of the lists: a list shows the cells in view whole (up to
// the widest column) and is laid out the same whatever came after its fill:
// shown later, in a frame that grows later, a skin or a font set later,
// scrolled to rows not yet measured. A column the user sized keeps its width.
#include "PlatformTestMain.h"
#include "widgets/FitColumns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kRows = 120;

// Rows whose values grow wider further down: the first column a running
// number, the second a name that is long only in a few rows, the third
// long only near the bottom.
std::unique_ptr<QStandardItemModel> listModel()
{
    auto model = std::make_unique<QStandardItemModel>(kRows, 3);
    model->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("民族")});
    for (int row = 0; row < kRows; ++row) {
        model->setItem(row, 0, new QStandardItem(QString::number(row + 1)));
        model->setItem(row, 1, new QStandardItem(row % 17 == 16 ? QStringLiteral("市国有资产监督管理委员会")
                                                                 : QStringLiteral("东城区")));
        model->setItem(row, 2,
                       new QStandardItem(row == kRows - 5 ? QStringLiteral("外国血统中国籍人士") : QStringLiteral("汉族")));
    }
    return model;
}

struct Frame {
    QWidget window;
    QAbstractItemView* view = nullptr;
    std::unique_ptr<QStandardItemModel> model = listModel();

    explicit Frame(const QString& kind)
    {
        if (kind == QLatin1String("table"))
            view = new QTableView(&window);
        else
            view = new QTreeView(&window);
        (new QVBoxLayout(&window))->addWidget(view);
        view->setModel(model.get());
    }
    QHeaderView* header() const
    {
        if (auto* table = qobject_cast<QTableView*>(view))
            return table->horizontalHeader();
        return static_cast<QTreeView*>(view)->header();
    }
    QList<int> widths() const
    {
        QList<int> sizes;
        for (int section = 0; section < header()->count(); ++section)
            sizes << header()->sectionSize(section);
        return sizes;
    }
    void settle() const
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // The first cell in view that its column cuts, or an empty text.
    QString cutCell() const
    {
        const int gridLine = qobject_cast<QTableView*>(view) ? 1 : 0;
        const QRect inView = view->viewport()->rect();
        for (int column = 0; column < model->columnCount(); ++column) {
            for (int row = 0; row < kRows; ++row) {
                const QModelIndex index = model->index(row, column);
                const QRect cell = view->visualRect(index);
                if (cell.isEmpty() || cell.bottom() < inView.top() || cell.top() > inView.bottom())
                    continue;
                const int needs = std::min(view->sizeHintForIndex(index).width() + gridLine, platform::kColumnMaximum);
                if (header()->sectionSize(column) < needs)
                    return QStringLiteral("row %1 column %2: %3 px of %4")
                        .arg(row + 1)
                        .arg(column)
                        .arg(header()->sectionSize(column))
                        .arg(needs);
            }
        }
        return QString();
    }
};

// Counts the cells measured (the view's own measures of its rows included).
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};

const QString kSkin = QStringLiteral("QHeaderView::section { padding: 2px 14px; } "
                                     "QAbstractItemView { font-size: 15pt; }");

} // namespace

class TestFitColumns : public QObject {
    Q_OBJECT

private slots:
    void sameHoweverMade_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        for (const char* kind : {"tree", "table"}) {
            for (const char* way : {"filled shown", "filled hidden, shown", "shown small, grown", "skin after fill",
                                    "font after fill", "filled again shown"})
                QTest::addRow("%s, %s", kind, way) << QString::fromLatin1(kind) << QString::fromLatin1(way);
        }
    }

    // The list made each way against the same list filled last, once
    // everything was in place; then both scrolled to the bottom.
    void sameHoweverMade()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        const QSize finalSize(700, 500);
        const bool skinned = way == QLatin1String("skin after fill");

        Frame made(kind);
        if (way == QLatin1String("filled shown") || way == QLatin1String("filled again shown")) {
            made.window.resize(finalSize);
            made.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&made.window));
            platform::fitColumnsToContents(made.view);
            if (way == QLatin1String("filled again shown"))
                platform::fitColumnsToContents(made.view);
        } else if (way == QLatin1String("filled hidden, shown")) {
            platform::fitColumnsToContents(made.view);
            made.window.resize(finalSize);
            made.window.show();
        } else if (way == QLatin1String("shown small, grown")) {
            // Shown in a frame that takes its size later (a child window maximised after it shows).
            made.window.resize(200, 90);
            made.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&made.window));
            platform::fitColumnsToContents(made.view);
            made.window.resize(finalSize);
        } else if (skinned) {
            platform::fitColumnsToContents(made.view);
            made.window.resize(finalSize);
            made.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&made.window));
            made.window.setStyleSheet(kSkin);
        } else if (way == QLatin1String("font after fill")) {
            platform::fitColumnsToContents(made.view);
            made.window.resize(finalSize);
            made.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&made.window));
            QFont font = made.window.font();
            font.setPointSize(font.pointSize() + 5);
            made.window.setFont(font);
        }
        QVERIFY(QTest::qWaitForWindowExposed(&made.window));
        made.settle();
        QVERIFY(platform::fitsColumnsToContents(made.view));

        Frame reference(kind);
        reference.window.resize(finalSize);
        if (skinned)
            reference.window.setStyleSheet(kSkin);
        reference.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference.window));
        // Set once shown, as a table's header takes a font set before only when it is its own.
        reference.window.setFont(made.window.font());
        reference.settle();
        platform::fitColumnsToContents(reference.view);
        reference.settle();

        QCOMPARE(made.cutCell(), QString());
        QCOMPARE(made.widths(), reference.widths());

        // Rows further down are measured as they come into view.
        made.view->scrollToBottom();
        reference.view->scrollToBottom();
        made.settle();
        reference.settle();
        QVERIFY(made.view->verticalScrollBar()->value() > 0);
        QCOMPARE(made.cutCell(), QString());
        QCOMPARE(made.widths(), reference.widths());
    }

    void measuredOncePerChange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        for (const char* kind : {"tree", "table"}) {
            for (const char* way : {"skin and font before it shows", "skin while shown", "font while shown"})
                QTest::addRow("%s, %s", kind, way) << QString::fromLatin1(kind) << QString::fromLatin1(way);
        }
    }

    // A list filled and then given its skin, its font and its frame measures
    // the cells in view once (a skin restyles the list and its header one
    // after the other, a font reaches both too): the cells measured beyond
    // those the same list measures for itself without the rule.
    void measuredOncePerChange()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        const auto measured = [&](bool fitted, int* cellsInView) {
            Frame list(kind);
            auto* delegate = new CountingDelegate(list.view);
            list.view->setItemDelegate(delegate);
            if (auto* tree = qobject_cast<QTreeView*>(list.view))
                tree->setUniformRowHeights(true);
            list.window.resize(700, 500);
            const auto restyle = [&] {
                list.window.setStyleSheet(kSkin);
                QFont font = list.window.font();
                font.setPointSize(font.pointSize() + 3);
                list.window.setFont(font);
            };
            if (fitted)
                platform::fitColumnsToContents(list.view);
            if (way == QLatin1String("skin and font before it shows"))
                restyle();
            list.window.show();
            if (!QTest::qWaitForWindowExposed(&list.window))
                return -1;
            list.settle();
            if (way == QLatin1String("skin while shown")) {
                delegate->measured = 0;
                list.window.setStyleSheet(kSkin);
            } else if (way == QLatin1String("font while shown")) {
                delegate->measured = 0;
                QFont font = list.window.font();
                font.setPointSize(font.pointSize() + 3);
                list.window.setFont(font);
            }
            list.settle();
            const int cells = delegate->measured;
            if (fitted && !list.cutCell().isEmpty())
                return -1;
            const QModelIndex top = list.view->indexAt(QPoint(0, 0));
            const QModelIndex bottom = list.view->indexAt(QPoint(0, list.view->viewport()->height() - 1));
            *cellsInView = ((bottom.isValid() ? bottom.row() : kRows - 1) - top.row() + 1) * list.model->columnCount();
            return cells;
        };
        int cellsInView = 0;
        const int plain = measured(false, &cellsInView);
        const int fitted = measured(true, &cellsInView);
        QVERIFY(plain >= 0 && fitted >= 0);
        QVERIFY2(fitted - plain <= cellsInView, qPrintable(QStringLiteral("%1 cells measured for the rule, %2 in view")
                                                                .arg(fitted - plain)
                                                                .arg(cellsInView)));
    }

    void columnSizedByHandStays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("tree") << QStringLiteral("tree");
        QTest::newRow("table") << QStringLiteral("table");
    }

    void columnSizedByHandStays()
    {
        QFETCH(QString, kind);
        Frame list(kind);
        list.window.resize(700, 500);
        list.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.window));
        platform::fitColumnsToContents(list.view);
        list.header()->resizeSection(2, 30);
        list.view->scrollToBottom();
        list.window.resize(800, 700);
        list.settle();
        QCOMPARE(list.header()->sectionSize(2), 30);
        // The next fill measures anew.
        platform::fitColumnsToContents(list.view);
        QVERIFY(list.header()->sectionSize(2) > 30);
    }
};

CORV_PLATFORM_TEST_MAIN(TestFitColumns)
#include "tst_fit_columns.moc"
