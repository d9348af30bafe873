#pragma once
// The product title and the developer's lines shown by the splash and about windows.
#include <QString>

namespace quenby {

QString productTitle();      // "Corvessa申报系统V2.0 "
QString developerName();
QString developerAddress();
QString developerTelephone();

} // namespace quenby
