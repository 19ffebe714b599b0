# SPDX-License-Identifier: GPL-3.0-or-later
# A test's runtime folder (XDG_RUNTIME_DIR), its own and no one else's, as Qt
# asks of one: made in FOLDER for the test NAME, its path set in OUT. Used
# where tests are made (tests/CMakeLists.txt) and where the scenarios are
# found at test time (e2e/scenarios.cmake).
function(torgovant_runtime_folder folder name out)
  set(runtime ${folder}/runtime-${name})
  file(MAKE_DIRECTORY ${runtime})
  file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(${out} ${runtime} PARENT_SCOPE)
endfunction()
