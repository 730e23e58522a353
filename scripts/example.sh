#!/usr/bin/env bash
# Builds the module and runs a few reference cases through Octave.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" >/dev/null
cd "$root"
octave-cli --no-gui --quiet --norc --eval "addpath('$root/build'); addpath('$root/examples'); quick_example" 2>&1 \
  | grep -v 'ignoring const execution_exception'
