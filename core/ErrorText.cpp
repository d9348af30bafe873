/*
 * Picks the text by the exception's dynamic type: a database error first, then a loader error,
 * else what() read as UTF-8.
 */
#include "core/ErrorText.h"

#include "db/Connection.h"
#include "loader/ClassFactory.h"

namespace corv {

QString errorText(const std::exception& error)
{
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error))
        return dbError->description();
    if (const auto* loadError = dynamic_cast<const platform::LoadError*>(&error))
        return loadError->description();
    return QString::fromUtf8(error.what());
}

} // namespace corv
