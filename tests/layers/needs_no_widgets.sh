#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's dynamic section lists what the loader maps at start: no widget library may be among them.
set -eu
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "readelf found no NEEDED entries in $1"; exit 1; }
echo "$needed"
if echo "$needed" | grep -q 'libQt6Widgets'; then
  echo "$1 needs the widget library"
  exit 1
fi
