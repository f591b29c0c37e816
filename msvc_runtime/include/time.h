// Microsoft's <time.h> has C11's timespec, which libc++'s <ctime> names; wine's has not.
#ifndef VORREL_MSVC_RUNTIME_TIME_H
#define VORREL_MSVC_RUNTIME_TIME_H

#include_next <time.h>

#ifndef _TIMESPEC_DEFINED
#define _TIMESPEC_DEFINED
struct timespec {
    time_t tv_sec;
    long tv_nsec;
};
#endif

#endif
