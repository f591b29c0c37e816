/*
 * Finds the already loaded host libraries through the dynamic loader by name, to tell their folder
 * and to widen their symbol scope, without ever loading one itself.
 */
#include <dlfcn.h>
#include <limits.h>

#include "module_platform.h"

namespace vorrel::python {

std::filesystem::path HostLibraryFolder() {
    void* library = dlopen("libsicppsdk.so", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return {};
    char origin[PATH_MAX + 1] = {};
    const bool found = dlinfo(library, RTLD_DI_ORIGIN, origin) == 0;
    // RTLD_NOLOAD still counts a reference when it succeeds, so it is given back here; origin
    // already holds the copied folder.
    dlclose(library);
    return found ? std::filesystem::path(origin).lexically_normal() : std::filesystem::path();
}

bool ShareHostLibraries(std::string* error) {
    // Already loaded as the module's dependencies: RTLD_NOLOAD only widens their scope.
    for (const char* name : {"libsicoresdk.so", "libsicppsdk.so"})
        if (!dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL)) {
            const char* reason = dlerror();
            *error = std::string(name) + ": " + (reason ? reason : "not loaded");
            return false;
        }
    return true;
}

}  // namespace vorrel::python
