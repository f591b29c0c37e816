/*
 * Builds the names of temporary files and deletes those left by processes that have ended.
 * TemporaryNameFor joins the target's name, machine tag, process id and a number into one string,
 * and Parse takes that string apart again, so the two must change together.
 * RemoveAbandonedTemporaries lists each target's folder and puts the entries through Parse, the
 * wanted names, the machine, the process and MayRun; an entry that fails one of these tests stays.
 */
#include "temporary_names.h"

#include <cstdio>
#include <map>
#include <set>

#include "open_temporaries.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vorrel::mesh {
namespace {

// The temporary adds up to 36 bytes to the name; a name close to the system's limit of
// 255 is cut short in the temporary's, where it would fit itself.
constexpr std::size_t kKeptName = 200;

// Maker and remover both cut the name here, so a shortened one still matches its target.
std::string KeptName(const std::filesystem::path& target) { return target.filename().string().substr(0, kKeptName); }

unsigned long long ThisProcess() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long long>(getpid());
#endif
}

// Whether the process may still be writing: one that exists, or one whose existence
// the system will not say.
bool MayRun(unsigned long long process) {
#ifdef _WIN32
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    // Only ERROR_INVALID_PARAMETER is taken as "no such process"; a refused access, for one,
    // counts as running.
    if (!handle) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(handle, &code) || code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
#else
    // kill would take 0 as the caller's own process group, and a number above INT32_MAX need not
    // fit pid_t, so neither is asked about.
    if (process == 0 || process > static_cast<unsigned long long>(INT32_MAX)) return true;
    return kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
#endif
}

// Eight hex digits of the machine's name (FNV-1a).
const std::string& ThisMachine() {
    static const std::string tag = [] {
        char name[256] = {};
#ifdef _WIN32
        DWORD size = sizeof name;
        GetComputerNameA(name, &size);
#else
        // One byte less than the array keeps its last zero, so the loop below finds an end even if
        // the name was cut.
        gethostname(name, sizeof name - 1);
#endif
        std::uint32_t hash = 2166136261u;
        for (const char* c = name; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", hash);
        return std::string(hex);
    }();
    return tag;
}

struct Parsed {
    std::string kept_name, machine;
    unsigned long long process = 0;
};

// ".NAME.tmp-MACHINE-PROCESS-N", or nothing for any other name.
bool Parse(const std::string& file, Parsed& out) {
    if (file.size() < 2 || file[0] != '.') return false;
    // The last mark counts, so a target whose own name contains ".tmp-" is still split correctly.
    const std::size_t mark = file.rfind(".tmp-");
    if (mark == std::string::npos || mark < 1) return false;
    const std::string rest = file.substr(mark + 5);
    // In "0a1b2c3d-4711-5" dash is 8 and last is 13, which gives machine 0a1b2c3d and process
    // 4711.
    const std::size_t dash = rest.find('-'), last = rest.rfind('-');
    if (dash != 8 || last == dash || last + 1 == rest.size()) return false;
    const std::string process = rest.substr(dash + 1, last - dash - 1);
    // Nineteen digits stay below 2^64, so stoull cannot throw for range.
    if (process.empty() || process.size() > 19 || process.find_first_not_of("0123456789") != std::string::npos) return false;
    if (rest.find_first_not_of("0123456789", last + 1) != std::string::npos) return false;
    out.kept_name = file.substr(1, mark - 1);
    out.machine = rest.substr(0, 8);
    out.process = std::stoull(process);
    return true;
}

}  // namespace

std::string TemporaryNameFor(const std::filesystem::path& target, std::uint64_t unique) {
    return "." + KeptName(target) + ".tmp-" + ThisMachine() + "-" + std::to_string(ThisProcess()) + "-" +
           std::to_string(unique % 1000000000u);
}

std::vector<std::filesystem::path> RemoveAbandonedTemporaries(const std::vector<std::filesystem::path>& targets) {
    std::map<std::filesystem::path, std::set<std::string>> names_by_folder;
    // Grouped by folder, so that a folder with many targets is listed once.
    for (const std::filesystem::path& target : targets) names_by_folder[target.parent_path()].insert(KeptName(target));
    std::vector<std::filesystem::path> removed;
    for (const auto& [folder, names] : names_by_folder) {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            Parsed parsed;
            if (!Parse(it->path().filename().string(), parsed) || !names.count(parsed.kept_name)) continue;
            if (parsed.machine != ThisMachine() || parsed.process == ThisProcess() || MayRun(parsed.process)) continue;
            std::error_code type_error;
            if (!it->is_regular_file(type_error)) continue;
            const std::filesystem::path temporary = folder / it->path().filename();
            const auto held = HoldTemporaries();
            std::error_code remove_error;
            // remove returns false for a file that is already gone, so only files deleted here are
            // reported.
            if (std::filesystem::remove(temporary, remove_error)) removed.push_back(temporary);
        }
    }
    return removed;
}

}  // namespace vorrel::mesh
