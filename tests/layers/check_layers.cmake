# Fails when a file of the host includes a header of a layer above its own, or when
# host/sdk names the stand-in's API. The layers, lowest first: the declarations and the
# portable maths; host/core; the records of host/sdk; its object model; its runtime; its
# XSI classes; host/standin. Headers are found by name in the layers' folders.
# Usage: cmake -DROOT=<folder holding host/> -P check_layers.cmake
set(layers include portable_math core sdk/records sdk/model sdk/runtime sdk/wrappers standin)
set(ranks 0 0 1 2 3 4 5 6)

# The layer of every header, by file name.
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET layers ${i} layer)
  list(GET ranks ${i} rank)
  file(GLOB headers RELATIVE ${ROOT}/host/${layer} ${ROOT}/host/${layer}/*.h)
  foreach(header ${headers})
    set(rank_of_${header} ${rank})
    set(layer_of_${header} ${layer})
  endforeach()
endforeach()

set(faults "")
foreach(i RANGE ${last})
  list(GET layers ${i} layer)
  list(GET ranks ${i} rank)
  file(GLOB files ${ROOT}/host/${layer}/*.h ${ROOT}/host/${layer}/*.cpp)
  foreach(file ${files})
    file(RELATIVE_PATH name ${ROOT} ${file})
    file(STRINGS ${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^#include \"([^\"]+)\"")
        set(header ${CMAKE_MATCH_1})
        if(DEFINED rank_of_${header} AND rank_of_${header} GREATER rank)
          string(APPEND faults "\n  ${name}:${number} includes ${header} of host/${layer_of_${header}}, a layer above host/${layer}")
        endif()
      endif()
      if(layer MATCHES "^sdk/" AND line MATCHES "standin::")
        string(APPEND faults "\n  ${name}:${number} names the stand-in's API (standin::), which sits above host/sdk")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The host's layers include upwards:${faults}")
endif()
