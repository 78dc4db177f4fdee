#!/usr/bin/env bash
# Runs pi_estimate on 4 MPI ranks twice and once serially over the same streams; all three
# must print the same lines.
#
# Usage: check_ranks.sh MPIEXEC PI_ESTIMATE
set -uo pipefail

mpiexec=$1
program=$2
arguments=(--draws 200000 --first-stream 99)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Open MPI does not free what its plugins allocate before it unloads them, so in a sanitizer
# build LeakSanitizer would fail every MPI run on allocations it cannot even attribute. Leaks
# stay checked in the serial run, which draws the same streams through the same code.
mpi_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

for run in first second; do
    if ! ASAN_OPTIONS=$mpi_asan_options timeout 60 "$mpiexec" --oversubscribe -n 4 "$program" "${arguments[@]}" \
            > "$work/$run" 2> "$work/$run.err"; then
        echo "the $run MPI run failed:" >&2
        cat "$work/$run" "$work/$run.err" >&2
        exit 1
    fi
done
if ! "$program" --serial 4 "${arguments[@]}" > "$work/serial"; then
    echo "the serial run failed" >&2
    exit 1
fi
cat "$work/first"

status=0
if [[ $(grep -c '^stream ' "$work/first") -ne 4 ]]; then
    echo "the MPI run did not report 4 streams" >&2
    status=1
fi
if ! diff -u "$work/serial" "$work/first"; then
    echo "4 ranks differ from the same streams drawn in one process" >&2
    status=1
fi
if ! diff -u "$work/first" "$work/second"; then
    echo "a second run on 4 ranks differs from the first" >&2
    status=1
fi
exit $status
