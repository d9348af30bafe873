/*
 * Tests the three required texts in a fixed order and returns at the first failure, so the caller
 * gets one field and one message at a time.
 */
#include "core/records/DeptInfoRules.h"

namespace corv {

bool postCodeCharacter(QChar c)
{
    // Only ASCII digits pass; QChar::isDigit would also accept those of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

DeptInfoCheck checkDeptInfo(const QString& deptName, const QString& deptAddr, const QString& postNo)
{
    if (deptName.isEmpty())
        return {DeptInfoCheck::DeptName, QStringLiteral("局级单位名称不能为空！")};
    if (deptAddr.isEmpty())
        return {DeptInfoCheck::DeptAddr, QStringLiteral("单位地址不能为空！")};
    if (postNo.isEmpty())
        return {DeptInfoCheck::PostNo, QStringLiteral("邮政编码不能为空！")};
    // "10008" fails by its length; "10008a" has six characters, but its last one turns digits
    // false.
    bool digits = postNo.size() == 6;
    for (const QChar c : postNo)
        digits = digits && postCodeCharacter(c);
    if (!digits)
        return {DeptInfoCheck::PostNo, QStringLiteral("邮政编码必须为六位数字编码！")};
    return {};
}

} // namespace corv
