# How the plug-in is built to be shipped: what its code may ask of the host's system, and
# the same bytes from any folder. Applies to the plug-in and the maker's library inside it.
#
# VORREL_DIST_NAME names the deliverable a build makes (its archive is
# Vorrel-<version>-<name>); empty for builds that ship nothing.
set(VORREL_DIST_NAME "" CACHE STRING "Name of the release archive this build makes, empty for none")

if(MSVC)
  # cl and clang-cl take other options; the MSVC ABI is built with clang's GNU driver.
  return()
endif()
# The MSVC ABI's linker is lld-link, and its debug information a PDB beside the DLL.
if(CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
  set(VORREL_DELIVERABLE_PDB TRUE)
else()
  set(VORREL_DELIVERABLE_PDB FALSE)
endif()

set(VORREL_DELIVERABLE_TARGETS tq_xsiVorrel tq_xsi)
if(VORREL_DELIVERABLE_PDB)
  list(APPEND VORREL_DELIVERABLE_TARGETS msvc_runtime_core)  # linked into the DLL, in its PDB
endif()

# Sections per function, so that the linker drops what no callback reaches (tq_round's
# pow, for one, needs a glibc of 2019).
set(VORREL_DELIVERABLE_COMPILE_OPTIONS -ffunction-sections -fdata-sections)
# No absolute path in the debug information or __FILE__: sources are named from the top
# of the tree, and the compiler runs in the build folder, so a debugger started at the top
# of a checkout finds them.
if(VORREL_DELIVERABLE_PDB)
  # The compiler's own command line goes into the PDB too, so the paths on it must not
  # name the checkout either: it reaches the tree through a link in the build folder.
  set(VORREL_DELIVERABLE_SOURCE_LINK vorrel-source)
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/${VORREL_DELIVERABLE_SOURCE_LINK}" SYMBOLIC)
  set(VORREL_DELIVERABLE_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/compile_through_link.sh"
    "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}" "${VORREL_DELIVERABLE_SOURCE_LINK}")
  list(APPEND VORREL_DELIVERABLE_COMPILE_OPTIONS -ffile-compilation-dir=.
    "-ffile-prefix-map=${VORREL_DELIVERABLE_SOURCE_LINK}=.")
else()
  # The build folder's map comes last, so it wins inside the tree.
  list(APPEND VORREL_DELIVERABLE_COMPILE_OPTIONS
    "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
endif()

if(VORREL_DELIVERABLE_PDB)
  set(VORREL_DELIVERABLE_LINK_OPTIONS
    # A hash of the contents where the PE header and the PDB's signature take the link's time.
    LINKER:/Brepro
    # /DEBUG turns the dropping of unreferenced sections off unless asked for.
    LINKER:/OPT:REF
    # The DLL names its PDB by file name alone (a debugger looks beside the DLL and on its
    # symbol path), and the PDB names objects and sources from the top of the tree, where
    # lld-link would make them absolute from the folder it runs in.
    "LINKER:/pdbaltpath:%_PDB%"
    LINKER:/pdbsourcepath:.)
else()
  # Sized deallocation would need a C++ runtime of GCC 5.
  list(APPEND VORREL_DELIVERABLE_COMPILE_OPTIONS -fno-sized-deallocation)
  set(VORREL_DELIVERABLE_LINK_OPTIONS LINKER:--gc-sections)
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # Old compilers and hand-written hosts keep the i386 stack 4-byte aligned only: every
  # function that calls another or keeps SSE values on the stack realigns it on entry.
  list(APPEND VORREL_DELIVERABLE_COMPILE_OPTIONS -mincoming-stack-boundary=2)
endif()
if(WIN32 AND NOT VORREL_DELIVERABLE_PDB)
  # A PE header stamps the link's time; without it two links give the same bytes.
  list(APPEND VORREL_DELIVERABLE_LINK_OPTIONS LINKER:--no-insert-timestamp)
endif()

foreach(target ${VORREL_DELIVERABLE_TARGETS})
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE ${VORREL_DELIVERABLE_COMPILE_OPTIONS})
    if(VORREL_DELIVERABLE_PDB)
      set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${VORREL_DELIVERABLE_LAUNCHER})
    endif()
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
# the notes on installing it, the licence and the changelog. Built with the plug-in, so every build can be compared.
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
if(VORREL_DELIVERABLE_PDB)
  set(VORREL_DIST_DEBUG "-DPDB=$<TARGET_PDB_FILE:tq_xsiVorrel>")
else()
  set(VORREL_DIST_DEBUG "-DOBJCOPY=${CMAKE_OBJCOPY}")
endif()
add_custom_command(OUTPUT "${VORREL_DIST_ARCHIVE}"
  COMMAND ${CMAKE_COMMAND}
    "-DBINARY=$<TARGET_FILE:tq_xsiVorrel>" "-DNOTES=${VORREL_DIST_NOTES}"
    "-DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE" "-DCHANGELOG=${CMAKE_SOURCE_DIR}/CHANGELOG.md"
    "${VORREL_DIST_DEBUG}" "-DOBJDUMP=${CMAKE_OBJDUMP}" "-DSTAGE=${VORREL_DIST_STAGE}"
    "-DARCHIVE=${VORREL_DIST_ARCHIVE}" "-DEPOCH=${VORREL_DIST_EPOCH}"
    -P "${CMAKE_SOURCE_DIR}/cmake/package_deliverable.cmake"
  DEPENDS tq_xsiVorrel "${VORREL_DIST_NOTES}" "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/CHANGELOG.md"
          "${CMAKE_SOURCE_DIR}/cmake/package_deliverable.cmake" "${CMAKE_SOURCE_DIR}/cmake/run_checked.cmake"
  COMMENT "Packing ${VORREL_DIST_BASE}"
  VERBATIM)
add_custom_target(vorrel_dist ALL DEPENDS "${VORREL_DIST_ARCHIVE}")
