# Windows x64 for the MSVC C++ ABI, as the host's own build speaks it: clang for
# x86_64-pc-windows-msvc linking with lld-link, libc++'s headers over wine's
# Microsoft-compatible C runtime headers and import libraries, and msvc_runtime/ for
# the compiled part of Microsoft's runtime that neither package has. The tests run
# under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(CMAKE_RC_COMPILER llvm-rc)
set(CMAKE_MT llvm-mt)
# The export check reads GNU objdump's listing of a DLL.
set(CMAKE_OBJDUMP x86_64-w64-mingw32-objdump)
# The compiler checks link nothing: a program needs msvc_runtime's entry point first.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# No /MD-style defaults: msvc_runtime is the runtime, linked into every module.
set(CMAKE_MSVC_RUNTIME_LIBRARY "")

set(VORREL_MSVC_RUNTIME ON)
set(VORREL_WINE_LIBRARIES /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
get_filename_component(VORREL_MSVC_RUNTIME_HEADERS ${CMAKE_CURRENT_LIST_DIR}/../../msvc_runtime/include ABSOLUTE)
# The C++ fill-ins (msvc_runtime/include_cxx) and libc++ first, then the C fill-ins
# that libc++'s C wrappers reach with #include_next, wine's C runtime and, last, its
# Windows headers. libc++ uses its own exception classes (msvc_runtime defines them)
# and is header-only here: no extern templates, no dllimport and no auto-link of a
# libc++ DLL.
set(VORREL_MSVC_FLAGS
  "-nostdinc++ -isystem ${VORREL_MSVC_RUNTIME_HEADERS}_cxx -isystem /usr/lib/llvm-14/include/c++/v1"
  "-isystem ${VORREL_MSVC_RUNTIME_HEADERS}"
  "-isystem /usr/include/wine/wine/msvcrt -idirafter /usr/include/wine/wine/windows"
  "-D_LIBCPP_NO_VCRUNTIME -D_LIBCPP_DISABLE_EXTERN_TEMPLATE -D_LIBCPP_DISABLE_VISIBILITY_ANNOTATIONS -D_LIBCPP_NO_AUTO_LINK")
string(JOIN " " VORREL_MSVC_FLAGS ${VORREL_MSVC_FLAGS})
set(CMAKE_C_FLAGS_INIT "-isystem ${VORREL_MSVC_RUNTIME_HEADERS} -isystem /usr/include/wine/wine/msvcrt -idirafter /usr/include/wine/wine/windows")
set(CMAKE_CXX_FLAGS_INIT "${VORREL_MSVC_FLAGS}")
# The compiler flags reach the link line too, where the include options do nothing.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-Wno-unused-command-line-argument")
endforeach()
# Every module imports the C runtime and the kernel. vcruntime140 comes first: wine's
# ucrtbase also has the names that only vcruntime140.dll exports on Windows.
set(CMAKE_C_STANDARD_LIBRARIES
  "${VORREL_WINE_LIBRARIES}/libvcruntime140.a ${VORREL_WINE_LIBRARIES}/libucrtbase.a ${VORREL_WINE_LIBRARIES}/libkernel32.a"
  CACHE STRING "The system's libraries every module links")
set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_C_STANDARD_LIBRARIES}" CACHE STRING "The system's libraries every module links")

# The wine prefix lives in the build folder, so builds never share one.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh ${CMAKE_BINARY_DIR})
# Threads are Win32's. The checks only compile, so without these answers they would
# find a pthread library that is not there.
foreach(check CMAKE_HAVE_LIBC_PTHREAD CMAKE_HAVE_PTHREADS_CREATE CMAKE_HAVE_PTHREAD_CREATE THREADS_HAVE_PTHREAD_ARG)
  set(${check} "" CACHE INTERNAL "")
endforeach()
