"""The wave-ripple predictor (ripple_predictor) in every named interface: by
number or name, one per case, the same case to the bit in Python, xarray,
Dask, the Octave named call and the command line's column; names that are
no predictor refused with the nearest one."""

import io
import subprocess

import numpy as np
import pytest
import xarray as xr

import velmoran
import velmoran.dask as vd
import velmoran.xarray as vx

NAMES = list(velmoran.RIPPLE_PREDICTORS)
# Waves over fine sand: active wave ripples (and a current case beside).
BASE = dict(water_depth=10.0, wave_height=1.5, wave_period=8.0, grain_diameter=2e-4)


def bits(a):
    return np.ascontiguousarray(a).tobytes()


def test_names_and_numbers_are_one_choice_in_every_front_end(octave, cli, tmp_path):
    by_number = velmoran.cases(ripple_predictor=np.arange(len(NAMES)), **BASE)
    by_name = velmoran.cases(ripple_predictor=NAMES, **BASE)
    assert all(bits(by_number[k]) == bits(by_name[k]) for k in by_number)
    # Each predictor its own ripple; the default is the model's own.
    assert len(set(by_name["ripple_length"])) == len(NAMES)
    default = velmoran.cases(**BASE)
    assert all(bits(default[k]) == bits(by_name[k][:1]) for k in default)
    assert (by_name["quality_flag"][0] & 256) == 0

    ds = vx.cases(xr.Dataset({"ripple_predictor": ("p", NAMES), **{k: ((), v) for k, v in BASE.items()}}))
    assert bits(ds.ripple_length.values) == bits(by_name["ripple_length"])
    dk = vd.cases(ripple_predictor=NAMES, **BASE)
    assert bits(np.asarray(dk["ripple_length"])) == bits(by_name["ripple_length"])

    cells = "{" + ",".join(f"'{n}'" for n in NAMES) + "}"
    out = octave(f"r = velmoran07m_cases('water_depth', 10, 'wave_height', 1.5, 'wave_period', 8, "
                 f"'grain_diameter', 2e-4, 'ripple_predictor', {cells}); printf('%.17g\\n', r.ripple_length);",
                 tmp_path)
    assert bits(np.array(out.split(), dtype=float)) == bits(by_name["ripple_length"])

    lines = "water_depth,wave_height,wave_period,grain_diameter,ripple_predictor\n" + "".join(
        f"10,1.5,8,2e-4,{n}\n" for n in NAMES)
    done = subprocess.run([str(cli)], input=lines, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    rows = np.loadtxt(io.StringIO(done.stdout), delimiter=",", ndmin=2, skiprows=1)
    assert bits(rows[:, 9]) == bits(by_name["ripple_length"])


def test_a_name_of_no_predictor_is_refused(octave, tmp_path):
    with pytest.raises(velmoran.VelmoranError) as e:
        velmoran.cases(ripple_predictor=["model", "wiberg"], **BASE)
    assert e.value.identifier == "velmoran:ripplePredictor" and "wiberg_harris" in str(e.value)
    out = octave("try, velmoran07m_cases('water_depth', 10, 'grain_diameter', 2e-4, "
                 "'ripple_predictor', 'nielsen'); catch e, disp(e.identifier), end", tmp_path)
    assert "ripplePredictor" in out
    # A number that is no code: the flow is not computed, the flag says why.
    r = velmoran.cases(ripple_predictor=[7.0, 1.5], **BASE)
    assert np.isnan(r["ripple_length"]).all() and (r["quality_flag"] == 2).all()
