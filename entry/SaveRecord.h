#pragma once
// Saving the hosted editor of the data-entry window: checks every field
// control against the dictionary, lists what failed and only then writes the
// row. The window's save command and its unsaved-change questions call it.
#include <QString>

namespace velmora {

class A1ctrlUser;
class frmPersonWh;

class SaveRecord {
public:
    explicit SaveRecord(frmPersonWh& window) : m_window(window) {}
    virtual ~SaveRecord() = default;

    // True when the row was written or there was nothing to write; false
    // when a check failed, the user declined, or the write failed, after
    // the messages that say why. Reads the window's current operation
    // (CurDealType), own unit code and key; changes nothing of the window
    // but its name label.
    virtual bool Save(A1ctrlUser& ctrl);

protected:
    frmPersonWh& window() const { return m_window; }

private:
    frmPersonWh& m_window;
};

} // namespace velmora
