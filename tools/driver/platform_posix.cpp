#include <unistd.h>

#include <system_error>

#include "platform.h"

namespace vorrel {

std::filesystem::path ProgramPath(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    return std::filesystem::absolute(argv0, ec);
}

const char* PluginFileName() { return "TQVORRELPlugin.so"; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace vorrel
