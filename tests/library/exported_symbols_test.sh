#!/usr/bin/env bash
# The functions libkelvo_c exports are exactly those its public headers declare: every
# declared function defined, nothing else exported (no C++ symbol, no helper).
# Usage: exported_symbols_test.sh LIBRARY HEADER_DIR
set -euo pipefail
library=$1
headers=$2
declared=$(cat "$headers"/kelvo/*.h | sed 's|/\*.*\*/||g' | tr '\n' ' ' | sed 's|/\*[^*]*\*\+\([^/*][^*]*\*\+\)*/||g' \
    | grep -oE '[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\(' | sed 's/[[:space:]]*($//' \
    | grep -vxE 'void|int|double|if|sizeof|defined' | sort -u)
exported=$(nm -D --defined-only "$library" | awk '{print $NF}' | sed 's/@.*//' | grep -vx 'KELVO_1' | sort -u)
missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
extra=$(comm -13 <(echo "$declared") <(echo "$exported"))
[[ -z "$missing" && -z "$extra" ]] && { echo "exported symbols: $(echo "$exported" | wc -l), as declared"; exit 0; }
[[ -n "$missing" ]] && echo "declared but not exported:" $missing
[[ -n "$extra" ]] && echo "exported but not declared:" $extra
exit 1
