// Loading and unloading plug-in libraries through their entry points.
#ifndef SICPPSDK_PLUGIN_LOADER_H
#define SICPPSDK_PLUGIN_LOADER_H

#include <string>

namespace sdk {

class HostState;

// Loads the library, calls XSILoadPlugin and checks that every registered item exports
// the callback the host needs of it (a command's _Execute, an operator's _Update, a
// property's _Define, a menu's _Init). On failure error holds, one per line:
//   "<path>: cannot load the library: <system reason>"
//   "<path>: missing entry point XSILoadPlugin"
//   "<path>: XSILoadPlugin failed with status <code>"
//   "<path>: item <item> registered but its callback <item>_<callback> is not exported"
// The first three leave nothing loaded; with the last the library stays loaded and its
// other items work. Every error is also recorded in the host's errors.
bool LoadPlugin(HostState* host, const std::wstring& path, std::wstring& error);
// Calls each library's XSIUnloadPlugin (when it has one), last loaded first, then closes it
// and forgets its items.
void UnloadPlugins(HostState* host);

}  // namespace sdk

#endif
