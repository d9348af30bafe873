#pragma once
// A fault in a template source or in writing a template; mktemplates prints it
// and fails the build.

#include <stdexcept>
#include <string>

namespace templates {

class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace templates
