#include "ui/QtUiServices.h"

#include "ui/ModalCalls.h"
#include "widgets/WindowKinds.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHash>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QUrl>

#include <algorithm>

namespace ui {

namespace {

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::None: break;
    }
    return QMessageBox::NoButton;
}

// The captions the users know from their desktop's own message boxes.
QString buttonCaption(Answer answer)
{
    switch (answer) {
    case Answer::OK: return QStringLiteral("确定");
    case Answer::Cancel: return QStringLiteral("取消");
    case Answer::Abort: return QStringLiteral("中止(&A)");
    case Answer::Retry: return QStringLiteral("重试(&R)");
    case Answer::Ignore: return QStringLiteral("忽略(&I)");
    case Answer::Yes: return QStringLiteral("是(&Y)");
    case Answer::No: return QStringLiteral("否(&N)");
    case Answer::None: break;
    }
    return QString();
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// What the caption takes besides the title: its margins and the close box.
constexpr int kTitleBarRoom = 60;

// Keeps a box at least as wide as its caption needs for the whole title, in
// the caption's bold type. A box with a short text is otherwise narrower
// than its title, and the caption cuts the title short.
void makeRoomForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.windowTitle().isEmpty())
        return;
    QFont font = box.font();
    font.setBold(true);
    const int title = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(title - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// A text too long for the screen (a message naming hundreds of persons): the
// box shows as much of it as fits, and the whole under its details button.
void fitTextToScreen(QMessageBox& box, const QString& text)
{
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The box wraps its text at about half the screen's width, at most 500
    // pixels; its caption, icon rows and buttons take about 160 besides,
    // the window manager's frame a little more, and the details, once
    // shown, a fifth of the screen.
    const int width = std::min(screen->availableGeometry().width() / 2, 500);
    const int room = screen->availableGeometry().height() * 3 / 5 - 160;
    const QFontMetrics metrics(box.font());
    const auto heightOf = [&](const QString& shown) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, shown).height();
    };
    if (heightOf(text) <= room)
        return;
    box.setDetailedText(text);
    const QString more = QStringLiteral("……");
    qsizetype shown = 0;
    qsizetype tooMuch = text.size();
    while (tooMuch - shown > 1) {
        const qsizetype middle = (shown + tooMuch) / 2;
        if (heightOf(text.left(middle) + more) <= room)
            shown = middle;
        else
            tooMuch = middle;
    }
    box.setText(text.left(shown) + more);
}

// A step under the wait cursor goes on once the box or dialog is gone from
// the screen.
void settleAfterClosing()
{
    if (waitCursorShown())
        settleScreen();
}

} // namespace

Answer QtUiServices::showMessageBox(const MessageBoxRequest& request, QWidget* parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setIcon(messageIcon(request.icon));

    const QList<Answer> answers = answersOf(request.buttons);
    QHash<QAbstractButton*, Answer> answerOf;
    QAbstractButton* cancel = nullptr;
    for (Answer answer : answers) {
        QPushButton* button = box.addButton(standardButton(answer));
        button->setText(buttonCaption(answer));
        answerOf.insert(button, answer);
        if (answer == Answer::Cancel)
            cancel = button;
    }
    const Answer preset = defaultAnswer(request.buttons, request.defaultButton);
    box.setDefaultButton(standardButton(preset));
    if (cancel)
        box.setEscapeButton(cancel);
    else if (answers.size() == 1)
        box.setEscapeButton(box.button(standardButton(answers.first())));
    // No minimise or maximise button (a minimised modal box would leave its
    // program blocked with nothing shown); a close box only where a button
    // answers it, as Escape does.
    platform::giveWindowKind(&box, box.escapeButton() ? platform::WindowKind::FixedClose : platform::WindowKind::FixedNoButtons,
                             platform::WindowRole::Dialog);

    makeRoomForTitle(box);
    fitTextToScreen(box, text);
    box.exec();
    box.hide();
    settleAfterClosing();
    const auto chosen = answerOf.constFind(box.clickedButton());
    if (chosen != answerOf.cend())
        return chosen.value();
    return cancel ? Answer::Cancel : preset;
}

QString QtUiServices::showOpenDialog(const FileDialogRequest& request, QWidget* parent)
{
    const QString chosen = QFileDialog::getOpenFileName(parent, request.title, request.initialPath(), request.filter);
    settleAfterClosing();
    return chosen;
}

QString QtUiServices::showSaveDialog(const FileDialogRequest& request, QWidget* parent)
{
    const QString chosen = QFileDialog::getSaveFileName(parent, request.title, request.initialPath(), request.filter,
                                                        nullptr, QFileDialog::DontConfirmOverwrite);
    settleAfterClosing();
    return chosen;
}

QString QtUiServices::showFolderDialog(const FileDialogRequest& request, QWidget* parent)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, request.title, request.directory);
    settleAfterClosing();
    return chosen;
}

bool QtUiServices::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtUiServices::showHelp(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QStringList QtUiServices::printers()
{
    // A machine without a configured printer can still make documents.
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (!names.contains(pdfPrinterName()))
        names.append(pdfPrinterName());
    return names;
}

bool QtUiServices::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

QVariant QtUiServices::systemSetting(const QString& key)
{
    // The machine-wide settings file; keys are paths separated by "\" or "/".
    QSettings system(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Corvessa"),
                     QStringLiteral("registry"));
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return system.value(path);
}

void QtUiServices::endProgram(int exitCode)
{
    endProcess(exitCode);
}

bool QtUiServices::askGoOn(const QString&, const std::function<bool()>& showWindow)
{
    const bool goOn = showWindow();
    settleAfterClosing();
    return goOn;
}

} // namespace ui
