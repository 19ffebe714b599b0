#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a suite ("$@") as root: as it is for root, as CI runs it; for anyone
# else as root of a user namespace of their own, with a mount namespace, their
# uid mapped to 0 and their subordinate ids (/etc/subuid, /etc/subgid, through
# newuidmap and newgidmap from Debian's uidmap) to 1 and up, so that the other
# users and the group the suite's rows need (65533, 65534, 5000), tmpfs mounts
# and nested mount namespaces all exist there. Where no such namespace can be
# had, it fails and says what is missing: no row is left out unseen.
if [ "$(id -u)" -eq 0 ]; then
    exec "$@"
fi
namespace='unshare --map-auto --map-root-user --mount'
if why=$($namespace sh -c 'setpriv --reuid=65533 --regid=65533 --groups=5000 true &&
        setpriv --reuid=65534 --regid=65534 --clear-groups true' 2>&1); then
    exec $namespace "$@"
fi
user=$(id -un)
echo "as-root.sh: $1 needs root, or a user namespace with the users 65533 and 65534 and the" \
     "group 5000, and none could be made: ${why:-no reason given}." \
     "It needs Debian's uidmap (make setup-check installs it), 65536 subordinate ids for" \
     "$user in /etc/subuid and /etc/subgid (as root: usermod --add-subuids 100000-165535" \
     "--add-subgids 100000-165535 $user) and user namespaces enabled" \
     "(sysctl user.max_user_namespaces, kernel.unprivileged_userns_clone)." >&2
exit 1
