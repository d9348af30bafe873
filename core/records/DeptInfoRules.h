#pragma once
// What the bureau unit window checks before it saves its row: the unit, the
// address and a post code of six digits, in this order.
#include <QString>

namespace corv {

struct DeptInfoCheck {
    enum Field { None, DeptName, DeptAddr, PostNo };
    Field field = None; // the box the failure concerns; None when all is well
    QString message;
    bool ok() const { return field == None; }
};

// Takes the trimmed texts of the three required boxes. A post code of six
// characters that are not all digits (pasted in) fails as a short one does.
DeptInfoCheck checkDeptInfo(const QString& deptName, const QString& deptAddr, const QString& postNo);

// Whether a character belongs in a post code: a digit.
bool postCodeCharacter(QChar c);

} // namespace corv
