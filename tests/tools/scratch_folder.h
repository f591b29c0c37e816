// A fresh folder under the system's temporary folder, removed with everything in it.
#ifndef VORREL_TESTS_TOOLS_SCRATCH_FOLDER_H
#define VORREL_TESTS_TOOLS_SCRATCH_FOLDER_H

#include <filesystem>
#include <random>
#include <string>

class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        // create_directories accepts a folder that exists already, so it is the two random numbers
        // in the name that keep tests running side by side apart.
        m_path = std::filesystem::temp_directory_path() / ("vorrel-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    // A test may have taken the folder's write permission away, which would stop the removal, so
    // the owner gets it back first. Errors go to `ignored` because a destructor must not throw.
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

#endif
