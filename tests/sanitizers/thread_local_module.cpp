// A library with a thread-local slot, loaded with dlopen: the dynamic linker gives each
// thread its block with malloc when the thread first touches it.
extern "C" __attribute__((visibility("default"))) long* vorrel_thread_local_slot() {
    static thread_local long slot;
    return &slot;
}
