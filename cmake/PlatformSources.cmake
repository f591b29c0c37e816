# vorrel_platform_sources(<variable> <folder>): the .cpp files of the folder where each
# platform's half of a seam (<name>_posix.cpp, <name>_windows.cpp) is there only for the
# platform being built.
function(vorrel_platform_sources variable folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
