// Stands in for msvcp140's std::thread (libc++'s thread.cpp and thread_win32.cpp, in
// libc++'s layout): threads through the C runtime's _beginthreadex, thread-specific
// data through fiber-local storage, whose callback frees it when a thread ends.
#include <windows.h>

#include <process.h>

#include <cerrno>
#include <exception>
#include <thread>

namespace {

// _beginthreadex passes a single pointer to the new thread, so the function and its argument
// travel together in this heap record.
struct Start {
    void* (*function)(void*);
    void* argument;
};

// Has the signature _beginthreadex asks for. It copies the record and frees it before the call, so
// the memory is not held for the thread's whole life. The function's result is dropped and the
// exit code is 0.
unsigned __stdcall run(void* start) {
    const Start s = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    s.function(s.argument);
    return 0;
}

}  // namespace

_LIBCPP_BEGIN_NAMESPACE_STD

int __libcpp_thread_create(__libcpp_thread_t* thread, void* (*function)(void*), void* argument) {
    // The new thread owns the record once it has been created and may already have deleted it, so
    // the creator touches it again only on failure.
    Start* start = new Start{function, argument};
    // Unlike _beginthread, this leaves the handle open when the thread ends, so join or detach has
    // to close it.
    const uintptr_t handle = _beginthreadex(nullptr, 0, run, start, 0, nullptr);
    if (!handle) {
        delete start;
        return errno;
    }
    *thread = reinterpret_cast<__libcpp_thread_t>(handle);
    return 0;
}

__libcpp_thread_id __libcpp_thread_get_current_id() { return GetCurrentThreadId(); }

__libcpp_thread_id __libcpp_thread_get_id(const __libcpp_thread_t* thread) {
    return *thread ? GetThreadId(*thread) : 0;
}

bool __libcpp_thread_isnull(const __libcpp_thread_t* thread) { return *thread == nullptr; }

int __libcpp_thread_join(__libcpp_thread_t* thread) {
    // A finished thread's handle stays signalled, so joining late returns at once. FALSE makes the
    // wait non-alertable, so queued APCs do not cut it short.
    if (WaitForSingleObjectEx(*thread, INFINITE, FALSE) == WAIT_FAILED) return static_cast<int>(GetLastError());
    return CloseHandle(*thread) ? 0 : static_cast<int>(GetLastError());
}

// Closing the handle does not stop the thread; it only gives up the means to wait for it.
int __libcpp_thread_detach(__libcpp_thread_t* thread) {
    return CloseHandle(*thread) ? 0 : static_cast<int>(GetLastError());
}

void __libcpp_thread_yield() { SwitchToThread(); }

int __libcpp_tls_create(__libcpp_tls_key* key, void(_LIBCPP_TLS_DESTRUCTOR_CC* at_exit)(void*)) {
    // Windows calls at_exit with the slot's value as each thread ends, if that value is not null.
    const DWORD index = FlsAlloc(at_exit);
    if (index == FLS_OUT_OF_INDEXES) return static_cast<int>(GetLastError());
    *key = static_cast<__libcpp_tls_key>(index);
    return 0;
}

void* __libcpp_tls_get(__libcpp_tls_key key) { return FlsGetValue(static_cast<DWORD>(key)); }

int __libcpp_tls_set(__libcpp_tls_key key, void* value) {
    return FlsSetValue(static_cast<DWORD>(key), value) ? 0 : static_cast<int>(GetLastError());
}

thread::~thread() {
    // A handle that is not null means neither join() nor detach() has succeeded; both reset it.
    if (!__libcpp_thread_isnull(&__t_)) terminate();
}

void thread::join() {
    // An empty, already joined or detached thread has a null handle and reports EINVAL without
    // reaching the wait.
    const int error = __libcpp_thread_isnull(&__t_) ? EINVAL : __libcpp_thread_join(&__t_);
    if (error) __throw_system_error(error, "thread::join failed");
    // Reached only on success: after a failure the object keeps its handle and still counts as
    // joinable.
    __t_ = _LIBCPP_NULL_THREAD;
}

void thread::detach() {
    const int error = __libcpp_thread_isnull(&__t_) ? EINVAL : __libcpp_thread_detach(&__t_);
    if (error) __throw_system_error(error, "thread::detach failed");
    __t_ = _LIBCPP_NULL_THREAD;
}

unsigned thread::hardware_concurrency() noexcept {
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

// Nothing here waits for a thread's exit (no notify_all_at_thread_exit, no futures),
// so a thread's record holds nothing.
__thread_struct::__thread_struct() : __p_(nullptr) {}
// __p_ stays null, so there is nothing to free.
__thread_struct::~__thread_struct() {}

// All threads share this one object; the value it leads to is separate for each thread.
__thread_specific_ptr<__thread_struct>& __thread_local_data() {
    static __thread_specific_ptr<__thread_struct> data;
    return data;
}

_LIBCPP_END_NAMESPACE_STD
