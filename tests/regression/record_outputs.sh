#!/usr/bin/env bash
# Records every output of a fixed set of random cases, bit for bit, so that a
# change meant to keep all results can be shown to keep them.
#
#   record_outputs.sh BUILD_DIR OUT_DIR       record (OUT_DIR is created)
#   record_outputs.sh --compare OLD_DIR NEW_DIR   count the numbers and text
#                                                 lines that differ (exit 1 if any)
#
# A recording holds the inputs (make_inputs.py, a fixed seed: 100,000 sand
# rows, 6,000 mud calls, 3,000 sand calls with seven outputs, 400 named
# calls, 60 mud series of 8 sites x 24 steps, 8 BMI runs of 6 x 7 cells x
# 6 steps) and the outputs of every front end (numbers as IEEE bit
# patterns, integer codes and flags as they are, text as it is):
#   cli.csv                velmoran07 on the sand rows (OUT1, OUT2)
#   module_matrix.hex      the MEX module's matrix call of the sand rows
#   module_cases.out.hex   its single calls (OUT1-4, OUT6, OUT7),
#   module_text.txt        their OUT5, module_refused.txt the calls refused
#   python_run.rec         velmoran.run: the module's single calls (incl.
#                          mud with CONC/BEDCHA/IN2), 20 matrix blocks
#   python_cases.rec       velmoran.cases: the N x 15 matrix (4 threads and
#                          1), outputs= subsets, the named calls (formula by
#                          number or name, broadcast grids, bedform_code,
#                          quality_flag, bedform names)
#   python_mud_steps.rec   velmoran.mud_steps: each series as S x 17 x N
#                          matrices, one site alone, and named forcing
#   python_xarray.rec      velmoran.xarray.cases (named calls as Datasets,
#                          units converted, a Dask-backed Dataset) and
#                          velmoran.xarray.mud_steps: every variable, its
#                          dims and attributes (not the history)
#   python_dask.rec        velmoran.dask.cases on the threaded scheduler:
#                          two chunkings of the matrix, outputs=, named calls
#   python_bmi.rec         velmoran.bmi SandTransport/MudBed: every output
#                          variable after each update, MudBed.state()
#   capi.rec               velmoran_run_cases (4 threads and 1),
#                          velmoran_mud_create/_step/_surface/_state
#   fortran.rec            velmoran_cases, velmoran_mud_open/_advance/_get_state
#   bmi_cpp.rec            the C++ BMI components, as python_bmi.rec
# The *.rec files hold one line per output array, "CALL<TAB>NAME<TAB>KIND
# <TAB>DATA" (KIND x bit patterns, d integers, t a text line); a refused
# call is "CALL<TAB>-<TAB>refused<TAB>": its outputs are not recorded, and
# --compare counts it but compares only calls both recordings ran. The
# programs for the C, Fortran and C++ front ends are targets of the build
# (tests/regression/CMakeLists.txt: record_capi, record_fortran, record_bmi).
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
rec="$build/tests/regression"
for f in "$build/velmoran07" "$build/velmoran07m.mex" "$build/python/velmoran/__init__.py" \
         "$rec/record_capi" "$rec/record_fortran" "$rec/record_bmi"; do
  [[ -e "$f" ]] || { echo "$0: $f not found (build first)" >&2; exit 2; }
done

"$python" "$here/make_inputs.py" "$out"
"$build/velmoran07" "$out/sand.csv" > "$out/cli.csv"
octave-cli --no-gui --no-window-system --quiet --norc \
  "$here/record_module.m" "$build" "$out"
PYTHONPATH="$build/python" PYTHONDONTWRITEBYTECODE=1 "$python" "$here/record_python.py" "$out"
"$rec/record_capi" "$out" "$out/capi.rec"
"$rec/record_fortran" "$out" "$out/fortran.rec"
"$rec/record_bmi" "$out" "$out/bmi_cpp.rec"
{
  echo "build: $build"
  echo "commit: $(git -C "$here" rev-parse HEAD 2>/dev/null || echo unknown)"
  echo "date: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
} > "$out/recorded.txt"
wc -l "$out/cli.csv" "$out/module_matrix.hex" "$out/module_cases.out.hex" "$out/module_text.txt" \
  "$out"/*.rec
