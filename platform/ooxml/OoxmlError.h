#pragma once
// The failure every part of the OOXML layer throws: a missing or unreadable
// file, a damaged package, a part that is not what it should be.
#include <QString>
#include <stdexcept>

namespace ooxml {

class OoxmlError : public std::runtime_error {
public:
    explicit OoxmlError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    QString description() const { return m_description; }

private:
    QString m_description;
};

} // namespace ooxml
