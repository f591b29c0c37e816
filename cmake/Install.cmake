# What `cmake --install` puts under the prefix (the Debian package holds the same tree
# under /usr, see DebianPackage.cmake):
#   bin/vorrel;
#   lib/vorrel/ the plug-in and the stand-in host's libraries, which no other program links
#     to: vorrel finds the plug-in there, relative to itself, and its libraries through a
#     RUNPATH relative to its own folder, so the tree runs from any prefix without
#     LD_LIBRARY_PATH or ldconfig;
#   share/man/man1/vorrel.1.gz, share/bash-completion/completions/vorrel;
#   share/doc/vorrel/ the licence (as a Debian copyright file) and the changelogs;
#   share/vorrel/presets/ the presets shipped, which vorrel finds by name (presets/).
# Components: "runtime" (the plug-in and the libraries), "cli" (the rest of this file),
# and "python" (the module, see python/); the wheel takes runtime and python.
if(NOT TARGET vorrel OR WIN32)
  return()
endif()

# The wheel puts the libraries in vorrel.libs beside the module, where Python packages keep
# the libraries they bring.
option(VORREL_WHEEL_LAYOUT "Install the runtime and the Python module as the wheel lays them out" OFF)
if(VORREL_WHEEL_LAYOUT)
  set(VORREL_INSTALL_LIBDIR vorrel.libs)
else()
  set(VORREL_INSTALL_LIBDIR lib/vorrel)
endif()
# An install that strips (the package's, the wheel's) strips as Debian does. The install
# rules take the tool from each target's folder, which sees the cache.
set(CMAKE_STRIP ${CMAKE_CURRENT_LIST_DIR}/debian_strip.sh CACHE FILEPATH "The strip of installs that strip" FORCE)
set_target_properties(vorrel PROPERTIES INSTALL_RPATH "$ORIGIN/../${VORREL_INSTALL_LIBDIR}")
set_target_properties(sicppsdk sicoresdk PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS tq_xsiVorrel sicppsdk sicoresdk LIBRARY DESTINATION ${VORREL_INSTALL_LIBDIR} COMPONENT runtime)
install(TARGETS vorrel RUNTIME DESTINATION bin COMPONENT cli)

# The man page is made from the --help text of the program just built, compressed as man
# reads it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VORREL_MAN_PAGE ${CMAKE_BINARY_DIR}/man/vorrel.1)
add_custom_command(OUTPUT ${VORREL_MAN_PAGE} ${VORREL_MAN_PAGE}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/man_page.py $<TARGET_FILE:vorrel> ${PROJECT_VERSION}
          ${VORREL_MAN_PAGE}
  COMMAND gzip -n -9 -f -k ${VORREL_MAN_PAGE}
  DEPENDS vorrel ${CMAKE_CURRENT_LIST_DIR}/man_page.py
  COMMENT "Writing the man page of vorrel from its --help"
  VERBATIM)
add_custom_target(vorrel_man_page ALL DEPENDS ${VORREL_MAN_PAGE}.gz)
install(FILES ${VORREL_MAN_PAGE}.gz DESTINATION share/man/man1 COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/tools/completion/vorrel DESTINATION share/bash-completion/completions COMPONENT cli)

# The licence and the changelog, in the form Debian reads them, and the changelog as written.
set(VORREL_PACKAGE_CONTACT "Vorrel maintainers <maintainers@users.noreply.c-seed-806c6d34.example>")
set(VORREL_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${VORREL_DOC_DIR}/copyright ${VORREL_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DPACKAGE=vorrel "-DMAINTAINER=${VORREL_PACKAGE_CONTACT}" -DVERSION=${PROJECT_VERSION}
          -DOUTPUT_DIR=${VORREL_DOC_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/debian_docs.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/debian_docs.cmake
  COMMENT "Writing the copyright file and the Debian changelog"
  VERBATIM)
add_custom_target(vorrel_docs ALL DEPENDS ${VORREL_DOC_DIR}/copyright ${VORREL_DOC_DIR}/changelog.gz)
install(FILES ${VORREL_DOC_DIR}/copyright ${VORREL_DOC_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION share/doc/vorrel COMPONENT cli)
