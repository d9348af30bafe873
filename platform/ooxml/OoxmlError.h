#pragma once
// The failure every part of the OOXML layer throws: a missing or unreadable
// file, a damaged package, a part that is not what it should be.
#include "error/Error.h"

#include <QString>
#include <stdexcept>

namespace ooxml {

class OoxmlError : public platform::Error {
public:
    explicit OoxmlError(const QString& description)
        : platform::Error(description)
    {
    }
    QString description() const { return userText(); }
};

} // namespace ooxml
