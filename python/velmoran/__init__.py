"""Sediment transport under waves and currents: the velmoran07m model on numpy.

The model's own call path, the same results as the Octave/MATLAB module
``velmoran07m`` bit for bit: ``run`` and ``mud_steps`` on matrices are the
module's calls (its checks, messages and identifiers); ``cases`` and the
named ``mud_steps`` run on the model's typed call path (inputs by name,
refusals ``velmoran:<name>`` that count cases and sites from 0).

``run(in1, conc=None, bed=None, in2=None)``
    One call of the module with all seven outputs (``OUT1`` to ``OUT7``).
``cases(in1=None, *, outputs=None, threads=None, progress=False, **named)``
    Many sand cases, from an N x 15..17 array or from named columns, on the
    worker threads; returns a :class:`Cases` mapping of named output arrays
    with their units, the bedform code and the quality flag of each case
    (or only the outputs asked for).
``mud_steps(forcing=None, conc=None, bed=None, in2=None, *, threads=None, **named)``
    A mud bed advanced step by step, for one site or many, from matrices or
    from named forcing.

``__version__`` is the package's version, ``MODULE_VERSION`` the module's
version string.

``velmoran.xarray`` maps the cases over an xarray Dataset of forcing fields,
``velmoran.dask`` over the chunks of Dask arrays (on one machine or a
cluster). Bad input raises :class:`VelmoranError` (a ``ValueError``) with the
message and its identifier in ``.identifier``.

Arrays: any real numeric dtype is taken and converted to float64 (the
module itself refuses a non-double class such as int32; Python has no such
class distinction, so integers are converted). Booleans, strings and objects
are refused as the module refuses a non-double (``IN1 must be a double``),
complex values as complex. A 1-D array is a row vector, a 2-D array a
matrix; more dimensions are refused. The module reads matrices column by
column: a float64 array in Fortran order is used in place, any other
(C order, another dtype, a strided view) is copied once into Fortran order.
Nothing is ever written into the caller's arrays.

Against 6965 measured wave ripples on sand of 0.5 mm or finer (Nelson et al.
2013), the predicted wave-ripple length holds only for small orbits, d0/D up
to 300 (68 % of those within a factor 2); for larger orbits it is too short
(median predicted/measured 0.16, field 0.13) and 48 % of the cases get no
ripple; the threshold of motion is within a factor 2 for 90 % of 169 flume
measurements (docs/validation.md).

To choose the wave-ripple predictor (ripple_predictor): on the 6965 measured
ripples of docs/validation.md, run through the model's regimes,
soulsby_whitehouse predicts the length of laboratory regular-wave ripples best
(74 % within a factor 2), wiberg_harris that of field ripples (36 %) and
soulsby_whitehouse does best with the experiments weighted equally (66 %),
against 12 % for the model's own; keep the model's own (0, the default) only
to reproduce earlier results. The predictors and their equations:
``velmoran.cases`` (``ripple_predictor``).
"""

from . import _core  # noqa: F401 (velmoran._core)
from ._cases import Cases, cases
from ._errors import VelmoranError, VelmoranWarning
from ._run import RunOutputs, _argument, run, version  # noqa: F401 (_argument)
from ._steps import Series, Steps, mud_steps
from ._tables import (BEDFORM_CODE_UNDEFINED, BEDFORM_CODES, BEDFORM_NAMES, CASE_DEFAULTS, CASE_INPUTS,
                      CASE_OUTPUTS, ELEMENTS, FORMULAS, INPUT_ELEMENTS, INPUT_NAMES, LAYOUT, MODULE_VERSION,
                      OUTPUT_NAMES, PLAUSIBLE_RANGES, QUALITY_BITS, SERIES_DEFAULTS, SERIES_INPUTS, SERIES_OUTPUTS, SERIES_READ,
                      TRANSPORT_FORMULA_NAMES, RIPPLE_PREDICTORS, UNITS, VERSION, Element, __version__,  # noqa: F401
                      _nearest)

__all__ = [
    "run", "cases", "mud_steps", "version", "Cases", "RunOutputs", "Series", "VelmoranError",
    "VelmoranWarning", "LAYOUT", "INPUT_NAMES", "CASE_INPUTS", "CASE_DEFAULTS", "OUTPUT_NAMES",
    "CASE_OUTPUTS", "UNITS", "FORMULAS", "BEDFORM_CODES", "BEDFORM_NAMES", "BEDFORM_CODE_UNDEFINED", "QUALITY_BITS",
    "__version__", "MODULE_VERSION", "ELEMENTS", "Element", "SERIES_INPUTS", "SERIES_DEFAULTS",
    "SERIES_OUTPUTS", "Steps", "INPUT_ELEMENTS", "SERIES_READ", "TRANSPORT_FORMULA_NAMES", "RIPPLE_PREDICTORS",
    "PLAUSIBLE_RANGES",
]
