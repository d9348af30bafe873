// The library's entry class opens its data-entry window through this one
// function: a window set up afresh for each record and shown modally.
#include "DataEntryWindow.h"
#include "frmPersonWh.h"

namespace velmora {

bool ShowDataEntryWindow(const DataEntryValues& values)
{
    frmPersonWh window;
    window.personID = values.personID;
    window.m_PersonType = values.m_PersonType;
    window.mDealType = values.mDealType;
    window.m_PhotoPath = values.m_PhotoPath;
    window.m_ZZtype = values.m_ZZtype;
    window.m_UnitCode = values.m_UnitCode;
    window.IsChange = false;
    window.m_SkinPath = values.m_SkinPath;

    // A failing set-up throws before anything is shown.
    window.Load();
    if (!window.closedDuringLoad())
        window.exec();
    return window.IsChange;
}

} // namespace velmora
