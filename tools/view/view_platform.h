// What `vorrel view` needs of the operating system: one small file per platform.
#ifndef VORREL_VIEW_VIEW_PLATFORM_H
#define VORREL_VIEW_VIEW_PLATFORM_H

#include <string>

namespace vorrel::view {

// Opens the address in the user's browser, when the system has a way to (false if not).
bool OpenInBrowser(const std::string& url);

}  // namespace vorrel::view

#endif
