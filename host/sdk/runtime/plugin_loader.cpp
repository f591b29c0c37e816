// Plug-in libraries: entry points, registration and the check of required callbacks.
#include "plugin_loader.h"

#include <algorithm>

#include "command_object.h"
#include "host_state.h"
#include "library_loader.h"
#include "plugin_calls.h"
#include "registrar_object.h"
#include "xsi_pluginregistrar.h"

namespace sdk {

namespace {

using LoadEntry = XSI::CStatus (*)(XSI::PluginRegistrar&);
using UnloadEntry = XSI::CStatus (*)(const XSI::PluginRegistrar&);

// Brings plug-in libraries into a host and takes them out again. Loading enters the library and an
// empty identity in the registry, runs XSILoadPlugin with a registrar tied to that identity, then
// checks the callbacks of the items registered there. A failed entry point undoes those steps,
// while a missing callback only makes the result false. Unloading works from the newest library
// back to the oldest and closes each one last.
const wchar_t* RequiredCallback(sdk::RegisteredItem::Kind kind) {
    switch (kind) {
        case sdk::RegisteredItem::Command: return L"Execute";
        case sdk::RegisteredItem::Operator: return L"Update";
        case sdk::RegisteredItem::Property: return L"Define";
        case sdk::RegisteredItem::Menu: return L"Init";
    }
    return L"";
}

// Removes by name alone, so every entry of that name goes, whatever its kind.
void Forget(HostState* host, const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) {
        host->registry.commands.erase(name);
        host->registry.items.erase(std::remove_if(host->registry.items.begin(), host->registry.items.end(),
                                         [&](const sdk::RegisteredItem& i) { return i.name == name; }),
                          host->registry.items.end());
    }
}

// Adds to the text already in error, so a load with several missing callbacks lists them all, one
// per line. The constant false lets callers return or assign the result directly.
bool Fail(HostState* host, std::wstring& error, const std::wstring& text) {
    if (!error.empty()) error += L"\n";
    error += text;
    host->recorder.Error(text);
    return false;
}

}  // namespace

bool LoadPlugin(HostState* host, const std::wstring& path, std::wstring& error) {
    error.clear();
    std::wstring reason;
    void* handle = OpenLibrary(path, reason);
    if (!handle) return Fail(host, error, path + L": cannot load the library: " + reason);
    LoadEntry load = reinterpret_cast<LoadEntry>(FindSymbol(handle, "XSILoadPlugin"));
    if (!load) {
        CloseLibrary(handle);
        return Fail(host, error, path + L": missing entry point XSILoadPlugin");
    }
    // The library is known before its entry point runs, so that the _Init of a command it
    // registers is found at once.
    host->registry.identities.push_back(sdk::PluginIdentity());
    // The registrar gets the index of the identity just added; the library record below carries
    // the same index, which FindCallback uses to find the library's items.
    Counted<RegistrarObj> registrar = Make<RegistrarObj>(host, host->registry.identities.size() - 1, path);
    LoadedLibrary library;
    library.path = path;
    library.handle = handle;
    library.registrar = registrar.ref();
    library.identity = host->registry.identities.size() - 1;
    host->registry.libraries.push_back(library);

    XSI::PluginRegistrar wrapper(registrar.ref());
    XSI::CStatus status;
    CurrentHostScope scope(host);
    try {
        status = load(wrapper);
    } catch (...) {
        // An exception counts as a failed load and takes the same way back as a bad status.
        status = XSI::CStatus::Fail;
    }
    const std::vector<sdk::RegisteredItem> items = host->registry.identities.back().items;
    std::vector<std::wstring> names;
    for (const sdk::RegisteredItem& i : items) names.push_back(i.name);
    // UnloadPlugins later uses these names to forget the library's items.
    host->registry.libraries.back().items = names;
    if (status != XSI::CStatus::OK) {
        // Items and registry entries go before the handle is closed, so the registry never lists a
        // closed library.
        Forget(host, names);
        host->registry.libraries.pop_back();
        host->registry.identities.pop_back();
        CloseLibrary(handle);
        return Fail(host, error,
                    path + L": XSILoadPlugin failed with status " + std::to_wstring(static_cast<int>(status.GetCode())));
    }
    bool complete = true;
    for (const sdk::RegisteredItem& i : items) {
        const std::wstring symbol = i.name + L"_" + RequiredCallback(i.kind);
        // A callback given through the test API satisfies this check as well. The loop goes on
        // after a miss in order to report each one.
        if (!FindCallback(*host, i.name, symbol))
            complete = Fail(host, error,
                            path + L": item " + i.name + L" registered but its callback " + symbol + L" is not exported");
    }
    return complete;
}

void UnloadPlugins(HostState* host) {
    while (!host->registry.libraries.empty()) {
        // A copy, because the record is popped below while its handle is still needed for closing.
        const LoadedLibrary library = host->registry.libraries.back();
        if (UnloadEntry unload = reinterpret_cast<UnloadEntry>(FindSymbol(library.handle, "XSIUnloadPlugin"))) {
            const XSI::PluginRegistrar wrapper(library.registrar);
            CurrentHostScope scope(host);
            try {
                unload(wrapper);
            } catch (...) {
                host->recorder.Error(library.path + L": XSIUnloadPlugin threw an exception");
            }
        }
        Forget(host, library.items);
        host->registry.libraries.pop_back();
        CloseLibrary(library.handle);
    }
}

}  // namespace sdk
