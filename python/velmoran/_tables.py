"""The layout, names, units, defaults and sizes of the package, all read
from the core's tables (velmoran._core): nothing here is written by number."""

from collections import namedtuple as _namedtuple

from . import _core

#: The module's version string, as ``velmoran07m()`` returns it ("version 0.91").
MODULE_VERSION = _core.VERSION
VERSION = MODULE_VERSION  # the name of earlier releases

#: The package's version, "0.91": the build's (the project's version, which
#: the distribution's metadata also carries).
__version__ = _core.VERSION_NUMBER

#: Every argument's elements as (name, unit), in position order, from the
#: core's layout table (the one that the help and ``velmoran07 --layout`` read).
LAYOUT = {arg: tuple((e[0], e[1]) for e in elements) for arg, elements in _core.LAYOUT.items()}

Element = _namedtuple("Element", "name unit udunits standard_name csdms_name description")
Element.__doc__ = """One element of the layout table: its name, its unit for reading
("m/s", "deg", ...), its UDUNITS-2 unit ("m s-1", "degree", ...), its CF
standard name and its CSDMS Standard Name ("" where none fits), and a
one-line description."""
#: Every argument's elements with their metadata, in position order, from
#: the core's layout table: ``ELEMENTS["OUT1"][13].udunits`` is
#: "kg m-1 s-1".
ELEMENTS = {arg: tuple(Element(e[0], e[1], e[5], e[6], e[7], e[4]) for e in elements)
            for arg, elements in _core.LAYOUT.items()}
#: Names of the IN1 elements, in order (element 1 is IOPT1).
INPUT_NAMES = tuple(name for name, _ in LAYOUT["IN1"])
#: Names of the numeric outputs of a sand case: OUT1 then OUT2 elements.
OUTPUT_NAMES = tuple(_core.CASE_OUTPUT_NAMES)
#: The bedform types: (code, name, the bedform line of OUT5 it stands for).
BEDFORM_CODES = tuple(tuple(e) for e in _core.BEDFORM_CODES)
#: Name of each bedform code (index = code).
BEDFORM_NAMES = tuple(name for _, name, _ in BEDFORM_CODES)
#: The code of a case whose bed could not be described (an input missing or
#: impossible, or a boundary layer that did not converge): none of the codes
#: above, and the ``_FillValue`` of the code in netCDF.
BEDFORM_CODE_UNDEFINED = int(_core.BEDFORM_CODE_UNDEFINED)

_InputUse = _namedtuple("_InputUse", "name unit udunits default sand mud_with_flow mud_imposed_stress "
                                     "description standard_name csdms_name")
# Every input of a case by name, as the typed call path takes it, with its
# use: the default (None: it must be given) and which options read it.
_INPUT_USE = tuple(_InputUse(*row) for row in _core.CASE_INPUT_TABLE)
assert len(_INPUT_USE) == _core.CASE_INPUT_COUNT
#: Every input of a case with its metadata (``Element``), by name: the IN1
#: elements and ``imposed_bed_shear_stress`` (Pa, read by IOPT1 = 10).
INPUT_ELEMENTS = {u.name: Element(u.name, u.unit, u.udunits, u.standard_name, u.csdms_name, u.description)
                  for u in _INPUT_USE}

#: The plausible range of an input, by name: (low, high, source), in the
#: unit of ``UNITS``. A value given without units outside it sets the
#: quality bit ``input_implausible`` (velmoran.xarray).
PLAUSIBLE_RANGES = {r[0]: (r[1], r[2], r[3]) for r in _core.PLAUSIBLE_RANGES}

#: Unit of every named input and output.
UNITS = {name: unit for name, unit in LAYOUT["IN1"] + LAYOUT["OUT1"] + LAYOUT["OUT2"]}
UNITS.update({u.name: u.unit for u in _INPUT_USE})
UNITS["bedform_code"] = "-"
UNITS["quality_flag"] = "-"
#: Everything :func:`cases` can return: ``OUTPUT_NAMES``, ``"bedform_code"``
#: and ``"quality_flag"``; ``outputs=`` picks from these.
CASE_OUTPUTS = OUTPUT_NAMES + ("bedform_code", "quality_flag")
#: The bits of the quality flag: (mask, name, description); 0 is a case
#: computed within every stated limit.
QUALITY_BITS = tuple(tuple(e) for e in _core.QUALITY_BITS)

#: Names of the transport formulas, IOPT1 1 to 5 in order.
TRANSPORT_FORMULA_NAMES = tuple(_core.TRANSPORT_FORMULA_NAMES)
#: The transport formulas of IOPT1 1 to 5 by name.
FORMULAS = {name: _core.transport_formula_option(name) for name in TRANSPORT_FORMULA_NAMES}
#: The wave-ripple predictors of ``ripple_predictor`` by name, 0 (the
#: model's own, the default) to 6.
RIPPLE_PREDICTORS = {name: _core.ripple_predictor_code(name) for name in _core.RIPPLE_PREDICTOR_NAMES}

#: The named inputs of a sand case: those a transport formula reads, in
#: IN1's order (IOPT1 also as ``formula``), then ``significant_wave_height``
#: (m), a sea state's H_s, read as the ``wave_height`` H_s / sqrt(2) and
#: exclusive with it.
CASE_INPUTS = tuple(u.name for u in _INPUT_USE if u.sand)
#: Values of the named inputs that are not given: no current (at 1 m), no
#: waves, no slope, no given ripple, quartz sand (2650 kg/m^3) in sea water
#: of salinity 35 at 10 deg C, formula 1. ``water_depth`` and
#: ``grain_diameter`` have no default.
CASE_DEFAULTS = {u.name: u.default for u in _INPUT_USE
                 if u.sand and u.default is not None and u.name != "significant_wave_height"}
# The inputs only a mud step reads (a sand case refuses them by name).
_MUD_ONLY_INPUTS = tuple(u.name for u in _INPUT_USE if not u.sand)

#: Names of the forcing of a mud series: every input of a case (the
#: option reads those of ``SERIES_READ``; the others are not read).
SERIES_INPUTS = tuple(u.name for u in _INPUT_USE)
#: The inputs each mud option reads: ``SERIES_READ[7]`` (after the boundary
#: layer) and ``SERIES_READ[10]`` (under ``imposed_bed_shear_stress``, Pa,
#: in place of the current).
SERIES_READ = {7: tuple(u.name for u in _INPUT_USE if u.mud_with_flow),
               10: tuple(u.name for u in _INPUT_USE if u.mud_imposed_stress)}
#: Values of the series' named inputs that are not given: those of
#: ``CASE_DEFAULTS`` (no current at 1 m, no waves, 2650 kg/m^3, salinity 35,
#: 10 deg C, ...) and no ULVA cover. ``IOPT1`` (7 or 10), ``water_depth``,
#: ``grain_diameter``, ``time_step`` and, for IOPT1 10,
#: ``imposed_bed_shear_stress`` have no default.
SERIES_DEFAULTS = {u.name: u.default for u in _INPUT_USE
                   if u.default is not None and u.name not in ("IOPT1", "significant_wave_height")}
#: Names of the outputs of a series: the OUT3 and OUT1 elements of every
#: step, then the state after the last step (the CONC and BEDCHA names).
SERIES_OUTPUTS = tuple(n for n, _ in LAYOUT["OUT3"] + LAYOUT["OUT1"] + LAYOUT["CONC"] + LAYOUT["BEDCHA"])
_SERIES_UNITS = {n: u for n, u in LAYOUT["OUT3"] + LAYOUT["OUT1"] + LAYOUT["CONC"] + LAYOUT["BEDCHA"]}

# Sizes of the arguments.
MATRIX_IN1_COLUMNS = _core.MATRIX_IN1_COLUMNS  # the columns a matrix IN1 reads
IN1_SIZE, IN2_SIZE = _core.IN1_SIZE, _core.IN2_SIZE
OUT1_SIZE, OUT2_SIZE, OUT3_SIZE = _core.OUT1_SIZE, _core.OUT2_SIZE, _core.OUT3_SIZE
CLASS_COUNT, BED_ROWS, BED_COLUMNS = _core.CLASS_COUNT, _core.BED_ROWS, _core.BED_COLUMNS
MAX_THREADS = _core.MAX_THREADS


def _nearest(name, names):
    """The model's one "did you mean" (nearest_element_name) as the tail of
    a message, or ""."""
    near = _core.nearest_name(list(names), str(name))
    return f" (did you mean {near!r}?)" if near else ""
