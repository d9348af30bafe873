/*
 * Asks a modal yes-or-no question and leaves the answer in blnOkOrCancel for the caller to read
 * once exec returns. The caller sets the text of lblTitle and calls centreOn before exec. Just the
 * confirm button makes the answer true, so Esc counts as no.
 */
#include "output/dlgPrintGoOn.h"

#include "base/Twips.h"
#include "winkit/WindowFrame.h"

#include <QLabel>
#include <QPushButton>

namespace quenby {

namespace {

using platform::twipsToPixels;

using platform::twipsRect;

} // namespace

dlgPrintGoOn::dlgPrintGoOn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPrintGoOn"));
    // No caption: the window manager's close (Alt+F4) answers no, as "放弃(&N)" does.
    giveProgramWindowKind(this, objectName(), [this] { return cmdCancel; });
    setModal(true);
    setFixedSize(twipsToPixels(5340), twipsToPixels(1530));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    lblTitle->setFont(font);
    lblTitle->setGeometry(twipsRect(285, 360, 4695, 315));

    cmdOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(2820, 1005, 1095, 375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &dlgPrintGoOn::cmdOK_Click);

    cmdCancel = new QPushButton(QStringLiteral("放弃(&N)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Confirm spans 2820 to 3915 and this button 4095 to 5190, which leaves 180 twips between them
    // and 150 to the right edge at 5340.
    cmdCancel->setGeometry(twipsRect(4095, 1005, 1095, 375));
    connect(cmdCancel, &QPushButton::clicked, this, &dlgPrintGoOn::cmdCancel_Click);
    // Esc rejects the dialog, which leaves the answer false.
}

void dlgPrintGoOn::centreOn(const QWidget* owner)
{
    platform::setPlacementOwner(this, owner);
}

void dlgPrintGoOn::cmdOK_Click()
{
    // Stored before accept, as clsPrintGoOn reads this flag and not the result of exec.
    blnOkOrCancel = true;
    accept();
}

void dlgPrintGoOn::cmdCancel_Click()
{
    blnOkOrCancel = false;
    reject();
}

} // namespace quenby
