# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the initial record file beside the program, never over a stored record.
if(NOT EXISTS "${DEST}")
  file(COPY_FILE "${SRC}" "${DEST}")
endif()
