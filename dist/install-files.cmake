# Install-time part: the initial record, never over a stored one, and the menu
# entry that names the launcher where it is installed.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

set(record "${prefix}/${TORGOVANT_PROGRAM_SUBDIR}/ntgv.tgv")
if(EXISTS "${record}")
  message(STATUS "Keeping the stored record: ${record}")
else()
  file(INSTALL "${TORGOVANT_SOURCE}/assets/ntgv.tgv" DESTINATION "${prefix}/${TORGOVANT_PROGRAM_SUBDIR}")
endif()

set(TORGOVANT_LAUNCHER "${CMAKE_INSTALL_PREFIX}/${TORGOVANT_BINDIR}/torgovant")
set(entry "${TORGOVANT_BINARY}/dist/ru.torgovant.Torgovant.desktop")
configure_file("${TORGOVANT_SOURCE}/dist/ru.torgovant.Torgovant.desktop.in" "${entry}" @ONLY)
file(INSTALL "${entry}" DESTINATION "${prefix}/${TORGOVANT_DATADIR}/applications")
