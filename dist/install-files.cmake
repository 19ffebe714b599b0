# SPDX-License-Identifier: GPL-3.0-or-later
# Install-time part: the initial record, never over a stored one, and the menu
# entry that names the launcher where it is installed. file(INSTALL) adds
# DESTDIR itself; every other look at the tree adds it here.
set(program_folder "${CMAKE_INSTALL_PREFIX}/${TORGOVANT_PROGRAM_SUBDIR}")
if(EXISTS "$ENV{DESTDIR}${program_folder}/ntgv.tgv")
  message(STATUS "Keeping the stored record: $ENV{DESTDIR}${program_folder}/ntgv.tgv")
else()
  file(INSTALL "${TORGOVANT_SOURCE}/records/ntgv.tgv" DESTINATION "${program_folder}")
endif()

set(TORGOVANT_LAUNCHER "${CMAKE_INSTALL_PREFIX}/${TORGOVANT_COMMAND_SUBDIR}/torgovant")
set(entry "${TORGOVANT_BINARY}/dist/ru.torgovant.Torgovant.desktop")
configure_file("${TORGOVANT_SOURCE}/dist/ru.torgovant.Torgovant.desktop.in" "${entry}" @ONLY)
file(INSTALL "${entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TORGOVANT_DATADIR}/applications")
