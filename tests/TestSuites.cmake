# Run by ctest when it reads a test folder: lists the suites of LORIMEL_TEST_PROGRAM and adds one
# test per suite. A program not built yet adds a single failing test that says so.
if(NOT EXISTS "${LORIMEL_TEST_PROGRAM}")
  add_test("${LORIMEL_TEST_LABEL}/NOT_BUILT" "${LORIMEL_TEST_PROGRAM}")
  return()
endif()

set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${LORIMEL_TEST_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  add_test("${LORIMEL_TEST_LABEL}/LISTING_FAILED" "${LORIMEL_TEST_PROGRAM}" --gtest_list_tests)
  return()
endif()

# A suite line starts in the first column and ends with a dot ("Suite." or "Prefix/Suite/0.", maybe
# followed by a comment); the cases beneath it are indented.
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(test "${LORIMEL_TEST_LABEL}/${suite}")
    add_test("${test}" "${LORIMEL_TEST_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
    set_tests_properties("${test}" PROPERTIES
      LABELS "${LORIMEL_TEST_LABEL}" TIMEOUT 300 ENVIRONMENT "${LORIMEL_TEST_ENVIRONMENT}")
  endif()
endforeach()
