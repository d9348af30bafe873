#include "shell/DeveloperInfo.h"

#include "core/Settings.h"

namespace quenby {

QString productTitle()
{
    return platform::applicationTitle();
}

QString developerName()
{
    return QStringLiteral("Corvessa人才发展资助办公室信息组");
}

QString developerAddress()
{
    return QStringLiteral("Corvessa市人才服务中心三楼");
}

QString developerTelephone()
{
    return QStringLiteral("0000-00000000");
}

} // namespace quenby
