# How the plug-in is built to be shipped: what its code may ask of the host's system, and
# the same bytes from any folder. Applies to the plug-in and the maker's library inside it.
#
# VORREL_DIST_NAME names the deliverable a build makes (its archive is
# Vorrel-<version>-<name>); empty for builds that ship nothing.
set(VORREL_DIST_NAME "" CACHE STRING "Name of the release archive this build makes, empty for none")

if(MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
  # The MSVC ABI's linker takes other options, and its debug information is a PDB: what
  # follows is for the GNU toolchains.
  return()
endif()

set(VORREL_DELIVERABLE_TARGETS tq_xsiVorrel tq_xsi)

# Sections per function, so that the linker drops what no callback reaches (tq_round's
# pow, for one, needs a glibc of 2019). Sized deallocation would need a C++ runtime of GCC 5.
set(VORREL_DELIVERABLE_COMPILE_OPTIONS
  -ffunction-sections -fdata-sections -fno-sized-deallocation
  # No absolute path in the debug information or __FILE__: sources are named from the top
  # of the tree, and the compiler runs in the build folder, so a debugger started at the top
  # of a checkout finds them. The build folder's map comes last, so it wins inside the tree.
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
  "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
set(VORREL_DELIVERABLE_LINK_OPTIONS LINKER:--gc-sections)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # Old compilers and hand-written hosts keep the i386 stack 4-byte aligned only: every
  # function that calls another or keeps SSE values on the stack realigns it on entry.
  list(APPEND VORREL_DELIVERABLE_COMPILE_OPTIONS -mincoming-stack-boundary=2)
endif()
if(WIN32)
  # A PE header stamps the link's time; without it two links give the same bytes.
  list(APPEND VORREL_DELIVERABLE_LINK_OPTIONS LINKER:--no-insert-timestamp)
endif()

foreach(target ${VORREL_DELIVERABLE_TARGETS})
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE ${VORREL_DELIVERABLE_COMPILE_OPTIONS})
  endif()
endforeach()
if(NOT TARGET tq_xsiVorrel)
  return()
endif()
target_link_options(tq_xsiVorrel PRIVATE ${VORREL_DELIVERABLE_LINK_OPTIONS})

if(NOT VORREL_DIST_NAME)
  return()
endif()

# The release archive: the stripped plug-in, its debug information in a file of its own,
# and the notes on installing it. Built with the plug-in, so every build can be compared.
set(VORREL_DIST_BASE "Vorrel-${PROJECT_VERSION}-${VORREL_DIST_NAME}")
set(VORREL_DIST_NOTES "${CMAKE_SOURCE_DIR}/packaging/${VORREL_DIST_NAME}.txt")
if(NOT EXISTS "${VORREL_DIST_NOTES}")
  message(FATAL_ERROR "VORREL_DIST_NAME=${VORREL_DIST_NAME} has no installation notes: ${VORREL_DIST_NOTES}")
endif()
set(VORREL_DIST_STAGE "${CMAKE_BINARY_DIR}/dist/${VORREL_DIST_BASE}")  # the archive's files
if(WIN32)
  set(VORREL_DIST_ARCHIVE "${CMAKE_BINARY_DIR}/dist/${VORREL_DIST_BASE}.zip")
else()
  set(VORREL_DIST_ARCHIVE "${CMAKE_BINARY_DIR}/dist/${VORREL_DIST_BASE}.tar.gz")
endif()
# Archived files carry SOURCE_DATE_EPOCH's date when it is set at configure time.
set(VORREL_DIST_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
add_custom_command(OUTPUT "${VORREL_DIST_ARCHIVE}"
  COMMAND ${CMAKE_COMMAND}
    "-DBINARY=$<TARGET_FILE:tq_xsiVorrel>" "-DNOTES=${VORREL_DIST_NOTES}"
    "-DOBJCOPY=${CMAKE_OBJCOPY}" "-DOBJDUMP=${CMAKE_OBJDUMP}" "-DSTAGE=${VORREL_DIST_STAGE}"
    "-DARCHIVE=${VORREL_DIST_ARCHIVE}" "-DEPOCH=${VORREL_DIST_EPOCH}"
    -P "${CMAKE_SOURCE_DIR}/cmake/package_deliverable.cmake"
  DEPENDS tq_xsiVorrel "${VORREL_DIST_NOTES}" "${CMAKE_SOURCE_DIR}/cmake/package_deliverable.cmake"
  COMMENT "Packing ${VORREL_DIST_BASE}"
  VERBATIM)
add_custom_target(vorrel_dist ALL DEPENDS "${VORREL_DIST_ARCHIVE}")
