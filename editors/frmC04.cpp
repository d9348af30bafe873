/*
 * Builds one fixed-size dialog that holds four entry layouts in sibling frames and works with the
 * one that iType selects. The constructor creates every control with the frames parked outside the
 * dialog; the first show then runs Form_Load, which brings one frame into view and disables the
 * others. A save button hands its row kind to saveLayout, which collects the boxes by object name,
 * checks them, writes through the store and ends the dialog. The caller must set the public values
 * before the first show. Closing goes through closeDialog, whose flag tells closeEvent that the
 * request is the dialog's own.
 */
#include "frmC04.h"

#include "FieldKinds.h"
#include "error/Error.h"
#include "KeyFilters.h"
#include "LibraryState.h"
#include "base/Twips.h"
#include "editors/LibraryWindows.h"
#include "ui/UiServices.h"
#include "widgets/MaskedEdit.h"

#include <algorithm>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace velmora {

namespace {

using platform::twipsToPixels;

using platform::twipsRect;

// The save buttons of all four layouts share Alt+S, and the cancel buttons Alt+C. This works
// because Form_Load disables the other frames, and Qt passes over the shortcuts of disabled
// buttons.
const QString kSaveCaption = QStringLiteral("保存(&S)");
const QString kCancelCaption = QStringLiteral("取消(&C)");
const QString kUnit = QStringLiteral("万元");
const QString kYearMonthMask = QStringLiteral("####年##月");
const QString kYearMask = QStringLiteral("####");
const QString kNoticeTitle = QStringLiteral("注意");

// Measures are in twips, 1440 to the inch. At 96 dots per inch 15 twips make a pixel, so a box of
// 345 is 23 pixels high.
constexpr int kBoxHeight = 345;
constexpr int kLabelHeight = 255;
constexpr int kFrameWidth = 8535;
constexpr int kFrameHeight = 2415;
constexpr int kFrameInView = 240;
constexpr int kDialogWidth = 8970;
constexpr int kDialogHeight = 2610;
// Wide enough for a nine-digit amount with a digit to spare.
constexpr int kAmountWidth = 1275;
// Far enough left to hide a whole frame: with a width of 8535 its right edge lies at -1465.
constexpr int kFrameOutOfView = -10000;

} // namespace

// Each arg call fills the lowest-numbered marker still left, so the calls must stay in the order
// title, number, description.
QString ErrorWithSourceText(const std::exception& error)
{
    return QStringLiteral("%1(%2) 发生错误 \r\n%3")
        .arg(ui::componentTitle())
        .arg(platform::errorNumber(error))
        .arg(platform::errorText(error));
}

frmC04::frmC04(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmC04"));
    // No close box: the window manager's close (Alt+F4) cancels, as the shown
    // layout's "取消" does.
    giveLibraryWindowKind(this, objectName(), [this] { return shownCancelButton(); });
    buildControls();
    setFixedSize(twipsToPixels(kDialogWidth), twipsToPixels(kDialogHeight));
}

frmC04::~frmC04() = default;

// The frame starts out of view and Form_Load later changes only its x, so the top given here is
// final. With a top of 120 the room left is 2610 - 120 - 30 = 2460 and the full 2415 fits; with
// 240 it is 2340 and the frame is cut to that.
QFrame* frmC04::addFrame(const QString& name, int top)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    // Cut to the dialog: a frame lower down is no taller than the room left.
    frame->setGeometry(twipsRect(kFrameOutOfView, top, kFrameWidth, std::min(kFrameHeight, kDialogHeight - top - 30)));
    return frame;
}

// Pass the same top as for the box beside it: the label is moved down by (345 - 255) / 2 = 45
// twips, which centres it on the box's height.
QLabel* frmC04::addLabel(QFrame* frame, const QString& name, const QString& text, bool bold, int left, int top,
                         int width)
{
    auto* label = new QLabel(text, frame);
    label->setObjectName(name);
    // Other labels keep the font they inherit from the dialog.
    if (bold) {
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(9);
        font.setBold(true);
        label->setFont(font);
    }
    label->setGeometry(twipsRect(left, top + (kBoxHeight - kLabelHeight) / 2, width, kLabelHeight));
    return label;
}

// The object name matters beyond styling: fieldValues uses it as the key of the value, and field
// finds the box by it. Renaming a box here without the matching column field breaks its check, its
// focus and its saving.
QLineEdit* frmC04::addTextBox(QFrame* frame, const QString& name, int maxLength, int left, int top, int width)
{
    auto* box = new QLineEdit(frame);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setGeometry(twipsRect(left, top, width, kBoxHeight));
    KeepOneLine(box);
    return box;
}

// The box is a QLineEdit as well, so searches for line edits find it too. Code that needs the
// masked behaviour, such as fieldValues and eventFilter, tells it apart with a cast.
platform::MaskedEdit* frmC04::addMaskedBox(QFrame* frame, const QString& name, const QString& mask, int left,
                                           int top, int width)
{
    auto* box = new platform::MaskedEdit(frame);
    box->setObjectName(name);
    box->setPromptChar(QLatin1Char('_'));
    box->setMask(mask);
    box->setGeometry(twipsRect(left, top, width, kBoxHeight));
    // The caret goes to the first position whenever the box gets the focus.
    box->installEventFilter(this);
    return box;
}

QPushButton* frmC04::addButton(QFrame* frame, const QString& name, const QString& caption, int left, int top,
                               int width, int height)
{
    auto* button = new QPushButton(caption, frame);
    button->setObjectName(name);
    button->setGeometry(twipsRect(left, top, width, height));
    return button;
}

// The amount boxes take digits and points only, and move on with Enter;
// "万元" stands to their right.
void frmC04::addAmountUnit(QFrame* frame, QLineEdit* box)
{
    // eventFilter looks boxes up in this list to decide whether Enter moves on, so an amount box
    // has to be registered here and also have the dialog installed as its filter.
    m_amountBoxes.append(box);
    InstallKeyFilter(box, KeyFilter::Amount, FilterEnter::LeftToWindow);
    // Qt asks the filter installed last first, so the dialog sees a key before any filter placed
    // on the box earlier.
    box->installEventFilter(this);
    // The geometry is already in pixels, so the offsets below are pixels and only the 420 goes
    // through the twips conversion. The box must have its place before this runs. QRect's right()
    // is left + width - 1, so adding 5 leaves a gap of 4 pixels.
    const QRect place = box->geometry();
    auto* unit = new QLabel(kUnit, frame);
    unit->setObjectName(box->objectName() + QStringLiteral("_unit"));
    unit->setGeometry(place.right() + 5, place.top() + 3, twipsToPixels(420), place.height() - 6);
}

// Positions are relative to the frame, not to the dialog. Every control of all four layouts exists
// after this call, whichever layout will be shown, so the connections and tab orders at the end
// can name them all.
void frmC04::buildControls()
{
    // Schedule stage.
    frameP02 = addFrame(QStringLiteral("frameP02"), 120);
    addLabel(frameP02, QStringLiteral("lblP0201"), QStringLiteral("计划阶段起始年月"), true, 120, 240, 1620);
    txtP0201 = addMaskedBox(frameP02, QStringLiteral("txtP0201"), kYearMonthMask, 1800, 240, 1335);
    addLabel(frameP02, QStringLiteral("lblP0202"), QStringLiteral("计划阶段截止年月"), true, 5160, 240, 1620);
    txtP0202 = addMaskedBox(frameP02, QStringLiteral("txtP0202"), kYearMonthMask, 6840, 240, 1335);
    addLabel(frameP02, QStringLiteral("lblP0203"), QStringLiteral("主要工作内容"), true, 120, 720, 1620);
    // This is a multi-line box, made here directly because addTextBox builds single-line ones. No
    // length limit is set on it, and fieldValues collects it in a separate pass.
    txtP0203 = new QPlainTextEdit(frameP02);
    txtP0203->setObjectName(QStringLiteral("txtP0203"));
    txtP0203->setGeometry(twipsRect(1800, 720, 6375, 465));
    addLabel(frameP02, QStringLiteral("lblP0204"), QStringLiteral("考核指标或成果"), true, 120, 1320, 1620);
    txtP0204 = new QPlainTextEdit(frameP02);
    txtP0204->setObjectName(QStringLiteral("txtP0204"));
    txtP0204->setGeometry(twipsRect(1800, 1320, 6375, 465));
    cmdOK_1 = addButton(frameP02, QStringLiteral("cmdOK_1"), kSaveCaption, 2880, 1920, 975, 375);
    cmdExit_1 = addButton(frameP02, QStringLiteral("cmdExit_1"), kCancelCaption, 4080, 1920, 975, 375);

    // Budget item.
    frameP03ABCE = addFrame(QStringLiteral("frameP03ABCE"), 240);
    addLabel(frameP03ABCE, QStringLiteral("P03_P0301"), QStringLiteral("预算支出科目"), false, 600, 360, 1380);
    txtP0301_t = addTextBox(frameP03ABCE, QStringLiteral("txtP0301_t"), 200, 2040, 360, 4695);
    addLabel(frameP03ABCE, QStringLiteral("P03_P0302"), QStringLiteral("金 额"), false, 600, 840, 1380);
    txtP0302_t = addTextBox(frameP03ABCE, QStringLiteral("txtP0302_t"), 12, 2040, 840, kAmountWidth);
    addAmountUnit(frameP03ABCE, txtP0302_t);
    cmdOK_t = addButton(frameP03ABCE, QStringLiteral("cmdOK_t"), kSaveCaption, 2760, 1680, 975, 375);
    cmdExit_t = addButton(frameP03ABCE, QStringLiteral("cmdExit_t"), kCancelCaption, 3960, 1680, 975, 375);

    // Fund-use item.
    frameP03DG = addFrame(QStringLiteral("frameP03DG"), 240);
    addLabel(frameP03DG, QStringLiteral("lblP0301_q"), QStringLiteral("用途"), true, 120, 480, 900);
    txtP0301_q = addTextBox(frameP03DG, QStringLiteral("txtP0301_q"), 200, 1080, 480, 4095);
    addLabel(frameP03DG, QStringLiteral("lblP0302_q"), QStringLiteral("预算金额"), true, 5400, 480, 1260);
    txtP0302_q = addTextBox(frameP03DG, QStringLiteral("txtP0302_q"), 12, 6720, 480, kAmountWidth);
    addAmountUnit(frameP03DG, txtP0302_q);
    addLabel(frameP03DG, QStringLiteral("lblP0303_q"), QStringLiteral("经费来源"), true, 120, 960, 900);
    txtP0303_q = addTextBox(frameP03DG, QStringLiteral("txtP0303_q"), 200, 1080, 960, 6735);
    cmdOK_q = addButton(frameP03DG, QStringLiteral("cmdOK_q"), kSaveCaption, 2760, 1800, 975, 375);
    cmdExit_q = addButton(frameP03DG, QStringLiteral("cmdExit_q"), kCancelCaption, 3960, 1800, 975, 375);

    // A collective project's fund use.
    frameC04 = addFrame(QStringLiteral("frameC04"), 120);
    addLabel(frameC04, QStringLiteral("C04_C0401_c"), QStringLiteral("用途"), true, 240, 120, 900);
    txtC0401 = addTextBox(frameC04, QStringLiteral("txtC0401"), 50, 1200, 120, 6495);
    addLabel(frameC04, QStringLiteral("C04_C0402_c"), QStringLiteral("资金预算"), true, 240, 600, 900);
    txtC0402 = addTextBox(frameC04, QStringLiteral("txtC0402"), 12, 1200, 600, kAmountWidth);
    addAmountUnit(frameC04, txtC0402);
    addLabel(frameC04, QStringLiteral("C04_C0406_c"), QStringLiteral("用款年度"), true, 5640, 600, 900);
    txtC0406 = addMaskedBox(frameC04, QStringLiteral("txtC0406"), kYearMask, 6600, 600, 1095);
    txtC0406->setMaxLength(4);
    addLabel(frameC04, QStringLiteral("C04_C0403_c"), QStringLiteral("资助款"), false, 240, 1080, 900);
    txtC0403 = addTextBox(frameC04, QStringLiteral("txtC0403"), 12, 1200, 1080, kAmountWidth);
    addAmountUnit(frameC04, txtC0403);
    addLabel(frameC04, QStringLiteral("C04_C0404_c"), QStringLiteral("单位匹配款"), false, 3060, 1080, 1080);
    txtC0404 = addTextBox(frameC04, QStringLiteral("txtC0404"), 12, 4200, 1080, kAmountWidth);
    addAmountUnit(frameC04, txtC0404);
    addLabel(frameC04, QStringLiteral("C04_C0405_c"), QStringLiteral("其他"), false, 6000, 1080, 600);
    txtC0405 = addTextBox(frameC04, QStringLiteral("txtC0405"), 12, 6660, 1080, kAmountWidth);
    addAmountUnit(frameC04, txtC0405);
    cmdOK = addButton(frameC04, QStringLiteral("cmdOK"), kSaveCaption, 2640, 1800, 975, 375);
    cmdExit = addButton(frameC04, QStringLiteral("cmdExit"), kCancelCaption, 3840, 1800, 975, 375);

    // Each layout has its own pair of buttons, and the slot is what ties a button to its row kind.
    // A button connected to the wrong save slot would check and write the fields of another
    // layout.
    connect(cmdOK, &QPushButton::clicked, this, &frmC04::cmdOK_Click);
    connect(cmdOK_t, &QPushButton::clicked, this, &frmC04::cmdOK_t_Click);
    connect(cmdOK_q, &QPushButton::clicked, this, &frmC04::cmdOK_q_Click);
    connect(cmdOK_1, &QPushButton::clicked, this, &frmC04::cmdOK_1_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmC04::cmdExit_Click);
    connect(cmdExit_t, &QPushButton::clicked, this, &frmC04::cmdExit_t_Click);
    connect(cmdExit_q, &QPushButton::clicked, this, &frmC04::cmdExit_q_Click);
    connect(cmdExit_1, &QPushButton::clicked, this, &frmC04::cmdExit_1_Click);

    // Tab order within each frame: the fields, then save and cancel.
    const QList<QList<QWidget*>> orders{
        {txtP0201, txtP0202, txtP0203, txtP0204, cmdOK_1, cmdExit_1},
        {txtP0301_t, txtP0302_t, cmdOK_t, cmdExit_t},
        {txtP0301_q, txtP0302_q, txtP0303_q, cmdOK_q, cmdExit_q},
        {txtC0401, txtC0402, txtC0406, txtC0403, txtC0404, txtC0405, cmdOK, cmdExit},
    };
    // Links neighbours in pairs, starting at index 1: a list of four widgets takes three calls. In
    // the last list txtC0406 follows txtC0402 because the two stand on the same row, not by
    // number.
    for (const QList<QWidget*>& order : orders) {
        for (qsizetype i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order.at(i - 1), order.at(i));
    }
}

// Runs once, so changing iType or iCaption after the first show has no effect on the window.
// iState, strPersonID and the row numbers are read only when the user saves.
void frmC04::Form_Load()
{
    setWindowTitle(iCaption);
    const QList<std::pair<corv::ChildRowKind, QFrame*>> frames{{corv::ChildRowKind::C04, frameC04},
                                                         {corv::ChildRowKind::P03Budget, frameP03ABCE},
                                                         {corv::ChildRowKind::P03Fund, frameP03DG},
                                                         {corv::ChildRowKind::P02, frameP02}};
    QWidget* first = nullptr;
    for (const auto& [frameKind, frame] : frames) {
        const bool inView = frameKind == iType;
        // Only x changes; the y that addFrame set differs between the layouts and is kept.
        frame->move(twipsToPixels(inView ? kFrameInView : kFrameOutOfView), frame->y());
        // Out of view is also out of the tab chain.
        frame->setEnabled(inView);
        // The first column of the kind's column set decides where typing starts, so reordering
        // those columns moves the initial focus.
        if (inView)
            first = field(corv::ChildRowSetOf(frameKind).columns.first().field);
    }
    // Stays null when no widget bears that column's field name; the focus is then left to Qt.
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

// A dialog that is hidden and shown again gets another show event. The flag keeps Form_Load to the
// first one, and calling it before the base handler puts the layout in place first.
void frmC04::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

// Only keys that the focused control did not use arrive here. Enter in a multi-line box is taken
// there as a line break, and in an amount box eventFilter has already used it.
void frmC04::keyPressEvent(QKeyEvent* event)
{
    // No close button and no Esc: the dialog ends through its own buttons.
    if (event->key() == Qt::Key_Escape) {
        // Without this QDialog would take Esc as a rejection.
        event->accept();
        return;
    }
    // The dialog has no default button: Enter presses only a button that
    // has the focus, and does nothing in a text box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // focusWidget can name a child that had the focus last while the window is not active,
        // hence the second test with hasFocus.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->hasFocus())
            button->click();
        // Enter must not reach QDialog: push buttons in a dialog are auto-default, so the base
        // handler could press save from within a text box.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A close event arriving while closeDialog is not running is ignored and the window stays open
// with its entries.
void frmC04::closeEvent(QCloseEvent* event)
{
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// Serves two groups of boxes: masked ones on focus, amount ones on Enter. Only the Enter case
// swallows the event; everything else continues to the box.
bool frmC04::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn && qobject_cast<platform::MaskedEdit*>(box)) {
        // After the box's own focus handling, which may select its text.
        QTimer::singleShot(0, box, [box] {
            // The box is also the timer's context object, so the call is dropped if the box is
            // destroyed before it runs.
            box->deselect();
            box->setCursorPosition(0);
        });
    } else if (box && event->type() == QEvent::KeyPress && m_amountBoxes.contains(box)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves on; the amount boxes' key filters do the rest.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Follows the tab order set in buildControls, for example from txtC0402 to txtC0406.
            // Returning true keeps the key from the box and from keyPressEvent.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The search covers all four frames, shown or not, so an object name must be unique in the whole
// dialog and not just in its layout.
QWidget* frmC04::field(const QString& name) const
{
    return findChild<QWidget*>(name);
}

// Gathers the boxes of every layout, including those out of view. The map therefore holds more
// than one row's fields, and the row kind has to go along with it to the check and the store.
corv::ChildRowValues frmC04::fieldValues() const
{
    corv::ChildRowValues values;
    for (auto* box : findChildren<QLineEdit*>()) {
        // Masked boxes are read through their own Text(), which differs from QLineEdit's text()
        // only in the capital letter.
        if (auto* masked = qobject_cast<platform::MaskedEdit*>(box))
            values.insert(box->objectName(), masked->Text());
        else
            values.insert(box->objectName(), box->text());
    }
    for (auto* box : findChildren<QPlainTextEdit*>())
        values.insert(box->objectName(), box->toPlainText());
    return values;
}

// Both P03 kinds take their number from iP0399. The result is text that saveLayout converts, and
// it is used only when modifying.
QString frmC04::modifiedRowNumber(corv::ChildRowKind kind) const
{
    switch (kind) {
    case corv::ChildRowKind::C04: return iC0499;
    case corv::ChildRowKind::P03Budget: case corv::ChildRowKind::P03Fund: return iP0399;
    case corv::ChildRowKind::P02: return iP0299;
    }
    return QString();
}

// The kinds report differently: P02 gives component, number and description, while the others give
// a sentence naming the task followed by the description alone.
void frmC04::showSaveError(corv::ChildRowKind kind, const std::exception& error)
{
    switch (kind) {
    case corv::ChildRowKind::P02:
        ui::msgBox(ErrorWithSourceText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("提示"), this);
        break;
    case corv::ChildRowKind::C04:
        ui::msgBox(QStringLiteral("在保存集体资助的经费使用安排时出错，错误原因为：") + platform::errorText(error), ui::Buttons::OK,
                   ui::Icon::Critical, QStringLiteral("错误"), this);
        break;
    case corv::ChildRowKind::P03Budget: case corv::ChildRowKind::P03Fund:
        ui::msgBox(QStringLiteral("在维护经费使用安排时出现错误，错误原因为：") + platform::errorText(error), ui::Buttons::OK,
                   ui::Icon::Critical, QStringLiteral("错误"), this);
        break;
    }
}

// The check comes before the connection is fetched, so a rejected entry causes no database work.
// With an iState other than 1 or 2 nothing is written, yet the dialog still ends with Accepted;
// saved() is what tells whether a row was written.
void frmC04::saveLayout(corv::ChildRowKind kind)
{
    try {
        const corv::ChildRowValues values = fieldValues();
        if (const std::optional<corv::ChildRowProblem> problem = corv::CheckChildRow(kind, values)) {
            ui::msgBox(problem->message, ui::Buttons::OK, problem->icon, kNoticeTitle, this);
            // A problem may name a field that has no widget here; the message is then all the user
            // gets.
            if (QWidget* target = field(problem->field))
                target->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Created inside the try block, so a failure to get the connection is reported like a
        // failed write.
        corv::ChildRowStore store(LibraryConnection());
        if (iState == 1) {
            store.add(kind, strPersonID, values);
            // Set only after the store call has returned, so an exception leaves it unchanged.
            // Nothing sets it back to false: it covers the whole life of the dialog object.
            m_saved = true;
        } else if (iState == 2) {
            store.modify(kind, strPersonID, corv::RowNumberFromText(modifiedRowNumber(kind)), values);
            m_saved = true;
        }
    } catch (const std::exception& error) {
        // The user's entry stays, so it can be corrected or saved again.
        showSaveError(kind, error);
        return;
    }
    closeDialog(Accepted);
}

void frmC04::cmdOK_Click() { saveLayout(corv::ChildRowKind::C04); }
void frmC04::cmdOK_t_Click() { saveLayout(corv::ChildRowKind::P03Budget); }
void frmC04::cmdOK_q_Click() { saveLayout(corv::ChildRowKind::P03Fund); }
void frmC04::cmdOK_1_Click() { saveLayout(corv::ChildRowKind::P02); }

void frmC04::cmdExit_Click() { closeDialog(Rejected); }
void frmC04::cmdExit_t_Click() { closeDialog(Rejected); }
void frmC04::cmdExit_q_Click() { closeDialog(Rejected); }
void frmC04::cmdExit_1_Click() { closeDialog(Rejected); }

// Means something only after Form_Load. Before that no frame is disabled, and the first button in
// the list, cmdExit, would be returned whatever the layout.
QPushButton* frmC04::shownCancelButton() const
{
    // The frames out of view are disabled, their buttons with them.
    for (QPushButton* button : {cmdExit, cmdExit_t, cmdExit_q, cmdExit_1}) {
        // isEnabled is false for a button whose frame is disabled, though the button itself was
        // never switched off.
        if (button && button->isEnabled())
            return button;
    }
    return nullptr;
}

// The flag is raised just around done(), so a close event caused by it gets through closeEvent.
// Lowering it again restores the refusal if the same dialog is shown once more.
void frmC04::closeDialog(DialogCode code)
{
    m_closing = true;
    done(code);
    m_closing = false;
}

} // namespace velmora
