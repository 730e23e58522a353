#!/usr/bin/env bash
# Installs the package the two offline ways the README gives and runs a case
# with each: `cmake --install` of the build into a prefix, and
# `pip install --no-build-isolation --no-index` of the source tree into a
# virtual environment made with --system-site-packages.
# Usage: check_install.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
build="$2"
work="$build/python-install-check"
rm -rf "$work"
mkdir -p "$work"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
site="$(cd "$work/prefix" && ls -d lib/python3*/site-packages)"
(cd "$work" && PYTHONPATH="$work/prefix/$site" /usr/bin/python3 -c "
import velmoran, sys
assert velmoran.__file__.startswith('$work/prefix'), velmoran.__file__
import velmoran._tables, velmoran._errors, velmoran._watch, velmoran._run, velmoran._cases, velmoran._steps
import velmoran.xarray, velmoran.dask, velmoran.bmi
assert all(m.__file__.startswith('$work/prefix') for m in (velmoran._tables, velmoran._steps, velmoran.dask))
r = velmoran.cases(water_depth=20, grain_diameter=2e-4, current_speed=0.3, wave_height=2, wave_period=10)
assert abs(r['mass_transport_rate'][()] - 0.0034322) < 1e-6
print('cmake --install: ok')")

/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install -q --no-build-isolation --no-index "$src" >"$work/pip.log" 2>&1 \
  || { cat "$work/pip.log" >&2; exit 1; }
(cd "$work" && "$work/venv/bin/python" -c "
import velmoran, velmoran.xarray, velmoran.dask, velmoran.bmi
assert velmoran.__file__.startswith('$work/venv'), velmoran.__file__
import velmoran._tables, velmoran._errors, velmoran._watch, velmoran._run, velmoran._cases, velmoran._steps
import velmoran._bmi
assert all(m.__file__.startswith('$work/venv') for m in (velmoran._tables, velmoran._steps, velmoran._watch, velmoran._bmi))
velmoran.bmi.MudBed().get_component_name()
from importlib.metadata import version
assert velmoran.__version__ == version('velmoran') == velmoran.MODULE_VERSION.split()[-1], velmoran.__version__
print('pip install:', velmoran.version(), velmoran.__version__)")
