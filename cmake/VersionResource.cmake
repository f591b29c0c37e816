# A Windows version resource in each DLL of the build: the plug-in and the stand-in's two,
# with the project's version as the file's and the product's, so that Explorer and an
# installer see which Vorrel a DLL belongs to. The PE header's image version is set too.
if(NOT WIN32)
  return()
endif()

string(REGEX MATCHALL "[0-9]+" version_numbers "${PROJECT_VERSION}")
list(APPEND version_numbers 0 0 0)
list(SUBLIST version_numbers 0 4 version_numbers)
list(JOIN version_numbers "," VORREL_RC_VERSION_COMMAS)

function(vorrel_version_resource target description)
  if(NOT TARGET ${target})
    return()
  endif()
  set(VORREL_RC_TARGET ${target})
  set(VORREL_RC_DESCRIPTION "${description}")
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  get_target_property(suffix ${target} SUFFIX)
  if(NOT suffix)
    set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
  set(VORREL_RC_FILE "${name}${suffix}")
  set(rc ${CMAKE_BINARY_DIR}/version_resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # CMake writes the PE header's image version from VERSION, as 0.0 without it.
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
endfunction()

vorrel_version_resource(tq_xsiVorrel "Vorrel, the noise deformer plug-in")
vorrel_version_resource(sicppsdk "Vorrel's stand-in for the host's C++ SDK")
vorrel_version_resource(sicoresdk "Vorrel's stand-in for the host's core SDK")
