#pragma once
// The one base of the failures the system raises for its user: the text the
// user is shown, the technical cause beneath it (empty when the text says it
// all) and a number where the failing layer has one (a database result code,
// an archive fault). what() is the user's text in UTF-8, so code that knows
// only std::exception still reads the same words.
#include <QString>
#include <exception>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& userText, const QString& cause = {}, int number = 0);
    QString userText() const { return m_userText; }
    QString cause() const { return m_cause; }
    int number() const { return m_number; }

private:
    QString m_userText;
    QString m_cause;
    int m_number;
};

// What a window shows for a failure: the user's text of an Error, else the
// exception's own text.
QString errorText(const std::exception& error);

// The number of an Error, 0 for any other failure.
int errorNumber(const std::exception& error);

// Everything a failure tells, for a log line: the text, and the cause and the
// number where there are.
QString errorReport(const std::exception& error);

} // namespace platform
