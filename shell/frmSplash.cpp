/*
 * Builds the splash window in two stages: the constructor creates and lays out the labels, and
 * setUp fills in the product title and the developer's lines. Callers reach the window through
 * instance, which keeps one and calls setUp on each new one before handing it out. The version
 * label is created and given its place but stays hidden.
 */
#include "shell/frmSplash.h"

#include "shell/DeveloperInfo.h"
#include "winkit/ValueHelpers.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quenby {

frmSplash::frmSplash(QWidget* parent)
    : Form(parent, QStringLiteral("frmSplash"))
{
    // Lets a QWidget subclass paint its style sheet background; the gradient below depends on it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("quenby--frmSplash { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                 "stop:0 #1d4f91, stop:1 #6c9bd2); } "
                                 "QLabel { color: white; }"));
    lblProductName = new QLabel(this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont title = lblProductName->font();
    title.setPointSize(22);
    title.setBold(true);
    lblProductName->setFont(title);
    makeDeveloperLabels(this, lblCompany, lblCompanyAddress, lblCompanyTel);
    auto* rights = new QLabel(QStringLiteral("版权所有，保留一切权利。"), this);
    lblVersion = new QLabel(QStringLiteral("版本号："), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 36, 36, 24);
    layout->addWidget(lblProductName);
    layout->addStretch();
    layout->addWidget(lblVersion);
    layout->addWidget(lblCompany);
    layout->addWidget(lblCompanyAddress);
    layout->addWidget(lblCompanyTel);
    layout->addSpacing(12);
    layout->addWidget(rights);
    setFixedSize(520, 300);
}

frmSplash* frmSplash::instance()
{
    // Turns null by itself once the window is deleted, so no dangling pointer is handed out.
    static QPointer<frmSplash> kept;
    if (!kept || kept->isClosed()) {
        kept = new frmSplash;
        kept->setUp();
    }
    return kept.data();
}

void frmSplash::setUp()
{
    lblProductName->setText(productTitle());
    showDeveloperLines(lblCompany, lblCompanyAddress, lblCompanyTel);
}

} // namespace quenby
