// Finding and calling plug-in callbacks by name, and registering items.
#include "plugin_calls.h"

#include <algorithm>

#include "command_object.h"
#include "context_object.h"
#include "library_loader.h"
#include "text.h"

namespace sdk {

// Finds a plug-in function by its exported name and runs it under its host. Registering a command
// uses the same path to run its _Init, and the page and operator code calls in through CallPlugin
// too. A callback from the test API wins over every library. Otherwise the newest library that
// registered the item decides alone, with no fallback to an older one.
Callback FindCallback(const HostState& host, const std::wstring& item, const std::wstring& symbol) {
    const Registry& registry = host.registry;
    auto given = registry.testCallbacks.find(symbol);
    if (given != registry.testCallbacks.end()) return given->second;
    // Another library's export of the same name is not this item's callback.
    for (auto lib = registry.libraries.rbegin(); lib != registry.libraries.rend(); ++lib) {
        const std::vector<RegisteredItem>& registered = registry.identities[lib->identity].items;
        const bool owns = std::any_of(registered.begin(), registered.end(),
                                      [&](const RegisteredItem& r) { return r.name == item; });
        if (owns) return reinterpret_cast<Callback>(FindSymbol(lib->handle, ToUtf8(symbol).c_str()));
    }
    return nullptr;
}

void RegisterItem(HostState& host, const RegisteredItem& item) {
    host.registry.items.push_back(item);
    if (item.kind != RegisteredItem::Command) return;
    Counted<CommandObj> command = Make<CommandObj>(&host, item.name, item.name);
    // Stored before _Init runs, so the command is already in the registry during that call. The
    // status of _Init is not used, as a command may have none.
    host.registry.commands[item.name] = command;
    Counted<ContextObj> context = Make<ContextObj>(&host, command.ref());
    CallPlugin(host, item.name, L"Init", context.ref());
}

XSI::CStatus CallPlugin(HostState& host, const std::wstring& item, const wchar_t* callback, const XSI::CRef& context,
                        bool* found) {
    const std::wstring symbol = item + L"_" + callback;
    const Callback fn = FindCallback(host, item, symbol);
    // Lets the caller tell a missing callback from one that itself returned NotFound.
    if (found) *found = fn != nullptr;
    if (!fn) return XSI::CStatus::NotFound;
    XSI::CRef argument(context);
    // Makes this host the current one for the callback; CComAPIHandler::CreateInstance fails
    // without it.
    CurrentHostScope scope(&host);
    try {
        return fn(argument);
    } catch (...) {
        host.recorder.Error(symbol + L" threw an exception");
        return XSI::CStatus::Fail;
    }
}

}  // namespace sdk
