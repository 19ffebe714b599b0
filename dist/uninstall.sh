#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what `cmake --install` put in place, as listed in its manifest, but
# keeps the record file: a record outlives the program.
set -eu
manifest=${1:?usage: uninstall.sh BUILD/install_manifest.txt}
[ -f "$manifest" ] || { echo "nothing installed from this build ($manifest is missing)" >&2; exit 1; }
while IFS= read -r file || [ -n "$file" ]; do
    case "$file" in
        */ntgv.tgv) echo "Keeping the record: $file" ;;
        *) rm -f "$file" ;;
    esac
done < "$manifest"
