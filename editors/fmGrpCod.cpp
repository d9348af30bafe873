/*
 * Lets the user pick one code of a code table, from a tree of its levels or from a search. The
 * caller sets the source and the public l_ values, then exec refills the controls through setUp
 * and runs the dialog. A choice or a clearing overwrites l_GrpCod and l_GrpCpt, while a cancel
 * leaves them as the caller set them. The visible lstDmCpt, the hidden lstDmCod and m_initials are
 * parallel: row i of each describes the same hit, so they have to be cleared and filled together.
 */
#include "fmGrpCod.h"

#include "base/Twips.h"
#include "core/Logging.h"
#include "core/fields/CodeTable.h"
#include "db/Connection.h"
#include "error/Error.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"
#include "widgets/Skin.h"
#include "widgets/WindowKinds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QString kStandardCaption = QStringLiteral("代码帮助窗口");
constexpr int kTreeIndentTwips = 800;

// One step of the set-up. The library's picker passes over a failing step
// and goes on; the main program's lets the failure reach its caller.
template <typename Step>
bool setUpStep(PickerKind kind, Step&& step)
{
    if (kind == PickerKind::Program) {
        step();
        return true;
    }
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        qCWarning(corv::lcEditors).noquote() << "a step of the code picker's set-up failed:"
                                             << platform::errorReport(error);
        // The result lets setUp tell a read that failed from one that found no rows.
        return false;
    }
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The guarded pointer turns null when the picker is deleted, so instance() then builds a new one
// instead of returning a dead window.
QPointer<fmGrpCod>& thePicker()
{
    static QPointer<fmGrpCod> picker;
    return picker;
}

// Registered as a post routine, so it runs while the application object is being destroyed; a
// widget left to static destruction would go too late. Deleting null is harmless if the routine is
// registered twice.
void deleteThePicker()
{
    delete thePicker().data();
}

} // namespace

fmGrpCod::fmGrpCod(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmGrpCod"));
    setWindowTitle(kStandardCaption);
    // Built into the program and the library alike, so its frame and place
    // are given here: fixed, with a close box only (a close is a cancel),
    // centred on the window it opens over, at every opening.
    platform::giveWindowKind(this, platform::WindowKind::FixedClose, platform::WindowRole::Dialog,
                             platform::WindowPlace::OnOwner);

    Tab1 = new QTabWidget(this);
    Tab1->setObjectName(QStringLiteral("Tab1"));

    auto* browsePage = new QWidget;
    tvGrpCod = new QTreeWidget(browsePage);
    tvGrpCod->setObjectName(QStringLiteral("tvGrpCod"));
    tvGrpCod->setHeaderHidden(true);
    tvGrpCod->setColumnCount(1);
    auto* browseLayout = new QVBoxLayout(browsePage);
    browseLayout->addWidget(tvGrpCod);
    Tab1->addTab(browsePage, QStringLiteral("浏览查询"));

    auto* searchPage = new QWidget;
    txtDm = new QLineEdit(searchPage);
    txtDm->setObjectName(QStringLiteral("txtDm"));
    lstDmCpt = new QListWidget(searchPage);
    lstDmCpt->setObjectName(QStringLiteral("lstDmCpt"));
    lstDmCpt->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, moves arrive only while a button is held, and eventFilter shows the tip
    // just for moves with no button down.
    lstDmCpt->setMouseTracking(true);
    Label1 = new QLabel(QStringLiteral("录入查询请输入相应汉字或拼音首字母！"), searchPage);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));
    Label1->setWordWrap(true);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(txtDm);
    searchLayout->addWidget(lstDmCpt, 1);
    searchLayout->addWidget(Label1);
    // The browse page has to stay at index 0 and the search page at index 1: setUp, showEvent,
    // cmdOK_Click and eventFilter test or set these numbers.
    Tab1->addTab(searchPage, QStringLiteral("录入查询"));

    lstDmCod = new QListWidget(this);
    lstDmCod->setObjectName(QStringLiteral("lstDmCod"));
    lstDmCod->hide();

    cmdDel = new QPushButton(QStringLiteral("清空"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDel);
    platform::addButtonsAtRight(buttons, {cmdOK, cmdCancel});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tab1, 1);
    layout->addLayout(buttons);
    setFixedSize(380, 460);

    // Enter belongs to the box, tree or list that has the focus, never to a
    // default button.
    for (QPushButton* button : {cmdDel, cmdOK, cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(cmdOK, &QPushButton::clicked, this, &fmGrpCod::cmdOK_Click);
    connect(cmdDel, &QPushButton::clicked, this, &fmGrpCod::cmdDel_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &fmGrpCod::cmdCancel_Click);
    // The clicked node is not passed on; cmdOK_Click reads the tree's current item, so a grey node
    // does nothing here as well.
    connect(tvGrpCod, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });

    // The window sees every key first.
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(this);
    // Mouse moves arrive at the viewport, not at the list itself. Installing the same filter twice
    // on one object still calls it once per event.
    lstDmCpt->viewport()->installEventFilter(this);
}

fmGrpCod::~fmGrpCod() = default;

fmGrpCod& fmGrpCod::instance()
{
    QPointer<fmGrpCod>& picker = thePicker();
    if (!picker) {
        picker = new fmGrpCod;
        qAddPostRoutine(deleteThePicker);
    }
    return *picker;
}

// The connection is borrowed, not owned, and has to stay alive until the dialog has closed or the
// source is set to null.
void fmGrpCod::setSource(db::Connection* connection, const QString& skinPath, PickerKind kind)
{
    m_connection = connection;
    m_skinPath = skinPath;
    m_kind = kind;
}

db::Connection& fmGrpCod::connection() const
{
    if (m_connection)
        return *m_connection;
    throw db::DbError(QStringLiteral("代码帮助窗口没有数据库连接"));
}

void fmGrpCod::addNode(QTreeWidgetItem* parent, const QString& code, const QString& caption, bool choosable)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvGrpCod);
    // The same "G" prefix is put before the parent's code when setUp looks a parent up, so the two
    // places have to agree.
    const QString key = QStringLiteral("G") + code;
    node->setText(0, caption);
    node->setData(0, KeyRole, key);
    // An empty tag is the sole mark of a node that may not be chosen; cmdOK_Click tests this and
    // not the colour.
    node->setData(0, TagRole, choosable ? code : QString());
    // Codes that may not be chosen are grey.
    node->setForeground(0, palette().color(choosable ? QPalette::ButtonText : QPalette::Dark));
    m_nodes.insert(key, node);
}

void fmGrpCod::setUp()
{
    // The window's controls start empty each time it opens; its public
    // values keep what the caller put in.
    tvGrpCod->clear();
    // The map points at items that the tree's clear has just deleted, so it has to be emptied
    // along with the tree.
    m_nodes.clear();
    m_levelLengths.clear();
    txtDm->clear();
    lstDmCpt->clear();
    lstDmCod->clear();
    m_initials.clear();
    lstDmCpt->setToolTip(QString());

    setWindowTitle(kStandardCaption);
    // A table without a description keeps the standard caption, which is set beforehand because
    // the window may still carry the title of its last showing.
    setUpStep(m_kind, [&] {
        const std::optional<QString> description = corv::CodeTableReader(connection()).Description(l_sDmGrp);
        if (description)
            setWindowTitle(*description + QStringLiteral("代码表"));
    });
    Tab1->setCurrentIndex(0);

    setUpStep(m_kind, [&] { m_levelLengths = corv::CodeTableReader(connection()).LevelLengths(l_sDmGrp); });
    bool runSearch = true;
    if (!m_levelLengths.isEmpty()) {
        // When the read fails in the library's picker, this stays false and the search below still
        // runs.
        bool topLevelRead = setUpStep(m_kind, [&] {
            const QList<corv::CodeRow> rows = corv::CodeTableReader(connection()).RowsOfLength(l_sDmGrp, m_levelLengths.first());
            for (const corv::CodeRow& row : rows)
                addNode(nullptr, row.code, row.caption, row.choosable);
        });
        // A table without top-level codes ends the set-up: no search.
        if (topLevelRead && m_nodes.isEmpty())
            runSearch = false;
        for (int level = 1; level < m_levelLengths.size() && !m_nodes.isEmpty(); ++level) {
            // With level lengths 2, 4 and 6, code "110105" is read at level 2 and hangs under its
            // first four characters, "1101". Parents have to be in m_nodes before their children,
            // so the levels are read in the list's order.
            const int parentLength = m_levelLengths.at(level - 1);
            // Each level is a step of its own. If one fails in the library's picker, the levels
            // above it stay, and deeper codes find no parent and are left out.
            setUpStep(m_kind, [&] {
                const QList<corv::CodeRow> rows = corv::CodeTableReader(connection()).RowsOfLength(l_sDmGrp, m_levelLengths.at(level));
                for (const corv::CodeRow& row : rows) {
                    // A code whose parent is not in the tree is left out.
                    QTreeWidgetItem* parent = m_nodes.value(QStringLiteral("G") + row.code.left(parentLength));
                    if (parent)
                        addNode(parent, row.code, row.caption, row.choosable);
                }
            });
        }
    }

    if (runSearch) {
        // A search text preset by the caller opens the search page with its hits already listed;
        // PickCode clears the text and so starts on the tree.
        if (!l_SeachText.isEmpty()) {
            Tab1->setCurrentIndex(1);
            txtDm->setText(l_SeachText);
            Search();
        } else {
            Tab1->setCurrentIndex(0);
        }
    }

    tvGrpCod->setIndentation(platform::twipsToPixels(kTreeIndentTwips));
    if (!m_skinPath.isEmpty()) {
        platform::Skin skin;
        skin.load(m_skinPath);
        skin.apply(this);
    }
}

int fmGrpCod::exec()
{
    // Runs before the window is shown, so a failure in the main program's picker leaves exec
    // without a window having opened.
    setUp();
    return QDialog::exec();
}

void fmGrpCod::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (tvGrpCod->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* first = tvGrpCod->topLevelItem(0);
    tvGrpCod->setCurrentItem(first);
    first->setExpanded(false);
    // After a preset search the focus stays where Search put it, on the list of hits.
    if (Tab1->currentIndex() == 0)
        tvGrpCod->setFocus();
}

void fmGrpCod::Search()
{
    const QString typed = txtDm->text();
    // Leaves before the lists are cleared, so an empty box keeps the hits of the search before.
    if (typed.isEmpty())
        return;
    lstDmCpt->clear();
    lstDmCod->clear();
    m_initials.clear();
    QList<corv::CodeRow> rows;
    // Failures are caught here for both kinds of picker, unlike in setUpStep; the lists then stay
    // empty.
    try {
        rows = corv::CodeTableReader(connection()).Search(l_sDmGrp, typed);
    } catch (const std::exception& error) {
        // A table that cannot be searched simply gives no results.
        qCWarning(corv::lcEditors).noquote() << "searching the code table" << l_sDmGrp << "failed:"
                                             << platform::errorReport(error);
        return;
    }
    for (const corv::CodeRow& row : rows) {
        lstDmCod->addItem(row.code);
        lstDmCpt->addItem(row.caption);
        m_initials.append(row.initials);
    }
    if (lstDmCpt->count() > 0) {
        // The first hit is selected and focused, so one Enter in the box searches and a second
        // one, now in the list, takes that hit.
        lstDmCpt->setCurrentRow(0);
        lstDmCpt->setFocus();
    }
}

// After a choice in the main program the flag still holds what the caller set, and PickCode sets
// it to true. Tell a choice by the code and caption, not by this flag.
void fmGrpCod::markChosen()
{
    // The main program's picker clears its cancel flag only when clearing.
    if (m_kind == PickerKind::Library)
        l_IsCancel = false;
}

void fmGrpCod::cmdOK_Click()
{
    if (Tab1->currentIndex() == 1) {
        const int row = lstDmCpt->currentRow();
        // A current row need not be selected, since Ctrl and a click can deselect it; the
        // selection is therefore checked as well as the row number.
        if (row < 0 || row >= lstDmCod->count() || lstDmCpt->selectedItems().isEmpty()) {
            ui::msgBox(QStringLiteral("请选择代码。"), ui::Buttons::OK, ui::Icon::None, QString(), this);
            return;
        }
        l_GrpCpt = lstDmCpt->item(row)->text();
        l_GrpCod = lstDmCod->item(row)->text();
        markChosen();
        accept();
        return;
    }
    // On the tree: a node that may not be chosen, or no node at all, does nothing.
    const QTreeWidgetItem* node = tvGrpCod->currentItem();
    if (!node)
        return;
    const QString code = node->data(0, TagRole).toString();
    if (code.isEmpty())
        return;
    l_GrpCpt = node->text(0);
    l_GrpCod = code;
    markChosen();
    accept();
}

// Closes as accepted with both values empty, which PickCode stores as an emptied field.
void fmGrpCod::cmdDel_Click()
{
    l_GrpCpt.clear();
    l_GrpCod.clear();
    l_IsCancel = false;
    accept();
}

void fmGrpCod::cmdCancel_Click()
{
    reject();
}

// The position is in viewport coordinates, as itemAt expects; eventFilter passes it on from the
// viewport's own mouse event.
void fmGrpCod::showListTip(const QPoint& position)
{
    const QListWidgetItem* item = lstDmCpt->itemAt(position);
    if (!item)
        return;
    const int row = lstDmCpt->row(item);
    if (row < 0 || row >= m_initials.size() || m_initials.at(row).isEmpty())
        return;
    lstDmCpt->setToolTip(QStringLiteral("拼音输入代码： ") + m_initials.at(row));
}

bool fmGrpCod::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == lstDmCpt->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton)
            showListTip(mouse->position().toPoint());
        // The move goes on to the list, which still needs it for its own handling.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // An apostrophe never reaches a box or a query.
    if (key->text() == QStringLiteral("'")) {
        QApplication::beep();
        return true;
    }
    if (!isEnter(key))
        return false;
    if (watched == txtDm) {
        if (!txtDm->text().isEmpty())
            Search();
        // Enter is swallowed even when the box is empty and nothing was searched, so it does not
        // travel on to the dialog.
        return true;
    }
    if (watched == tvGrpCod) {
        if (Tab1->currentIndex() == 0)
            cmdOK_Click();
        return true;
    }
    if (watched == lstDmCpt) {
        // Tested first so that Enter with nothing selected stays silent, where the OK button would
        // show its message.
        if (!lstDmCpt->selectedItems().isEmpty())
            cmdOK_Click();
        return true;
    }
    return false;
}

} // namespace velmora
