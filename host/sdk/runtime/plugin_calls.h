// A host's plug-in callbacks, found by name (item + "_" + callback) and called, and the
// items the plug-ins register.
#ifndef SICPPSDK_PLUGIN_CALLS_H
#define SICPPSDK_PLUGIN_CALLS_H

#include <string>

#include "host_state.h"

namespace sdk {

// The callback of that exported name: one given by the test API, else the export of the
// library that registered the item (the newest such library).
Callback FindCallback(const HostState& host, const std::wstring& item, const std::wstring& symbol);
// Registers an item; a command is made and its _Init run.
void RegisterItem(HostState& host, const RegisteredItem& item);
// Calls item_callback with a context. NotFound when no such callback exists (and *found
// is false); an exception from the callback is reported as Fail.
XSI::CStatus CallPlugin(HostState& host, const std::wstring& item, const wchar_t* callback, const XSI::CRef& context,
                        bool* found = nullptr);

}  // namespace sdk

#endif
