#!/bin/sh
# The portable maths as WebAssembly: configures mathlib/ alone under
# emcmake, builds the digest program and runs it in node; its lines must be
# tests/math_bits.txt, the native build's.
#   wasm_bits.sh MATHLIB_DIR BUILD_DIR MUSL_DIR
set -eu
src="$1"; build="$2"; musl="$3"
# Debian's emcc runs its tools in node, which looks for Debian's JavaScript
# modules only where NODE_PATH says.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORAN_MUSL_DIR="$musl" >"$build.log" 2>&1 ||
  { cat "$build.log" >&2; exit 1; }
cmake --build "$build" -j4 --target velmoran_math_bits >>"$build.log" 2>&1 || { cat "$build.log" >&2; exit 1; }
node "$build/velmoran_math_bits.js" | diff - "$src/tests/math_bits.txt"
echo "math_bits_wasm: the WebAssembly build gives the native digests"
