#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the build into a temporary folder and checks it: the files of the installed
# tree without the active driver, dependencies from dpkg-shlibdeps, and the maintainer scripts run on an
# unpacked copy (fresh install activates the simulated balance, an upgrade keeps the chosen make, removal
# deletes the active driver).
# Usage: debian_package_test.sh <build dir>
set -euo pipefail

build=$1
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$work"/out/fallmass_*.deb)
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 qt6-translations-l10n; do
    check "depends on $lib" grep -q "\b$lib\b" <<<"$depends"
done
contents=$(dpkg-deb -c "$deb")
check "the active driver is not a packaged file" bash -c "! grep -q ' ./usr/lib/fallmass/libpondlink.so$' <<<\"\$0\"" "$contents"
check "launch symlinks" grep -q './usr/bin/pondset -> ../lib/fallmass/pondset' <<<"$contents"

# One version: project() in CMakeLists.txt gives the package's upstream version and the man pages' titles.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package_version=$(dpkg-deb -f "$deb" Version)
check "package version $package_version is the project's $version with a Debian revision" \
    grep -qE "^${version//./\\.}-[0-9]+\$" <<<"$package_version"
check "description lines within 80 columns" test -z "$(dpkg-deb -f "$deb" Description | awk 'length > 80')"
for doc in copyright changelog.Debian.gz; do
    check "/usr/share/doc/fallmass/$doc" grep -q " ./usr/share/doc/fallmass/$doc\$" <<<"$contents"
done

# The maintainer scripts on an unpacked copy, pointed at it instead of /usr/lib/fallmass.
dpkg-deb -x "$deb" "$work/tree"
dpkg-deb -e "$deb" "$work/control"
dir=$work/tree/usr/lib/fallmass
for page in fallmass pondset fallmass-analyze; do
    [ -e "$dir/$page" ] || continue
    for folder in man1 ru/man1; do
        title=$(gzip -dc "$work/tree/usr/share/man/$folder/$page.1.gz" 2>/dev/null | grep -m1 '^\.TH' || true)
        check "man page $folder/$page, compressed, titled with version $version" \
            grep -qF "\"Fallmass $version\"" <<<"$title"
    done
done
for script in postinst prerm; do
    sed "s#^dir=.*#dir=\"$dir\"#" "$work/control/$script" >"$work/$script"
done
if [ -f "$dir/WSimulated/libpondlink.so" ]; then
    sh "$work/postinst" configure
    check "fresh install: the simulated balance is active" cmp -s "$dir/WSimulated/libpondlink.so" "$dir/libpondlink.so"
    printf 'chosen make' >"$dir/libpondlink.so"
    sh "$work/prerm" upgrade 1.0.0
    sh "$work/postinst" configure 1.0.0
    check "upgrade keeps the chosen make" test "$(cat "$dir/libpondlink.so")" = 'chosen make'
    sh "$work/prerm" remove
    check "removal deletes the active driver" test ! -e "$dir/libpondlink.so"
else
    echo "not built, left out: pondlink_simulated"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Debian package: all checks passed"
