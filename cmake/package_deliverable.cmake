# Packs one deliverable: the plug-in without its debug information, that information in
# a file of its own, the notes as README.txt, the licence as LICENSE.txt and the changelog. A GNU build's binary is stripped and
# its DWARF kept in <binary>.debug, found by the debugger through the link the stripped
# file keeps; an MSVC-ABI DLL holds no debug information to strip, only the name of its
# PDB, which ships beside it. The same inputs give the same archive bytes: sorted
# entries, one date for every file, fixed modes, no owner, no time stamp of the compressor.
# Usage: cmake -DBINARY=<plug-in> -DNOTES=<text> -DLICENSE=<LICENSE> -DCHANGELOG=<CHANGELOG.md> -DOBJDUMP=<objdump>
#              (-DOBJCOPY=<objcopy> | -DPDB=<the DLL's PDB>)
#              -DSTAGE=<folder> -DARCHIVE=<.tar.gz or .zip> [-DEPOCH=<seconds>]
#              -P package_deliverable.cmake
foreach(var BINARY NOTES LICENSE CHANGELOG OBJDUMP STAGE ARCHIVE)
  if(NOT ${var})
    message(FATAL_ERROR "package_deliverable.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT PDB AND NOT OBJCOPY)
  message(FATAL_ERROR "package_deliverable.cmake needs -DOBJCOPY=... or -DPDB=...")
endif()
if(NOT EPOCH)
  set(EPOCH 315532800)  # 1980-01-01, the earliest date a zip entry can hold
endif()

include("${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake")

get_filename_component(name "${BINARY}" NAME)
get_filename_component(folder "${STAGE}" NAME)
get_filename_component(work "${STAGE}" DIRECTORY)
file(REMOVE_RECURSE "${STAGE}")
file(REMOVE "${ARCHIVE}")
file(MAKE_DIRECTORY "${STAGE}")

if(PDB)
  # The debugger looks for the PDB under the name the DLL records, beside the DLL or on
  # its symbol path: that must be the file's name alone, the one it ships under.
  get_filename_component(debug_name "${PDB}" NAME)
  execute_process(COMMAND "${OBJDUMP}" -p "${BINARY}" OUTPUT_VARIABLE headers RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT headers MATCHES "\\(format RSDS signature [0-9a-f]+ age [0-9]+ pdb ([^)]*)\\)")
    message(FATAL_ERROR "${BINARY} names no PDB:\n${headers}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL debug_name)
    message(FATAL_ERROR "${BINARY} names its PDB \"${CMAKE_MATCH_1}\": a path of the build machine, "
                        "or another file than ${debug_name}")
  endif()
  file(COPY_FILE "${BINARY}" "${STAGE}/${name}")
  file(COPY_FILE "${PDB}" "${STAGE}/${debug_name}")
else()
  set(debug_name "${name}.debug")
  # objcopy stamps a PE file it writes with the time, or with SOURCE_DATE_EPOCH.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH} "${OBJCOPY}")
  run_checked("${work}" ${objcopy} --only-keep-debug "${BINARY}" "${STAGE}/${debug_name}")
  run_checked("${work}" ${objcopy} --strip-all "--add-gnu-debuglink=${STAGE}/${debug_name}" "${BINARY}" "${STAGE}/${name}")
endif()
set(texts README.txt LICENSE.txt CHANGELOG.md)
foreach(pair "README.txt|${NOTES}" "LICENSE.txt|${LICENSE}" "CHANGELOG.md|${CHANGELOG}")
  string(REGEX MATCH "^([^|]*)\\|(.*)$" _ "${pair}")
  set(entry "${CMAKE_MATCH_1}")
  file(READ "${CMAKE_MATCH_2}" content)
  if(ARCHIVE MATCHES "\\.zip$")
    string(REPLACE "\n" "\r\n" content "${content}")  # a Windows archive, read with Windows tools
  endif()
  file(WRITE "${STAGE}/${entry}" "${content}")
endforeach()

# A debugger has what it needs in the debug file; a shipped binary carries none of it.
execute_process(COMMAND "${OBJDUMP}" -h "${STAGE}/${name}" OUTPUT_VARIABLE sections RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR sections MATCHES "[ \t]\\.z?debug_[a-z_]+")
  message(FATAL_ERROR "${STAGE}/${name} still holds debug sections:\n${sections}")
endif()

# Fixed modes, whatever the builder's umask: the same bytes from every builder, and a
# folder that a user other than the one who extracted it can open.
file(CHMOD "${STAGE}" "${STAGE}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
list(TRANSFORM texts PREPEND "${STAGE}/" OUTPUT_VARIABLE text_files)
file(CHMOD "${STAGE}/${debug_name}" ${text_files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
  WORLD_READ)
list(TRANSFORM texts PREPEND "${folder}/" OUTPUT_VARIABLE text_entries)
set(entries "${folder}/${name}" "${folder}/${debug_name}" ${text_entries})
list(SORT entries)
if(ARCHIVE MATCHES "\\.zip$")
  foreach(entry "${folder}" ${entries})
    run_checked("${work}" touch -d "@${EPOCH}" "${entry}")
  endforeach()
  # -X leaves out owners and extra time stamps; zip stores local times, so the zone is fixed.
  run_checked("${work}" ${CMAKE_COMMAND} -E env TZ=UTC zip -X -D -q -9 "${ARCHIVE}" ${entries})
else()
  run_checked("${work}" tar --format=gnu --mtime=@${EPOCH} --owner=0 --group=0 --numeric-owner --no-recursion
              -cf "${ARCHIVE}.tar" "${folder}" ${entries})
  run_checked("${work}" gzip -n -9 -f "${ARCHIVE}.tar")
  file(RENAME "${ARCHIVE}.tar.gz" "${ARCHIVE}")
endif()
