// A failure of a command (bad input, a plug-in that does not load, an unwritable
// output): one line on standard error and exit status 1.
#ifndef VORREL_TOOLS_TOOL_ERROR_H
#define VORREL_TOOLS_TOOL_ERROR_H

#include <stdexcept>
#include <string>

namespace vorrel {

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorrel

#endif
