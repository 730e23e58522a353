#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and the tests through
# Octave, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short fuzz session of the module's call
# path (VELMORAN_FUZZ_SECONDS, default 120).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
bash "$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

echo "== sanitizers"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORAN_SANITIZE=ON -DVELMORAN_BUILD_MEX=OFF >/dev/null
cmake --build "$root/build-asan" -j "$jobs" >/dev/null
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")

echo "== fuzzing"
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORAN_FUZZ=ON -DVELMORAN_SANITIZE=ON -DVELMORAN_BUILD_MEX=OFF -DVELMORAN_BUILD_TESTS=OFF \
  -DVELMORAN_FUZZ_SECONDS="${VELMORAN_FUZZ_SECONDS:-120}" >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs" >/dev/null
(cd "$root/build-fuzz" && ctest --output-on-failure -j "$jobs")
