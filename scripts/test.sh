#!/usr/bin/env bash
# Builds everything and runs every test (unit tests and tests through Octave).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
