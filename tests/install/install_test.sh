#!/usr/bin/env bash
# Builds Kelvo from SOURCE without its tests (BUILD_TESTING=OFF) and with the static library,
# installs it into a scratch prefix, deletes the build tree and moves the prefix elsewhere, then
# builds a C program with pkg-config and a C++ program with find_package (shared and static)
# against the moved prefix and runs them and tessel from there.
# Usage: install_test.sh SOURCE JOBS
set -euo pipefail
source_dir=$1
jobs=${2:-4}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "install test: $*" >&2; exit 1; }

cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DKELVO_BUILD_STATIC=ON -DCMAKE_INSTALL_PREFIX="$scratch/prefix" >"$scratch/log" 2>&1 \
    || { cat "$scratch/log"; fail "configure failed"; }
[[ -e "$scratch/build/tests" ]] && fail "BUILD_TESTING=OFF still configured the tests"
cmake --build "$scratch/build" -j "$jobs" >"$scratch/log" 2>&1 || { tail -30 "$scratch/log"; fail "build failed"; }
cmake --install "$scratch/build" >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "install failed"; }
rm -rf "$scratch/build"
mv "$scratch/prefix" "$scratch/moved"
prefix="$scratch/moved"
libdir=$(find "$prefix" -name kelvo.pc -printf '%h\n' | sed 's|/pkgconfig$||')

expected="kelvo $(grep -o 'KELVO_VERSION "[^"]*"' "$prefix/include/kelvo/kelvo.h" | cut -d'"' -f2): Phi(1.96) = 0.975002104851780, status 0; first mt draw after seed 42:"

# C with pkg-config.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
cc -std=c11 -Wall -Werror "$here/consumer/use_kelvo.c" $(pkg-config --cflags --libs kelvo) \
   -Wl,-rpath,"$(pkg-config --variable=libdir kelvo)" -o "$scratch/use_kelvo_c"
c_output=$("$scratch/use_kelvo_c")
[[ "$c_output" == "$expected"* ]] || fail "C program printed: $c_output"

# C++ with find_package, shared and static.
cmake -S "$here/consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$prefix" >"$scratch/log" 2>&1 \
    || { cat "$scratch/log"; fail "find_package(Kelvo) failed"; }
cmake --build "$scratch/consumer" -j "$jobs" >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "consumer build failed"; }
for kind in shared static; do
    output=$("$scratch/consumer/use_kelvo_$kind")
    [[ "$output" == "$c_output" ]] || fail "C++ ($kind) printed: $output; C printed: $c_output"
done
readelf -d "$scratch/consumer/use_kelvo_static" | grep -q 'NEEDED.*libkelvo_c' && fail "the static program needs libkelvo_c.so"
readelf -d "$scratch/consumer/use_kelvo_shared" | grep -q 'NEEDED.*libkelvo_c.so.1' || fail "the shared program does not name the soname libkelvo_c.so.1"

# The console from the prefix: its toolbox beside the libraries, found through relative paths.
console=$("$prefix/bin/tessel" -e 'disp(kelvo_cdfnor("PQ", 1.96, 0, 1))' 2>&1)
[[ "$console" == *0.975* ]] || fail "tessel from the prefix printed: $console"
echo "install test: $c_output"
