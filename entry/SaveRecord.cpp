/*
 * Supplies the save with the window's operation, unit code and name label as they stand at the
 * call.
 */
#include "SaveRecord.h"

#include "LibraryState.h"
#include "SaveEditorRecord.h"
#include "frmPersonWh.h"

namespace velmora {

bool SaveRecord::Save(A1ctrlUser& ctrl)
{
    return SaveEditorRecord(ctrl, m_window.CurDealType(), m_window.m_UnitCode, m_window.nameLabel(),
                            LibraryConnection());
}

} // namespace velmora
