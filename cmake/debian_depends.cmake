# Run by cpack before it makes the Debian package: the package's Depends, from the
# libraries that the built binaries link to (dpkg-shlibdeps), after the ones the build
# names itself. The stand-in's own libraries, in the build's bin/, are in the package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(STRINGS "${CPACK_VORREL_BINARIES_FILE}" binaries)
set(work "${CPACK_PACKAGE_DIRECTORY}/shlibdeps")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")  # dpkg-shlibdeps reads the source package's control file
execute_process(COMMAND dpkg-shlibdeps -O "-l${CPACK_VORREL_PRIVATE_DIR}" ${binaries}
  WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE found ERROR_VARIABLE error RESULT_VARIABLE result)
file(REMOVE_RECURSE "${work}")
if(NOT result EQUAL 0 OR NOT found MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies (${result}): ${error}")
endif()
string(REPLACE ", " ";" libraries "${CMAKE_MATCH_1}")
list(APPEND CPACK_VORREL_DEPENDS ${libraries})
list(JOIN CPACK_VORREL_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
