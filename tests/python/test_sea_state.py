"""A sea state as wave models give it: the significant wave height in every
named interface, inputs by CF standard_name, the period, the units."""

import io
import math
import subprocess
import warnings

import numpy as np
import pytest
import xarray as xr

import velmoran
import velmoran.xarray as vx

HS = np.array([0.0, 0.7, 1.1, 2.0, 3.3])
BASE = dict(water_depth=12.0, grain_diameter=2.5e-4, current_speed=0.4, wave_period=8.0)


def bits(a):
    return np.ascontiguousarray(a).tobytes()


def test_significant_height_is_the_linear_wave_of_hs_over_sqrt2(octave, cli, tmp_path):
    """Python, the Octave named call and the command line's header all give
    the case of wave_height = H_s / sqrt(2), to the bit."""
    by_hs = velmoran.cases(significant_wave_height=HS, **BASE)
    by_h = velmoran.cases(wave_height=HS / math.sqrt(2), **BASE)
    assert all(bits(by_hs[k]) == bits(by_h[k]) for k in by_h)
    assert by_hs["orbital_velocity"][3] != velmoran.cases(wave_height=HS, **BASE)["orbital_velocity"][3]

    # Octave: velmoran07m_cases by name, the array and the scalar forms.
    np.savetxt(tmp_path / "hs.txt", HS)
    out = octave("hs = load('hs.txt'); "
                 "A = velmoran07m_cases('water_depth', 12, 'grain_diameter', 2.5e-4, 'current_speed', 0.4, "
                 "'wave_period', 8, 'significant_wave_height', hs); "
                 "B = velmoran07m_cases('water_depth', 12, 'grain_diameter', 2.5e-4, 'current_speed', 0.4, "
                 "'wave_period', 8, 'significant_wave_height', hs(4)); "
                 "printf('%.17g\\n', A.orbital_velocity, A.skin_bed_shear_stress, B.orbital_velocity);", tmp_path)
    got = np.array(out.split(), dtype=float)
    assert bits(got[:5]) == bits(by_h["orbital_velocity"])
    assert bits(got[5:10]) == bits(by_h["skin_bed_shear_stress"])
    assert bits(got[10:]) == bits(by_h["orbital_velocity"][3:4])

    # The command line: a header naming significant_wave_height.
    lines = "water_depth,grain_diameter,current_speed,wave_period,significant_wave_height\n" + "".join(
        f"12,2.5e-4,0.4,8,{float(h)!r}\n" for h in HS)
    done = subprocess.run([str(cli)], input=lines, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    rows = np.loadtxt(io.StringIO(done.stdout), delimiter=",", ndmin=2, skiprows=1)
    assert bits(rows[:, :16]) == bits(by_h.OUT1)


@pytest.mark.parametrize("call", [
    lambda: velmoran.cases(wave_height=1.0, significant_wave_height=1.0, **BASE),
    lambda: vx.cases(xr.Dataset(dict(BASE, wave_height=1.0, hs=((), 1.0, {
        "standard_name": "sea_surface_wave_significant_height", "units": "m"})))),
])
def test_both_heights_are_refused(call):
    with pytest.raises(velmoran.VelmoranError) as e:
        call()
    assert e.value.identifier == "velmoran:exclusiveInputs"
    assert "wave_height" in str(e.value) and "significant_wave_height" in str(e.value)


def test_both_heights_refused_by_octave_and_the_command_line(octave, cli, tmp_path):
    out = octave("try, velmoran07m_cases('water_depth', 12, 'grain_diameter', 2e-4, 'wave_period', 8, "
                 "'wave_height', 1, 'significant_wave_height', 1); catch e, disp(e.identifier), end", tmp_path)
    assert "exclusiveInputs" in out
    done = subprocess.run([str(cli)], input="water_depth,grain_diameter,wave_period,wave_height,"
                          "significant_wave_height\n10,2e-4,8,1,1\n", capture_output=True, text=True, timeout=60)
    assert done.returncode != 0 and "significant_wave_height" in done.stderr and done.stdout == ""


def wave_model(**extra):
    return xr.Dataset({"depth": ((), 12.0, {"standard_name": "sea_floor_depth_below_sea_surface", "units": "m"}),
                       "hs": ("t", HS, {"standard_name": "sea_surface_wave_significant_height", "units": "m"}),
                       "tp": ((), 8.0, {"units": "s", "standard_name":
                                        "sea_surface_wave_period_at_variance_spectral_density_maximum"}),
                       "grain_diameter": ((), 0.25, {"units": "mm"}),
                       "current_speed": ((), 0.4, {"units": "m s-1"}), **extra})


def test_xarray_by_standard_name():
    out = vx.cases(wave_model())
    ref = velmoran.cases(wave_height=HS / math.sqrt(2), **BASE)
    assert bits(out.orbital_velocity.values) == bits(ref["orbital_velocity"])
    assert (out.quality_flag.values == ref["quality_flag"]).all()


@pytest.mark.parametrize("standard_name", ["sea_surface_wave_mean_period",
                                           "sea_surface_wave_zero_upcrossing_period",
                                           "sea_surface_wave_mean_period_from_variance_spectral_density_"
                                           "second_frequency_moment"])
def test_a_spectral_period_other_than_the_peak_is_refused_unless_accepted(standard_name):
    ds = wave_model(tp=((), 8.0, {"units": "s", "standard_name": standard_name}))
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.cases(ds)
    assert e.value.identifier == "velmoran:period" and standard_name in str(e.value)
    out = vx.cases(ds, accept_period=True)
    assert bits(out.orbital_velocity.values) == bits(vx.cases(wave_model()).orbital_velocity.values)


@pytest.mark.parametrize("attrs, why", [
    ({"standard_name": "sea_water_temperature", "units": "degree_C"}, "standard_name"),  # named depth
])
def test_name_and_standard_name_disagreeing_is_refused(attrs, why):
    ds = xr.Dataset(dict(grain_diameter=2e-4, water_depth=((), 10.0, attrs)))
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.cases(ds)
    assert e.value.identifier == "velmoran:variable" and why in str(e.value)


@pytest.mark.parametrize("attrs", [{"units": "delta_degC"},
                                   {"units": "degree_C", "units_metadata": "temperature: difference"}])
def test_a_temperature_difference_is_not_a_temperature(attrs):
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.cases(xr.Dataset(dict(water_depth=10.0, grain_diameter=2e-4, water_temperature=((), 12.0, attrs))))
    assert e.value.identifier == "velmoran:units" and "difference" in str(e.value)


@pytest.mark.parametrize("name, value, attrs, flagged", [
    ("grain_diameter", 0.25, {}, True),            # mm given as m
    ("grain_diameter", 0.25, {"units": "m"}, False),
    ("grain_diameter", 2.5e-4, {}, False),
    ("water_depth", 20000.0, {}, True),            # deeper than the deepest ocean
    ("water_temperature", 283.15, {}, True),       # kelvin as deg C
])
def test_unitless_values_are_checked_against_the_plausible_range(name, value, attrs, flagged):
    ds = xr.Dataset(dict({"water_depth": 10.0, "grain_diameter": 2e-4}, **{name: ((), value, attrs)}))
    bit = next(b[0] for b in velmoran.QUALITY_BITS if b[1] == "input_implausible")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        out = vx.cases(ds)
    assert bool(out.quality_flag.values & bit) == flagged
    assert any(name in str(w.message) for w in caught) == flagged
    plain = velmoran.cases(**{"water_depth": 10.0, "grain_diameter": 2e-4, name: value})
    assert out.quality_flag.values & ~bit == plain["quality_flag"]


@pytest.mark.parametrize("named", [{"water_depth\x00x": 10.0, "grain_diameter": 2e-4},
                                   {"water_depth": 10.0, "grain_diameter": 2e-4, "formula": "van_rijn\x00junk"},
                                   {"water_depth": 10.0, "grain_diameter": 2e-4,
                                    "formula": ["yalin", "van_rijn\x00junk"]}])
def test_a_nul_in_a_name_or_formula_is_refused(named):
    with pytest.raises(velmoran.VelmoranError) as e:
        velmoran.cases(**named)
    assert e.value.identifier == "velmoran:nulCharacter" and "\\x00" in str(e.value)
