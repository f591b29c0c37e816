// What `vorrel view` needs of the operating system: one small file per platform.
#ifndef VORREL_VIEW_VIEW_PLATFORM_H
#define VORREL_VIEW_VIEW_PLATFORM_H

#include <functional>
#include <string>
#include <thread>

namespace vorrel::view {

// Calls on_interrupt once, on a thread of its own, when Ctrl-C or a request to end
// arrives while the watch lives. Made before any other thread, so that every thread
// leaves those signals to it.
class InterruptWatch {
public:
    explicit InterruptWatch(std::function<void()> on_interrupt);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    std::thread m_thread;
};

// Opens the address in the user's browser, when the system has a way to (false if not).
bool OpenInBrowser(const std::string& url);

}  // namespace vorrel::view

#endif
