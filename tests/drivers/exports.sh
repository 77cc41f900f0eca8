#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every serial driver build given exports the four functions Fallmass binds, the optional GetPondlinkFault,
# and nothing else.
# Usage: exports.sh <libpondlink.so>...
status=0
for library in "$@"; do
    exported=$(nm -D --defined-only "$library" | awk '{ print $NF }' | sort | tr '\n' ' ')
    if [ "$exported" != "DonePondlink GetPondlinkFault GetStatusWindow GetWRes InitPondlink " ]; then
        echo "FAIL: $library exports: $exported" >&2
        status=1
    else
        echo "ok: $library"
    fi
done
exit "$status"
