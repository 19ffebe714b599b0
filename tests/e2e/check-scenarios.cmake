# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless every test function of the end-to-end harness runs under CTest:
# as a test e2e_NAME of its own, or as a scenario of the install check.
# Usage: cmake -DHARNESS=tst_e2e -DBUILD=dir -DINSTALL_CHECK=check-install.sh -P check-scenarios.cmake
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${HARNESS} -functions OUTPUT_VARIABLE functions RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${HARNESS} -functions failed: ${status}")
endif()
string(REGEX MATCHALL "[A-Za-z0-9_]+\\(\\)" functions "${functions}")
list(TRANSFORM functions REPLACE "\\(\\)$" "")

execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BUILD} -N -L "^(e2e|install|package)$"
  OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${status}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [A-Za-z0-9_]+" listed "${listed}")
list(TRANSFORM listed REPLACE "^Test +#[0-9]+: " "")
file(READ ${INSTALL_CHECK} installed)
string(REGEX MATCHALL "\n[ \t]*scenario [A-Za-z0-9_]+" installed "${installed}")
list(TRANSFORM installed REPLACE "^\n[ \t]*scenario " "")
if(NOT "install_check" IN_LIST listed AND NOT "package_check" IN_LIST listed)
  set(installed)
endif()

set(missing)
foreach(function IN LISTS functions)
  if(NOT "e2e_${function}" IN_LIST listed AND NOT function IN_LIST installed)
    list(APPEND missing ${function})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "scenarios of the harness that CTest does not run: ${missing}")
endif()
list(LENGTH functions count)
message(STATUS "all ${count} scenarios of the harness run under CTest")
