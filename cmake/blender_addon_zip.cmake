# Packs the Blender add-on with what it runs on: the add-on's sources, its bl_info version
# the project's, and beside them the Python module and the libraries it loads, each told
# to look for the others in its own folder. The same inputs give the same archive bytes:
# sorted entries, one date for every file and folder, fixed modes, no owner.
# Usage: cmake "-DSOURCES=<.py files>" -DMODULE=<module> -DPLUGIN=<plug-in> "-DLIBRARIES=<host libraries>"
#              -DVERSION=<project version> -DSTAGE=<folder>/vorrel_blender -DARCHIVE=<.zip> [-DEPOCH=<seconds>]
#              -P blender_addon_zip.cmake
foreach(var SOURCES MODULE PLUGIN LIBRARIES VERSION STAGE ARCHIVE)
  if(NOT ${var})
    message(FATAL_ERROR "blender_addon_zip.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT EPOCH)
  set(EPOCH 315532800)  # 1980-01-01, the earliest date a zip entry can hold
endif()
get_filename_component(folder "${STAGE}" NAME)
get_filename_component(work "${STAGE}" DIRECTORY)

include("${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake")

file(REMOVE_RECURSE "${STAGE}")
file(REMOVE "${ARCHIVE}")
file(MAKE_DIRECTORY "${STAGE}")

string(REPLACE "." ";" parts "${VERSION}.0.0")
list(SUBLIST parts 0 3 parts)
list(JOIN parts ", " version_tuple)
set(entries)
foreach(source ${SOURCES})
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" text)
  if(name STREQUAL "__init__.py")
    string(REGEX REPLACE "\"version\": \\([0-9, ]*\\)" "\"version\": (${version_tuple})" versioned "${text}")
    if(versioned STREQUAL text AND NOT text MATCHES "\"version\": \\(${version_tuple}\\)")
      message(FATAL_ERROR "${source} has no bl_info version to set")
    endif()
    set(text "${versioned}")
  endif()
  file(WRITE "${STAGE}/${name}" "${text}")
  list(APPEND entries "${folder}/${name}")
endforeach()

foreach(binary ${PLUGIN} ${MODULE} ${LIBRARIES})
  get_filename_component(name "${binary}" NAME)
  file(COPY_FILE "${binary}" "${STAGE}/${name}")
  if(NOT binary STREQUAL PLUGIN)  # the plug-in finds the host's libraries in the process, as in the host
    # The build's own folders leave the library; the folder it ships in is where the rest are.
    file(RPATH_SET FILE "${STAGE}/${name}" NEW_RPATH "$ORIGIN")
  endif()
  list(APPEND entries "${folder}/${name}")
endforeach()

list(SORT entries)
file(CHMOD_RECURSE "${STAGE}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${STAGE}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
foreach(entry "${folder}" ${entries})
  run_checked("${work}" touch -d "@${EPOCH}" "${entry}")
endforeach()
# -X leaves out owners and extra time stamps; zip stores local times, so the zone is fixed.
run_checked("${work}" ${CMAKE_COMMAND} -E env TZ=UTC zip -X -q -9 "${ARCHIVE}" "${folder}/" ${entries})
