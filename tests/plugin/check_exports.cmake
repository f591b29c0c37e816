# Fails unless the plug-in library defines exactly the ten names the host looks up.
# Usage: cmake -DLIBRARY=<path> -P check_exports.cmake
set(expected
  XSILoadPlugin XSIUnloadPlugin
  tq_xsiVorrel_Define tq_xsiVorrel_DefineLayout tq_xsiVorrel_Update
  tq_xsiVorrel_apply_Execute tq_xsiVorrel_apply_Init
  tq_xsiVorrel_menu_Init
  tq_xsiVorrel_property_Define tq_xsiVorrel_property_DefineLayout)

find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

set(defined "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line ${lines})
  # "<address> <kind> <name>"
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ ]+)$")
    list(APPEND defined ${CMAKE_MATCH_1})
  endif()
endforeach()

list(SORT defined)
list(SORT expected)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${defined}\nexpected\n  ${expected}")
endif()
