/*
 * Opens the OSMesa library at run time and fills a table with the functions the preview calls.
 * LoadOffscreenGl hands every caller the same table.
 */
#include "offscreen_gl.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "tool_error.h"

namespace vorrel {
namespace {

const char* const kLibraries[] = {"libOSMesa.so.8", "libOSMesa.so"};

OffscreenGl Open() {
    void* library = nullptr;
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a drawing; RTLD_LOCAL
    // keeps the library's gl names from serving other libraries.
    for (const char* name : kLibraries)
        if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    if (!library)
        throw ToolError(std::string("cannot draw a preview: the off-screen OpenGL library (") + kLibraries[0] +
                        ") is not installed");
    OffscreenGl gl;
#define VORREL_GL_LOOKUP(name)                                                                      \
    gl.name = reinterpret_cast<decltype(gl.name)>(dlsym(library, #name));                           \
    if (!gl.name) throw ToolError(std::string("cannot draw a preview: ") + kLibraries[0] + " has no " #name);
    VORREL_GL_FUNCTIONS(VORREL_GL_LOOKUP)
#undef VORREL_GL_LOOKUP
    // Kept open for the rest of the run: the functions are in use until it ends.
    return gl;
}

}  // namespace

const OffscreenGl& LoadOffscreenGl() {
    static std::once_flag once;
    static OffscreenGl gl;
    // Callers that arrive together wait for the first. If Open throws, the flag stays unset and
    // the next call tries again.
    std::call_once(once, [] { gl = Open(); });
    return gl;
}

}  // namespace vorrel
