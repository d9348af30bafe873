#pragma once
// The seam between the library's entry class and its data-entry window: the
// entry class hands the window its values through this one function, which
// the data-entry window's own source defines.
#include <QString>

namespace velmora {

// The public values of the data-entry window, in the order they are handed over.
struct DataEntryValues {
    QString personID;       // key A00 of the record
    qint16 m_PersonType = 0;
    qint32 mDealType = 0;   // 0 add, 1 plan, 2 progress, 3 completion, 4 modify
    QString m_PhotoPath;
    qint16 m_ZZtype = 0;    // funding category 1..7
    QString m_UnitCode;
    QString m_SkinPath;
};

// Sets the library's one data-entry window up on these values (its changed
// flag IsChange cleared), shows it modally and returns IsChange as the window
// left it. A failure of the window's set-up is thrown to the caller and the
// window is then not shown.
bool ShowDataEntryWindow(const DataEntryValues& values);

} // namespace velmora
