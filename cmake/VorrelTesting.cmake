# The helpers every test may include (tests/support): float bits, case names.
add_library(vorrel_test_support INTERFACE)
target_include_directories(vorrel_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests/support)

# The i386 build promises a processor with SSE2 and nothing later: there every test also
# runs on such a processor, emulated.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(VORREL_TEST_WITHOUT_SSE3 sh ${CMAKE_CURRENT_LIST_DIR}/run_without_sse3.sh)
endif()

# vorrel_add_test(NAME SOURCES ... [LIBS ...]): one GoogleTest binary, one CTest entry,
# and in the i386 build a second, NAME_without_sse3, that runs it on the emulated processor.
function(vorrel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vorrel_test_support vorrel_warnings GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(VORREL_TEST_WITHOUT_SSE3)
    add_test(NAME ${name}_without_sse3 COMMAND ${VORREL_TEST_WITHOUT_SSE3} $<TARGET_FILE:${name}> --gtest_brief=1)
    # The two write the same files (a scene's positions, a scratch copy): never at once.
    set_tests_properties(${name}_without_sse3 PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK ${name})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${name})
  endif()
endfunction()

# vorrel_with_a_foreign_python(TEST...): the tests run with a virtual environment of
# VORREL_PYTHON without NumPy active, as a user's shell often has one: a test that starts
# the python3 first on PATH (or a Blender, which takes its Python from PATH) fails here as
# it would on such a workstation.
function(vorrel_with_a_foreign_python)
  if(NOT VORREL_PYTHON)
    message(FATAL_ERROR "vorrel_with_a_foreign_python needs VORREL_PYTHON, the interpreter the tests run")
  endif()
  set(venv ${CMAKE_BINARY_DIR}/venv-without-numpy)
  get_property(made GLOBAL PROPERTY VORREL_FOREIGN_PYTHON_MADE)
  if(NOT made)
    add_test(NAME vorrel_foreign_python_setup COMMAND ${VORREL_PYTHON} -m venv --clear --without-pip ${venv})
    set_tests_properties(vorrel_foreign_python_setup PROPERTIES FIXTURES_SETUP foreign_python)
    set_property(GLOBAL PROPERTY VORREL_FOREIGN_PYTHON_MADE ON)
  endif()
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "PATH=path_list_prepend:${venv}/bin" "VIRTUAL_ENV=set:${venv}")
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED foreign_python)
endfunction()
