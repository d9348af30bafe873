#pragma once
// The state record of one editor control: which holder, set and row it shows
// and whether its fields were edited since they were last filled or saved.
#include <QString>

namespace corv {

class cWhInfo {
public:
    QString FldOrder;      // sort expression of the editor's grid
    bool IsChange = false; // fields edited since last filled or saved
    bool IsMult = false;   // the set has several rows per holder
    QString TabId;         // table the editor edits
    QString personID;      // key A00 of the holder
    qint16 id = 0;         // row number of the current row; 0 for a single-row set
};

// What an editor control offers to the window that hosts it: its state record.
class WhInfoHolder {
public:
    virtual ~WhInfoHolder() = default;
    virtual cWhInfo& whInfo() = 0;
};

} // namespace corv
