#pragma once
// The product title and the developer's lines shown by the splash and about windows.
#include <QString>

class QLabel;
class QWidget;

namespace quenby {

QString productTitle();      // "Corvessa申报系统V2.0 "
QString developerName();
QString developerAddress();
QString developerTelephone();

// The three developer lines of the splash and about windows: labels named
// lblCompany, lblCompanyAddress and lblCompanyTel, created empty ...
void makeDeveloperLabels(QWidget* parent, QLabel*& company, QLabel*& address, QLabel*& telephone);
// ... and filled when the window loads.
void showDeveloperLines(QLabel* company, QLabel* address, QLabel* telephone);

} // namespace quenby
