#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the soak test of every serial driver build given at the same time (each prints the share of ticks
# with a reading at every interval); fails when any fails.
# Usage: soak.sh <make_driver_tests>...
status=0
pids=
for program in "$@"; do
    "$program" --gtest_filter='SerialDriverSoak.*' &
    pids="$pids $!"
done
for pid in $pids; do
    wait "$pid" || status=1
done
exit "$status"
