"""velmoran.xarray: inputs read by name and unit, CF-clean outputs that
survive a netCDF file, and the mud series over a Dataset's sites."""

import re
import shutil
import subprocess

import numpy as np
import pytest

import velmoran

xr = pytest.importorskip("xarray")
pytest.importorskip("pint")
import velmoran.xarray as vx  # noqa: E402


def small(**extra):
    """Three cells: depth over x; waves and a current."""
    ds = xr.Dataset({"water_depth": ("x", [4.0, 10.0, 30.0]), "grain_diameter": 2.5e-4,
                     "current_speed": 0.6, "wave_height": 1.0, "wave_period": 8.0},
                    coords={"x": [0.0, 1.0, 2.0]})
    return ds.assign(**extra)


def same(a, b):
    assert set(a.data_vars) == set(b.data_vars)
    for name in a.data_vars:
        assert a[name].values.tobytes() == b[name].values.tobytes(), name


# (input, units, value in those units, the value in the model's unit)
CONVERTED = [
    ("grain_diameter", "mm", 0.25, 0.25 * 0.001),
    ("grain_diameter", "um", 250.0, 250.0 * 1e-6),
    ("current_speed", "cm/s", 60.0, 60.0 * 0.01),
    ("current_speed", "cm s-1", 60.0, 60.0 * 0.01),
    ("current_speed", "m.s-1", 0.6, 0.6),
    ("current_speed", "knot", 1.0, 1852 / 3600),
    ("water_temperature", "K", 283.15, 283.15 - 273.15),
    ("water_temperature", "degree_C", 12.0, 12.0),
    ("water_temperature", "deg C", 12.0, 12.0),
    ("sediment_density", "g/cm^3", 2.65, 2650.0),
    ("sediment_density", "kg m-3", 2650.0, 2650.0),
    ("sediment_density", "kg/m^3", 2650.0, 2650.0),
    ("water_depth", "ft", 10.0, 3.048),
    ("wave_period", "min", 0.125, 7.5),
    ("wave_direction", "rad", np.pi / 2, 90.0),
    ("wave_direction", "degree", 90.0, 90.0),
    ("wave_direction", "deg", 90.0, 90.0),
    ("bed_slope", "degrees", 2.0, 2.0),
    # Salinity: parts per thousand in any of its spellings, the practical
    # salinity of CF ("1"), and a true fraction.
    *[("salinity", u, 30.0, 30.0) for u in ("1e-3", "ppt", "psu", "PSU", "g/kg", "1")],
    ("salinity", "kg/kg", 0.03, 30.0),
    ("IOPT1", "1", 3.0, 3.0),
    ("IOPT1", "-", 3.0, 3.0),
]


@pytest.mark.parametrize("name, units, given, model", CONVERTED)
def test_units_are_read_and_converted(name, units, given, model):
    got = vx.cases(small(**{name: ((), given, {"units": units})}), inputs=True)
    want = vx.cases(small(**{name: model}))
    assert got[name].values == pytest.approx(model, rel=1e-15)
    same(got[list(want.data_vars)], want)


def test_units_converted_exactly_as_the_user_would():
    """An array in mm and K gives bit for bit the cases of the same array
    converted by hand; the defaults stand where nothing is given."""
    d = np.array([0.1, 0.25, 0.5, 2.0], dtype=np.float32)  # in double precision, as the model computes
    t = np.array([275.0, 283.15, 300.0])
    ds = small(grain_diameter=("d", d, {"units": "mm"}), water_temperature=("t", t, {"units": "K"}))
    d = d.astype(np.float64)
    got = vx.cases(ds)
    ref = velmoran.cases(water_depth=np.array([4.0, 10.0, 30.0])[:, None, None], current_speed=0.6,
                         wave_height=1.0, wave_period=8.0, grain_diameter=(d * 0.001)[None, :, None],
                         water_temperature=(t - 273.15)[None, None, :])
    assert got.mass_transport_rate.dims == ("x", "d", "t")
    lazy = vx.cases(ds.chunk({"d": 2})).compute(scheduler="synchronous") if _dask() else got
    for name in ref:
        assert got[name].values.tobytes() == ref[name].tobytes(), name
        assert lazy[name].values.tobytes() == ref[name].tobytes(), name


def _dask():
    try:
        import dask.array  # noqa: F401
    except ImportError:
        return False
    return True


def test_every_unit_of_the_layout_table_reads_as_its_udunits_string():
    for argument in ("IN1", "OUT1", "OUT2", "OUT3", "CONC", "BEDCHA"):
        for name, unit in velmoran.LAYOUT[argument]:
            assert vx.read_units(name, unit, vx._element(argument, name).udunits) == (1.0, 0.0), (name, unit)


@pytest.mark.parametrize("name, units, expected", [
    ("water_depth", "m s-1", "m"),
    ("grain_diameter", "kg", "m"),
    ("current_speed", "Pa", "m s-1"),
    ("wave_direction", "1", "degree"),      # a pure number is no angle
    ("salinity", "degree", "1e-3"),         # nor an angle a fraction
    ("water_temperature", "Pa", "degree_C"),
    ("wave_period", "fortnights_of_rain", "s"),
    ("sediment_density", 2650, "kg m-3"),
])
def test_units_that_do_not_convert_are_refused(name, units, expected):
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.cases(small(**{name: ((), 1.0, {"units": units})}))
    assert e.value.identifier == "velmoran:units"
    assert name in str(e.value) and repr(units) in str(e.value) and repr(expected) in str(e.value)


def test_unused_variables_are_refused_with_the_nearest_name():
    ds = small(current_sped=0.6, wave_hieght=1.0, bathymetry=("x", [1.0, 2, 3]))
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.cases(ds)
    text = str(e.value)
    assert e.value.identifier == "velmoran:variable"
    assert "'current_sped' (did you mean 'current_speed'?)" in text
    assert "'wave_hieght' (did you mean 'wave_height'?)" in text
    assert "'bathymetry'" in text and "ignore=" in text
    # Left out on request: the same as without them.
    same(vx.cases(ds, ignore=["current_sped", "wave_hieght", "bathymetry"]), vx.cases(small()))
    # A coordinate named as an input is read as that input.
    sweep = small().drop_vars("current_speed").assign_coords(current_speed=("u", [20.0, 60.0], {"units": "cm/s"}))
    got = vx.cases(sweep, inputs=True)
    assert got.mass_transport_rate.dims == ("x", "u")
    for u, speed in enumerate(np.array([20.0, 60.0]) * 0.01):
        same(got.isel(u=u)[list(vx.cases(small()).data_vars)], vx.cases(small(current_speed=speed)))
    # Variables that describe others by CF's attributes are no inputs.
    cf = small(time_bnds=(("x", "nv"), np.zeros((3, 2))), crs=0).assign_coords(time=0.0)
    cf.x.attrs["bounds"], cf.water_depth.attrs["grid_mapping"] = "time_bnds", "crs"
    same(vx.cases(cf), vx.cases(small()).assign_coords(time=0.0))
    # An input left out takes its default.
    same(vx.cases(small(), ignore="current_speed"), vx.cases(small().drop_vars("current_speed")))
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.cases(small(IOPT1=2.0, formula="yalin"))
    assert e.value.identifier == "velmoran:variable"


def test_dataarray_and_dict_are_read_or_refused_clearly():
    depth = xr.DataArray([4.0, 10.0, 30.0], dims="x", coords={"x": [0.0, 1.0, 2.0]}, name="water_depth")
    rest = dict(grain_diameter=2.5e-4, current_speed=0.6, wave_height=1.0, wave_period=8.0)
    want = vx.cases(small())
    same(vx.cases({"water_depth": depth, **rest}), want)
    same(vx.cases({"water_depth": ("x", [4.0, 10.0, 30.0]), **rest}).assign_coords(x=depth.x), want)
    with pytest.raises(velmoran.VelmoranError) as e:  # read, and short of a grain size
        vx.cases(depth)
    assert "grain_diameter" in str(e.value)
    for bad in (depth.rename(None), {"water_depth": np.array([4.0, 10.0]), **rest}, [depth], None,
                np.ones(3), {"water_depth": ("x", [1.0, 2.0]), "grain_diameter": ("x", [1.0, 2.0, 3.0])}):
        with pytest.raises(velmoran.VelmoranError) as e:
            vx.cases(bad)
        assert e.value.identifier == "velmoran:dataset", bad


def test_inputs_beside_the_outputs():
    out = vx.cases(small(grain_diameter=((), 0.25, {"units": "mm"}), ripple_height=0.02, ripple_length=0.2,
                         formula="van_rijn"), inputs=True, outputs=["ripple_height", "mass_transport_rate"])
    assert out.grain_diameter.values == 0.25 * 0.001 and out.grain_diameter.attrs["units"] == "m"
    assert out.water_depth.dims == ("x",) and out.salinity.values == velmoran.CASE_DEFAULTS["salinity"]
    assert out.IOPT1.values == velmoran.FORMULAS["van_rijn"]
    assert out.given_ripple_height.values == 0.02 and out.ripple_height.dims == ("x",)
    assert set(velmoran.CASE_INPUTS) - {"ripple_height", "ripple_length", "significant_wave_height",
                                        "ripple_predictor"} <= set(out.data_vars)
    # The predictor, an option, is echoed where it is chosen, with its names.
    assert "ripple_predictor" not in out.data_vars
    chosen = vx.cases(small(ripple_predictor="wiberg_harris"), inputs=True, outputs=["ripple_length"])
    assert chosen.ripple_predictor.values == velmoran.RIPPLE_PREDICTORS["wiberg_harris"]
    assert chosen.ripple_predictor.attrs["flag_meanings"].split() == list(velmoran.RIPPLE_PREDICTORS)


def test_outputs_asked_for_and_an_unknown_one():
    out = vx.cases(small(), outputs=["water_density", "bedform_code"])
    assert list(out.data_vars) == ["water_density", "bedform_code"]
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.cases(small(), outputs=["mass_transport_rte"])
    assert e.value.identifier == "velmoran:output" and "mass_transport_rate" in str(e.value)


# ------------------------------------------------------------ CF and netCDF

UDUNITS2 = shutil.which("udunits2")
# The CF standard names that fit this model's quantities, with their
# canonical units (CF standard name table, version 83).
CF_NAMES = {
    "sea_floor_depth_below_sea_surface": "m", "sea_water_speed": "m s-1", "height_above_sea_floor": "m",
    "sea_floor_sediment_grain_size": "m", "sea_water_salinity": "1e-3", "sea_water_temperature": "K",
    "mass_concentration_of_suspended_matter_in_sea_water": "kg m-3", "sea_water_density": "kg m-3",
    "depth_below_sea_floor": "m", "quality_flag": None,
}


def test_metadata_is_the_layout_tables(cli):
    """Every element's UDUNITS-2 unit, CF standard name and description as
    ``velmoran07 --layout`` prints them from the one layout table."""
    import csv
    done = subprocess.run([str(cli), "--layout"], capture_output=True, text=True, timeout=60)
    rows = list(csv.DictReader(done.stdout.splitlines()))
    if "udunits" not in rows[0]:
        pytest.skip("this command line prints no UDUNITS-2 units")
    checked = 0
    for row in rows:
        if row["argument"] not in ("IN1", "OUT1", "OUT2", "OUT3", "CONC", "BEDCHA"):
            continue
        e = vx._element(row["argument"], row["name"])
        assert (e.udunits, e.standard_name, e.description) == \
            (row["udunits"], row["standard_name"], row["description"]), row["name"]
        checked += 1
    assert checked == 17 + 16 + 26 + 5 + 1 + 3


def udunits(unit, to=""):
    """udunits2's reading of `unit` (its definition, or its factor to `to`)."""
    done = subprocess.run([UDUNITS2, "-A", "-H", unit, "-W", to], capture_output=True, text=True, timeout=30)
    text = (done.stdout + done.stderr).strip()
    assert done.returncode == 0 and "Don't recognize" not in text and "not convertible" not in text, \
        f"{unit!r} -> {to!r}: {text}"
    return text


def grid_with_time():
    t = np.array(["2024-03-01T00", "2024-03-01T03", "2024-03-01T06"], dtype="datetime64[ns]")
    depth = np.array([[3.0, 8.0, np.nan], [15.0, 30.0, 60.0]])
    ds = xr.Dataset({"water_depth": (("y", "x"), depth, {"units": "m"}),
                     "current_speed": ("time", [40.0, 0.0, 90.0], {"units": "cm/s"}),
                     "current_direction": ("time", [10.0, 0.0, 190.0], {"units": "degree"}),
                     "wave_height": ("time", [0.5, 1.5, 0.0], {"units": "m"}),
                     "wave_period": ((), 9.0, {"units": "s"}),
                     "grain_diameter": ((), 0.2, {"units": "mm"})},
                    coords={"time": t, "y": [0.0, 500.0], "x": [0.0, 500.0, 1000.0]},
                    attrs={"history": "2024-03-02 made by hand"})
    ds.time.encoding.update(units="hours since 2000-01-01 00:00:00", calendar="proleptic_gregorian")
    return ds


def check_attributes(ds):
    assert ds.attrs["Conventions"] == vx.CONVENTIONS and re.fullmatch(r"CF-1\.\d+", vx.CONVENTIONS)
    for key in ("title", "source", "history"):
        assert ds.attrs[key], key
    for name, v in ds.data_vars.items():
        a = v.attrs
        assert a.get("long_name"), name
        flags = "flag_values" in a or "flag_masks" in a
        assert ("units" in a) != flags, name  # units on quantities, none on flags
        if "standard_name" in a:
            assert a["standard_name"] in CF_NAMES, (name, a["standard_name"])
        if flags:
            values = a.get("flag_values", a.get("flag_masks"))
            assert len(values) == len(a["flag_meanings"].split()) and np.asarray(values).dtype == v.dtype
            assert all(re.fullmatch(r"[A-Za-z0-9_]+", m) for m in a["flag_meanings"].split())
        if a.get("units") == "degree_C":
            assert a["units_metadata"] == "temperature: on_scale"


def test_netcdf_round_trip(tmp_path):
    pytest.importorskip("netCDF4")
    ds = grid_with_time()
    out = vx.cases(ds, inputs=True)
    check_attributes(out)
    density = out.water_density.attrs
    assert (density["units"], density["standard_name"]) == ("kg m-3", "sea_water_density")
    assert out.attrs["history"].endswith("\n2024-03-02 made by hand")
    codes = out.bedform_code.values
    assert out.bedform_code.dtype == np.int32 and out.bedform_code.attrs["_FillValue"] == -1
    assert set(np.unique(codes)) <= set(range(-1, len(velmoran.BEDFORM_NAMES)))
    bits = velmoran.QUALITY_BITS
    assert list(out.quality_flag.attrs["flag_masks"]) == [b[0] for b in bits]
    assert out.quality_flag.attrs["flag_meanings"].split() == [b[1] for b in bits]
    missing = (out.quality_flag.values & 1) != 0  # a missing input: the bed is undefined
    assert missing[0, 2].all() and (codes[missing] == -1).all() and (codes[~missing] >= 0).all()
    assert out.mass_transport_rate.attrs["ancillary_variables"] == "quality_flag"
    out.to_netcdf(tmp_path / "transport.nc")
    with xr.open_dataset(tmp_path / "transport.nc") as back:
        assert back.time.dtype.kind == "M" and np.array_equal(back.time.values, ds.time.values)
        if UDUNITS2:
            udunits(back.time.encoding["units"])
        # The undefined code decoded as missing, every other code as itself.
        assert back.bedform_code.encoding["_FillValue"] == -1
        assert np.array_equal(back.bedform_code.values, np.where(codes == -1, np.nan, codes), equal_nan=True)
        for name in out.data_vars:
            a = {k: v for k, v in out[name].attrs.items() if k != "_FillValue"}
            assert back[name].attrs.keys() == a.keys(), name
            for k, v in a.items():
                assert np.array_equal(back[name].attrs[k], v), (name, k)
            if name != "bedform_code":
                assert np.array_equal(back[name].values, out[name].values, equal_nan=True), name
        assert back.attrs == out.attrs


@pytest.mark.skipif(UDUNITS2 is None, reason="udunits2 (udunits-bin) is not installed")
def test_every_unit_string_is_read_by_udunits_as_the_package_reads_it():
    """Each unit written is a UDUNITS-2 string that udunits2 reads with the
    same factor to SI as the package's reader; a standard name's units
    convert to its canonical units."""
    pint = pytest.importorskip("pint")
    ureg = vx._registry()
    written = {}
    for ds in (vx.cases(grid_with_time(), inputs=True), mud_sites()[1]):
        for name, v in ds.data_vars.items():
            if "units" in v.attrs:
                written.setdefault(v.attrs["units"], set()).add(v.attrs.get("standard_name"))
    assert {"1e-3", "degree_C", "kg m-1 s-1", "percent", "degree", "1", "rad"} <= set(written)
    base = {"[length]": "m", "[mass]": "kg", "[time]": "s", "[temperature]": "K"}
    for unit, standard_names in written.items():
        scale, units = vx._parse(unit)
        if any(ureg.get_name(n) in vx._ANGLES for n in units._units):
            si, factor = "rad", ureg.Quantity(scale, units).to("radian").magnitude
        else:
            q = ureg.Quantity(scale, units).to_base_units()
            si = " ".join(f"{base[d]}{'' if p == 1 else int(p)}" for d, p in q.dimensionality.items()) or "1"
            factor = q.magnitude
        text = udunits(f"1 {unit}" if unit != "degree_C" else unit, si)
        got = float(re.search(r"= ([-+0-9.eE]+)", text).group(1))
        if unit == "degree_C":  # 1 degree_C is 274.15 K; the package reads it on the same scale
            assert got == pytest.approx(274.15) and ureg.Quantity(1, units).to("K").magnitude == pytest.approx(got)
        else:
            assert got == pytest.approx(factor, rel=1e-6), (unit, text)
        for s in standard_names - {None}:
            if CF_NAMES[s]:
                udunits(unit, CF_NAMES[s])


# ------------------------------------------------------------ the mud series

def mud_sites(steps=16, seed=3):
    """Two x three sites, a tide over time and y, each site its own bed."""
    rng = np.random.default_rng(seed)
    t = np.arange(steps)
    tide = np.abs(np.sin(2 * np.pi * t / 12.4))
    bed = np.zeros((2, 3, 4, 3))
    bed[..., 1:, 0] = np.sort(rng.uniform(0.001, 0.2, (2, 3, 3)), axis=-1)
    bed[..., 1] = rng.uniform(0.1, 1.0, (2, 3, 4))
    bed[..., 2] = rng.uniform(300, 1500, (2, 3, 4))
    ds = xr.Dataset({
        "IOPT1": 7.0, "time_step": ((), 10.0, {"units": "min"}),
        "water_depth": ("x", [3.0, 6.0, 12.0]),
        "current_speed": (("time", "y"), np.outer(tide, [0.4, 0.9]), {"units": "m s-1"}),
        "current_direction": ("time", np.where(np.sin(2 * np.pi * t / 12.4) > 0, 30.0, 210.0)),
        "grain_diameter": ((), 30.0, {"units": "um"}),
        "water_temperature": ((), 285.15, {"units": "K"}),
        "suspended_mud_concentration": ("settling_class", np.where(np.arange(21) % 3 == 0, 0.05, 0.0)),
        "layer_top_depth": (("y", "x", "bed_layer"), bed[..., 0]),
        "critical_erosion_stress": (("y", "x", "bed_layer"), bed[..., 1]),
        "dry_density": (("y", "x", "bed_layer"), bed[..., 2], {"units": "kg m-3"}),
    }, coords={"time": t, "y": [0.0, 1.0], "x": [0.0, 1.0, 2.0]})
    return ds, vx.mud_steps(ds)


def test_mud_series_over_sites_is_the_matrix_series():
    ds, out = mud_sites()
    steps, n = ds.sizes["time"], 6
    forcing = np.zeros((steps, 17, n), order="F")
    defaults = velmoran.CASE_DEFAULTS
    names = velmoran.INPUT_NAMES
    for k, name in enumerate(names):
        forcing[:, k, :] = defaults.get(name, 0.0)
    f = xr.broadcast(ds.water_depth, ds.current_speed, ds.current_direction)
    forcing[:, names.index("IOPT1")] = 7.0
    forcing[:, names.index("time_step")] = 600.0
    forcing[:, names.index("grain_diameter")] = 30.0 * 1e-6
    forcing[:, names.index("water_temperature")] = 285.15 - 273.15
    for name, a in zip(("water_depth", "current_speed", "current_direction"), f):
        forcing[:, names.index(name)] = a.transpose("time", "y", "x").values.reshape(steps, n)
    bed = np.stack([ds[k].values.reshape(n, 4) for k in vx._BED_COLUMNS], axis=1).transpose(2, 1, 0)
    conc = np.tile(ds.suspended_mud_concentration.values, (n, 1))
    ref = velmoran.mud_steps(forcing, conc, bed)
    assert out.bed_shear_stress.dims == ("time", "y", "x") and out.dry_density.dims == ("y", "x", "bed_layer")
    for k, (name, _) in enumerate(velmoran.LAYOUT["OUT3"]):
        assert out[name].values.reshape(steps, n).tobytes() == ref.OUT3[:, k].tobytes(), name
    out1 = [name for name, _ in velmoran.LAYOUT["OUT1"]]
    assert "settling_velocity" not in out and "skin_shear_velocity" in out  # only what option 7 computes
    for name in ("skin_shear_velocity", "current_at_1m", "mass_transport_rate", "transport_direction"):
        assert out[name].values.reshape(steps, n).tobytes() == ref.OUT1[:, out1.index(name)].tobytes(), name
    assert out.suspended_mud_concentration.values.reshape(n, 21).tobytes() == ref.CONC.tobytes()
    for c, name in enumerate(vx._BED_COLUMNS):
        assert out[name].values.reshape(n, 20).tobytes() == ref.BEDCHA[:, c].T.copy().tobytes(), name
    assert out.bed_shear_stress.attrs["units"] == "Pa" and out.attrs["Conventions"] == vx.CONVENTIONS
    for c in ("time", "y", "x"):
        assert np.array_equal(out[c], ds[c]), c


def test_mud_series_steps_past_a_land_cell():
    """A fill value (NaN depth) at one cell is that cell's NaN and flag at
    every step, its state as given; every other cell steps as without it."""
    ds, whole = mud_sites()
    land = ds.copy(deep=True)
    depth = land.water_depth.values
    depth[(0,) * depth.ndim] = np.nan
    out = vx.mud_steps(land)
    cell = {d: 0 for d in land.water_depth.dims if d != "time"}
    assert out.quality_flag.dtype == np.int32 and out.net_erosion_rate.attrs["ancillary_variables"] == "quality_flag"
    assert (out.quality_flag.isel(cell) & 1).all() and np.isnan(out.net_erosion_rate.isel(cell)).all()
    given = land.dry_density.isel(cell)
    kept = out.dry_density.isel(cell).isel(bed_layer=slice(0, given.sizes["bed_layer"]))
    assert kept.transpose(*given.dims).values.tobytes() == given.values.tobytes()
    others = land.water_depth.notnull().broadcast_like(out.quality_flag).transpose(*out.quality_flag.dims).values
    assert 0 < others.sum() < others.size
    assert (out.quality_flag.values[others] == 0).all()
    for name in ("net_erosion_rate", "final_total_concentration"):
        assert out[name].values[others].tobytes() == whole[name].values[others].tobytes(), name
    assert (whole.quality_flag == 0).all()


def test_mud_series_goes_on_from_its_final_state():
    """Half the steps, then the other half from the returned state: the
    same as all the steps at once."""
    ds, whole = mud_sites()
    first = vx.mud_steps(ds.isel(time=slice(0, 7)))
    state = first[list(vx._STATE_DIMS)]
    second = vx.mud_steps(ds.isel(time=slice(7, None)).drop_vars(list(vx._STATE_DIMS)).merge(state))
    for name in ("net_erosion_rate", "final_total_concentration"):
        assert second[name].values.tobytes() == whole[name].isel(time=slice(7, None)).values.tobytes()
    for name in vx._STATE_DIMS:
        assert second[name].values.tobytes() == whole[name].values.tobytes(), name


def test_imposed_stress_series_and_refusals():
    ds = xr.Dataset({"IOPT1": 10.0, "time_step": 60.0, "water_depth": 5.0, "grain_diameter": 2e-5,
                     "imposed_bed_shear_stress": ("time", [0.05, 0.4, 1.2], {"units": "Pa"})})
    bed = np.array([[0.0, 0.2, 500.0], [0.05, 0.6, 900.0]])
    out = vx.mud_steps(ds, bed=bed)
    assert set(out.data_vars) == {name for name, _ in velmoran.LAYOUT["OUT3"]} | set(vx._STATE_DIMS) | {
        "skin_shear_velocity", "ripple_height", "ripple_length", "mass_transport_rate", "quality_flag"}
    assert out.bed_shear_stress.dims == ("time",) and out.dry_density.dims == ("bed_layer",)
    # The module's rows hold the stress in IN1 element 3.
    ref = velmoran.mud_steps(np.column_stack([np.full(3, 10.0), np.full(3, 5.0), [0.05, 0.4, 1.2], np.ones(3),
                                              np.zeros((3, 4)), np.full(3, 2e-5), np.zeros((3, 3)),
                                              np.full(3, 2650.0), np.full(3, 35.0), np.full(3, 10.0),
                                              np.full(3, 60.0), np.zeros(3)]), np.zeros(21), bed)
    assert out.bed_shear_stress.values.tobytes() == ref.OUT3[:, 0].tobytes()
    in_mpa = ds.assign(imposed_bed_shear_stress=ds.imposed_bed_shear_stress * 1000)
    in_mpa["imposed_bed_shear_stress"].attrs["units"] = "mPa"
    assert vx.mud_steps(in_mpa, bed=bed).bed_shear_stress.values.tobytes() == ref.OUT3[:, 0].tobytes()
    # A current beside the stress is not read by IOPT1 = 10.
    with_current = ds.assign(current_speed=("time", [3.0, 2.0, 1.0], {"units": "m s-1"}))
    assert vx.mud_steps(with_current, bed=bed).bed_shear_stress.values.tobytes() == ref.OUT3[:, 0].tobytes()
    as_current = ds.rename(imposed_bed_shear_stress="current_speed")
    for call, identifier, in_message in [
        (lambda: vx.mud_steps(ds), "velmoran:state", "bed"),
        (lambda: vx.mud_steps(ds.drop_vars("time_step"), bed=bed), "velmoran:missing", "'time_step'"),
        (lambda: vx.mud_steps(ds.drop_vars("water_depth"), bed=bed), "velmoran:missing", "'water_depth'"),
        (lambda: vx.mud_steps(ds.drop_vars(["IOPT1", "grain_diameter"]), bed=bed), "velmoran:missing", "IOPT1"),
        (lambda: vx.mud_steps(ds.drop_vars("imposed_bed_shear_stress").assign(current_speed=("time", [1.0] * 3)),
                              bed=bed), "velmoran:missing", "'imposed_bed_shear_stress'"),
        (lambda: vx.mud_steps(as_current, bed=bed), "velmoran:units", "imposed_bed_shear_stress"),
        (lambda: vx.mud_steps(ds.rename(time="t"), bed=bed), "velmoran:time", "time"),
        (lambda: vx.mud_steps(ds.assign(tme_step=1.0), bed=bed), "velmoran:variable", "did you mean 'time_step'"),
        (lambda: vx.mud_steps(ds, bed=bed[:, :2]), "velmoran:state", "bed"),
        (lambda: vx.mud_steps(ds.assign(IOPT1=3.0), bed=bed), "velmoran:sandOption", "IOPT1 = 3"),
    ]:
        with pytest.raises(velmoran.VelmoranError) as e:
            call()
        assert e.value.identifier == identifier and in_message in str(e.value), (identifier, str(e.value))


def test_both_mud_options_read_their_own_inputs():
    """Sites of IOPT1 7 (the current) and 10 (the imposed stress) in one
    Dataset: each as the module's rows, IN1 element 3 the input it reads."""
    speed = np.array([[0.2, 0.6], [0.5, 0.1], [0.9, 0.3]])     # (time, site), m s-1
    stress = np.array([[0.3, 0.1], [0.2, 0.8], [0.5, 0.4]])    # Pa
    ds = xr.Dataset({"IOPT1": ("site", [7.0, 10.0]), "time_step": 60.0, "water_depth": 5.0,
                     "grain_diameter": 2e-5, "current_speed": (("time", "site"), speed),
                     "imposed_bed_shear_stress": (("time", "site"), stress, {"units": "Pa"})})
    bed = np.array([[0.0, 0.2, 500.0], [0.05, 0.6, 900.0]])
    out = vx.mud_steps(ds, bed=bed)
    rows = np.zeros((3, 17, 2))
    rows[:, 0], rows[:, 1], rows[:, 8], rows[:, 12:15], rows[:, 15] = [7, 10], 5.0, 2e-5, [[2650], [35], [10]], 60.0
    rows[:, 3] = 1.0
    rows[:, 2] = np.column_stack([speed[:, 0], stress[:, 1]])
    ref = velmoran.mud_steps(rows, np.zeros((2, 21)), np.repeat(bed[:, :, None], 2, axis=2))
    assert out.bed_shear_stress.values.tobytes() == ref.OUT3[:, 0, :].tobytes()
    assert out.net_bed_lowering.values.tobytes() == ref.OUT3[:, 2, :].tobytes()


def test_in2_per_site():
    """An IN2 over the sites: each site as run alone with its own IN2."""
    ds, _ = mud_sites(steps=8)
    in2 = np.full((2, 3, 30), -999.0)
    in2[..., 0] = 1.0
    in2[..., 29] = 1.0                           # consolidation on at every site
    same(vx.mud_steps(ds, in2=xr.DataArray(in2, dims=("y", "x", "IN2"))), vx.mud_steps(ds, in2=in2[0, 0]))
    in2[1, :, 29] = 0.0                          # and off on the second row of sites
    got = vx.mud_steps(ds, in2=xr.DataArray(in2, dims=("y", "x", "IN2")))
    for y in range(2):
        alone = vx.mud_steps(ds.isel(y=[y]), in2=in2[y, 0])
        for name in ("net_bed_lowering", "dry_density"):
            assert got[name].isel(y=[y]).values.tobytes() == alone[name].values.tobytes(), (y, name)
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.mud_steps(ds, in2=xr.DataArray(in2, dims=("y", "x", "parameter")))
    assert e.value.identifier == "velmoran:state"


def test_a_failure_names_its_step_and_site():
    ds, _ = mud_sites(steps=8)
    dt = np.full((8, 2, 3), 600.0)
    dt[5, 1, 2] = -600.0                          # step 5 of the site y = 1, x = 2: its NaN
    out = vx.mud_steps(ds.assign(time_step=(("time", "y", "x"), dt)))
    assert np.isnan(out.net_erosion_rate.values[5, 1, 2]) and not np.isnan(out.net_erosion_rate.values[6, 1, 2])
    assert np.isfinite(out.net_erosion_rate.values[5, 0, 2])
    conc = np.zeros((2, 3, 21))
    conc[1, 2, 4] = -1.0                          # a negative concentration at the site y = 1, x = 2
    with pytest.raises(velmoran.VelmoranError) as e:
        vx.mud_steps(ds.assign(suspended_mud_concentration=(("y", "x", "settling_class"), conc)))
    assert (e.value.identifier, e.value.step, e.value.site_index) == ("velmoran:concentration", None,
                                                                      {"y": 1, "x": 2})
