# VORREL_FUZZ: a clang build of its own for the libFuzzer targets under tests/fuzz.
# Every target gets coverage instrumentation and the address and undefined-behaviour
# checks; only the fuzzer programs link libFuzzer's main.
option(VORREL_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(NOT VORREL_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VORREL_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++), not ${CMAKE_CXX_COMPILER_ID}")
endif()
if(VORREL_BUILD_TESTS OR VORREL_SANITIZE)
  message(FATAL_ERROR "VORREL_FUZZ is a build of its own: turn VORREL_BUILD_TESTS and VORREL_SANITIZE off")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
# The host's callbacks are extern "C" and return its status class, as its SDK declares
# them; clang's -Wall warns about that, gcc's does not.
target_compile_options(vorrel_warnings INTERFACE -Wno-return-type-c-linkage)
# Shared libraries and the plug-in take the runtimes from the fuzzer program that loads them.
add_link_options(-fsanitize=address,undefined)
