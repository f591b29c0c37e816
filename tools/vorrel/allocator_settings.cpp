// jemalloc's settings, read when the program starts: freed pages stay with the process
// instead of decaying back to the system, so that each frame reuses the memory of the
// last one rather than faulting fresh pages in. jemalloc looks them up by name, so the
// symbol is visible whatever the build's default visibility.
extern "C" {
extern __attribute__((visibility("default"))) const char* malloc_conf;
const char* malloc_conf = "dirty_decay_ms:-1,muzzy_decay_ms:-1";
}
