// gtest_lite's main: every test runs; command-line flags (--gtest_brief=1) are ignored.
#include <gtest/gtest.h>

int main() { return testing::RunAllTests(); }
