// The leak checker beside a dynamically allocated thread-local block that malloc placed
// 16 bytes into a page. The runtime's record of such blocks takes the 16 bytes before one
// placed there (the allocator's own chunk header) for the block's extent, and the
// checker's tracer faults scanning that range: a fatal error at a program's exit, where
// its output should have been one line. The build's default options turn that record off
// (cmake/sanitizer_default_options.c); with ASAN_OPTIONS=intercept_tls_get_addr=1 this
// fails. Each case places the block by the number of small allocations made before it,
// in a child of its own, and runs a full leak check there.
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kCheckedAtSixteen = 0x40;  // a child's exit status: the check ran, no leak
constexpr int kCheckedElsewhere = 0x41;  // the block landed elsewhere; checked all the same
constexpr int kNoModule = 0x42;

// Small allocations kept reachable, so that the check has nothing to report but faults.
std::vector<void*>* kept;

int PlaceTheBlockAndCheck(int before) {
    kept = new std::vector<void*>();
    kept->reserve(static_cast<std::size_t>(before));
    for (int i = 0; i < before; ++i) kept->push_back(std::malloc(8));
    void* module = dlopen(VORREL_THREAD_LOCAL_MODULE, RTLD_NOW);
    if (module == nullptr) return kNoModule;
    using Slot = long* (*)();
    auto slot = reinterpret_cast<Slot>(dlsym(module, "vorrel_thread_local_slot"));
    if (slot == nullptr) return kNoModule;
    long* block = slot();
    *block = 1;
    const bool at_sixteen = reinterpret_cast<std::uintptr_t>(block) % 4096 == 16;
    if (__lsan_do_recoverable_leak_check() != 0) return 1;
    return at_sixteen ? kCheckedAtSixteen : kCheckedElsewhere;
}

TEST(DynamicThreadLocalBlock, SixteenBytesIntoAPageLeavesTheLeakCheckSound) {
    int placed = 0;
    for (int before = 0; before < 512 && placed < 3; ++before) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(PlaceTheBlockAndCheck(before));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << before << " allocations before: the child ended by signal "
                                       << WTERMSIG(status);
        const int code = WEXITSTATUS(status);
        ASSERT_NE(code, kNoModule) << "cannot load " << VORREL_THREAD_LOCAL_MODULE << ": " << dlerror();
        ASSERT_TRUE(code == kCheckedAtSixteen || code == kCheckedElsewhere)
            << before << " allocations before the block: the leak check failed (exit status " << code << ")";
        if (code == kCheckedAtSixteen) ++placed;
    }
    // Without a child that had the layout, the cases showed nothing.
    EXPECT_EQ(placed, 3) << "no count of allocations put the block 16 bytes into a page";
}

}  // namespace
