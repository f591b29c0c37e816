#include "open_temporaries.h"

#include <set>

namespace vorrel::mesh {
namespace {

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::filesystem::path>& Open() {
    static std::set<std::filesystem::path> open;
    return open;
}

}  // namespace

std::unique_lock<std::mutex> HoldTemporaries() { return std::unique_lock<std::mutex>(Mutex()); }

void AddTemporary(const std::filesystem::path& temporary) { Open().insert(temporary); }

void ForgetTemporary(const std::filesystem::path& temporary) { Open().erase(temporary); }

void RemoveTemporariesForExit() {
    Mutex().lock();  // never unlocked: the process ends holding it
    // Backwards, so that what a temporary folder holds goes before the folder.
    for (auto it = Open().rbegin(); it != Open().rend(); ++it) {
        std::error_code ignored;
        std::filesystem::remove(*it, ignored);
    }
    Open().clear();
}

}  // namespace vorrel::mesh
