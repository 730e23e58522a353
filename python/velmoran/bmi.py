"""The model as Basic Model Interface 2.0 components, for pymt, Landlab and
other BMI frameworks: every bmipy method, with the standard's names.

``SandTransport``
    A uniform rectilinear grid (grid 0, shape ``[ny, nx]``), every cell one
    sand case. Inputs are the forcing fields of IN1 (depth, current, waves,
    grain, water); ``update()`` computes every cell for the current forcing
    (``velmoran.cases`` on the cells, on the worker threads) and advances
    the time by the configured step. Outputs are the OUT1 and OUT2 fields,
    the bedform code and the quality flag of each cell.
``MudBed``
    The same grid, every cell a mud site holding its suspended mud (CONC)
    and bed layers (BEDCHA). Inputs are the forcing (for IOPT1 = 10 the
    imposed bed shear stress), the ULVA cover and the time step (grid 1, a
    scalar); ``update()`` advances every site one step (``velmoran.mud_steps``
    of one step); outputs are the OUT3 fields and the critical stress and
    dry density of each bed's surface layer. ``state()`` returns CONC and
    BEDCHA of every site.

Variables are named by their CSDMS Standard Names, with UDUNITS-2 units.
Inputs are settable, outputs gettable; the ripple height and length are
both, one variable fed back: the ripple a step predicts is the given ripple
of the next unless it is set. The per-cell tables (the profile OUT4, the
settling classes, the bed layers) stay out of the interface. Arrays are
flat, row-major over ``[ny, nx]``; ``get_value_ptr`` returns the component's
own array.

``initialize(config)`` reads a YAML file::

    grid: {shape: [ny, nx], spacing: [dy, dx], origin: [y0, x0]}
    time_step: 3600          # s
    end_time: 86400          # s, optional
    IOPT1: 1                 # SandTransport 1 to 5; MudBed 7 (default) or 10
    threads: 0               # optional; 0 the model's default
    water_depth: 10          # any input by its layout name: a uniform start
    grain_diameter: 2.0e-4   # value; others take velmoran.CASE_DEFAULTS
    bed: [[0, 0.2, 300], [0.01, 0.5, 500]]    # MudBed: [top depth m,
                             # critical stress Pa, dry density kg/m^3]
    concentration: [...]     # MudBed: 21 values, kg/m^3 (default 0)
    imposed_bed_shear_stress: 0.1             # MudBed, IOPT1 = 10 (Pa)
    parameters: {DOCOMPACT: 1}                # MudBed, optional: IN2

A failure raises :class:`BmiError` naming the component and what is wrong
(an unknown name, a wrong size, a call before ``initialize``); a step the
model refuses raises :class:`velmoran.VelmoranError` and changes nothing.
"""

import math as _math
import os as _os
import threading as _threading
from concurrent.futures import ThreadPoolExecutor as _ThreadPoolExecutor

import numpy as _np

from . import CASE_DEFAULTS as _CASE_DEFAULTS
from . import ELEMENTS as _ELEMENTS
from . import LAYOUT as _LAYOUT
from . import cases as _cases
from . import mud_steps as _mud_steps
from . import run as _run
from . import VelmoranError as _VelmoranError

try:  # a framework's own base class, when it is installed
    from bmipy import Bmi as _Bmi
except ImportError:  # Debian does not package bmipy
    _Bmi = object

__all__ = ["SandTransport", "MudBed", "BmiError"]


class BmiError(ValueError):
    """A BMI call the component refuses."""


def _metadata(argument, position):
    """(CSDMS Standard Name, UDUNITS unit) of an element of the layout table."""
    element = _ELEMENTS[argument][position]
    if not element.csdms_name or not element.udunits:
        raise BmiError(f"the layout element {element.name} has no CSDMS name or UDUNITS unit")
    return element.csdms_name, element.udunits


def _element_names(argument):
    return [name for name, _ in _LAYOUT[argument]]


_IN1 = _element_names("IN1")
_SURFACE_STRESS = "sea_bottom_sediment_surface-layer__erosion_critical_shear_stress"
_SURFACE_DENSITY = "sea_bottom_sediment_surface-layer_bulk~dry__mass-per-volume_density"
_IMPOSED_STRESS = "sea_bottom_water__magnitude_of_imposed_shear_stress"
_IMPOSED_STRESS_KEY = "imposed_bed_shear_stress"
_BEDFORM_CODE = "sea_bottom_surface_bedform__type_code"
_QUALITY_FLAG = "model_output__quality_flag"
_CELLS, _SCALAR = 0, 1
# The copies between the model's arrays and the component's run on a few
# threads over ranges of cells (numpy releases the GIL while it copies):
# on 10^6 cells they cost about 4 % of a step on one thread.
_COPY_THREADS = 8
_CELLS_PER_COPY_THREAD = 65536
_copy_pool = None
_copy_pool_lock = _threading.Lock()


def _in_ranges(n, threads, copy):
    """copy(first, last) over ranges of the n cells, side by side."""
    global _copy_pool
    k = max(1, min(threads or _os.cpu_count() or 1, _COPY_THREADS, n // _CELLS_PER_COPY_THREAD))
    if k == 1:
        copy(0, n)
        return
    with _copy_pool_lock:
        if _copy_pool is None:
            _copy_pool = _ThreadPoolExecutor(_COPY_THREADS, thread_name_prefix="velmoran-bmi")
    edges = [n * i // k for i in range(k + 1)]
    for f in [_copy_pool.submit(copy, edges[i], edges[i + 1]) for i in range(k)]:
        f.result()
_COMMON_KEYS = ("grid", "time_step", "end_time", "threads", "IOPT1")


class _Variable:
    __slots__ = ("name", "units", "grid", "input", "output", "array")

    def __init__(self, name, units, grid, is_input, is_output, array):
        self.name, self.units, self.grid = name, units, grid
        self.input, self.output, self.array = is_input, is_output, array


class _GridComponent(_Bmi):
    _component = "velmoran"

    def __init__(self):
        self._initialized = False
        self._variables = {}
        self._shape = (0, 0)
        self._spacing = (1.0, 1.0)
        self._origin = (0.0, 0.0)
        self._time = 0.0
        self._time_step = 1.0
        self._end_time = _math.inf
        self._iopt1 = 1.0
        self._threads = None

    # ------------------------------------------------------------ helpers
    def _fail(self, what):
        raise BmiError(f"{self._component}: {what}")

    def _require(self):
        if not self._initialized:
            self._fail("called before initialize (or after finalize)")

    def _var(self, name):
        self._require()
        try:
            return self._variables[name]
        except (KeyError, TypeError):
            self._fail(f"no variable named {name!r}")

    @property
    def _cells(self):
        return self._shape[0] * self._shape[1]

    def _add(self, name, units, grid, is_input, is_output, dtype=_np.float64, value=0):
        v = self._variables.get(name)
        if v is not None:
            v.input, v.output = v.input or is_input, v.output or is_output
            return v.array
        n = 1 if grid == _SCALAR else self._cells
        v = _Variable(name, units, grid, is_input, is_output, _np.full(n, value, dtype=dtype))
        self._variables[name] = v
        return v.array

    def _number(self, value, what):
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            self._fail(f"{what} must be a number, not {value!r}")
        return float(value)

    def _start_value(self, config, used, name):
        if name in config:
            used.add(name)
            return self._number(config[name], name)
        if name in _CASE_DEFAULTS:
            return _CASE_DEFAULTS[name]
        if name in ("time_step", "ulva_cover"):
            return 0.0
        self._fail(f"{name} has no default: give its start value in the configuration")

    def _check_grid(self, grid):
        self._require()
        if grid != _CELLS and not (grid == _SCALAR and self._has_scalar_grid):
            self._fail(f"no grid {grid!r}")

    _has_scalar_grid = False

    def _configure(self, config, used):
        raise NotImplementedError

    def _step(self, dt):
        raise NotImplementedError

    # ------------------------------------------------------------ control
    def initialize(self, config_file=None):
        import yaml

        self.finalize()
        try:
            with open(config_file, encoding="utf-8") as f:
                config = yaml.safe_load(f)
        except (OSError, TypeError, yaml.YAMLError) as e:
            self._fail(f"cannot read the configuration {config_file!r}: {e}")
        if not isinstance(config, dict):
            self._fail(f"the configuration {config_file!r} is not a YAML mapping")
        used = set(_COMMON_KEYS)
        grid = config.get("grid")
        if not isinstance(grid, dict) or not isinstance(grid.get("shape"), list) or len(grid["shape"]) != 2:
            self._fail("the configuration needs grid: {shape: [ny, nx], spacing: [dy, dx], origin: [y0, x0]}")
        shape = [self._number(s, "grid.shape") for s in grid["shape"]]
        if not all(s >= 1 and s == int(s) for s in shape):
            self._fail("grid.shape must be two whole numbers of at least 1")
        self._shape = (int(shape[0]), int(shape[1]))
        for key, default in (("spacing", (1.0, 1.0)), ("origin", (0.0, 0.0))):
            value = grid.get(key, default)
            if not isinstance(value, (list, tuple)) or len(value) != 2:
                self._fail(f"grid.{key} must be two numbers [y, x]")
            setattr(self, "_" + key, tuple(self._number(v, "grid." + key) for v in value))
        if not all(s > 0 and _math.isfinite(s) for s in self._spacing):
            self._fail("grid.spacing must be two finite numbers above 0")
        if "time_step" not in config:
            self._fail("the configuration needs time_step (s)")
        self._time_step = self._number(config["time_step"], "time_step")
        if not (self._time_step > 0 and _math.isfinite(self._time_step)):
            self._fail("time_step must be finite and above 0")
        self._end_time = self._number(config.get("end_time", _math.inf), "end_time")
        if not self._end_time >= 0:
            self._fail("end_time must be 0 or more")
        threads = config.get("threads", 0)
        if isinstance(threads, bool) or not isinstance(threads, int) or not 0 <= threads <= 1024:
            self._fail("threads must be a whole number from 0 (the model's default) to 1024")
        self._threads = threads or None
        if "IOPT1" in config:
            self._iopt1 = self._number(config["IOPT1"], "IOPT1")
        self._time = 0.0
        self._configure(config, used)
        unknown = sorted(set(config) - used)
        if unknown:
            self._fail(f"the configuration's key {unknown[0]!r} is not one of this component's")
        self._initialized = True

    def update(self):
        self._require()
        self._step(self.get_time_step())

    def update_until(self, time):
        self._require()
        time = float(time)
        if not time >= self._time:
            self._fail(f"update_until: the time {time} is before the current time {self._time}")
        dt = self.get_time_step()
        while self._time + dt <= time:
            self._step(dt)
        if time > self._time:  # a last, shorter step to the time asked for
            self._step(time - self._time)
        self._time = time

    def finalize(self):
        self._variables = {}
        self._initialized = False
        self._has_scalar_grid = False

    # ------------------------------------------------------------ information
    def get_component_name(self):
        return self._component

    def get_input_item_count(self):
        return len(self.get_input_var_names())

    def get_output_item_count(self):
        return len(self.get_output_var_names())

    def get_input_var_names(self):
        self._require()
        return tuple(v.name for v in self._variables.values() if v.input)

    def get_output_var_names(self):
        self._require()
        return tuple(v.name for v in self._variables.values() if v.output)

    def get_var_grid(self, name):
        return self._var(name).grid

    def get_var_type(self, name):
        return str(self._var(name).array.dtype)

    def get_var_units(self, name):
        return self._var(name).units

    def get_var_itemsize(self, name):
        return self._var(name).array.itemsize

    def get_var_nbytes(self, name):
        return self._var(name).array.nbytes

    def get_var_location(self, name):
        return "none" if self._var(name).grid == _SCALAR else "node"

    # ------------------------------------------------------------ time
    def get_current_time(self):
        self._require()
        return self._time

    def get_start_time(self):
        self._require()
        return 0.0

    def get_end_time(self):
        self._require()
        return self._end_time

    def get_time_units(self):
        return "s"

    def get_time_step(self):
        self._require()
        return self._time_step

    # ------------------------------------------------------------ values
    def _indices(self, v, inds):
        inds = _np.asarray(inds)
        if inds.dtype.kind not in "iu":
            self._fail(f"indices of {v.name!r} must be integers")
        inds = inds.reshape(-1)
        if inds.size and (inds.min() < 0 or inds.max() >= v.array.size):
            self._fail(f"an index is outside {v.name!r} (0 to {v.array.size - 1})")
        return inds

    def _buffer(self, v, dest, size):
        if not isinstance(dest, _np.ndarray) or dest.size != size:
            self._fail(f"the array for {v.name!r} must be a numpy array of {size} items")
        return dest.reshape(-1) if dest.flags.c_contiguous else None

    def get_value(self, name, dest):
        v = self._var(name)
        flat = self._buffer(v, dest, v.array.size)
        if flat is None:
            dest[...] = v.array.reshape(dest.shape)
        else:
            flat[:] = v.array
        return dest

    def get_value_ptr(self, name):
        return self._var(name).array

    def get_value_at_indices(self, name, dest, inds):
        v = self._var(name)
        inds = self._indices(v, inds)
        flat = self._buffer(v, dest, inds.size)
        if flat is None:
            self._fail(f"the array for {name!r} must be contiguous")
        flat[:] = v.array[inds]
        return dest

    def set_value(self, name, src):
        v = self._var(name)
        if not v.input:
            self._fail(f"set_value: {name!r} is an output, not an input")
        src = _np.asarray(src)
        if src.size != v.array.size:
            self._fail(f"set_value: {name!r} takes {v.array.size} values, not {src.size}")
        v.array[:] = src.reshape(-1)

    def set_value_at_indices(self, name, inds, src):
        v = self._var(name)
        if not v.input:
            self._fail(f"set_value_at_indices: {name!r} is an output, not an input")
        inds = self._indices(v, inds)
        src = _np.asarray(src).reshape(-1)
        if src.size != inds.size:
            self._fail(f"set_value_at_indices: {inds.size} indices but {src.size} values")
        v.array[inds] = src

    # ------------------------------------------------------------ grids
    def get_grid_rank(self, grid):
        self._check_grid(grid)
        return 2 if grid == _CELLS else 0

    def get_grid_size(self, grid):
        self._check_grid(grid)
        return self._cells if grid == _CELLS else 1

    def get_grid_type(self, grid):
        self._check_grid(grid)
        return "uniform_rectilinear" if grid == _CELLS else "scalar"

    def _cell_grid(self, grid, what):
        self._check_grid(grid)
        if grid != _CELLS:
            self._fail(f"the scalar grid has no {what}")

    def get_grid_shape(self, grid, shape):
        self._cell_grid(grid, "shape")
        shape[:] = self._shape
        return shape

    def get_grid_spacing(self, grid, spacing):
        self._cell_grid(grid, "spacing")
        spacing[:] = self._spacing
        return spacing

    def get_grid_origin(self, grid, origin):
        self._cell_grid(grid, "origin")
        origin[:] = self._origin
        return origin

    def get_grid_x(self, grid, x):
        self._cell_grid(grid, "coordinates")
        x[:] = self._origin[1] + self._spacing[1] * _np.arange(self._shape[1])
        return x

    def get_grid_y(self, grid, y):
        self._cell_grid(grid, "coordinates")
        y[:] = self._origin[0] + self._spacing[0] * _np.arange(self._shape[0])
        return y

    def get_grid_z(self, grid, z):
        self._check_grid(grid)
        self._fail(f"grid {grid} has no z coordinate (rank {self.get_grid_rank(grid)})")

    def get_grid_node_count(self, grid):
        return self.get_grid_size(grid)

    def get_grid_edge_count(self, grid):
        self._check_grid(grid)
        ny, nx = self._shape
        return ny * (nx - 1) + nx * (ny - 1) if grid == _CELLS else 0

    def get_grid_face_count(self, grid):
        self._check_grid(grid)
        ny, nx = self._shape
        return (ny - 1) * (nx - 1) if grid == _CELLS else 0

    def _no_connectivity(self, grid, what):
        self._check_grid(grid)
        self._fail(f"{what}: not a function of a {self.get_grid_type(grid)} grid")

    def get_grid_edge_nodes(self, grid, edge_nodes):
        self._no_connectivity(grid, "get_grid_edge_nodes")

    def get_grid_face_edges(self, grid, face_edges):
        self._no_connectivity(grid, "get_grid_face_edges")

    def get_grid_face_nodes(self, grid, face_nodes):
        self._no_connectivity(grid, "get_grid_face_nodes")

    def get_grid_nodes_per_face(self, grid, nodes_per_face):
        self._no_connectivity(grid, "get_grid_nodes_per_face")


class SandTransport(_GridComponent):
    r"""Sand transport of every cell of a uniform rectilinear grid.

    Every cell is one sand case of ``velmoran.cases``; the BMI methods are
    those of BMI 2.0 (bmipy's names and signatures).

    Parameters
    ----------
    None. The component is configured by :meth:`initialize` with the path
    of a YAML file (see the module's documentation for its keys).

    Raises
    ------
    BmiError
        On an unknown variable name, an array of the wrong size, a call
        before ``initialize``, or a configuration that cannot be read.
    velmoran.VelmoranError
        When the model refuses the forcing of a step (nothing changes).

    Examples
    --------
    >>> import os, tempfile
    >>> import numpy as np
    >>> from velmoran.bmi import SandTransport
    >>> config = os.path.join(tempfile.mkdtemp(), "sand.yaml")
    >>> with open(config, "w") as f:
    ...     _ = f.write("grid: {shape: [2, 3]}\ntime_step: 600\n"
    ...                 "water_depth: 10\ngrain_diameter: 2.0e-4\ncurrent_speed: 0.5\n")
    >>> sand = SandTransport()
    >>> sand.initialize(config)
    >>> sand.get_var_units("sea_water_sediment~total_flowing__mass-per-width_rate")
    'kg m-1 s-1'
    >>> sand.update()
    >>> rate = np.empty(6)
    >>> bool(np.all(sand.get_value("sea_water_sediment~total_flowing__mass-per-width_rate", rate) > 0))
    True
    >>> sand.get_current_time()
    600.0
    >>> sand.finalize()
    """

    _component = "velmoran SandTransport"

    def _configure(self, config, used):
        option = int(self._iopt1) if _math.isfinite(self._iopt1) else 1
        if option in (7, 10):
            self._fail("IOPT1 must be a sand-transport formula (1 to 5), not the mud algorithm (7 or 10): "
                       "the mud bed is the MudBed component")
        n = self._cells
        # The inputs are the columns of one N x 15 matrix in Fortran order,
        # which velmoran.cases reads in place; column 1 is IOPT1.
        self._in1 = _np.empty((n, 15), order="F")
        self._in1[:, 0] = self._iopt1
        for c in range(1, 15):
            name, units = _metadata("IN1", c)
            self._in1[:, c] = self._start_value(config, used, _IN1[c])
            self._variables[name] = _Variable(name, units, _CELLS, True, False, self._in1[:, c])
        self._out1 = _np.zeros((n, 16), order="F")
        self._out2 = _np.zeros((n, 26), order="F")
        self._fed_back = []
        for argument, block in (("OUT1", self._out1), ("OUT2", self._out2)):
            for c in range(block.shape[1]):
                name, units = _metadata(argument, c)
                if name in self._variables:  # an input too: one variable, fed back
                    self._variables[name].output = True
                    self._fed_back.append((self._variables[name].array, block[:, c]))
                else:
                    self._variables[name] = _Variable(name, units, _CELLS, False, True, block[:, c])
        self._code = self._add(_BEDFORM_CODE, "1", _CELLS, False, True, _np.int32, -1)
        self._flag = self._add(_QUALITY_FLAG, "1", _CELLS, False, True, _np.int32, 0)

    def _step(self, dt):
        result = _cases(self._in1, threads=self._threads)
        out1, out2, code = result.OUT1, result.OUT2, result["bedform_code"]
        flag = result["quality_flag"]

        def copy(a, b):
            _np.copyto(self._out1[a:b], out1[a:b])
            _np.copyto(self._out2[a:b], out2[a:b])
            _np.copyto(self._code[a:b], code[a:b])
            _np.copyto(self._flag[a:b], flag[a:b])
            for into, column in self._fed_back:
                into[a:b] = column[a:b]

        _in_ranges(self._cells, self._threads, copy)
        self._time += dt


class MudBed(_GridComponent):
    r"""A mud site at every cell of a uniform rectilinear grid (see the
    module's documentation).

    Parameters
    ----------
    None. The component is configured by :meth:`initialize` with the path
    of a YAML file: the grid, ``time_step`` (s), ``IOPT1`` (7 or 10), the
    forcing by its layout names, ``bed`` (layers of [top depth m, critical
    stress Pa, dry density kg/m^3]) and ``concentration`` (21 values,
    kg/m^3).

    Raises
    ------
    BmiError
        On an unknown variable name, an array of the wrong size, a call
        before ``initialize``, or a configuration that cannot be read.
    velmoran.VelmoranError
        When the model refuses a step (no site changes).

    Examples
    --------
    >>> import os, tempfile
    >>> from velmoran.bmi import MudBed
    >>> config = os.path.join(tempfile.mkdtemp(), "mud.yaml")
    >>> with open(config, "w") as f:
    ...     _ = f.write("grid: {shape: [1, 2]}\ntime_step: 600\nIOPT1: 10\n"
    ...                 "water_depth: 10\ngrain_diameter: 3.0e-5\n"
    ...                 "imposed_bed_shear_stress: 0.3\n"
    ...                 "bed: [[0, 0.2, 300], [0.01, 0.5, 500]]\n")
    >>> mud = MudBed()
    >>> mud.initialize(config)
    >>> mud.update()
    >>> conc, bed = mud.state()
    >>> conc.shape, bed.shape
    ((2, 21), (20, 3, 2))
    >>> mud.finalize()
    """

    _component = "velmoran MudBed"

    def _configure(self, config, used):
        if "IOPT1" not in config:
            self._iopt1 = 7.0
        option = int(self._iopt1) if _math.isfinite(self._iopt1) else 0
        if option not in (7, 10):
            self._fail("IOPT1 must be the mud algorithm, 7 (after the boundary layer) or 10 (under an "
                       "imposed bed shear stress)")
        self._imposed = option == 10
        n = self._cells
        self._forcing = []  # (IN1 element, array)
        for c in range(1, 15):
            name, units = _metadata("IN1", c)
            self._forcing.append((c, self._add(name, units, _CELLS, True, False,
                                               value=self._start_value(config, used, _IN1[c]))))
        stress = 0.0
        if _IMPOSED_STRESS_KEY in config:
            used.add(_IMPOSED_STRESS_KEY)
            stress = self._number(config[_IMPOSED_STRESS_KEY], _IMPOSED_STRESS_KEY)
        self._stress = self._add(_IMPOSED_STRESS, "Pa", _CELLS, True, False, value=stress)
        if self._imposed:
            self._forcing[1] = (2, self._stress)
        name, units = _metadata("IN1", _IN1.index("ulva_cover"))
        self._forcing.append((16, self._add(name, units, _CELLS, True, False,
                                            value=self._start_value(config, used, "ulva_cover"))))
        self._has_scalar_grid = True
        name, units = _metadata("IN1", _IN1.index("time_step"))
        self._dt = self._add(name, units, _SCALAR, True, False, value=self._time_step)
        self._out3 = []
        for c in range(5):
            name, units = _metadata("OUT3", c)
            self._out3.append(self._add(name, units, _CELLS, False, True))
        self._surface_stress = self._add(_SURFACE_STRESS, _metadata("BEDCHA", 1)[1], _CELLS, False, True)
        self._surface_density = self._add(_SURFACE_DENSITY, _metadata("BEDCHA", 2)[1], _CELLS, False, True)

        used.update(("bed", "concentration", "parameters"))
        layers = config.get("bed")
        if not isinstance(layers, list) or not 1 <= len(layers) <= 20 or not all(
                isinstance(r, list) and len(r) == 3 for r in layers):
            self._fail("the configuration needs bed: a list of 1 to 20 layers [depth of top (m), critical "
                       "stress (Pa), dry density (kg/m^3)]")
        table = _np.zeros((20, 3))
        table[:len(layers)] = [[self._number(x, "bed") for x in r] for r in layers]
        conc = config.get("concentration", [0.0] * 21)
        if not isinstance(conc, list) or len(conc) != 21:
            self._fail("concentration must be a list of the 21 settling classes' concentrations (kg/m^3)")
        conc = [self._number(x, "concentration") for x in conc]
        self._in2 = None
        parameters = config.get("parameters")
        if parameters is not None:
            if not isinstance(parameters, dict):
                self._fail("parameters must map cohesive parameter names to values")
            names = _element_names("IN2")
            self._in2 = _np.full(30, -999.0)
            self._in2[0] = 1
            for key, value in parameters.items():
                if key not in names[1:]:
                    self._fail(f"parameters: {key!r} is not a cohesive parameter")
                self._in2[names.index(key)] = self._number(value, key)
        self._conc = _np.tile(_np.asarray(conc, dtype=_np.float64), (n, 1))  # N x 21
        self._bed = _np.repeat(table[:, :, None], n, axis=2)                  # 20 x 3 x N
        # The module's checks of the starting bed and suspension: a sand
        # case given them, which passes them through.
        try:
            _run([1, 10, 0, 1, 0, 0, 0, 0, 2e-4, 0, 0, 0, 2650, 35, 10], conc, table, self._in2, nargout=0)
        except _VelmoranError as e:  # the module's message ("BEDCHA is incorrect")
            self._fail(f"bed: {e}")
        # One step's IN1 of every site, as mud_steps reads it: 1 x 17 x N in
        # Fortran order is the N x 17 rows of this array.
        self._rows = _np.zeros((n, 17))
        self._rows[:, 0] = self._iopt1
        self._surface()

    def _surface(self):
        self._surface_stress[:] = self._bed[0, 1, :]
        self._surface_density[:] = self._bed[0, 2, :]

    def get_time_step(self):
        self._require()
        return float(self._dt[0])

    def _step(self, dt):
        if not (dt > 0 and _math.isfinite(dt)):
            self._fail("the time step must be finite and above 0")
        rows = self._rows

        def fill(a, b):
            block = rows[a:b]
            block[:, 15] = dt
            for c, array in self._forcing:
                block[:, c] = array[a:b]

        _in_ranges(self._cells, self._threads, fill)
        series = _mud_steps(rows.T[None, :, :], self._conc, self._bed, self._in2, threads=self._threads)
        self._conc, self._bed = series.CONC, series.BEDCHA

        def copy(a, b):
            for c in range(5):
                self._out3[c][a:b] = series.OUT3[0, c, a:b]
            self._surface_stress[a:b] = self._bed[0, 1, a:b]
            self._surface_density[a:b] = self._bed[0, 2, a:b]

        _in_ranges(self._cells, self._threads, copy)
        self._time += dt

    def state(self):
        """CONC (N x 21) and BEDCHA (20 x 3 x N) of every site, cells in the
        grid's row-major order (copies)."""
        self._require()
        return self._conc.copy(), self._bed.copy()
