#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx on a small checkout: which files are sources, where the line goes (after a shebang, which
# must stay first), what --check reports, and that a second run changes nothing.
# Usage: spdx_script_test.sh <python3> <scripts/spdx>
set -euo pipefail
python=$1
spdx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

repo=$work/repo
mkdir -p "$repo/sub"
git -C "$repo" init -q
line='SPDX-License-Identifier: GPL-3.0-or-later'

# name | contents before (printf format) | contents expected after ('same': untouched)
cases=(
  "sub/a.cpp|int main() {}\n|// $line\nint main() {}\n"
  "sub/b.h|// $line\n#pragma once\n|same"
  "sub/moved.h|// What this header is for.\n// $line\n#pragma once\n|// $line\n// What this header is for.\n#pragma once\n"
  "run.sh|#!/bin/sh\necho hi\n|#!/bin/sh\n# $line\necho hi\n"
  "tool|#!/usr/bin/env python3\nprint(1)|#!/usr/bin/env python3\n# $line\nprint(1)"
  "bare-shebang|#!/bin/sh|#!/bin/sh\n# $line\n"
  "CMakeLists.txt|project(x)\n|# $line\nproject(x)\n"
  "m.cmake|\r\nset(a 1)\r\n|# $line\r\n\r\nset(a 1)\r\n"
  "lib.py|x = 1\n|# $line\nx = 1\n"
  "empty.c||// $line\n"
  "third_party.c|/* SPDX-License-Identifier: MIT */\nint x;\n|same"
  "README.md|# Title\n|same"
  "data.txt|text\n|same"
  "notes|plain words\n|same"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name before _ <<<"$c"
    printf "$before" >"$repo/$name"
done
chmod 755 "$repo/run.sh" "$repo/tool"
git -C "$repo" add .
printf 'int untracked;\n' >"$repo/untracked.cpp"

status=0
out=$("$python" "$spdx" --check "$repo") || status=$?
[ "$status" -eq 1 ] || fail "--check on files without the line: status $status, wanted 1"
expected_named="sub/a.cpp sub/moved.h run.sh tool bare-shebang CMakeLists.txt m.cmake lib.py empty.c third_party.c"
for name in $expected_named; do
    grep -q ": $name\$" <<<"$out" || fail "--check does not name $name"
done
for name in sub/b.h README.md data.txt notes untracked.cpp; do
    grep -q ": $name\$" <<<"$out" && fail "--check names $name"
done
grep -q "another licence.*: third_party.c" <<<"$out" || fail "--check does not say third_party.c names another licence"

"$python" "$spdx" "$repo" >/dev/null || true
for c in "${cases[@]}"; do
    IFS='|' read -r name before after <<<"$c"
    [ "$after" = same ] && after=$before
    # shellcheck disable=SC2059  # the table holds printf formats
    cmp -s <(printf "$after") "$repo/$name" || { fail "$name after the fix:"; cat -A "$repo/$name" >&2; }
done
[ "$(stat -c %a "$repo/run.sh")" = 755 ] || fail "run.sh lost its permission bits"
[ "$(cat "$repo/untracked.cpp")" = 'int untracked;' ] || fail "an untracked file was changed"
[ -z "$(find "$repo" -name '.spdx-*')" ] || fail "temporary files left behind"

before_second=$(cd "$repo" && find . -path ./.git -prune -o -type f -print0 | sort -z | xargs -0 sha256sum)
"$python" "$spdx" "$repo" >/dev/null || true
after_second=$(cd "$repo" && find . -path ./.git -prune -o -type f -print0 | sort -z | xargs -0 sha256sum)
[ "$before_second" = "$after_second" ] || fail "a second run changed files"

# Only the file under another licence is left to name.
status=0
out=$("$python" "$spdx" --check "$repo") || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <<<"$out")" -eq 1 ] && grep -q 'third_party.c' <<<"$out" ||
    fail "--check after the fix: status $status, output: $out"
rm "$repo/third_party.c"
"$python" "$spdx" --check "$repo" >/dev/null || fail "--check with every line in place (and a tracked file deleted) fails"

status=0
"$python" "$spdx" --check "$work" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "a folder that is not a checkout: status $status, wanted 2"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "spdx: all checks passed"
