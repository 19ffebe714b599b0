# SPDX-License-Identifier: GPL-3.0-or-later
# Read by CTest with the tests of a build (TEST_INCLUDE_FILES), as
# gtest_discover_tests does for Google Test: one test e2e_NAME for each test
# function the harness lists (tst_e2e -functions), but the scenarios that the
# install check runs against the installed program and the package, which it
# names itself (check-install.sh --scenarios). A harness that cannot list its
# scenarios, or is not built yet, leaves one test in their place that fails.
# Given by tests/CMakeLists.txt: torgovant_runtime_folder(), harness,
# install_check, suffix, runtime (the folder of the scenarios' runtime
# folders), environment (what each scenario is given), skip_line (QtTest's
# line for a skipped test), plain_only (the scenarios of the plain build
# alone: none of them in a build with a suffix) and long (those that take ten
# seconds or more: started first).
cmake_policy(VERSION 3.22)
set(listing e2e_scenarios${suffix})
if(NOT EXISTS "${harness}")
  add_test(${listing} "${harness}" -functions)
  set_tests_properties(${listing} PROPERTIES LABELS e2e)
  return()
endif()
execute_process(COMMAND "${harness}" -functions OUTPUT_VARIABLE functions RESULT_VARIABLE status)
execute_process(COMMAND bash "${install_check}" --scenarios OUTPUT_VARIABLE installed
  RESULT_VARIABLE named)
string(REGEX MATCHALL "[A-Za-z0-9_]+\\(\\)" functions "${functions}")
list(TRANSFORM functions REPLACE "\\(\\)$" "")
string(REGEX MATCHALL "[A-Za-z0-9_]+" installed "${installed}")
if(NOT status EQUAL 0 OR NOT named EQUAL 0 OR NOT functions)
  add_test(${listing} sh -c [==[echo "the harness lists no scenarios: $*" >&2; "$@"; exit 1]==] sh
    "${harness}" -functions)
  set_tests_properties(${listing} PROPERTIES LABELS e2e)
  return()
endif()
foreach(function IN LISTS functions)
  if(function IN_LIST installed OR (suffix AND function IN_LIST plain_only))
    continue()
  endif()
  set(name e2e_${function}${suffix})
  torgovant_runtime_folder("${runtime}" ${name} folder)
  add_test(${name} "${harness}" ${function})
  # A scenario that skips fails: QtTest ends a skipped run with status 0.
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 120
    FAIL_REGULAR_EXPRESSION "${skip_line}"
    ENVIRONMENT "XDG_RUNTIME_DIR=${folder};${environment}")
  if(function IN_LIST long)
    set_tests_properties(${name} PROPERTIES COST 30)
  endif()
endforeach()
