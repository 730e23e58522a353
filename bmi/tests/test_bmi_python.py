"""The Python BMI components: what a BMI conformance tester checks, in its
three stages, their numbers against velmoran.cases and velmoran.mud_steps
bit for bit, the refusals, and every answer against the C++ components'."""
import os
import re
import subprocess
from pathlib import Path

import numpy as np
import pytest

import velmoran
from velmoran.bmi import BmiError, MudBed, SandTransport

DATA = Path(__file__).parent / "data"
CSDMS = re.compile(r"^[a-z]+(?:[-~_]?[a-zA-Z0-9]+)*__[a-z]+(?:[-~_]?[a-zA-Z0-9]+)*$")
N = 12
STRESS = "sea_bottom_water__magnitude_of_imposed_shear_stress"


def _metadata(argument, position):
    return velmoran.ELEMENTS[argument][position].csdms_name, velmoran.ELEMENTS[argument][position].udunits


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
    assert isinstance(c.get_end_time(), float)
    # Stage 2: every variable.
    for name in set(inputs + outputs):
        assert c.get_var_itemsize(name) > 0 and c.get_var_nbytes(name) > 0
        assert c.get_var_location(name) in ("node", "none")
        assert c.get_var_type(name) in ("float64", "int32")
        assert np.empty(1, dtype=c.get_var_type(name)).itemsize == c.get_var_itemsize(name)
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
    """Forcing that differs from cell to cell, of the inputs the component has."""
    k = np.arange(N, dtype=float)
    fields = {"sea_water__depth": 4 + k + step, "sea_water_flowing__speed": 0.05 * k + 0.1 * step,
              "sea_surface_water_wave__height": (k % 3) * 0.6,
              "sea_water_flowing__azimuth_angle_of_velocity": 17.0 * k, STRESS: 0.05 * k + 0.01 * step}
    for name, values in fields.items():
        if name in c.get_input_var_names():
            c.set_value(name, values)


IN1_NAMES = [None, "sea_water__depth", "sea_water_flowing__speed", "sea_water_flowing__reference_height",
             "sea_water_flowing__azimuth_angle_of_velocity", "sea_surface_water_wave__height",
             "sea_surface_water_wave__period", "sea_surface_water_wave__azimuth_angle_of_phase_velocity",
             "sea_bottom_sediment_grain__mean_of_diameter", "sea_bottom_surface_ripple__height",
             "sea_bottom_surface_ripple__wavelength", "sea_bottom_surface__slope_angle",
             "sea_bottom_sediment_particle__mass-per-volume_density", "sea_water__salinity",
             "sea_water__temperature"]


def cell_rows(c, iopt1):
    """The module's IN1 rows of the component's cells: an input the option
    does not read is not a variable, and takes its default; under IOPT1 =
    10 the module reads the imposed stress from element 3."""
    rows = np.zeros((N, 17))
    rows[:, 0] = iopt1
    inputs = c.get_input_var_names()
    for e in range(1, 15):
        name = STRESS if iopt1 == 10 and e == 2 else IN1_NAMES[e]
        if name in inputs:
            rows[:, e] = c.get_value_ptr(name)
        else:
            rows[:, e] = velmoran.CASE_DEFAULTS.get(velmoran.ELEMENTS["IN1"][e].name, 0.0)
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

def mud_config(iopt1):
    """The mud configuration of the data, under IOPT1 = 7 or 10 (no current,
    an imposed stress instead)."""
    text = (DATA / "mud.yaml").read_text()
    if iopt1 == 10:
        text = text.replace("IOPT1: 7", "IOPT1: 10").replace("current_speed: 0.5", "imposed_bed_shear_stress: 0.2")
    return text


def test_mud_inputs_are_what_the_option_reads(tmp_path):
    read = {}
    for iopt1 in (7, 10):
        read[iopt1] = set(component(MudBed, text=mud_config(iopt1), tmp_path=tmp_path).get_input_var_names())
    assert STRESS in read[10] and STRESS not in read[7]
    assert read[7] - read[10] == {"sea_water_flowing__speed", "sea_water_flowing__reference_height",
                                  "sea_water_flowing__azimuth_angle_of_velocity", "sea_surface_water_wave__height",
                                  "sea_surface_water_wave__period",
                                  "sea_surface_water_wave__azimuth_angle_of_phase_velocity"}
    assert "sea_bottom_surface__slope_angle" not in read[7]  # the mud algorithm reads no slope
    with pytest.raises(BmiError, match="IOPT1 = 10 does not read current_speed"):
        component(MudBed, text=mud_config(10) + "current_speed: 0.5\n", tmp_path=tmp_path)
    with pytest.raises(BmiError, match="imposed_bed_shear_stress has no default"):
        component(MudBed, text=mud_config(10).replace("imposed_bed_shear_stress: 0.2\n", ""), tmp_path=tmp_path)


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
        # Views of the component's own buffers.
        assert np.shares_memory(c.get_value_ptr("sea_water__depth"), depth)
        assert np.shares_memory(c.get_value_ptr("sea_water_sediment~total_flowing__mass-per-width_rate"), rate)
        for k, element in enumerate(names):  # OUT1 then OUT2
            name = _metadata("OUT1", k)[0] if k < 16 else _metadata("OUT2", k - 16)[0]
            assert same_bits(c.get_value_ptr(name), expected[element]), element
        assert np.array_equal(c.get_value_ptr("sea_bottom_surface_bedform__type_code"), expected["bedform_code"])
        assert np.array_equal(c.get_value_ptr("model_output__quality_flag"), expected["quality_flag"])
    # The ripple is fed back: the next step's given ripple is the prediction.
    assert same_bits(c.get_value_ptr("sea_bottom_surface_ripple__height"), expected["ripple_height"])


def test_mud_sites_are_velmoran_mud_steps_bit_for_bit(tmp_path):
    for iopt1 in (7, 10):
        c = component(MudBed, text=mud_config(iopt1), tmp_path=tmp_path)
        steps, out3 = [], []
        for s in range(4):
            vary_forcing(c, s)
            dt = 900.0 + 100 * s
            c.set_value("model__time_step", [dt])
            rows = cell_rows(c, iopt1)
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
    # Into an array of another dtype: through a copy of the variable's type.
    got32 = c.get_value_at_indices("sea_water__depth", np.empty(3, np.float32), np.array([0, 5, 11]))
    assert got32.dtype == np.float32 and got32.tolist() == [21, 22, 23]
    c.update_until(1500)
    assert c.get_current_time() == 1500.0
    # A view is the live state: a write through it is the next step's input,
    # and it outlives finalize.
    depth = c.get_value_ptr("sea_water__depth")
    depth[1] = 30.0
    assert c.get_value("sea_water__depth", np.empty(N))[1] == 30.0
    # get_value into an array of another layout, set_value from a list.
    c.set_value("sea_water__depth", list(range(1, N + 1)))
    assert c.get_value("sea_water__depth", np.empty((3, 4), order="F")).tolist() == [[1, 2, 3, 4], [5, 6, 7, 8],
                                                                                   [9, 10, 11, 12]]
    c.finalize()
    assert depth[1] == 2.0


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
             "bed: [[0.01, 0.2, 300]]\n", "bed check"),
    (MudBed, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\nIOPT1: 3\n"
             "bed: [[0, 0.2, 300]]\n", "IOPT1"),
    (MudBed, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\n"
             "bed: [[0, 0.2, 300]]\nparameters: {NOPE: 1}\n", "NOPE"),
    (SandTransport, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\nthreads: 2.5\n",
     "threads must be a whole number"),
    (SandTransport, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\nIOPT1: 2.5\n",
     "IOPT1 must be a whole number"),
    (SandTransport, "grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1.0e-4\nulva_cover: 1\n",
     "does not read ulva_cover"),
])
def test_refused_configurations(kind, text, says, tmp_path):
    c = kind()
    with pytest.raises(BmiError, match=re.escape(says)):
        component(kind, text=text, tmp_path=tmp_path)
    with pytest.raises(BmiError):
        c.update()


def test_a_refused_step_changes_nothing(tmp_path):
    c = component(MudBed, text=mud_config(10), tmp_path=tmp_path)
    c.update()
    conc, bed = c.state()
    c.set_value_at_indices("sea_bottom_water__magnitude_of_imposed_shear_stress", [5], [-0.5])
    c.update()  # cell 5: its NaN and flag, its state kept; the others step
    flag = c.get_value("model_output__quality_flag", np.zeros(c.get_grid_size(c.get_var_grid("model_output__quality_flag")), dtype=np.int32))
    assert flag[5] & 2 and not flag[4] & 3
    conc2, bed2 = c.state()
    assert same_bits(conc[5], conc2[5]) and same_bits(bed[:, :, 5], bed2[:, :, 5])
    assert c.get_current_time() == 1800.0
    c.set_value("model__time_step", np.array([-1.0]))
    with pytest.raises(BmiError, match="time step"):
        c.update()


def answers(c):
    """Every answer of a component, as list_variables prints the C++ one's."""
    who, lines = c.get_component_name(), []
    inputs, outputs = c.get_input_var_names(), c.get_output_var_names()
    for name in inputs + outputs:
        lines.append(f"{who}\tvar\t{name}\t{c.get_var_units(name)}\t{c.get_var_type(name)}\t{c.get_var_grid(name)}"
                     f"\t{c.get_var_location(name)}\t{int(name in inputs)}\t{int(name in outputs)}")
    g17 = "{:.17g}".format
    for grid in (0, 1):
        if grid == 1 and c.get_var_grid(inputs[-1]) != 1:
            break
        line = f"{who}\tgrid\t{grid}\t{c.get_grid_type(grid)}\t{c.get_grid_rank(grid)}\t{c.get_grid_size(grid)}"
        if c.get_grid_rank(grid) == 2:
            shape = c.get_grid_shape(grid, np.empty(2, np.int32))
            spacing, origin = c.get_grid_spacing(grid, np.empty(2)), c.get_grid_origin(grid, np.empty(2))
            x, y = c.get_grid_x(grid, np.empty(shape[1])), c.get_grid_y(grid, np.empty(shape[0]))
            line += (f"\t{shape[0]} {shape[1]}\t{g17(spacing[0])} {g17(spacing[1])}\t{g17(origin[0])} {g17(origin[1])}"
                     "\t" + "".join(g17(v) + " " for v in x) + "\t" + "".join(g17(v) + " " for v in y))
        lines.append(line)
    lines.append(f"{who}\ttime\t{g17(c.get_start_time())}\t{g17(c.get_current_time())}\t{g17(c.get_end_time())}"
                 f"\t{g17(c.get_time_step())}\t{c.get_time_units()}")
    for step in (1, 2):
        c.update()
        for name in outputs:
            dest = np.empty(c.get_var_nbytes(name) // c.get_var_itemsize(name), c.get_var_type(name))
            c.get_value(name, dest)
            values = dest if dest.dtype == np.int32 else [f"{v:016x}" for v in dest.view(np.uint64)]
            lines.append(f"{who}\tstep {step}\t{name}\t" + "".join(f"{v} " for v in values))
    return lines


@pytest.mark.skipif(not os.environ.get("VELMORAN_BMI_LIST"), reason="the C++ components' list is not built")
def test_every_answer_is_the_cpp_components(tmp_path):
    mud10 = tmp_path / "mud10.yaml"
    mud10.write_text(mud_config(10))
    runs = [("sand", DATA / "sand.yaml"), ("mud", DATA / "mud.yaml"), ("mud", mud10)]
    cpp = subprocess.run([os.environ["VELMORAN_BMI_LIST"]] + [str(x) for run in runs for x in run],
                         check=True, capture_output=True, text=True).stdout.splitlines()
    mine = []
    for kind, config in runs:
        mine += answers(component(SandTransport if kind == "sand" else MudBed, config))
    assert len(mine) == len(cpp)
    for a, b in zip(mine, cpp):
        assert a == b


def test_ripple_predictor_by_name_or_number_in_the_configuration(tmp_path):
    # Waves alone over the sand of the data: active wave ripples.
    base = (DATA / "sand.yaml").read_text().replace("current_speed: 0.4", "current_speed: 0")
    rate = "sea_bottom_water_flowing__total_shear_speed"
    got = {}
    for value in ("wiberg_harris", "3", "0"):
        c = component(SandTransport, text=base + f"ripple_predictor: {value}\n", tmp_path=tmp_path)
        c.update()
        got[value] = (c.get_value_ptr("sea_bottom_surface_ripple__wavelength").copy(), c.get_value_ptr(rate).copy())
    assert all(same_bits(a, b) for a, b in zip(got["wiberg_harris"], got["3"]))
    assert not same_bits(got["3"][0], got["0"][0])
    with pytest.raises(BmiError):
        component(SandTransport, text=base + "ripple_predictor: wiberg\n", tmp_path=tmp_path)
