/*
 * Turns a caught exception into display text, a number or a log line; a dynamic_cast finds the
 * fields an Error adds, and other exceptions give only their what().
 */
#include "error/Error.h"

namespace platform {

Error::Error(const QString& userText, const QString& cause, int number)
    : std::runtime_error(userText.toStdString()), m_userText(userText), m_cause(cause), m_number(number)
{
}

QString errorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->userText();
    return QString::fromUtf8(error.what());
}

int errorNumber(const std::exception& error)
{
    const auto* own = dynamic_cast<const Error*>(&error);
    return own ? own->number() : 0;
}

QString errorReport(const std::exception& error)
{
    QString report = errorText(error);
    const auto* own = dynamic_cast<const Error*>(&error);
    // A cause "disk full" with number 5 appends " [cause: disk full] [number: 5]"; an empty cause
    // or a zero number adds nothing.
    if (own && !own->cause().isEmpty())
        report += QStringLiteral(" [cause: %1]").arg(own->cause());
    if (own && own->number() != 0)
        report += QStringLiteral(" [number: %1]").arg(own->number());
    return report;
}

} // namespace platform
