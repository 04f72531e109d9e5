# Run after the test binary is linked: asks it for its tests and writes one CTest test per
# suite (a --gtest_filter of that suite), so a run starts one process per suite instead of one
# per test. Under the sanitizers starting the process is most of what a small test costs.
#
#   cmake -DTEST_EXECUTABLE=... -DCTEST_FILE=... -DTEST_TIMEOUT=... [-DTEST_LABEL=...] -P SuiteTests.cmake
#
# TEST_LABEL, when given, labels every suite of the binary (`ctest -L LABEL` runs them).
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(labels "")
if(TEST_LABEL)
  set(labels " LABELS [==[${TEST_LABEL}]==]")
endif()
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  # A suite line is "Name." at the start, with "  # TypeParam = ..." after it for typed suites;
  # the tests under it are indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${TEST_TIMEOUT}${labels})\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} listed no test suites")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
