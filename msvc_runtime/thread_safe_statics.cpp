// Stands in for Microsoft's thread_safe_statics.cpp: the calls the compiler makes around
// a function-local static's first initialisation. A thread that finds its epoch older
// than the guard takes the lock; the first one initialises, the others wait for it.
#include <windows.h>

#include <climits>

namespace {

constexpr int uninitialised = 0;
constexpr int being_initialised = -1;

SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE initialised = CONDITION_VARIABLE_INIT;

}  // namespace

extern "C" {
int _Init_global_epoch = INT_MIN;
thread_local int _Init_thread_epoch = INT_MIN;

void __cdecl _Init_thread_header(int* guard) noexcept {
    AcquireSRWLockExclusive(&lock);
    while (*guard == being_initialised) SleepConditionVariableSRW(&initialised, &lock, INFINITE, 0);
    if (*guard == uninitialised)
        *guard = being_initialised;
    else
        _Init_thread_epoch = _Init_global_epoch;
    ReleaseSRWLockExclusive(&lock);
}

void __cdecl _Init_thread_footer(int* guard) noexcept {
    AcquireSRWLockExclusive(&lock);
    *guard = ++_Init_global_epoch;
    _Init_thread_epoch = _Init_global_epoch;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&initialised);
}

// The initialiser threw: the next caller tries again.
void __cdecl _Init_thread_abort(int* guard) noexcept {
    AcquireSRWLockExclusive(&lock);
    *guard = uninitialised;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&initialised);
}
}
