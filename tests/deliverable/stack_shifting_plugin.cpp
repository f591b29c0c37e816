// A plug-in that the stand-in loads in place of the shipped one and that passes every call
// on to it with the stack moved: built with 4-byte stack alignment, as old compilers and
// hand-written hosts keep it, it moves the stack by the bytes a test asks for before each
// call, so that the shipped plug-in meets, over 4, 8, 12 and 16 bytes, every alignment a
// host may give it, even in its constructors, which run when the first call loads it.
#include <alloca.h>
#include <dlfcn.h>

#include "xsi.h"

namespace {

unsigned g_shift = 4;
unsigned g_calls;

void* ShippedPlugin() {
    static void* const handle = dlopen(VORREL_SHIPPED_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Kept out of line so that the shift made by its caller is the only thing between the
// stand-in's alignment and the plug-in's.
template <class Arg>
__attribute__((noinline)) XSI::CStatus CallShipped(const char* name, Arg& arg) {
    void* const handle = ShippedPlugin();
    void* const function = handle ? dlsym(handle, name) : nullptr;
    if (!function) return XSI::CStatus::Fail;
    return reinterpret_cast<XSI::CStatus (*)(Arg&)>(function)(arg);
}

template <class Arg>
XSI::CStatus Shifted(const char* name, Arg& arg) {
    ++g_calls;
    volatile char* const pad = static_cast<char*>(alloca(g_shift));
    pad[0] = 0;
    return CallShipped(name, arg);
}

}  // namespace

// Sets the bytes (a multiple of 4) the stack moves by from the next call on, and answers
// how many calls went on before, so that a test sees that they passed through here.
extern "C" __attribute__((visibility("default"))) unsigned vorrel_shift_stack_by(unsigned bytes) {
    g_shift = bytes;
    const unsigned calls = g_calls;
    g_calls = 0;
    return calls;
}

XSIPLUGINCALLBACK XSI::CStatus XSILoadPlugin(XSI::PluginRegistrar& registrar) {
    return Shifted("XSILoadPlugin", registrar);
}
XSIPLUGINCALLBACK XSI::CStatus XSIUnloadPlugin(const XSI::PluginRegistrar& registrar) {
    return Shifted("XSIUnloadPlugin", registrar);
}

#define VORREL_SHIFTED_CALLBACK(name) \
    XSIPLUGINCALLBACK XSI::CStatus name(XSI::CRef& context) { return Shifted(#name, context); }
VORREL_SHIFTED_CALLBACK(tq_xsiVorrel_Define)
VORREL_SHIFTED_CALLBACK(tq_xsiVorrel_DefineLayout)
VORREL_SHIFTED_CALLBACK(tq_xsiVorrel_Update)
VORREL_SHIFTED_CALLBACK(tq_xsiVorrel_apply_Init)
VORREL_SHIFTED_CALLBACK(tq_xsiVorrel_apply_Execute)
VORREL_SHIFTED_CALLBACK(tq_xsiVorrel_menu_Init)
VORREL_SHIFTED_CALLBACK(tq_xsiVorrel_property_Define)
VORREL_SHIFTED_CALLBACK(tq_xsiVorrel_property_DefineLayout)
