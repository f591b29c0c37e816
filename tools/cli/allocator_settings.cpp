// jemalloc's settings, read when the program starts. Freed pages stay with the process
// instead of decaying back to the system, so that each frame reuses the memory of the
// last one rather than faulting fresh pages in; and memory comes in huge pages where the
// system allows them, so that the workers of `--jobs` fault in their scenes 2 MiB at a
// time instead of 4 KiB, page faults being serialised within a process. One arena for
// every thread: jemalloc makes a thread's own arena when the thread first allocates, and
// where that fails (the address space used up: `ulimit -v`, many jobs on a large mesh) it
// crashes instead of failing the allocation. jemalloc looks the settings up by name, so
// the symbol is visible whatever the build's default.
extern "C" {
extern __attribute__((visibility("default"))) const char* malloc_conf;
const char* malloc_conf = "narenas:1,dirty_decay_ms:-1,muzzy_decay_ms:-1,thp:always,metadata_thp:always";
}
