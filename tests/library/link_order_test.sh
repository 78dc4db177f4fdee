#!/usr/bin/env bash
# Builds tests/library/link_order.c with libf2c, BLAS and LAPACK named before libkelvo_c, and
# again after it, and runs both.
# Usage: link_order_test.sh SOURCE_DIR LIBRARY_DIR
set -euo pipefail
source_dir=$1
library_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
program="$source_dir/tests/library/link_order.c"
flags=(-std=c11 -Wall -Werror -I"$source_dir/include" -L"$library_dir" -Wl,-rpath,"$library_dir")
cc "${flags[@]}" "$program" -lf2c -lblas -llapack -lkelvo_c -lm -o "$scratch/theirs_first"
cc "${flags[@]}" "$program" -lkelvo_c -lf2c -lblas -llapack -lm -o "$scratch/ours_first"
"$scratch/theirs_first" lapack-unblocked
"$scratch/ours_first"
echo "link order: libkelvo_c's routines right in both orders, LAPACK's with BLAS named first"
