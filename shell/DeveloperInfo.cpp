/*
 * Keeps the developer's texts in one place and brings them into three labels in two steps:
 * makeDeveloperLabels must have set the pointers before showDeveloperLines uses them.
 */
#include "shell/DeveloperInfo.h"

#include "base/Settings.h"

#include <QLabel>

namespace quenby {

QString productTitle()
{
    return platform::applicationTitle();
}

QString developerName()
{
    return QStringLiteral("Corvessa人才发展资助办公室信息组");
}

QString developerAddress()
{
    return QStringLiteral("Corvessa市人才服务中心三楼");
}

QString developerTelephone()
{
    return QStringLiteral("0000-00000000");
}

namespace {

QLabel* namedLabel(QWidget* parent, const QString& name)
{
    // The parent owns the label and deletes it; the object name lets findChild locate it.
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// The new labels come back through the reference parameters, in no layout yet; placing them is
// left to the caller.
void makeDeveloperLabels(QWidget* parent, QLabel*& company, QLabel*& address, QLabel*& telephone)
{
    company = namedLabel(parent, QStringLiteral("lblCompany"));
    address = namedLabel(parent, QStringLiteral("lblCompanyAddress"));
    telephone = namedLabel(parent, QStringLiteral("lblCompanyTel"));
}

void showDeveloperLines(QLabel* company, QLabel* address, QLabel* telephone)
{
    company->setText(QStringLiteral("研制：") + developerName());
    address->setText(QStringLiteral("地址：") + developerAddress());
    telephone->setText(QStringLiteral("电话：") + developerTelephone());
}

} // namespace quenby
