/*
 * Turns the cause of a failed file operation into words from one table, looked up by errno or by
 * the system's own text for it. The overload for a device tries the device's text first and the
 * number second. A cause outside the table keeps the system's text.
 */
#include "base/FileFailure.h"

#include <QFileDevice>

#include <cerrno>

namespace platform {

namespace {

struct Known {
    int code;
    const char16_t* words;
};

const Known kKnown[] = {
    {ENOSPC, u"磁盘已满"},
    {EDQUOT, u"磁盘空间配额已用完"},
    {EROFS, u"磁盘是只读的"},
    {EACCES, u"没有访问权限"},
    {EPERM, u"没有访问权限"},
    {EFBIG, u"文件太大"},
    {EIO, u"磁盘读写出错"},
    {ENOENT, u"文件或文件夹不存在"},
    {ENOTDIR, u"路径中有一部分不是文件夹"},
    {EISDIR, u"这是一个文件夹，不是文件"},
    {ENAMETOOLONG, u"文件名太长"},
    {ETXTBSY, u"文件正被使用"},
    {EBUSY, u"文件正被使用"},
};

} // namespace

QString fileFailureCause(const QString& systemText)
{
    for (const Known& entry : kKnown) {
        if (systemText == qt_error_string(entry.code))
            return QString::fromUtf16(entry.words);
    }
    return systemText;
}

QString fileFailureCause(int errorNumber)
{
    for (const Known& entry : kKnown) {
        if (entry.code == errorNumber)
            return QString::fromUtf16(entry.words);
    }
    return qt_error_string(errorNumber);
}

QString fileFailureCause(const QFileDevice& device, int errorNumber)
{
    const QString text = device.errorString();
    const QString cause = fileFailureCause(text);
    if (cause != text || errorNumber == 0)
        return cause;
    const QString byNumber = fileFailureCause(errorNumber);
    // A number outside the table comes back as its plain system text; then the device's own text
    // is the better answer.
    return byNumber == qt_error_string(errorNumber) ? text : byNumber;
}

} // namespace platform
