# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless the program's sources that read TORGOVANT_HAVE_XCB are exactly
# EXPECTED: the build without X11 support compiles only those again.
# Usage: cmake -DSOURCE=dir "-DEXPECTED=a.cpp;b.cpp" -P xcb-scope.cmake
cmake_minimum_required(VERSION 3.22)
set(found)
foreach(folder assets game records rules shell ui)
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.cpp ${SOURCE}/${folder}/*.h)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE}/${file} lines REGEX "TORGOVANT_HAVE_XCB")
    if(lines)
      list(APPEND found ${file})
    endif()
  endforeach()
endforeach()
list(SORT found)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "sources that read TORGOVANT_HAVE_XCB: ${found}; xcb_sources in "
                      "CMakeLists.txt: ${expected}")
endif()
message(STATUS "TORGOVANT_HAVE_XCB is read by ${found} alone")
