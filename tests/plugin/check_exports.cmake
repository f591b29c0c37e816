# Fails unless the plug-in library defines exactly the ten names the host looks up. A
# Windows DLL must also import nothing but system DLLs and the host's two libraries,
# so that it loads with nothing beside it but them. A shared object must need nothing
# but the C and C++ runtimes and leave the host's names to the process that loads it.
# With MSVC_ABI, the DLL must import the host's classes by their MSVC-mangled names and
# no GCC-mangled name at all, and every name it takes from the system's DLLs must be in
# the real DLL of that name, as mingw-w64's import library for it (in IMPORT_LIBRARIES,
# read with NM) lists them.
# Usage: cmake -DLIBRARY=<path> [-DOBJDUMP=<objdump for a DLL>]
#              [-DMSVC_ABI=ON -DIMPORT_LIBRARIES=<folder> -DNM=<nm>] -P check_exports.cmake
set(expected
  XSILoadPlugin XSIUnloadPlugin
  tq_xsiVorrel_Define tq_xsiVorrel_DefineLayout tq_xsiVorrel_Update
  tq_xsiVorrel_apply_Execute tq_xsiVorrel_apply_Init
  tq_xsiVorrel_menu_Init
  tq_xsiVorrel_property_Define tq_xsiVorrel_property_DefineLayout)

set(defined "")
if(LIBRARY MATCHES "\\.dll$")
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
  endif()
  set(imported "")
  set(in_names FALSE)
  set(dll "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    if(line MATCHES "DLL Name: (.+)$")
      string(TOLOWER "${CMAKE_MATCH_1}" dll)
      list(APPEND imported ${dll})
      set(names_from_${dll} "")
    elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+  (.+)$")
      list(APPEND names_from_${dll} "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(in_names TRUE)
    elseif(in_names AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
      list(APPEND defined ${CMAKE_MATCH_1})
    else()
      set(in_names FALSE)
    endif()
  endforeach()
  if(MSVC_ABI)
    include(${CMAKE_CURRENT_LIST_DIR}/check_msvc_imports.cmake)
    check_msvc_imports()
  endif()
  list(REMOVE_ITEM imported kernel32.dll msvcrt.dll)
  if(MSVC_ABI)
    list(FILTER imported EXCLUDE REGEX "^(ucrtbase|vcruntime140|api-ms-win-crt-.+)\\.dll$")
  endif()
  list(SORT imported)
  if(NOT imported STREQUAL "sicoresdk.dll;sicppsdk.dll")
    message(FATAL_ERROR "${LIBRARY} imports, beside the system's DLLs,\n  ${imported}\n"
                        "expected\n  sicoresdk.dll;sicppsdk.dll")
  endif()
else()
  find_program(NM nm REQUIRED)
  execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    # "<address> <kind> <name>"
    if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ ]+)$")
      list(APPEND defined ${CMAKE_MATCH_1})
    endif()
  endforeach()

  execute_process(COMMAND ${NM} -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE undefined)
  if(NOT undefined MATCHES "_ZN[K]?3XSI")
    message(FATAL_ERROR "${LIBRARY} leaves no host (XSI) name to the loading process")
  endif()

  if(NOT OBJDUMP)
    find_program(OBJDUMP objdump REQUIRED)
  endif()
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
  endif()
  set(needed "")
  string(REPLACE "\n" ";" lines "${headers}")
  foreach(line ${lines})
    if(line MATCHES "^ *NEEDED +([^ ]+)$")
      list(APPEND needed ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_ITEM needed libstdc++.so.6 libm.so.6 libgcc_s.so.1 libc.so.6)
  if(needed)
    message(FATAL_ERROR "${LIBRARY} needs, beside the C and C++ runtimes,\n  ${needed}")
  endif()
endif()

list(SORT defined)
list(SORT expected)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${defined}\nexpected\n  ${expected}")
endif()
