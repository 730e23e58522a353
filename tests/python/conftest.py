"""Fixtures of the Python package's tests: the build folder (the Octave module
and the command-line front end beside the package), random cases across the
options and flow regimes, and calls of the Octave module for reference."""

import math
import os
import shutil
import subprocess
from pathlib import Path

import numpy as np
import pytest

import velmoran

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
BUILD = Path(os.environ.get("VELMORAN_BUILD_DIR", ROOT / "build"))
OCTAVE = shutil.which("octave-cli")

#: Column of each IN1 and IN2 element, by the layout table's names.
IN1 = {name: k for k, name in enumerate(velmoran.INPUT_NAMES)}
IN2 = {name: k for k, (name, _) in enumerate(velmoran.LAYOUT["IN2"])}
MATRIX_COLUMNS = IN1["time_step"]  # the columns a matrix call reads


def random_sand_rows(n, seed, columns=15):
    """n sand cases over the options (1 to 5 and values that truncate or fall
    back to formula 1), current alone, waves alone and both, mud, sand and
    gravel beds, given ripples, slopes, and a few degenerate values."""
    rng = np.random.default_rng(seed)
    m = np.zeros((n, columns))
    c = IN1
    odd = np.array([0.0, 6.0, 2.9, -0.5, 11.0, 5.99, 100.0, -3.0])
    m[:, c["IOPT1"]] = np.where(rng.random(n) < 0.8, rng.integers(1, 6, n), rng.choice(odd, n))
    m[:, c["water_depth"]] = 10 ** rng.uniform(0, 2, n)         # 1 to 100 m
    regime = rng.integers(0, 3, n)                              # current, waves, both
    m[:, c["current_speed"]] = np.where(regime != 1, rng.uniform(0.02, 1.5, n), 0.0)
    m[:, c["current_height"]] = rng.choice([0.5, 1.0, 2.0], n)
    m[:, c["current_direction"]] = rng.uniform(0, 360, n)
    waves = regime != 0
    m[:, c["wave_height"]] = np.where(waves, rng.uniform(0.2, 5, n), 0.0)
    m[:, c["wave_period"]] = np.where(waves, rng.uniform(3, 16, n), rng.choice([0.0, 10.0], n))
    m[:, c["wave_direction"]] = rng.uniform(0, 360, n)
    m[:, c["grain_diameter"]] = 10 ** rng.uniform(-5.3, -1.5, n)  # 5 um to 3 cm
    given = rng.random(n) < 0.2
    m[:, c["ripple_height"]] = np.where(given, rng.uniform(0.005, 0.1, n), 0.0)
    m[:, c["ripple_length"]] = np.where(given, rng.uniform(0.05, 1.0, n), 0.0)
    m[:, c["bed_slope"]] = np.where(rng.random(n) < 0.2, rng.uniform(-10, 10, n), 0.0)
    m[:, c["sediment_density"]] = rng.choice([2650.0, 2600.0, 2700.0], n)
    m[:, c["salinity"]] = rng.uniform(0, 38, n)
    m[:, c["water_temperature"]] = rng.uniform(0, 30, n)
    if columns > MATRIX_COLUMNS:  # not read by a matrix call
        m[:, MATRIX_COLUMNS:] = rng.uniform(0, 100, (n, columns - MATRIX_COLUMNS))
    bad = rng.random(n) < 0.01  # any element but IOPT1
    m[bad, rng.integers(1, MATRIX_COLUMNS, bad.sum())] = rng.choice(
        [0.0, -1.0, math.nan, math.inf], bad.sum())
    return m


def random_bed(rng):
    layers = int(rng.integers(1, 21))
    bed = np.zeros((layers, 3))
    bed[1:, 0] = np.sort(rng.uniform(0.001, 0.5, layers - 1))
    bed[:, 1] = rng.uniform(0.05, 2.0, layers)
    bed[:, 2] = rng.uniform(100, 1800, layers)
    return bed


def random_mud_case(rng):
    """IN1 (17), CONC (21), BEDCHA and IN2 (or None) of a mud step."""
    in1 = np.zeros(len(IN1))
    c = IN1
    option = rng.choice([7.0, 10.0])
    in1[c["IOPT1"]] = option
    in1[c["water_depth"]] = rng.uniform(2, 30)
    # the current, or the imposed bed shear stress (Pa) of option 10
    in1[c["current_speed"]] = rng.uniform(0, 2.0) if option == 10 else rng.uniform(0, 1.2)
    in1[c["current_height"]] = 1.0
    in1[c["current_direction"]] = rng.uniform(0, 360)
    if option == 7 and rng.random() < 0.6:
        in1[c["wave_height"]] = rng.uniform(0.2, 3)
        in1[c["wave_period"]] = rng.uniform(4, 12)
        in1[c["wave_direction"]] = rng.uniform(0, 360)
    in1[c["grain_diameter"]] = rng.uniform(5e-6, 6e-5)
    in1[c["sediment_density"]] = 2650.0
    in1[c["salinity"]] = rng.uniform(20, 35)
    in1[c["water_temperature"]] = rng.uniform(5, 25)
    in1[c["time_step"]] = rng.choice([60.0, 600.0, 1800.0])
    in1[c["ulva_cover"]] = rng.choice([0.0, 0.0, rng.uniform(0, 1)])
    conc = np.where(rng.random(21) < 0.5, rng.uniform(0, 0.2, 21), 0.0)
    in2 = None
    if rng.random() < 0.3:
        in2 = np.full(len(IN2), -999.0)
        in2[IN2["override_switch"]] = 1.0
        in2[IN2["DOCOMPACT"]] = rng.choice([0.0, 1.0])  # consolidation off or on
    return in1, conc, random_bed(rng), in2


@pytest.fixture(scope="session")
def build_dir():
    return BUILD


@pytest.fixture(scope="session")
def octave(build_dir):
    """Runs an Octave script with the build's module on the path; returns its
    standard output."""
    if OCTAVE is None or not (build_dir / "velmoran07m.mex").exists():
        pytest.skip("the Octave module is not built")

    def run(script, cwd):
        code = f"addpath('{build_dir}'); addpath('{HERE}'); {script}"
        done = subprocess.run([OCTAVE, "--no-gui", "--no-window-system", "--quiet", "--norc",
                               "--eval", code], cwd=cwd, capture_output=True, text=True, timeout=600)
        assert done.returncode == 0, done.stderr
        return done.stdout

    return run


@pytest.fixture(scope="session")
def cli(build_dir):
    path = build_dir / "velmoran07"
    if not path.exists():
        pytest.skip("the command-line front end is not built")
    return path
