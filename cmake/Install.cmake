# What `cmake --install` puts under the prefix, and the Debian package made from it:
#   bin/vorrel and the plug-in beside it, where vorrel looks for it;
#   lib/vorrel/ the stand-in host's libraries, which no other program links to;
#   share/man/man1/vorrel.1 and share/bash-completion/completions/vorrel.
# Every RUNPATH is relative to the file's own folder, so the tree runs from any prefix
# without LD_LIBRARY_PATH.
if(NOT TARGET vorrel OR WIN32)
  return()
endif()

set(VORREL_INSTALL_LIBDIR lib/vorrel)
set_target_properties(vorrel PROPERTIES INSTALL_RPATH "$ORIGIN/../${VORREL_INSTALL_LIBDIR}")
set_target_properties(sicppsdk sicoresdk PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS vorrel RUNTIME DESTINATION bin)
install(TARGETS tq_xsiVorrel LIBRARY DESTINATION bin)
install(TARGETS sicppsdk sicoresdk LIBRARY DESTINATION ${VORREL_INSTALL_LIBDIR})

# The man page is the --help text of the program just built.
set(VORREL_MAN_PAGE ${CMAKE_BINARY_DIR}/man/vorrel.1)
add_custom_command(OUTPUT ${VORREL_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vorrel> -DVERSION=${PROJECT_VERSION} -DOUTPUT=${VORREL_MAN_PAGE}
          -P ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
  DEPENDS vorrel ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
  COMMENT "Writing the man page of vorrel from its --help")
add_custom_target(vorrel_man_page ALL DEPENDS ${VORREL_MAN_PAGE})
install(FILES ${VORREL_MAN_PAGE} DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/tools/completion/vorrel DESTINATION share/bash-completion/completions)

# `make package`: a Debian package of the same tree under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vorrel noise deformer on mesh files, with the stand-in host it runs in")
set(CPACK_PACKAGE_CONTACT "Vorrel maintainers <maintainers@users.noreply.c-seed-806c6d34.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)  # a package for running, not for debugging
# The libraries vorrel links to, found by dpkg-shlibdeps; the stand-in's own are in the
# package. The off-screen OpenGL library for previews is opened at run time, so it is
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libosmesa6)
# The Python module needs NumPy; the command line does not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS python3-numpy)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
