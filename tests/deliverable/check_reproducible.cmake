# Fails unless a second build of the deliverable, from a copy of the sources in another
# folder and into a build folder of another name, gives the same bytes: the plug-in as
# linked and every file of the release archive, and the archive itself. The second link
# happens later than the first, so a time stamp shows too, and under umask 077, so a mode
# taken from the builder's umask shows too. Fails too unless the archive's entries have
# the modes a user expects: 0755 the folder and the plug-in, 0644 the rest.
# Usage: cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator>
#              [-DTOOLCHAIN=<file>] -DCXX_COMPILER=<path> -DCXX_FLAGS=<flags> -DBUILD_TYPE=<type>
#              [-DWERROR=ON]
#              -DDIST_NAME=<name> -DBINARY=<plug-in> -DSTAGE=<archive's folder>
#              -DARCHIVE=<archive> -P check_reproducible.cmake
foreach(var SOURCE_DIR WORK_DIR GENERATOR CXX_COMPILER BUILD_TYPE DIST_NAME BINARY STAGE ARCHIVE)
  if(NOT ${var})
    message(FATAL_ERROR "check_reproducible.cmake needs -D${var}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\nfailed (${result}):\n${output}")
  endif()
endfunction()

# The copy: everything at the top of the tree but version control and build folders.
set(copy "${WORK_DIR}/elsewhere/vorrel-copy")
file(REMOVE_RECURSE "${WORK_DIR}")
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
file(MAKE_DIRECTORY "${copy}")
foreach(entry ${entries})
  if(NOT entry MATCHES "^(\\.git|build|dist|demo-out)$" AND NOT EXISTS "${SOURCE_DIR}/${entry}/CMakeCache.txt")
    file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${copy}")
  endif()
endforeach()

# The copy's own toolchain, and the copy's own folders where the flags name the tree's.
string(REPLACE "${SOURCE_DIR}/" "${copy}/" CXX_FLAGS "${CXX_FLAGS}")
# Warnings as errors as in the first build: an MSVC-ABI PDB holds the compiler's options.
set(args "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DVORREL_DIST_NAME=${DIST_NAME}" "-DVORREL_WERROR=${WERROR}")
if(TOOLCHAIN)
  string(REPLACE "${SOURCE_DIR}/" "${copy}/" TOOLCHAIN "${TOOLCHAIN}")
  list(APPEND args "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
endif()
set(out "${copy}/out")
set(umask_077 sh -c "umask 077 && exec \"$@\"" umask_077)
run(${umask_077} ${CMAKE_COMMAND} -S "${copy}" -B "${out}" -G "${GENERATOR}" ${args}
    -DVORREL_BUILD_TESTS=OFF -DVORREL_BUILD_TOOLS=OFF -DVORREL_BUILD_BENCH=OFF)
run(${umask_077} ${CMAKE_COMMAND} --build "${out}" --target vorrel_dist --parallel 2)

get_filename_component(binary_name "${BINARY}" NAME)
get_filename_component(stage_name "${STAGE}" NAME)
get_filename_component(archive_name "${ARCHIVE}" NAME)
file(GLOB_RECURSE second_binary "${out}/*/${binary_name}")
# Not the archived copy, nor one seen through the link to its sources that an MSVC-ABI
# build folder holds.
list(FILTER second_binary EXCLUDE REGEX "/(dist|vorrel-source)/")
if(NOT second_binary)
  message(FATAL_ERROR "the second build made no ${binary_name} under ${out}")
endif()
set(pairs "${BINARY}|${second_binary}" "${ARCHIVE}|${out}/dist/${archive_name}")
file(GLOB staged RELATIVE "${STAGE}" "${STAGE}/*")
foreach(file ${staged})
  list(APPEND pairs "${STAGE}/${file}|${out}/dist/${stage_name}/${file}")
endforeach()

# The first archive's listing: each entry's mode, then its name.
if(ARCHIVE MATCHES "\\.zip$")
  set(list_command zipinfo "${ARCHIVE}")
else()
  set(list_command tar -tvzf "${ARCHIVE}")
endif()
execute_process(COMMAND ${list_command} RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${list_command} failed (${result}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
set(wrong_modes "")
set(listed_folder OFF)
foreach(line ${lines})
  if(NOT line MATCHES "^([-d][-rwxsStT]+) .* ([^ ]+)$")
    continue()  # the listing's head or totals
  endif()
  set(mode "${CMAKE_MATCH_1}")
  set(path "${CMAKE_MATCH_2}")
  list(APPEND entries "${path}")
  if(path MATCHES "/$")
    set(expected drwxr-xr-x)
    set(listed_folder ON)
  elseif(path MATCHES "/${binary_name}$")
    set(expected -rwxr-xr-x)
  else()
    set(expected -rw-r--r--)
  endif()
  if(NOT mode STREQUAL expected)
    string(APPEND wrong_modes "  ${path}: ${mode}, not ${expected}\n")
  endif()
endforeach()
if(NOT entries OR (NOT listed_folder AND NOT ARCHIVE MATCHES "\\.zip$"))
  message(FATAL_ERROR "${ARCHIVE} lists no folder or no files:\n${listing}")
endif()
if(wrong_modes)
  message(FATAL_ERROR "${ARCHIVE} holds entries with other modes than a user expects:\n${wrong_modes}")
endif()

set(differing "")
foreach(pair ${pairs})
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 first)
  list(GET pair 1 second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${first}" "${second}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND differing "  ${first}\n  ${second}\n")
  endif()
endforeach()
if(differing)
  list(JOIN differing "" differing)
  message(FATAL_ERROR "Two builds of the same sources differ:\n${differing}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
