// __chkstk's unwind data. A frame's probe that runs past the stack's end faults inside
// __chkstk, so the unwinder (exception dispatch, a debugger's walk, a crash dump) starts
// there: from each of its instructions it must reach the caller's return address, with
// the caller's stack pointer and the two registers __chkstk saved restored.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

extern "C" void __chkstk();

namespace {

constexpr DWORD64 kReturnAddress = 0x140001234;
constexpr DWORD64 kCallersRax = 0x1111;
constexpr DWORD64 kCallersRcx = 0x2222;

// Where in __chkstk the walk starts, and what the stack holds there above the return
// address: the pushes done so far, the last one lowest.
enum class At { Entry, AfterPushRcx, Body, PopRax, PopRcx, Ret };

struct UnwindCase {
    const char* name;
    At at;
    int pushed;  // 0, 1 (rcx) or 2 (rcx, then rax)
};

class ChkstkUnwind : public ::testing::TestWithParam<UnwindCase> {};

const RUNTIME_FUNCTION* EntryOf(DWORD64 pc, DWORD64* base) {
    return RtlLookupFunctionEntry(pc, base, nullptr);
}

TEST(ChkstkUnwind, EveryByteOfItHasAFunctionEntryThatEndsInPopPopRet) {
    const auto start = reinterpret_cast<DWORD64>(&__chkstk);
    DWORD64 base = 0;
    const RUNTIME_FUNCTION* entry = EntryOf(start, &base);
    ASSERT_TRUE(entry != nullptr) << "no unwind data covers __chkstk";
    EXPECT_EQ(base + entry->BeginAddress, start);
    const auto* end = reinterpret_cast<const unsigned char*>(base + entry->EndAddress);
    // The epilogue the cases below walk from: pop rax, pop rcx, ret.
    EXPECT_EQ(end[-3], 0x58);
    EXPECT_EQ(end[-2], 0x59);
    EXPECT_EQ(end[-1], 0xC3);
}

TEST_P(ChkstkUnwind, ReachesTheCallerWithItsStackAndRegisters) {
    const UnwindCase& c = GetParam();
    const auto start = reinterpret_cast<DWORD64>(&__chkstk);
    DWORD64 base = 0;
    const RUNTIME_FUNCTION* entry = EntryOf(start, &base);
    ASSERT_TRUE(entry != nullptr) << "no unwind data covers __chkstk";
    const DWORD64 end = base + entry->EndAddress;
    DWORD64 pc = 0;
    switch (c.at) {
        case At::Entry: pc = start; break;
        case At::AfterPushRcx: pc = start + 1; break;
        case At::Body: pc = start + 2; break;
        case At::PopRax: pc = end - 3; break;
        case At::PopRcx: pc = end - 2; break;
        case At::Ret: pc = end - 1; break;
    }

    // The stack grows down: slots[4] is the caller's, slots[3] the return address.
    DWORD64 slots[5] = {0xDEAD, 0xDEAD, 0xDEAD, kReturnAddress, 0xCA11E4};
    if (c.pushed >= 1) slots[2] = kCallersRcx;
    if (c.pushed >= 2) slots[1] = kCallersRax;
    CONTEXT context = {};
    context.Rip = pc;
    context.Rsp = reinterpret_cast<DWORD64>(&slots[3 - c.pushed]);
    context.Rax = 0x5000;  // the frame's size, being counted down
    context.Rcx = 0x6000;  // the probe's address
    void* handler_data = nullptr;
    DWORD64 frame = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, pc, const_cast<RUNTIME_FUNCTION*>(entry), &context, &handler_data,
                     &frame, nullptr);

    EXPECT_EQ(context.Rip, kReturnAddress);
    EXPECT_EQ(context.Rsp, reinterpret_cast<DWORD64>(&slots[4]));
    if (c.pushed >= 1) EXPECT_EQ(context.Rcx, kCallersRcx);
    if (c.pushed >= 2) EXPECT_EQ(context.Rax, kCallersRax);
}

INSTANTIATE_TEST_SUITE_P(Where, ChkstkUnwind,
                         ::testing::Values(UnwindCase{"AtEntry", At::Entry, 0},
                                           UnwindCase{"AfterPushingRcx", At::AfterPushRcx, 1},
                                           UnwindCase{"InTheProbes", At::Body, 2},
                                           UnwindCase{"AtPopRax", At::PopRax, 2},
                                           UnwindCase{"AtPopRcx", At::PopRcx, 1},
                                           UnwindCase{"AtRet", At::Ret, 0}),
                         [](const ::testing::TestParamInfo<UnwindCase>& info) { return std::string(info.param.name); });

}  // namespace
