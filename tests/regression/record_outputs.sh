#!/usr/bin/env bash
# Records every output of a fixed set of random cases, bit for bit, so that a
# change meant to keep all results can be shown to keep them.
#
#   record_outputs.sh BUILD_DIR OUT_DIR       record (OUT_DIR is created)
#   record_outputs.sh --compare OLD_DIR NEW_DIR   count the numbers and text
#                                                 lines that differ (exit 1 if any)
#
# A recording holds the inputs (a fixed seed: 100,000 sand rows, 6,000 mud
# calls, 3,000 sand calls with seven outputs), the command-line front end's
# output for the sand rows (cli.csv), the module's matrix call of the same
# rows, and the seven outputs of every single call (numbers as IEEE bit
# patterns, text as it is).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
python=/usr/bin/python3

if [[ "${1:-}" == "--compare" ]]; then
  [[ $# -eq 3 ]] || { echo "usage: $0 --compare OLD_DIR NEW_DIR" >&2; exit 2; }
  exec "$python" "$here/compare_outputs.py" "$2" "$3"
fi
[[ $# -eq 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR | --compare OLD_DIR NEW_DIR" >&2; exit 2; }
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
for f in "$build/velmoran07" "$build/velmoran07m.mex"; do
  [[ -e "$f" ]] || { echo "$0: $f not found (build first)" >&2; exit 2; }
done

"$python" "$here/make_inputs.py" "$out"
"$build/velmoran07" "$out/sand.csv" > "$out/cli.csv"
octave-cli --no-gui --no-window-system --quiet --norc \
  "$here/record_module.m" "$build" "$out"
{
  echo "build: $build"
  echo "commit: $(git -C "$here" rev-parse HEAD 2>/dev/null || echo unknown)"
  echo "date: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
} > "$out/recorded.txt"
wc -l "$out/cli.csv" "$out/module_matrix.hex" "$out/module_cases.out.hex" "$out/module_text.txt"
