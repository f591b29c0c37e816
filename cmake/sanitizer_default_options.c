/* Linked into every program of the sanitizer build, so that the options hold however the
 * program is started (by a test, by hand, by a script).
 *
 * intercept_tls_get_addr=0: the runtime's record of dynamically allocated thread-local
 * blocks guesses a block's extent from the 16 bytes before it whenever the block starts
 * 16 bytes into a page, a layout of a C library older than ours. Ours takes those blocks
 * from malloc, so a block that happens to land there (which depends on how many threads
 * the renderer started before) yields a range read from the allocator's own chunk header,
 * and the leak checker's tracer faults scanning it. Without the record nothing is lost:
 * those blocks are allocated by the dynamic linker, and the leak checker already holds
 * every allocation the linker made as reachable and scans it. */
const char* __asan_default_options(void);
const char* __asan_default_options(void) { return "intercept_tls_get_addr=0"; }
