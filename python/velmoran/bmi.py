"""The model as Basic Model Interface 2.0 components, for pymt, Landlab and
other BMI frameworks: every bmipy method, with the standard's names.

The components are the C++ components of the model (``bmi/velmoran_bmi.hpp``)
bound to Python: one implementation, so that every answer (names, types,
units, grids, times, values, refusals) is the same in both languages.

``SandTransport``
    A uniform rectilinear grid (grid 0, shape ``[ny, nx]``), every cell one
    sand case. Inputs are the case inputs a transport formula reads (depth,
    current, waves, grain, water); ``update()`` computes every cell for the
    current forcing (on the worker threads) and advances the time by the
    configured step. Outputs are the OUT1 and OUT2 fields, the bedform code
    and the quality flag of each cell.
``MudBed``
    The same grid, every cell a mud site holding its suspended mud (CONC)
    and bed layers (BEDCHA). Inputs are exactly what its IOPT1 reads: under
    7 the forcing of the boundary layer (depth, current, waves, grain,
    water), under 10 the imposed bed shear stress
    (``sea_bottom_water__magnitude_of_imposed_shear_stress``, Pa) in place
    of the current and the waves; the ULVA cover, and the time step (grid 1,
    a scalar). ``update()`` advances every site one step; outputs are the
    OUT3 fields and the critical stress and dry density of each bed's
    surface layer. ``state()`` returns CONC and BEDCHA of every site.

Variables are named by their CSDMS Standard Names, with UDUNITS-2 units, and
typed ``float64`` or ``int32``. Inputs are settable, outputs gettable; the
ripple height and length are both, one variable fed back: the ripple a step
predicts is the given ripple of the next unless it is set. The per-cell
tables (the profile OUT4, the settling classes, the bed layers) stay out of
the interface. Arrays are flat, row-major over ``[ny, nx]``;
``get_value_ptr`` returns a view of the component's own array. With no
``end_time`` the end time is the largest float.

``initialize(config)`` reads a YAML file::

    grid: {shape: [ny, nx], spacing: [dy, dx], origin: [y0, x0]}
    time_step: 3600          # s
    end_time: 86400          # s, optional
    IOPT1: 1                 # SandTransport 1 to 5 (default 1); MudBed 7
                             # (default) or 10
    threads: 0               # optional, a whole number; 0 the model's default
    water_depth: 10          # any input the option reads, by its case input
    grain_diameter: 2.0e-4   # name: a uniform start value; others take
                             # their defaults (velmoran.CASE_DEFAULTS)
    imposed_bed_shear_stress: 0.1             # MudBed, IOPT1 = 10 (Pa)
    bed: [[0, 0.2, 300], [0.01, 0.5, 500]]    # MudBed: [top depth m,
                             # critical stress Pa, dry density kg/m^3]
    concentration: [...]     # MudBed: 21 values, kg/m^3 (default 0)
    parameters: {DOCOMPACT: 1}                # MudBed, optional: IN2

A key that is none of these, or names an input the option does not read, is
refused. A failure raises :class:`BmiError` naming the component and what is
wrong (an unknown name, a wrong size, a call before ``initialize``); a step
the model refuses raises :class:`velmoran.VelmoranError` and changes nothing.
"""

from . import VelmoranError as _VelmoranError
from . import _bmi

try:  # a framework's own base class, when it is installed
    from bmipy import Bmi as _Bmi
except ImportError:  # Debian does not package bmipy
    _Bmi = object

__all__ = ["SandTransport", "MudBed", "BmiError"]


class BmiError(ValueError):
    """A BMI call the component refuses."""


_bmi._set_errors(BmiError, _VelmoranError)


class _Component(_Bmi):
    """Every BMI call, forwarded to the C++ component ``self._c``."""

    _kind = None

    def __init__(self):
        self._c = self._kind()

    # ------------------------------------------------------------ control
    def initialize(self, config_file=None):
        self._c.initialize(config_file)

    def update(self):
        self._c.update()

    def update_until(self, time):
        self._c.update_until(time)

    def finalize(self):
        self._c.finalize()

    # ------------------------------------------------------------ information
    def get_component_name(self):
        return self._c.get_component_name()

    def get_input_item_count(self):
        return self._c.get_input_item_count()

    def get_output_item_count(self):
        return self._c.get_output_item_count()

    def get_input_var_names(self):
        return self._c.get_input_var_names()

    def get_output_var_names(self):
        return self._c.get_output_var_names()

    # ------------------------------------------------------------ variables
    def get_var_grid(self, name):
        return self._c.get_var_grid(name)

    def get_var_type(self, name):
        return self._c.get_var_type(name)

    def get_var_units(self, name):
        return self._c.get_var_units(name)

    def get_var_itemsize(self, name):
        return self._c.get_var_itemsize(name)

    def get_var_nbytes(self, name):
        return self._c.get_var_nbytes(name)

    def get_var_location(self, name):
        return self._c.get_var_location(name)

    # ------------------------------------------------------------ time
    def get_current_time(self):
        return self._c.get_current_time()

    def get_start_time(self):
        return self._c.get_start_time()

    def get_end_time(self):
        return self._c.get_end_time()

    def get_time_units(self):
        return self._c.get_time_units()

    def get_time_step(self):
        return self._c.get_time_step()

    # ------------------------------------------------------------ values
    def get_value(self, name, dest):
        return self._c.get_value(name, dest)

    def get_value_ptr(self, name):
        return self._c.get_value_ptr(name)

    def get_value_at_indices(self, name, dest, inds):
        return self._c.get_value_at_indices(name, dest, inds)

    def set_value(self, name, src):
        self._c.set_value(name, src)

    def set_value_at_indices(self, name, inds, src):
        self._c.set_value_at_indices(name, inds, src)

    # ------------------------------------------------------------ grids
    def get_grid_rank(self, grid):
        return self._c.get_grid_rank(grid)

    def get_grid_size(self, grid):
        return self._c.get_grid_size(grid)

    def get_grid_type(self, grid):
        return self._c.get_grid_type(grid)

    def get_grid_shape(self, grid, shape):
        shape[:] = self._c.get_grid_shape(grid)
        return shape

    def get_grid_spacing(self, grid, spacing):
        spacing[:] = self._c.get_grid_spacing(grid)
        return spacing

    def get_grid_origin(self, grid, origin):
        origin[:] = self._c.get_grid_origin(grid)
        return origin

    def get_grid_x(self, grid, x):
        x[:] = self._c.get_grid_x(grid)
        return x

    def get_grid_y(self, grid, y):
        y[:] = self._c.get_grid_y(grid)
        return y

    def get_grid_z(self, grid, z):
        self._c.get_grid_z(grid)

    def get_grid_node_count(self, grid):
        return self._c.get_grid_node_count(grid)

    def get_grid_edge_count(self, grid):
        return self._c.get_grid_edge_count(grid)

    def get_grid_face_count(self, grid):
        return self._c.get_grid_face_count(grid)

    def get_grid_edge_nodes(self, grid, edge_nodes):
        self._c.get_grid_edge_nodes(grid)

    def get_grid_face_edges(self, grid, face_edges):
        self._c.get_grid_face_edges(grid)

    def get_grid_face_nodes(self, grid, face_nodes):
        self._c.get_grid_face_nodes(grid)

    def get_grid_nodes_per_face(self, grid, nodes_per_face):
        self._c.get_grid_nodes_per_face(grid)


class SandTransport(_Component):
    r"""Sand transport of every cell of a uniform rectilinear grid.

    Every cell is one sand case (the cases of ``velmoran.cases``); the BMI
    methods are those of BMI 2.0 (bmipy's names and signatures).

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

    _kind = _bmi.SandTransport


class MudBed(_Component):
    r"""A mud site at every cell of a uniform rectilinear grid (see the
    module's documentation).

    Parameters
    ----------
    None. The component is configured by :meth:`initialize` with the path
    of a YAML file: the grid, ``time_step`` (s), ``IOPT1`` (7 or 10), the
    start values of the inputs that option reads by their case input names,
    ``bed`` (layers of [top depth m, critical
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
    >>> names = mud.get_input_var_names()
    >>> "sea_bottom_water__magnitude_of_imposed_shear_stress" in names, "sea_water_flowing__speed" in names
    (True, False)
    >>> conc.shape, bed.shape
    ((2, 21), (20, 3, 2))
    >>> mud.finalize()
    """

    _kind = _bmi.MudBed

    def state(self):
        """CONC (N x 21) and BEDCHA (20 x 3 x N) of every site, cells in the
        grid's row-major order (copies)."""
        return self._c.state()
