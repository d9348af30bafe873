/*
 * Builds the about window: the constructor lays out pictures, labels and two buttons at a fixed
 * size, and setUp then fills in the product title and developer lines and applies the skin, which
 * needs gSkinPath set beforehand. The OK button and the Enter keys close the window along the same
 * path. The system information button looks up the program's place in the system settings through
 * GetKeyValue and starts it only if it is an existing executable, showing a message otherwise.
 */
#include "shell/frmAbout.h"
#include "shell/ProgramIcon.h"

#include "shell/DeveloperInfo.h"
#include "winkit/FileHelpers.h"
#include "shell/FrmMain.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "ui/UiServices.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kLocalMachine = QStringLiteral("HKEY_LOCAL_MACHINE");

// A program the about window may start: an existing executable file.
bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    // Directories can count as executable too, so isFile is asked as well.
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : Form(parent, QStringLiteral("frmAbout"))
{
    setWindowTitle(QStringLiteral("关于"));

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setFixedSize(56, 56);
    picIcon->setAlignment(Qt::AlignCenter);
    // A picture of 48 pixels in a label of 56 leaves a margin of 4 on each side.
    picIcon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFrameShape(QFrame::Box);
    Image2->setFixedSize(56, 56);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignCenter);

    auto* SkinLabel1 = new QLabel(developerName(), this);
    SkinLabel1->setObjectName(QStringLiteral("SkinLabel1"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    // font() hands out the label's font read-only; the changed copy takes effect only through this
    // call.
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // This constructor sets the three label pointers nowhere else, so the call must come before
    // addWidget uses them.
    makeDeveloperLabels(this, lblCompany, lblCompanyAddress, lblCompanyTel);

    // A grey and a white line on top of each other.
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* SkinLabel2 = new QLabel(
        QStringLiteral("警告：本程序受版权保护。未经授权，不得复制、传播本程序或其任何部分。"), this);
    SkinLabel2->setObjectName(QStringLiteral("SkinLabel2"));
    // The window's width is fixed, so the long warning has to wrap to fit beside the buttons.
    SkinLabel2->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(SkinLabel1);
    texts->addWidget(lblCompany);
    texts->addWidget(lblCompanyAddress);
    texts->addWidget(lblCompanyTel);
    auto* top = new QHBoxLayout;
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(picIcon);
    pictures->addWidget(Image2);
    // The stretch takes the spare height, which keeps both pictures at the top.
    pictures->addStretch();
    top->addLayout(pictures);
    top->addLayout(texts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SkinLabel2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(bottom);
    setFixedSize(480, 300);

    connect(cmdOK, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdOK);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::setUp()
{
    lblTitle->setText(productTitle());
    showDeveloperLines(lblCompany, lblCompanyAddress, lblCompanyTel);
    Skin1.load(gSkinPath);
    Skin1.apply(this);
}

bool frmAbout::GetKeyValue(const QString& KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                           QString& KeyVal)
{
    // Cleared first, so a caller gets an empty text with a false answer and not an earlier value.
    KeyVal.clear();
    const QVariant value =
        ui::services().systemSetting(KeyRoot + QLatin1Char('\\') + KeyName + QLatin1Char('\\') + SubKeyRef);
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // The four bytes as stored, a trailing NUL dropped, read from the last to the first.
        const quint32 number = quint32(value.toLongLong());
        QList<quint8> bytes = {quint8(number), quint8(number >> 8), quint8(number >> 16), quint8(number >> 24)};
        if (bytes.last() == 0)
            bytes.removeLast();
        QString digits;
        // The highest byte comes out in front: 0x12345678 gives the bytes 78 56 34 12 and the text
        // &h12345678.
        for (auto it = bytes.crbegin(); it != bytes.crend(); ++it)
            digits += QString::number(*it, 16).toUpper();
        KeyVal = QStringLiteral("&h") + digits;
        break;
    }
    default: {
        QString text = value.toString();
        // Just one trailing NUL is taken off, the terminator a stored string may carry.
        if (text.endsWith(QChar(0)))
            text.chop(1);
        KeyVal = text;
        break;
    }
    }
    return true;
}

void frmAbout::StartSysInfo()
{
    QString program;
    QString value;
    // PATH is taken as the program's full file name. The second place is read only when this one
    // has no value, and is taken as a folder to which the file name is added.
    if (GetKeyValue(kLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                    QStringLiteral("PATH"), value)) {
        program = value;
    } else if (GetKeyValue(kLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), value)) {
        const QString candidate = value + QStringLiteral("/MSINFO32.EXE");
        // When the file is not there, program stays empty, which the check below turns into the
        // message.
        if (FileExists(candidate))
            program = candidate;
    }
    // Only an existing executable file is started.
    if (!isExecutableFile(program) || !ui::services().startProgram(program)) {
        // Also reached when startProgram itself answers false; it is called only after the file
        // check has passed.
        ui::msgBox(QStringLiteral("System Information Is Unavailable At This Time"), ui::Buttons::OK,
                   ui::Icon::Information, windowTitle(), this);
    }
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() emits clicked, so the keys close the window through the button's own connection;
        // other keys go on to Form.
        cmdOK->click();
        return;
    default:
        Form::keyPressEvent(event);
    }
}

} // namespace quenby
