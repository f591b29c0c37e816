/*
 * Asks the dynamic loader which file holds this code, and makes two libraries that are already
 * loaded visible to those loaded later.
 */
#include <dlfcn.h>

#include "module_platform.h"

namespace vorrel::python {

std::filesystem::path ModuleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) == 0 || !info.dli_fname) return {};
    return std::filesystem::absolute(info.dli_fname).parent_path();
}

bool ShareHostLibraries(std::string* error) {
    // Already loaded as the module's dependencies: RTLD_NOLOAD only widens their scope.
    for (const char* name : {"libsicoresdk.so", "libsicppsdk.so"})
        if (!dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL)) {
            // Reading dlerror also clears it, so the text is fetched once and kept for both the
            // test and the message.
            const char* reason = dlerror();
            *error = std::string(name) + ": " + (reason ? reason : "not loaded");
            return false;
        }
    return true;
}

}  // namespace vorrel::python
