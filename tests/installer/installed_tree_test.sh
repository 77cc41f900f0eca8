#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary DESTDIR (prefix /usr, as the Debian package does) and checks the
# installed tree: the layout, Pondset's window installing each make beside the installed Fallmass, and that
# Fallmass binding the library Pondset put there. The installed Pondset waits for an operator and has no
# switch to press "Install" by itself; the test program pondset_driver_test runs the same window on the
# installed program folder and presses it.
# Usage: installed_tree_test.sh <build dir> <pondset_driver_test> <has pondset> <has fallmass> <has simulated>
#        <has ohaus> <has vibra>
# (each "has" is 1 or 0: whether that target exists in the build). Parts that are not built are reported
# and left out; what is built must work.
set -euo pipefail

build=$1 driver_test=$2 has_pondset=$3 has_fallmass=$4 has_simulated=$5 has_ohaus=$6 has_vibra=$7

work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
root=$work/root
dir=$root/usr/lib/fallmass
target=$dir/libpondlink.so
failures=0
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
missing=()

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

install_tree() {
    DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
}

# Runs Pondset's window on the installed program folder with one make chosen and "Install" pressed; prints
# what it said, then a line "status N" with its exit status.
run_pondset() {
    local status=0
    QT_QPA_PLATFORM=offscreen timeout -k 5 60 "$driver_test" "$dir" "$1" || status=$?
    echo "status $status"
}

# What Pondset prints when the build $1 is missing: the failure message naming it and the target $2, and no
# "OK!"; the exit status says the install failed.
missing_build() {
    printf 'Balance Drivers Config: Не удалось скопировать файл \n%s->%s!\nФайл сборки драйвера не найден.\nУстановленный драйвер не изменен.\n--\nstatus 1\n' "$1" "$2"
}

# Starts the installed Fallmass headless through its bin/ symlink and checks which libpondlink.so the loader
# bound. Fallmass keeps running as a desktop program; the timeout ends it once it is up.
check_fallmass_binds() {
    local expected=$1 log=$work/fallmass.log status=0
    LD_DEBUG=libs QT_QPA_PLATFORM=offscreen timeout -k 5 5 "$root/usr/bin/fallmass" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 124 ]; then
        tail -n 30 "$log" >&2
        fail "installed fallmass exited with status $status"
        return
    fi
    check "fallmass binds $expected" grep -q "calling init: $target\$" "$log"
    check "fallmass binds no other libpondlink.so" \
        bash -c "! grep 'calling init: .*libpondlink.so' '$log' | grep -v -q 'calling init: $target\$'"
    cmp -s "$target" "$expected" || fail "the bound library is not $expected"
}

install_tree

# Layout.
[ "$has_simulated" = 1 ] || missing+=(pondlink_simulated)
[ "$has_ohaus" = 1 ] || missing+=(pondlink_ohaus)
[ "$has_vibra" = 1 ] || missing+=(pondlink_vibra)
[ "$has_fallmass" = 1 ] || missing+=(fallmass)
if [ "$has_pondset" = 1 ]; then
    check "bin/pondset is a relative symlink into the program folder" \
        test "$(readlink "$root/usr/bin/pondset")" = ../lib/fallmass/pondset
    check "pondset desktop entry" test -f "$root/usr/share/applications/pondset.desktop"
    check "pondset icon" test -f "$root/usr/share/icons/hicolor/scalable/apps/pondset.svg"
    check "pondset-check beside pondset" test -x "$dir/pondset-check"
fi
if [ "$has_fallmass" = 1 ]; then
    check "bin/fallmass symlink" test "$(readlink "$root/usr/bin/fallmass")" = ../lib/fallmass/fallmass
    check "fallmass desktop entry" test -f "$root/usr/share/applications/fallmass.desktop"
    check "fallmass icon" test -f "$root/usr/share/icons/hicolor/scalable/apps/fallmass.svg"
    check "fallmass needs libpondlink.so" bash -c "readelf -d '$dir/fallmass' | grep -q 'NEEDED.*\[libpondlink.so\]'"
    check "fallmass run path is \$ORIGIN only" \
        bash -c "readelf -d '$dir/fallmass' | grep -E 'R(UN)?PATH' | grep -q 'path: \[\$ORIGIN\]'"
fi
if [ "$has_simulated" = 1 ]; then
    check "fresh tree: the simulated balance is active" cmp -s "$target" "$dir/WSimulated/libpondlink.so"
    [ "$has_fallmass" = 1 ] && check_fallmass_binds "$dir/WSimulated/libpondlink.so"
fi

# The shipped Pondset has no test switch: with PONDSET_TEST_INSTALL set it still waits for the operator
# (ended by the timeout) and changes nothing.
check_pondset_waits_for_the_operator() {
    local before=$work/before-switch.so status=0 said
    rm -f "$before"; [ -e "$target" ] && cp "$target" "$before"
    said=$(PONDSET_TEST_INSTALL=Vibra QT_QPA_PLATFORM=offscreen timeout -k 5 5 "$root/usr/bin/pondset" 2>/dev/null) ||
        status=$?
    check "installed pondset shows its window and waits (not ended by itself)" test "$status" = 124
    check "installed pondset printed nothing" test -z "$said"
    if [ -f "$before" ]; then
        check "installed pondset left the active driver alone" cmp -s "$before" "$target"
    fi
    check "installed pondset knows no test switch" bash -c "! grep -q PONDSET_TEST_INSTALL '$dir/pondset'"
}

# Pondset installs each built make (the installed pondset-check trial-loads it); a missing build ends in the
# failure message naming both full paths.
makes=("Ohaus:WOhaus" "Vibra:WVibra" "Mettler Toledo:WMettler" "Sartorius:WSartorius" "A&D:WAnd"
       "Simulated balance:WSimulated")
if [ "$has_pondset" = 1 ]; then
    check_pondset_waits_for_the_operator
    for entry in "${makes[@]}"; do
        make=${entry%%:*}
        source=$dir/${entry#*:}/libpondlink.so
        before=$work/before.so
        rm -f "$before"; [ -e "$target" ] && cp "$target" "$before"
        said=$(run_pondset "$make"; echo x)
        if [ -f "$source" ]; then
            check "pondset $make says only OK! and exits 0" test "$said" = $'Balance Drivers Config: OK!\n--\nstatus 0\nx'
            check "pondset $make copied byte-identical" cmp -s "$source" "$target"
            [ "$has_fallmass" = 1 ] && check_fallmass_binds "$source"
        else
            check "pondset $make without its build: failure message and no OK!, status 1" \
                test "$said" = "$(missing_build "$source" "$target"; echo x)"
            if [ -f "$before" ]; then
                check "pondset $make without its build keeps the old driver" cmp -s "$before" "$target"
            fi
        fi
    done
    check "no temporary files left beside the driver" \
        test "$(find "$dir" -maxdepth 1 -name '.*' | wc -l)" = 0

    # The operator's choice survives a second install of the tree.
    if [ -e "$target" ]; then
        cp "$target" "$work/chosen.so"
        install_tree
        check "reinstalling keeps the installed make" cmp -s "$work/chosen.so" "$target"
    fi

    # A build removed after installation: the message names both full paths; the active driver stays.
    if [ "$has_vibra" = 1 ] && [ -e "$target" ]; then
        cp "$target" "$work/chosen.so"
        rm "$dir/WVibra/libpondlink.so"
        said=$(run_pondset Vibra; echo x)
        check "missing Vibra build: failure message naming both full paths and no OK!, status 1" \
            test "$said" = "$(missing_build "$dir/WVibra/libpondlink.so" "$target"; echo x)"
        check "missing Vibra build keeps the active driver" cmp -s "$work/chosen.so" "$target"
    fi
else
    missing+=(pondset)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "not built, left out: ${missing[*]}"
fi
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed tree: all checks passed"
