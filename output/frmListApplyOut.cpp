/*
 * Asks for a year in one of three boxes and has the matching yearly list written from a working
 * copy of its template. The constructor builds three like rows from a table and binds each print
 * button to its own list and year box; setUp then puts the current year into the boxes. A press
 * runs printList, which checks the year, copies the template, passes the copy to showYearList with
 * the shared connection, and afterwards reports what was left out and what failed.
 */
#include "output/frmListApplyOut.h"

#include "base/Twips.h"
#include "core/Keys.h"
#include "core/Logging.h"
#include "editors/KeyFilters.h"
#include "error/Error.h"
#include "winkit/ProgramDocuments.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quenby {

namespace {

using platform::twipsRect;

} // namespace

frmListApplyOut::frmListApplyOut(QWidget* parent)
    : Form(parent, QStringLiteral("frmListApplyOut"))
{
    setWindowTitle(QStringLiteral("局级单位一览表输出"));
    setFixedSize(platform::twipsToPixels(5700), platform::twipsToPixels(4680));

    // One row of the window as data. The last two pointers are the addresses of the members that
    // receive the finished widgets, so the loop below can set txtSHBYear and the others without
    // naming them.
    struct Row {
        const char* frame;
        const char* label;
        const char* box;
        const char* button;
        QLineEdit** edit;
        QPushButton** press;
        corv::output::YearList list;
    };
    const Row rows[] = {
        {"申报一览表", "申报年份：", "txtSHBYear", "cmdSHBApplyOut", &txtSHBYear, &cmdSHBApplyOut,
         corv::output::YearList::Application},
        {"进展一览表", "进展年份：", "txtJZYear", "cmdJZApplyOut", &txtJZYear, &cmdJZApplyOut,
         corv::output::YearList::Progress},
        {"结题一览表", "结题年份：", "txtJTYear", "cmdJTApplyOut", &txtJTYear, &cmdJTApplyOut,
         corv::output::YearList::Completion},
    };
    int top = 120;
    // The frames start at 120, 1320 and 2520 twips. Each is 1080 high, which leaves a gap of 120,
    // and the last one ends at 3600, above the exit button at 3840. A fourth row would need a
    // taller window and a lower exit button.
    for (const Row& row : rows) {
        auto* frame = new QGroupBox(QString::fromUtf8(row.frame), this);
        frame->setGeometry(twipsRect(180, top, 5340, 1080));
        auto* label = new QLabel(QString::fromUtf8(row.label), frame);
        label->setGeometry(twipsRect(300, 450, 1200, 300));
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromLatin1(row.box));
        edit->setGeometry(twipsRect(1500, 420, 1200, 360));
        edit->setMaxLength(4);
        velmora::InstallKeyFilter(edit, velmora::KeyFilter::Digits, velmora::FilterEnter::LeftToWindow);
        // Installed after the key filter on purpose of order: Qt runs the event filter installed
        // last first, so eventFilter sees Enter ahead of filters set earlier on the box.
        edit->installEventFilter(this);
        auto* button = makeButton(frame, row.button, QStringLiteral("打印输出"));
        button->setGeometry(twipsRect(3540, 405, 1500, 390));
        // The lambda needs its own copy, because rows is a local array that ends with the
        // constructor while the button is pressed later.
        const corv::output::YearList list = row.list;
        connect(button, &QPushButton::clicked, this, [this, list, edit, button] { printList(list, edit, button); });
        *row.edit = edit;
        *row.press = button;
        top += 1200;
    }
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));
    cmdExit->setGeometry(twipsRect(4020, 3840, 1500, 390));
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdExit);
}

void frmListApplyOut::setUp()
{
    const QString year = QString::number(QDate::currentDate().year());
    for (QLineEdit* box : {txtSHBYear, txtJZYear, txtJTYear})
        box->setText(year);
    applySkin(this, gSkinPath);
}

bool frmListApplyOut::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves on; the year boxes' key filters do the rest.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true consumes the key, so Enter moves the focus and does not travel on to
            // the box or to the window's own key handling.
            focusNextChild();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmListApplyOut::printList(corv::output::YearList list, QLineEdit* yearBox, QPushButton* button)
{
    const corv::output::YearListSpec& spec = corv::output::yearList(list);
    const QString year = yearBox->text().trimmed();
    if (year.isEmpty()) {
        ui::msgBox(spec.emptyYearMessage, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("注意"), this);
        return;
    }
    QString workingCopy;
    try {
        // A failure here returns while the button is still enabled, so nothing has to be restored
        // on this path.
        workingCopy = templateWorkingCopy(spec.templateFile);
    } catch (const std::exception& error) {
        qCWarning(corv::lcOutput).noquote() << spec.templateFile << "- making the working copy failed:"
                                            << platform::errorReport(error);
        ui::msgBox(corv::output::messageWithCause(spec.fileMessage, error), ui::Buttons::OK,
                   ui::Icon::Exclamation, QStringLiteral("注意"), this);
        return;
    }
    corv::output::OutputTarget target = documentsTarget();
    // Disabled for the length of the run, so that the same list cannot be started again from its
    // button meanwhile. A std::exception from showYearList is turned into printed.failure below,
    // so control still reaches the line that enables the button again.
    button->setEnabled(false);
    corv::output::YearListDocument printed;
    try {
        printed = corv::output::showYearList(sharedConnection(), list, year, workingCopy, std::move(target));
    } catch (const std::exception& error) {
        // No open shared connection; the list itself reports its failures in printed.
        printed.failure = platform::errorText(error);
    }
    // A press that wrote no document keeps the path of the earlier one.
    if (!printed.document.isEmpty())
        m_lastDocument = printed.document;
    // Left-out records and a failure are separate results: one press can show both boxes, one of
    // them, or none.
    if (!printed.leftOut.isEmpty())
        ui::msgBox(corv::RepeatedKeyNotice(corv::ListKind::Persons, printed.leftOut, QStringLiteral("输出")),
                   ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("一览表输出"), this);
    if (!printed.failure.isEmpty())
        ui::msgBox(printed.failure, ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("一览表输出"), this);
    button->setEnabled(true);
}

void frmListApplyOut::closingActions()
{
}

} // namespace quenby
