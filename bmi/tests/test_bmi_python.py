"""The Python BMI components: what a BMI conformance tester checks, in its
three stages, their numbers against velmoran.cases and velmoran.mud_steps
bit for bit, the refusals, and their variables against the C++ components'."""
import os
import re
import subprocess
from pathlib import Path

import numpy as np
import pytest

import velmoran
from velmoran.bmi import BmiError, MudBed, SandTransport, _metadata

DATA = Path(__file__).parent / "data"
CSDMS = re.compile(r"^[a-z]+(?:[-~_]?[a-zA-Z0-9]+)*__[a-z]+(?:[-~_]?[a-zA-Z0-9]+)*$")
N = 12


def component(kind, config=None, text=None, tmp_path=None):
    c = kind()
    if text is not None:
        config = tmp_path / "config.yaml"
        config.write_text(text)
    c.initialize(str(config or DATA / ("sand.yaml" if kind is SandTransport else "mud.yaml")))
    return c


def check_conformance(c):
    # Stage 1: information and time.
    assert isinstance(c.get_component_name(), str)
    inputs, outputs = c.get_input_var_names(), c.get_output_var_names()
    assert isinstance(inputs, tuple) and isinstance(outputs, tuple) and inputs and outputs
    assert c.get_input_item_count() == len(inputs) and c.get_output_item_count() == len(outputs)
    for name in inputs + outputs:
        assert isinstance(name, str) and CSDMS.match(name), name
    assert isinstance(c.get_start_time(), float) and c.get_start_time() == 0.0
    assert isinstance(c.get_time_step(), float) and c.get_time_step() > 0
    assert c.get_time_units() == "s" and c.get_end_time() >= c.get_start_time()
    # Stage 2: every variable.
    for name in set(inputs + outputs):
        assert c.get_var_itemsize(name) > 0 and c.get_var_nbytes(name) > 0
        assert c.get_var_location(name) in ("node", "none")
        np.empty(1, dtype=c.get_var_type(name))
        assert c.get_var_nbytes(name) == c.get_var_itemsize(name) * c.get_grid_size(c.get_var_grid(name))
        units = c.get_var_units(name)
        assert units and units not in ("-", "none") and "/" not in units and "^" not in units, (name, units)
    # Stage 3: the grids, and get_value overwriting a random buffer.
    for name in set(inputs + outputs):
        grid = c.get_var_grid(name)
        if c.get_var_location(name) == "none":
            assert c.get_grid_type(grid) == "scalar" and c.get_grid_rank(grid) == 0
            continue
        assert c.get_grid_type(grid) == "uniform_rectilinear"
        rank = c.get_grid_rank(grid)
        assert rank == 2 and c.get_grid_size(grid) > 0
        shape = c.get_grid_shape(grid, np.empty(rank, dtype=np.int32))
        assert (shape > 0).all() and shape.prod() == c.get_grid_size(grid)
        assert (c.get_grid_spacing(grid, np.empty(rank)) > 0).all()
        origin = c.get_grid_origin(grid, np.empty(rank))
        x = c.get_grid_x(grid, np.full(shape[-1], np.nan))
        y = c.get_grid_y(grid, np.full(shape[0], np.nan))
        assert not np.isnan(x).any() and not np.isnan(y).any() and x[0] == origin[1] and y[0] == origin[0]
    rng = np.random.default_rng(1)
    for name in outputs:
        size = c.get_grid_size(c.get_var_grid(name))
        dest = rng.random(size).astype(c.get_var_type(name))
        got = c.get_value(name, dest)
        assert got is dest and np.array_equal(dest, c.get_value_ptr(name))


@pytest.mark.parametrize("kind", [SandTransport, MudBed])
def test_conformance_stages(kind):
    c = component(kind)
    check_conformance(c)
    assert c.update() is None
    check_conformance(c)
    c.finalize()


def vary_forcing(c, step):
    k = np.arange(N, dtype=float)
    c.set_value("sea_water__depth", 4 + k + step)
    c.set_value("sea_water_flowing__speed", 0.05 * k + 0.1 * step)
    c.set_value("sea_surface_water_wave__height", (k % 3) * 0.6)
    c.set_value("sea_water_flowing__azimuth_angle_of_velocity", 17.0 * k)


IN1_NAMES = [None, "sea_water__depth", "sea_water_flowing__speed", "sea_water_flowing__reference_height",
             "sea_water_flowing__azimuth_angle_of_velocity", "sea_surface_water_wave__height",
             "sea_surface_water_wave__period", "sea_surface_water_wave__azimuth_angle_of_phase_velocity",
             "sea_bottom_sediment_grain__mean_of_diameter", "sea_bottom_surface_ripple__height",
             "sea_bottom_surface_ripple__wavelength", "sea_bottom_surface__slope_angle",
             "sea_bottom_sediment_particle__mass-per-volume_density", "sea_water__salinity",
             "sea_water__temperature"]


def cell_rows(c, iopt1, imposed=False):
    rows = np.zeros((N, 17))
    rows[:, 0] = iopt1
    for e in range(1, 15):
        name = IN1_NAMES[e]
        if imposed and e == 2:
            name = "sea_bottom_water__magnitude_of_imposed_shear_stress"
        rows[:, e] = c.get_value_ptr(name)
    return rows



def series_from_configured_state(steps):
    """velmoran.mud_steps of the rows (steps x cells x 17) from the first
    state and IN2 that the components' configuration gives every cell."""
    conc0 = np.zeros((N, 21))
    conc0[:, 9] = 0.02
    bed0 = np.zeros((20, 3))
    bed0[:3] = [[0, 0.15, 200], [0.004, 0.3, 300], [0.02, 0.8, 450]]
    in2 = np.full(30, -999.0)
    in2[0], in2[29] = 1, 1
    return velmoran.mud_steps(steps.transpose(0, 2, 1), conc0, bed0, in2)

def same_bits(a, b):
    return np.ascontiguousarray(a).tobytes() == np.ascontiguousarray(b).tobytes()


def test_sand_cells_are_velmoran_cases_bit_for_bit():
    c = component(SandTransport)
    names = velmoran.OUTPUT_NAMES
    depth, rate = c.get_value_ptr("sea_water__depth"), c.get_value_ptr(
        "sea_water_sediment~total_flowing__mass-per-width_rate")
    for step in range(3):
        vary_forcing(c, step)
        expected = velmoran.cases(cell_rows(c, 2)[:, :15])
        c.update()
        assert c.get_current_time() == 600.0 * (step + 1)
        assert c.get_value_ptr("sea_water__depth") is depth  # the component's own arrays
        assert c.get_value_ptr("sea_water_sediment~total_flowing__mass-per-width_rate") is rate
        for k, element in enumerate(names):  # OUT1 then OUT2
            name = _metadata("OUT1", k)[0] if k < 16 else _metadata("OUT2", k - 16)[0]
            assert same_bits(c.get_value_ptr(name), expected[element]), element
        assert np.array_equal(c.get_value_ptr("sea_bottom_surface_bedform__type_code"), expected["bedform_code"])
        assert np.array_equal(c.get_value_ptr("model_output__quality_flag"), expected["quality_flag"])
    # The ripple is fed back: the next step's given ripple is the prediction.
    assert same_bits(c.get_value_ptr("sea_bottom_surface_ripple__height"), expected["ripple_height"])


def test_mud_sites_are_velmoran_mud_steps_bit_for_bit(tmp_path):
    for iopt1 in (7, 10):
        text = (DATA / "mud.yaml").read_text().replace("IOPT1: 7", f"IOPT1: {iopt1}")
        c = component(MudBed, text=text, tmp_path=tmp_path)
        steps, out3 = [], []
        for s in range(4):
            vary_forcing(c, s)
            c.set_value("sea_bottom_water__magnitude_of_imposed_shear_stress", 0.05 * np.arange(N))
            dt = 900.0 + 100 * s
            c.set_value("model__time_step", np.array([dt]))
            rows = cell_rows(c, iopt1, imposed=iopt1 == 10)
            rows[:, 15] = dt
            steps.append(rows)
            c.update()
            out3.append(np.stack([c.get_value_ptr(_metadata("OUT3", k)[0]).copy() for k in range(5)]))
        assert c.get_current_time() == 900.0 + 1000 + 1100 + 1200
        series = series_from_configured_state(np.stack(steps))
        for s in range(4):
            assert same_bits(out3[s], series.OUT3[s]), (iopt1, s)
        conc, bed = c.state()
        assert same_bits(conc, series.CONC) and same_bits(bed, series.BEDCHA)
        assert same_bits(c.get_value_ptr("sea_bottom_sediment_surface-layer__erosion_critical_shear_stress"),
                         bed[0, 1])


def test_update_until_ends_with_a_shorter_mud_step():
    c = component(MudBed)
    rows = cell_rows(c, 7)
    c.update_until(2000.0)  # steps of 900, 900 and 200 s
    assert c.get_current_time() == 2000.0
    steps = np.repeat(rows[None], 3, axis=0)
    steps[:, :, 15] = [[900.0], [900.0], [200.0]]
    series = series_from_configured_state(steps)
    conc, bed = c.state()
    assert same_bits(conc, series.CONC) and same_bits(bed, series.BEDCHA)
    assert c.get_time_step() == 900.0


def test_values_at_indices_and_update_until():
    c = component(SandTransport)
    c.set_value_at_indices("sea_water__depth", np.array([0, 5, 11]), np.array([21.0, 22, 23]))
    got = c.get_value_at_indices("sea_water__depth", np.empty(3), np.array([0, 5, 11]))
    assert got.tolist() == [21, 22, 23] and c.get_value_ptr("sea_water__depth")[1] == 12
    c.update_until(1500)
    assert c.get_current_time() == 1500.0


def test_refusals_say_what_is_wrong():
    fresh = SandTransport()
    for call in (fresh.update, fresh.get_input_var_names, lambda: fresh.get_value_ptr("sea_water__depth"),
                 lambda: fresh.get_grid_rank(0), fresh.get_current_time):
        with pytest.raises(BmiError, match="before initialize"):
            call()
    c = component(SandTransport)
    refusals = [
        (lambda: c.get_value_ptr("sea_water__dept"), "no variable named"),
        (lambda: c.set_value("sea_water__mass-per-volume_density", np.zeros(N)), "is an output"),
        (lambda: c.set_value("sea_water__depth", np.zeros(N - 1)), "takes 12 values"),
        (lambda: c.get_value("sea_water__depth", np.zeros(N + 1)), "12 items"),
        (lambda: c.get_value_at_indices("sea_water__depth", np.empty(1), [N]), "outside"),
        (lambda: c.set_value_at_indices("sea_water__depth", [-1], [1.0]), "outside"),
        (lambda: c.get_grid_rank(1), "no grid"),
        (lambda: c.get_grid_edge_nodes(0, np.empty(4, np.int32)), "not a function"),
        (lambda: c.update_until(-1), "before the current time"),
    ]
    for call, says in refusals:
        with pytest.raises(BmiError, match=says):
            call()


@pytest.mark.parametrize("kind, text, says", [
    (SandTransport, "time_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\n", "grid"),
    (SandTransport, "grid: {shape: [0, 4]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\n", "grid.shape"),
    (SandTransport, "grid: {shape: [2, 2]}\ntime_step: 0\nwater_depth: 1\ngrain_diameter: 1.0e-4\n", "time_step"),
    (SandTransport, "grid: {shape: [2, 2]}\ntime_step: 1\ngrain_diameter: 1.0e-4\n", "water_depth has no default"),
    (SandTransport, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\nIOPT1: 7\n",
     "IOPT1"),
    (SandTransport, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: one\ngrain_diameter: 1.0e-4\n",
     "water_depth must be a number"),
    (SandTransport, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\nwaterdepth: 3\n",
     "waterdepth"),
    (SandTransport, "grid: [", "cannot read"),
    (MudBed, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\n", "bed"),
    (MudBed, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\n"
             "bed: [[0.01, 0.2, 300]]\n", "BEDCHA is incorrect"),
    (MudBed, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\nIOPT1: 3\n"
             "bed: [[0, 0.2, 300]]\n", "IOPT1"),
    (MudBed, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\n"
             "bed: [[0, 0.2, 300]]\nparameters: {NOPE: 1}\n", "NOPE"),
])
def test_refused_configurations(kind, text, says, tmp_path):
    c = kind()
    with pytest.raises(BmiError, match=re.escape(says)):
        component(kind, text=text, tmp_path=tmp_path)
    with pytest.raises(BmiError):
        c.update()


def test_a_refused_step_changes_nothing(tmp_path):
    text = (DATA / "mud.yaml").read_text().replace("IOPT1: 7", "IOPT1: 10")
    c = component(MudBed, text=text, tmp_path=tmp_path)
    c.update()
    conc, bed = c.state()
    c.set_value_at_indices("sea_bottom_water__magnitude_of_imposed_shear_stress", [5], [-0.5])
    with pytest.raises(velmoran.VelmoranError) as e:
        c.update()
    assert e.value.identifier == "velmoran07m:imposedStress"
    conc2, bed2 = c.state()
    assert same_bits(conc, conc2) and same_bits(bed, bed2) and c.get_current_time() == 900.0
    c.set_value("model__time_step", np.array([-1.0]))
    with pytest.raises(BmiError, match="time step"):
        c.update()


@pytest.mark.skipif(not os.environ.get("VELMORAN_BMI_LIST"), reason="the C++ components' list is not built")
def test_the_same_variables_as_the_cpp_components():
    listed = subprocess.run([os.environ["VELMORAN_BMI_LIST"], str(DATA / "sand.yaml"), str(DATA / "mud.yaml")],
                            check=True, capture_output=True, text=True).stdout.splitlines()
    types = {"double": "float64", "int": "int32"}
    cpp = [tuple(line.split("\t")) for line in listed]
    mine = []
    for kind in (SandTransport, MudBed):
        c = component(kind)
        inputs, outputs = c.get_input_var_names(), c.get_output_var_names()
        for name in inputs + tuple(n for n in outputs if n not in inputs):
            mine.append((c.get_component_name(), name, c.get_var_units(name), c.get_var_type(name),
                         c.get_var_grid(name), name in inputs, name in outputs))
    assert [(a, n, u, types[t], int(g), i == "1", o == "1") for a, n, u, t, g, i, o in cpp] == mine


@pytest.mark.skipif(not os.environ.get("VELMORAN_BMI_LIST"), reason="the C++ components' list is not built")
def test_the_same_numbers_as_the_cpp_components():
    listed = subprocess.run([os.environ["VELMORAN_BMI_LIST"], "--values", str(DATA / "sand.yaml"),
                             str(DATA / "mud.yaml")], check=True, capture_output=True, text=True).stdout
    cpp = {}
    for line in listed.splitlines():
        component_name, name, *values = line.split("\t")
        cpp[component_name, name] = values
    for kind in (SandTransport, MudBed):
        c = component(kind)
        c.update()
        for name in c.get_output_var_names():
            got = c.get_value_ptr(name)
            values = cpp[c.get_component_name(), name]
            if got.dtype == np.int32:
                expected = np.array([int(v) for v in values], dtype=np.int32)
            else:
                expected = np.array([float.fromhex(v) for v in values])
            assert same_bits(got, expected), name
