# VORREL_SANITIZE: every target, compiled and linked under AddressSanitizer and
# UndefinedBehaviorSanitizer; the first fault stops the program.
option(VORREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(NOT VORREL_SANITIZE)
  return()
endif()
if(WIN32 OR CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "VORREL_SANITIZE needs the native Linux build")
endif()

set(VORREL_SANITIZER_FLAGS
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${VORREL_SANITIZER_FLAGS})
# A plug-in (a MODULE) leaves the host's symbols to the process that loads it, and the
# sanitizers' runtime the same way: it names no library beyond the C and C++ runtimes,
# and every program that loads one is linked with the runtime.
add_link_options("$<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>:${VORREL_SANITIZER_FLAGS}>")
# Options every program of this build runs with, whoever starts it; a plug-in gets the
# options of the program that loads it.
add_library(vorrel_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_default_options.c)
link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:vorrel_sanitizer_options>")
