#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <string>

#include "platform.h"

namespace vorrel {

std::filesystem::path ProgramPath(const char* argv0) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) break;
        if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length));
        buffer.resize(buffer.size() * 2);
    }
    std::error_code ec;
    return std::filesystem::absolute(argv0, ec);
}

const char* PluginFileName() { return "tq_xsiVorrel.64.dll"; }

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace vorrel
