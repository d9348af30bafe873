#include "shell/FrmMain.h"

#include "core/Domain.h"
#include "base/Environment.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "core/editors/PhotoStore.h"
#include "core/records/DeptInfoStore.h"
#include "error/Error.h"
#include "shell/EditionHelp.h"
#include "shell/WindowFactory.h"
#include "winkit/FileHelpers.h"
#include "winkit/Form.h"
#include "winkit/Globals.h"
#include "winkit/MenuBars.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quenby {

QPointer<FrmMain> gMainForm;

namespace {

const QString kSettingsSection = QStringLiteral("Settings");

// Stored positions and sizes beyond this many twips (over 13,000 pixels)
// are damage, not a window's place.
constexpr double kTwipsBound = 200000.0;

int settingTwips(const QString& key, int defaultTwips, double lowest)
{
    const QString stored =
        platform::GetSetting(platform::applicationTitle(), kSettingsSection, key, QString::number(defaultTwips));
    bool isNumber = false;
    const double value = stored.trimmed().toDouble(&isNumber);
    // A stored value that is not a number, or no sensible one, counts as
    // not stored.
    if (!isNumber || !std::isfinite(value) || value < lowest || value > kTwipsBound)
        return defaultTwips;
    return int(value);
}

bool onSomeScreen(const QRect& frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        // Enough of the window to grab its title bar.
        const QRect shown = screen->availableGeometry().intersected(frame);
        if (shown.width() >= 40 && shown.height() >= 20)
            return true;
    }
    return screens.isEmpty();
}

} // namespace

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent)
{
    // The windows' requests reach whichever main window is the program's.
    setMainWindowLookup([]() -> MainWindowRequests* { return gMainForm.data(); });
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    giveProgramWindowKind(this, QStringLiteral("FrmMain"));
    m_mdi = new QMdiArea(this);
    // A child keeps the state it has when activated: the area would maximise
    // a fixed-size window chosen from the window list while the record list
    // is maximised.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    QLinearGradient background(0, 0, 0, 800);
    background.setColorAt(0, QColor(214, 228, 245));
    background.setColorAt(1, QColor(160, 190, 225));
    m_mdi->setBackground(background);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
        auto* form = frame ? qobject_cast<Form*>(frame->widget()) : nullptr;
        // The active child's own menu bar stands in place of this one.
        useMenus(form && !form->isClosing() ? form->ownMenus() : QList<QMenu*>());
        if (form && !form->isClosing())
            form->becameActive();
    });
    buildMenus();
    buildStatusBar();
}

FrmMain::~FrmMain()
{
    // The children go after this body: their frames must no longer reach
    // this window's members.
    disconnect(m_mdi, nullptr, this, nullptr);
}

void FrmMain::useMenus(const QList<QMenu*>& menus)
{
    const bool own = menus.isEmpty();
    if (own && m_ownMenusShown)
        return;
    QMenuBar* bar = menuBar();
    const QList<QAction*> shown = bar->actions();
    for (QAction* action : shown)
        bar->removeAction(action);
    for (QMenu* menu : own ? m_topMenus : menus)
        bar->addAction(menu->menuAction());
    m_ownMenusShown = own;
    dropHiddenMenus();
}

void FrmMain::dropHiddenMenus()
{
    // The bar takes the Alt key of every menu it holds, shown or not: a
    // hidden "退出(&X)" would make Alt+X ambiguous in every child window,
    // so that no "返回(&X)" answered it. Hidden menus stay off the bar.
    QMenuBar* bar = menuBar();
    const QList<QAction*> held = bar->actions();
    for (QAction* action : held) {
        if (!action->isVisible())
            bar->removeAction(action);
    }
}

void FrmMain::buildMenus()
{
    MenuBarItems bar = buildMenuBar(MenuBarKind::Main, this, [this](const QString& name) { runCommand(name); });
    for (QMenu* menu : std::as_const(bar.topMenus))
        menuBar()->addMenu(menu);
    dropHiddenMenus();
    m_topMenus = std::move(bar.topMenus);
    m_menus = std::move(bar.menus);
    m_items = std::move(bar.items);
}

void FrmMain::buildStatusBar()
{
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("sbStatusBarPanel%1").arg(i + 1));
        statusBar()->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    refreshClock();
    // The date and time panels keep themselves current.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &FrmMain::refreshClock);
    clock->start(1000);
}

void FrmMain::refreshClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[2]->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    m_panels[3]->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

QAction* FrmMain::menuItem(const QString& name) const
{
    return m_items.value(name);
}

QMenu* FrmMain::menu(const QString& name) const
{
    return m_menus.value(name);
}

void FrmMain::setItemEnabled(const QString& name, bool enabled)
{
    if (QAction* action = menuItem(name))
        action->setEnabled(enabled);
}

void FrmMain::setPanelText(int panel, const QString& text)
{
    m_panels[panel - 1]->setText(text);
}

QString FrmMain::panelText(int panel) const
{
    return m_panels[panel - 1]->text();
}

void FrmMain::setPanelVisible(int panel, bool visible)
{
    m_panels[panel - 1]->setVisible(visible);
}

bool FrmMain::panelVisible(int panel) const
{
    return !m_panels[panel - 1]->isHidden();
}

void FrmMain::restorePosition()
{
    const int left = settingTwips(QStringLiteral("MainLeft"), 1000, -kTwipsBound);
    const int top = settingTwips(QStringLiteral("MainTop"), 1000, -kTwipsBound);
    const int width = settingTwips(QStringLiteral("MainWidth"), 6500, 0);
    const int height = settingTwips(QStringLiteral("MainHeight"), 6500, 0);
    QRect frame(platform::twipsToPixels(left), platform::twipsToPixels(top), platform::twipsToPixels(width),
                platform::twipsToPixels(height));
    // A window placed off every screen goes back to the default place.
    if (!onSomeScreen(frame))
        frame.moveTopLeft(QPoint(platform::twipsToPixels(1000), platform::twipsToPixels(1000)));
    move(frame.topLeft());
    resize(frame.size());
}

void FrmMain::savePosition()
{
    const QString title = platform::applicationTitle();
    const auto save = [&](const char* key, int pixels) {
        platform::SaveSetting(title, kSettingsSection, QString::fromLatin1(key),
                              QString::number(platform::pixelsToTwips(pixels)));
    };
    save("MainLeft", pos().x());
    save("MainTop", pos().y());
    save("MainWidth", width());
    save("MainHeight", height());
}

void FrmMain::load()
{
    restorePosition();
    setWindowTitle(platform::applicationTitle()
                   + (gEditionType == corv::Edition::Bureau       ? QStringLiteral("（Ostrel）")
                      : gEditionType == corv::Edition::Grassroots ? QStringLiteral("（Pimsey）")
                                                                  : QString()));
    gPhotoPath = programFile(corv::kPhotoFolderName);
    setPanelVisible(2, false);
    if (gEditionType == corv::Edition::Bureau) {
        LoadOwnUnitInfo();
    } else {
        gUnitCode.clear();
        gUnitName.clear();
        runCommand(QStringLiteral("MnuDataEdit"));
    }
    if (programEnding())
        return;
    hideEditionItems(MenuBarKind::Main, m_items, gEditionType);
    dropHiddenMenus();
    Skin1.load(gSkinPath);
    Skin1.apply(this);
}

void FrmMain::LoadOwnUnitInfo()
{
    try {
        const std::optional<corv::DeptInfo> unit = corv::DeptInfoStore(sharedConnection()).ownUnit();
        gUnitCode = unit ? unit->deptName : QString();
        gUnitName = unit ? unit->deptNameCaption : QString();
        if (!gUnitName.isEmpty()) {
            setPanelText(1, QStringLiteral("单位:") + gUnitName + QStringLiteral("  地址:") + unit->deptAddr
                                + QStringLiteral("  邮编:") + unit->postNo);
            runCommand(QStringLiteral("MnuDataEdit"));
        } else {
            runCommand(QStringLiteral("mnuDeptInfo"));
            if (!programEnding())
                runCommand(QStringLiteral("MnuDataEdit"));
        }
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("读本单位信息"));
    }
}

void FrmMain::showChild(Form* window, bool maximised)
{
    // The frame holds the window at the size the window gave itself, not at
    // the frame's own small default.
    const QSize designed = window->size();
    // Its sub-window has the frame the window's kind gives; only a kind with
    // a maximise button shows maximised.
    const platform::WindowKind kind = platform::windowKindOf(window);
    maximised = maximised && platform::frameOfKind(kind).maximise;
    QMdiSubWindow* frame = platform::addSubWindow(m_mdi, window, kind);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (maximised) {
        frame->showMaximized();
    } else {
        frame->show();
        const QMargins margins = frame->contentsMargins();
        frame->resize(designed.grownBy(margins).expandedTo(frame->minimumSizeHint()));
        placeChild(frame, false);
        // This window grows only once the event that opened the child is
        // done: a menu's click must not see the window change under it.
        QMetaObject::invokeMethod(
            this,
            [this, placed = QPointer<QMdiSubWindow>(frame)] {
                if (placed && !m_closing)
                    placeChild(placed, true);
            },
            Qt::QueuedConnection);
    }
    m_mdi->setActiveSubWindow(frame);
}

void FrmMain::placeChild(QMdiSubWindow* frame, bool grow)
{
    // A working window opens wholly inside this window's area: when the
    // area is too small this window grows (as far as its screen allows),
    // and the child takes its place in the area as a window of its own
    // does on the screen; never off the area's left or top edge.
    QSize area = m_mdi->viewport()->size();
    const QSize need = frame->size();
    const QSize lack(std::max(0, need.width() - area.width()), std::max(0, need.height() - area.height()));
    if (grow && (lack.width() > 0 || lack.height() > 0)
        && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        const QSize decoration = frameGeometry().size() - geometry().size();
        QSize grown = size() + lack;
        QPoint place = frameGeometry().topLeft();
        if (const QScreen* screen = this->screen()) {
            const QRect available = screen->availableGeometry();
            grown = grown.boundedTo(available.size() - decoration);
            // Grown to the right and down, then moved back onto the screen.
            place = platform::keptWithin(place, grown + decoration, available);
        }
        area += grown - size();
        move(place);
        resize(grown);
    }
    const QRect inArea(QPoint(0, 0), area);
    const QWidget* window = frame->widget();
    const platform::WindowPlace place = window ? platform::windowPlaceOf(window) : platform::WindowPlace::Centred;
    frame->move(platform::keptWithin(platform::placedTopLeft(place, need, inArea), need, inArea));
}

Form* FrmMain::singleInstance(const QString& windowClass) const
{
    Form* form = m_single.value(windowClass);
    return form && !form->isClosed() ? form : nullptr;
}

void FrmMain::CloseOtherWindows(bool extraYield)
{
    // Closing a working window may open a fresh record list (its closing
    // actions return to the list); the pass goes on until no other window
    // is left, so that list is closed as well.
    QList<QPointer<Form>> attempted;
    const ClosePass pass;
    // Returns asked for by the closings of the pass (or before) are spent.
    const auto done = qScopeGuard([this] { ++m_closePasses; });
    for (;;) {
        Form* next = nullptr;
        for (Form* form : Form::openForms()) {
            if (form->isClosing() || attempted.contains(QPointer<Form>(form)))
                continue;
            next = form;
            break;
        }
        if (!next)
            break;
        attempted.append(QPointer<Form>(next));
        next->closeWindow();
        platform::doEvents();
        if (programEnding())
            return;
    }
    if (extraYield)
        platform::doEvents();
}

void FrmMain::PersonDataEdit()
{
    Form* window = createWindow(QStringLiteral("frmPersonWh"));
    QPointer<Form> guard(window);
    try {
        window->setUp();
    } catch (...) {
        delete guard.data();
        throw;
    }
    if (!guard)
        return;
    if (window->Occurerror) {
        delete window;
        return;
    }
    showChild(window, true);
    setPanelVisible(2, true);
    setItemEnabled(QStringLiteral("MnuDataEdit"), false);
    setItemEnabled(QStringLiteral("MnuBrowseOption"), false);
}

void FrmMain::ReturnToPersonWh()
{
    // While the main window closes no new list is wanted: the program ends.
    if (m_closing || programEnding())
        return;
    QPointer<Form> guard;
    try {
        CloseOtherWindows(true);
        if (m_closing || programEnding())
            return;
        guard = createWindow(QStringLiteral("frmPersonWh"));
        guard->setUp();
        if (!guard)
            return;
        if (guard->Occurerror) {
            delete guard.data();
            return;
        }
        setPanelVisible(2, true);
        showChild(guard.data(), true);
    } catch (const std::exception& error) {
        if (guard && !guard->isVisible())
            delete guard.data();
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("信息维护"));
    }
}

void FrmMain::requestReturnToPersonWh()
{
    if (m_closing || programEnding())
        return;
    if (ClosePass::running()) {
        ReturnToPersonWh();
        return;
    }
    const quint64 passes = m_closePasses;
    afterEvent(this, [this, passes] {
        if (passes == m_closePasses)
            ReturnToPersonWh();
    });
}

void FrmMain::runCommand(const QString& item)
{
    if (const CommandRow* row = commandRow(item))
        runCommandRow(*row);
}

void FrmMain::runCommandRow(const CommandRow& commandRow)
{
    const CommandRow* row = &commandRow;
    if (programEnding())
        return;
    try {
        switch (row->kind) {
        case CommandKind::Exit:
            askExit();
            break;
        case CommandKind::Help:
            showHelpFile();
            break;
        case CommandKind::RecordList:
            PersonDataEdit();
            break;
        case CommandKind::OpenWindow:
            openWindow(*row);
            break;
        }
    } catch (const std::exception& error) {
        // Commands without an error box of their own report under the program's name.
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, row->errorTitle.isEmpty() ? ui::Icon::Critical : row->errorIcon,
                   row->errorTitle);
    }
}

void FrmMain::openWindow(const CommandRow& row)
{
    if (row.closing != ClosingStep::No)
        CloseOtherWindows(row.closing == ClosingStep::YesThenYield);
    if (programEnding())
        return;

    QPointer<Form> window;
    bool fresh = true;
    if (row.instance == InstanceRule::Single) {
        window = singleInstance(row.window);
        fresh = window.isNull();
    }
    if (fresh) {
        window = createWindow(row.window);
        if (row.instance == InstanceRule::Single)
            m_single.insert(row.window, window);
    }
    try {
        if (!row.applyType.isEmpty()) {
            if (window->metaObject()->indexOfProperty("strApplyType") < 0)
                throw std::invalid_argument("window takes no strApplyType: " + row.window.toStdString());
            window->setProperty("strApplyType", row.applyType);
        }
        if (fresh)
            window->setUp();
        if (!window)
            return;
        if (!row.caption.isEmpty())
            window->setWindowTitle(row.caption);
        for (const QString& name : row.disabledButtons) {
            QWidget* button = window->findChild<QWidget*>(name);
            if (!button)
                throw std::invalid_argument("window has no button " + name.toStdString());
            button->setEnabled(false);
        }
        if (row.readsFlag && window->Occurerror) {
            if (fresh)
                delete window.data();
            return;
        }
    } catch (...) {
        if (fresh && window && !window->isVisible())
            delete window.data();
        throw;
    }

    switch (row.shownAs) {
    case ShownAs::Child:
        if (window->subWindow())
            m_mdi->setActiveSubWindow(window->subWindow());
        else
            showChild(window.data(), false);
        break;
    case ShownAs::Separate:
        window->show();
        window->raise();
        window->activateWindow();
        break;
    case ShownAs::Modal:
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
        } else {
            window->showModal();
        }
        break;
    case ShownAs::None:
        break;
    }
    if (programEnding())
        return;
    for (const QString& name : row.disableAfter)
        setItemEnabled(name, false);
}

void FrmMain::showHelpFile()
{
    ShowEditionHelp();
}

void FrmMain::askExit()
{
    if (ui::msgBox(QStringLiteral("要退出系统吗？"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("请确认"), this) != ui::Answer::No)
        close();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // Child windows first, each with its own closing actions.
    const QList<QMdiSubWindow*> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* child : children) {
        QPointer<QMdiSubWindow> frame(child);
        if (frame)
            frame->close();
    }
    if (!isMinimized())
        savePosition();
    event->accept();
    EndProgram(0);
}

} // namespace quenby
