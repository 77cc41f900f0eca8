#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the soak test of the Ohaus and the Vibra driver builds at the same time; fails when either fails.
# Usage: soak.sh <ohaus_driver_tests> <vibra_driver_tests>
status=0
"$1" --gtest_filter='SerialDriverSoak.*' &
ohaus=$!
"$2" --gtest_filter='SerialDriverSoak.*' &
vibra=$!
wait "$ohaus" || status=1
wait "$vibra" || status=1
exit "$status"
