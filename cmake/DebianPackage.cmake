# `make package`: a Debian package of the installed tree under /usr (see Install.cmake).
# Included after every install rule, since CPack takes the settings as they stand here.
if(NOT TARGET vorrel OR WIN32 OR VORREL_WHEEL_LAYOUT)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "noise deformer on mesh files, with a stand-in for its host")
# CPack indents each line and writes an empty one as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Vorrel moves every point of a mesh along its normal by fractal
four-dimensional Perlin noise, animated over time. It is a plug-in for a 3D
host application, and this package runs it without that application, through
a stand-in for the host.

The vorrel command deforms OBJ, PLY and glTF files frame by frame, prints
the noise and the plug-in's parameters, and shows the settings and the
deformed geometry in a browser. The Python module vorrel gives the same
results to scripts, and the Blender add-on uses it.]])
set(CPACK_PACKAGE_CONTACT "${VORREL_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_STRIP_FILES ON)  # a package for running, not for debugging
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

# The libraries the binaries link to come from dpkg-shlibdeps, run on them by
# debian_depends.cmake when cpack starts: CPack's own run of it also writes ldconfig calls
# into the package for any library under /usr/lib, which the private libraries of
# /usr/lib/vorrel, found through RUNPATHs, do not need. The off-screen OpenGL library for
# previews is opened at run time, so it is named here, and the Python module needs the
# Python it was built for and NumPy.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_VORREL_DEPENDS libosmesa6)
set(binaries $<TARGET_FILE:vorrel> $<TARGET_FILE:sicppsdk> $<TARGET_FILE:sicoresdk> $<TARGET_FILE:tq_xsiVorrel>)
if(TARGET vorrel_python)
  execute_process(COMMAND ${VORREL_PYTHON} -c "import sys; print('%d.%d %d.%d' % (sys.version_info[:2] + (sys.version_info[0], sys.version_info[1] + 1)))"
    OUTPUT_VARIABLE python_versions OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${VORREL_PYTHON} gives no version")
  endif()
  separate_arguments(python_versions)
  list(GET python_versions 0 python_this)
  list(GET python_versions 1 python_next)
  # The module's file name holds the interpreter's ABI: no other version loads it.
  list(APPEND CPACK_VORREL_DEPENDS "python3 (>= ${python_this})" "python3 (<< ${python_next})" python3-numpy)
  list(APPEND binaries $<TARGET_FILE:vorrel_python>)
endif()
set(CPACK_VORREL_BINARIES_FILE ${CMAKE_BINARY_DIR}/package/binaries.txt)
file(GENERATE OUTPUT ${CPACK_VORREL_BINARIES_FILE} CONTENT "$<JOIN:${binaries},\n>\n")
set(CPACK_VORREL_PRIVATE_DIR ${CMAKE_BINARY_DIR}/bin)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian_depends.cmake)
include(CPack)
