# Lists the widget tests from the built program itself, after each build of
# app_tests: the test classes it registers (app_tests --classes) and the test
# functions of each, as Qt Test finds them (app_tests CLASS -functions), each
# function its own CTest test. Writes OUTPUT, which CTest includes.
#
# Fails the build when a *Test.cpp file (EXPECTED: their names, comma-separated)
# registers no class of its name, or when a class has no test function, so that
# no test can silently stay out of the run.
#
# cmake -D PROGRAM=... -D OUTPUT=... -D EXPECTED=ATest,BTest -P DiscoverTests.cmake

cmake_minimum_required(VERSION 3.20)

set(run ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen TZ=UTC)

execute_process(COMMAND ${run} ${PROGRAM} --classes
                OUTPUT_VARIABLE output RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --classes failed (${result}):\n${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" classes "${output}")

string(REPLACE "," ";" expected "${EXPECTED}")
foreach(name IN LISTS expected)
  if(NOT name IN_LIST classes)
    message(FATAL_ERROR "${name}.cpp registers no test class ${name}: end it with ZENTAVO_APP_TEST(${name}).")
  endif()
endforeach()

set(script "# Written by DiscoverTests.cmake from ${PROGRAM}.\n")
foreach(class IN LISTS classes)
  execute_process(COMMAND ${run} ${PROGRAM} ${class} -functions
                  OUTPUT_VARIABLE output RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${class} -functions failed (${result}):\n${errors}")
  endif()
  string(REGEX MATCHALL "[^\n]+\\(\\)" functions "${output}")
  if(NOT functions)
    message(FATAL_ERROR "The test class ${class} has no test functions (private slots).")
  endif()
  foreach(function IN LISTS functions)
    string(REGEX REPLACE "\\(\\)$" "" function "${function}")
    string(APPEND script
           "add_test([==[${class}.${function}]==] [==[${PROGRAM}]==] [==[${class}]==] [==[${function}]==])\n"
           "set_tests_properties([==[${class}.${function}]==] PROPERTIES "
           "ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;TZ=UTC]==] LABELS app_tests)\n")
  endforeach()
endforeach()

file(WRITE "${OUTPUT}" "${script}")
