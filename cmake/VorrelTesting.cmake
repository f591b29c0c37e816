# The helpers every test may include (tests/support): float bits, case names.
add_library(vorrel_test_support INTERFACE)
target_include_directories(vorrel_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests/support)

# vorrel_add_test(NAME SOURCES ... [LIBS ...]): one GoogleTest binary, one CTest entry.
function(vorrel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vorrel_test_support vorrel_warnings GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
endfunction()
