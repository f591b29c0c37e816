# Writes the documents a Debian package keeps in /usr/share/doc/<package>: the licence as
# a machine-readable copyright file, and CHANGELOG.md as a Debian changelog, compressed
# without a time stamp. The two sources stay the only place either is written.
#   cmake -DLICENSE=LICENSE -DCHANGELOG=CHANGELOG.md -DPACKAGE=vorrel -DMAINTAINER="Name <mail>"
#         -DVERSION=1.6 -DOUTPUT_DIR=folder -P debian_docs.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var LICENSE CHANGELOG PACKAGE MAINTAINER VERSION OUTPUT_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "debian_docs.cmake needs -D${var}=...")
  endif()
endforeach()
file(MAKE_DIRECTORY "${OUTPUT_DIR}")

# copyright: the licence text as the License field's body, each line indented, empty ones as " .".
file(STRINGS "${LICENSE}" license_lines)
list(GET license_lines 0 first)
if(NOT first STREQUAL "MIT License")
  message(FATAL_ERROR "${LICENSE} is not the MIT licence: the copyright file names it as Expat")
endif()
list(FILTER license_lines INCLUDE REGEX "^Copyright")
list(GET license_lines 0 notice)
string(REGEX REPLACE "^Copyright \\(c\\) " "" holders "${notice}")
file(READ "${LICENSE}" license)
string(REGEX REPLACE "^MIT License\n+" "" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
file(WRITE "${OUTPUT_DIR}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Vorrel\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holders}\n"
  "License: Expat\n"
  " ${license}\n")

# changelog: each "## VERSION (YYYY-MM-DD)" section of CHANGELOG.md, its "- " items as
# "  * " entries; the newest must be this build's version.
file(STRINGS "${CHANGELOG}" lines)
set(out "")
set(open FALSE)
set(newest "")
macro(close_entry)
  if(open)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${date} 12:00"
      OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${CHANGELOG}: '${date}' is not a date")
    endif()
    string(APPEND out "\n -- ${MAINTAINER}  ${stamp}\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    close_entry()
    if(open)
      string(APPEND out "\n")
    endif()
    set(open TRUE)
    if(NOT newest)
      set(newest "${CMAKE_MATCH_1}")
    endif()
    set(date "${CMAKE_MATCH_2}")
    string(APPEND out "${PACKAGE} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
  elseif(NOT open)
    continue()
  elseif(line MATCHES "^- (.*)")
    string(APPEND out "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)")
    string(APPEND out "    ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: a release's lines are '- ' items and their indented continuations: '${line}'")
  endif()
endforeach()
close_entry()
if(NOT newest STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the newest release is '${newest}', the project's version is ${VERSION}")
endif()
file(WRITE "${OUTPUT_DIR}/changelog" "${out}")
execute_process(COMMAND gzip -n -9 -f "${OUTPUT_DIR}/changelog" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT_DIR}/changelog failed")
endif()
