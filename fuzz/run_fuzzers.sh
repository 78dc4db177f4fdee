#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build tree for SECONDS, from its committed seed corpus and
# dictionary, in a scratch folder of the build tree (the corpus it grows is kept there for the
# next run). Fails when a target finds a crash, a sanitizer report, a broken invariant, a hang
# or an input out of memory; the input is left in BUILD/fuzz-run/<target>/findings.
# With SEED the run is libFuzzer's sequence for that seed from the committed corpus alone, the
# same on every run of the same tree up to where the time ends it (the test gate); without it, a
# new sequence each time from the grown corpus too (a campaign).
# Usage: fuzz/run_fuzzers.sh BUILD SECONDS [SEED]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
seed_option=${3:+-seed=$3}
here=$(cd "$(dirname "$0")" && pwd)

# Scripts of up to 4 KB with 2 s each before the interpreter is interrupted; a C-interface input
# is a sequence of at most 16 calls. A hang is an input that outlives -timeout.
declare -A options=(
    [interpreter]="-max_len=4096 -timeout=20"
    [c_interface]="-max_len=512 -timeout=10"
)

failed=""
for target in interpreter c_interface; do
    work=$build/fuzz-run/$target
    rm -rf "$work/findings"
    # A seeded run starts from the committed corpus alone.
    [[ -n $seed_option ]] && rm -rf "$work/corpus"
    mkdir -p "$work/corpus" "$work/findings"
    log=$work/log
    # Standard output carries only what the fuzzed code prints; libFuzzer reports on standard error.
    status=0
    (cd "$work" && "$build/bin/${target}_fuzzer" ${options[$target]} $seed_option -rss_limit_mb=2048 -close_fd_mask=1 \
        -max_total_time="$seconds" -print_final_stats=1 -dict="$here/$target.dict" \
        -artifact_prefix="$work/findings/" corpus "$here/corpus/$target") >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [[ $status -ne 0 || -n $(ls -A "$work/findings") ]]; then
        echo "$target: FOUND after ${runs:-?} executions ($log):"
        grep -E -m 5 "ERROR|SUMMARY|c_interface_fuzzer:|^  in " "$log" || tail -n 20 "$log"
        ls "$work/findings"
        failed="$failed $target"
    else
        echo "$target: ${runs:-?} executions in $seconds s, nothing found (corpus $(ls "$work/corpus" | wc -l) inputs)"
    fi
done
if [[ -n $failed ]]; then
    echo "fuzzing found faults in:$failed"
    exit 1
fi
