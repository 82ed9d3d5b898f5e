#!/usr/bin/env bash
# The deb-src entries install-deps.sh writes come from the machine's own apt sources (a
# fixture folder here), and the script itself names no package host.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
fixture=$here/apt-fixture

actual=$("$repo/scripts/deb-src-entries.sh" "$fixture" "$fixture/sources.list.d/ignored.sources")
if ! diff -u "$here/apt-fixture.expected" <(printf '%s\n' "$actual"); then
  echo "deb-src entries differ from the expected ones" >&2
  exit 1
fi
# Without the file to ignore, its deb-src entry covers the suite it names.
if "$repo/scripts/deb-src-entries.sh" "$fixture" | grep -q '^Suites: stable$'; then
  echo "a suite with a deb-src entry got another one" >&2
  exit 1
fi
# A folder without sources gives nothing.
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
[ -z "$("$repo/scripts/deb-src-entries.sh" "$empty")" ] || { echo "entries from nothing" >&2; exit 1; }
if grep -nE '[a-z]+://' "$repo/scripts/install-deps.sh"; then
  echo "install-deps.sh names a fixed address" >&2
  exit 1
fi
