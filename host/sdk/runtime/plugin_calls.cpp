// Finding and calling plug-in callbacks by name, and registering items.
#include <algorithm>

#include "command_object.h"
#include "context_object.h"
#include "host_state.h"
#include "library_loader.h"
#include "text.h"

namespace sdk {

// Resolves "<item>_<callback>" to a function and runs it with the host current. FindCallback looks
// in testCallbacks first, then in the newest library whose identity lists the item, and that
// library's answer is final even when null. Register stores an item and, for a command, uses Call
// to run its _Init. Call turns a missing callback or an exception into a status.
Callback HostState::FindCallback(const std::wstring& item, const std::wstring& symbol) const {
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

// FindCallback goes by the identity's item list, which is not filled here, so the item must
// already be listed there for a library's _Init to be found. The result of _Init is ignored, and a
// missing one is no error.
void HostState::Register(const RegisteredItem& item) {
    registry.items.push_back(item);
    if (item.kind != RegisteredItem::Command) return;
    Counted<CommandObj> command = Make<CommandObj>(this, item.name, item.name);
    // A later command of the same name replaces the earlier one in this map.
    registry.commands[item.name] = command;
    Counted<ContextObj> context = Make<ContextObj>(this, command.ref());
    Call(item.name, L"Init", context.ref());
}

XSI::CStatus HostState::Call(const std::wstring& item, const wchar_t* callback, const XSI::CRef& context,
                             bool* found) {
    const std::wstring symbol = item + L"_" + callback;
    const Callback fn = FindCallback(item, symbol);
    // Lets the caller tell a missing callback from one that itself returned NotFound.
    if (found) *found = fn != nullptr;
    if (!fn) return XSI::CStatus::NotFound;
    // A local copy, so the callback cannot replace the caller's reference.
    XSI::CRef argument(context);
    CurrentHostScope scope(this);
    try {
        return fn(argument);
    } catch (...) {
        recorder.Error(symbol + L" threw an exception");
        return XSI::CStatus::Fail;
    }
}

}  // namespace sdk
