#!/usr/bin/env bash
# Runs an interpreter session and compares what it prints with the expected transcript.
#
# Usage: run_session.sh TESSEL SCRIPT.tsl [--update]
#
# A script holds one or more cases, each starting at a line `//-- title`; each case runs as a
# fresh `tessel` process (so every case starts from the default generator state). The
# transcript SCRIPT.out has, per case, the title line, everything the case printed on
# standard output and standard error, and `[exit N]`. Error positions count lines from the
# case's own first line. --update rewrites the transcript from this run.
set -uo pipefail

tessel=$(realpath "$1")
script=$2
update=${3:-}
expected=${script%.tsl}.out
name=$(basename "$script")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Split the script into cases: case-0000 holds the lines before the first title.
awk -v dir="$work" '
    BEGIN { n = 0; system("mkdir -p " dir "/0000") }
    /^\/\/--/ { n++; d = sprintf("%s/%04d", dir, n); system("mkdir -p " d); print > (d "/title"); next }
    { print > sprintf("%s/%04d/case", dir, n) }
' "$script"

actual=$work/actual
: > "$actual"
for dir in "$work"/[0-9][0-9][0-9][0-9]; do
    # Lines before the first title are a description, unless the script has no titles.
    if [[ ! -f $dir/title ]]; then
        [[ $(ls -d "$work"/[0-9]* | wc -l) -gt 1 ]] && continue
    else
        cat "$dir/title" >> "$actual"
    fi
    [[ -f $dir/case ]] || : > "$dir/case"
    mv "$dir/case" "$dir/$name"
    (cd "$dir" && timeout 60 "$tessel" "$name" < /dev/null >> "$actual" 2>&1)
    echo "[exit $?]" >> "$actual"
done

if [[ $update == --update ]]; then
    cp "$actual" "$expected"
    echo "updated $expected"
    exit 0
fi
if ! diff -u "$expected" "$actual"; then
    echo "session $name differs from $(basename "$expected")" >&2
    exit 1
fi
