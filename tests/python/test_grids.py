"""The xarray and Dask paths: the same cases as one call of cases, on the
coordinates and chunks of the input; one core call per chunk."""

import subprocess
import sys

import numpy as np
import pytest

import velmoran
from conftest import HERE

xr = pytest.importorskip("xarray")
dask = pytest.importorskip("dask")
da = pytest.importorskip("dask.array")
import velmoran.dask  # noqa: E402
import velmoran.xarray  # noqa: E402


def bay(ny=30, nx=20, nt=4):
    """Depth over y and x, a tidal current over time and x, waves over time."""
    y, x, t = np.arange(ny) * 100.0, np.arange(nx) * 100.0, np.arange(nt) * 3.0
    depth = 2 + 0.01 * y[:, None] + 0.002 * x[None, :]
    speed = 0.6 * np.abs(np.sin(2 * np.pi * t[:, None] / 12.42)) * (1 + 0.01 * x[None, :])
    return xr.Dataset(
        {"water_depth": (("y", "x"), depth), "current_speed": (("time", "x"), speed, {"units": "m s-1"}),
         "wave_height": ("time", np.linspace(0.5, 1.5, nt)), "wave_period": 7.0,
         "grain_diameter": 2.5e-4},
        coords={"y": y, "x": x, "time": t})


def test_dataset_gives_named_outputs_on_its_coordinates():
    ds = bay()
    out = velmoran.xarray.cases(ds)
    f = xr.broadcast(ds.water_depth, ds.current_speed, ds.wave_height)
    assert set(out.dims) == {"y", "x", "time"} and out.mass_transport_rate.dims == f[0].dims
    for c in ("y", "x", "time"):
        assert np.array_equal(out[c], ds[c])
    ref = velmoran.cases(water_depth=f[0].values, current_speed=f[1].values, wave_height=f[2].values,
                         wave_period=7.0, grain_diameter=2.5e-4)
    assert set(out.data_vars) == set(ref)
    assert out.bedform_code.attrs["flag_meanings"].split()[ref["bedform_code"].flat[0]] == \
        velmoran.BEDFORM_NAMES[ref["bedform_code"].flat[0]]
    for name in ref:
        assert out[name].values.tobytes() == ref[name].tobytes(), name
    few = velmoran.xarray.cases(ds, outputs=["mass_transport_rate"])
    assert list(few.data_vars) == ["mass_transport_rate"]


def test_chunked_dataset_is_lazy_and_the_same():
    ds = bay()
    eager = velmoran.xarray.cases(ds, outputs=["mass_transport_rate", "skin_shear_velocity"])
    lazy = velmoran.xarray.cases(ds.chunk({"y": 7, "time": 1}),
                                 outputs=["mass_transport_rate", "skin_shear_velocity"])
    assert isinstance(lazy.mass_transport_rate.data, da.Array)
    got = lazy.compute(scheduler="threads")
    for name in eager.data_vars:
        assert got[name].values.tobytes() == eager[name].values.tobytes()
        assert got[name].attrs == eager[name].attrs


def test_one_core_call_per_chunk(monkeypatch):
    calls = []
    real = velmoran.cases

    def counted(*a, **k):
        calls.append(1)
        return real(*a, **k)

    h = np.linspace(2, 40, 1000).reshape(50, 20)
    lazy = velmoran.dask.cases(water_depth=da.from_array(h, chunks=(10, 5)), grain_diameter=3e-4,
                               current_speed=da.from_array(np.full(20, 0.5), chunks=10))
    monkeypatch.setattr(velmoran, "cases", counted)
    got = dask.compute(*lazy.values(), scheduler="synchronous")
    assert len(calls) == 5 * 4  # the finest chunks of both inputs
    ref = real(water_depth=h, grain_diameter=3e-4, current_speed=np.full(20, 0.5))
    for name, value in zip(lazy, got):
        assert value.tobytes() == ref[name].tobytes()


def test_chunks_compute_only_the_asked_outputs(monkeypatch):
    made = []
    real = velmoran.cases

    def spy(*a, **k):
        result = real(*a, **k)
        made.append(sorted(result))
        return result

    h = np.linspace(2, 40, 100)
    lazy = velmoran.dask.cases(water_depth=da.from_array(h, chunks=25), grain_diameter=3e-4, current_speed=0.5,
                               outputs=["quality_flag", "wave_length"])
    monkeypatch.setattr(velmoran, "cases", spy)
    got = dict(zip(lazy, dask.compute(*lazy.values(), scheduler="synchronous")))
    assert made == [["quality_flag", "wave_length"]] * 4
    ref = real(water_depth=h, grain_diameter=3e-4, current_speed=0.5)
    for name, value in got.items():
        assert value.dtype == ref[name].dtype and value.tobytes() == ref[name].tobytes(), name


def test_matrix_of_cases_over_row_chunks():
    from conftest import random_sand_rows
    rows = random_sand_rows(2000, seed=9, columns=17)
    lazy = velmoran.dask.cases(da.from_array(rows, chunks=(300, 5)))
    got = dict(zip(lazy, dask.compute(*lazy.values(), scheduler="threads")))
    ref = velmoran.cases(rows)
    assert set(got) == set(ref)
    for name in ref:
        assert got[name].dtype == ref[name].dtype and got[name].tobytes() == ref[name].tobytes(), name


def test_local_cluster_of_worker_processes():
    done = subprocess.run([sys.executable, str(HERE / "cluster_check.py"), "1000000", "4"],
                          capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr[-3000:]
    assert "identical" in done.stdout


def test_bay_example_writes_its_files(tmp_path):
    """The example runs from its netCDF forcing to a PNG; the saved map is
    what the package computes from the saved forcing."""
    pytest.importorskip("matplotlib")
    pytest.importorskip("netCDF4")
    script = HERE.parents[1] / "examples" / "python" / "bay_transport.py"
    done = subprocess.run([sys.executable, str(script), str(tmp_path)], capture_output=True, text=True,
                          timeout=300)
    assert done.returncode == 0, done.stderr
    png = (tmp_path / "bay_transport.png").read_bytes()
    assert png[:8] == b"\x89PNG\r\n\x1a\n" and len(png) > 50_000
    with xr.open_dataset(tmp_path / "bay_forcing.nc") as forcing, \
            xr.open_dataset(tmp_path / "bay_transport.nc") as saved:
        # CF time units: the forcing's times decode to dates, 3726 s apart.
        assert np.issubdtype(forcing.time.dtype, np.datetime64)
        assert " since " in forcing.time.encoding["units"]
        assert (np.diff(forcing.time.values) == np.timedelta64(3726, "s")).all()
        again = velmoran.xarray.cases(forcing.load(), outputs=["mass_transport_rate"])
        assert saved.mass_transport_rate.dims == ("time", "y", "x")
        assert saved.mass_transport_rate.attrs["units"] == "kg m-1 s-1"
        assert np.array_equal(saved.mass_transport_rate.values, again.mass_transport_rate.values)


def test_dask_grid_example_runs_on_a_local_cluster():
    script = HERE.parents[1] / "examples" / "python" / "dask_grid.py"
    done = subprocess.run([sys.executable, str(script)], capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr[-3000:]
    assert "1000000 cells in 100 chunks" in done.stdout
