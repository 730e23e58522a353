"""Sediment transport under waves and currents: the velmoran07m model on numpy.

One call path with the Octave/MATLAB module ``velmoran07m``: the same checks,
messages and results, bit for bit.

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
module's message and its identifier in ``.identifier``.

Arrays: any real numeric dtype is taken and converted to float64 (the
module itself refuses a non-double class such as int32; Python has no such
class distinction, so integers are converted). Booleans, strings and objects
are refused as the module refuses a non-double (``IN1 must be a double``),
complex values as complex. A 1-D array is a row vector, a 2-D array a
matrix; more dimensions are refused. The module reads matrices column by
column: a float64 array in Fortran order is used in place, any other
(C order, another dtype, a strided view) is copied once into Fortran order.
Nothing is ever written into the caller's arrays.

Against 6965 measured wave ripples on sand finer than 0.5 mm (Nelson et al.
2013), the predicted wave-ripple length holds only for small orbits, d0/D up
to 300 (68 % of those within a factor 2); for larger orbits it is too short
(median predicted/measured 0.16, field 0.13) and 48 % of the cases get no
ripple; the threshold of motion is within a factor 2 for 90 % of 169 flume
measurements (docs/validation.md).
"""

import difflib as _difflib
import os as _os
import warnings as _warnings
from collections import namedtuple as _namedtuple

import numpy as _np

from . import _core

__all__ = [
    "run", "cases", "mud_steps", "version", "Cases", "RunOutputs", "Series", "VelmoranError",
    "VelmoranWarning", "LAYOUT", "INPUT_NAMES", "CASE_INPUTS", "CASE_DEFAULTS", "OUTPUT_NAMES",
    "CASE_OUTPUTS", "UNITS", "FORMULAS", "BEDFORM_CODES", "BEDFORM_NAMES", "BEDFORM_CODE_UNDEFINED", "QUALITY_BITS",
    "__version__", "MODULE_VERSION", "ELEMENTS", "Element", "SERIES_INPUTS", "SERIES_DEFAULTS",
    "SERIES_OUTPUTS", "Steps",
]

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
OUTPUT_NAMES = tuple(name for name, _ in LAYOUT["OUT1"] + LAYOUT["OUT2"])
#: The bedform types: (code, name, the bedform line of OUT5 it stands for).
BEDFORM_CODES = tuple(tuple(e) for e in _core.BEDFORM_CODES)
#: Name of each bedform code (index = code).
BEDFORM_NAMES = tuple(name for _, name, _ in BEDFORM_CODES)
#: The code of a case whose bed could not be described (an input missing or
#: impossible, or a boundary layer that did not converge): none of the codes
#: above, and the ``_FillValue`` of the code in netCDF.
BEDFORM_CODE_UNDEFINED = int(_core.BEDFORM_CODE_UNDEFINED)
#: Unit of every named input and output.
UNITS = {name: unit for name, unit in LAYOUT["IN1"] + LAYOUT["OUT1"] + LAYOUT["OUT2"]}
UNITS["bedform_code"] = "-"
UNITS["quality_flag"] = "-"
#: Everything :func:`cases` can return: ``OUTPUT_NAMES``, ``"bedform_code"``
#: and ``"quality_flag"``; ``outputs=`` picks from these.
CASE_OUTPUTS = OUTPUT_NAMES + ("bedform_code", "quality_flag")
#: The bits of the quality flag: (mask, name, description); 0 is a case
#: computed within every stated limit.
QUALITY_BITS = tuple(tuple(e) for e in _core.QUALITY_BITS)

#: The transport formulas of IOPT1 1 to 5 by name.
FORMULAS = {name: k + 1 for k, name in enumerate(_core.FORMULAS)}

#: The named inputs of a sand case: the elements of IN1 that a matrix call
#: reads (IOPT1 also as ``formula``).
CASE_INPUTS = tuple(name for name, _, _ in _core.CASE_DEFAULTS)
#: Values of the named inputs that are not given, as velmoran07m_cases takes
#: them: no current (at 1 m), no waves, no slope, no given ripple, quartz
#: sand (2650 kg/m^3) in sea water of salinity 35 at 10 deg C, formula 1.
#: ``water_depth`` and ``grain_diameter`` have no default.
CASE_DEFAULTS = {name: value for name, value, required in _core.CASE_DEFAULTS if not required}


class VelmoranError(ValueError):
    """An argument the module refuses.

    Parameters
    ----------
    identifier : str
        ``velmoran07m:<name>`` (the module's checks),
        ``velmoran07m_cases:<name>`` (the named form of cases, the same as
        Octave's ``velmoran07m_cases``), ``velmoran07m_steps:<name>`` (the
        series), or ``velmoran:<name>`` for a check of the Python package
        itself.
    message : str
        The module's message, the text of the exception.

    Attributes
    ----------
    identifier : str
        As given.
    site, step : int or None
        Only from :func:`mud_steps`: where the run stopped, counted from 0
        (None for a refusal of the arguments as a whole).

    Examples
    --------
    >>> import velmoran
    >>> try:
    ...     velmoran.cases(water_depth=10, grain_diameter=2e-4, wave_height=1)
    ... except velmoran.VelmoranError as e:
    ...     print(e.identifier, "-", e)
    velmoran07m_cases:wavePeriod - 'wave_height' is given without 'wave_period'
    """

    def __init__(self, identifier, message):
        super().__init__(message)
        self.identifier = identifier


class VelmoranWarning(UserWarning):
    """A warning of the module (for example an unusable VELMORAN_THREADS).

    Parameters
    ----------
    identifier : str
        The warning's identifier (``velmoran07m:threads``), also in
        ``.identifier``.
    message : str
        Its text.
    """

    def __init__(self, identifier, message):
        super().__init__(message)
        self.identifier = identifier


_DIAGNOSTICS = {ident: (ident, text) for ident, text in _core.diagnostics()}


def _module_error(name):
    return VelmoranError(*_DIAGNOSTICS["velmoran07m:" + name])


def version():
    """The module's version string, as ``velmoran07m()`` returns it.

    Returns
    -------
    str
        "version 0.91"; ``__version__`` is the package's version.

    Examples
    --------
    >>> import velmoran
    >>> velmoran.version()
    'version 0.91'
    """
    outputs, _, _ = _core.call(1, [], 0)
    return outputs[0][0]


def _argument(x, name, nd=False, transpose_here=False):
    """One argument as the gateway sees it: (values, is_double, is_complex,
    rows, cols, pages, dimensions), values a float64 array in Fortran order
    (or None); an N-d array is rows x cols x pages, pages the product of
    the dimensions after the second.
    Arrays of more than 2 dimensions are refused unless `nd`."""
    a = _np.asarray(x)
    if a.ndim > 2 and not nd:
        raise VelmoranError(f"velmoran:{name}dimensions",
                            f"{name} must be a vector or a matrix, not an array of {a.ndim} dimensions")
    if a.ndim < 2:
        a = a.reshape(1, a.size)
    rows = a.shape[0]
    cols = a.shape[1]
    pages = int(_np.prod(a.shape[2:], dtype=_np.int64))
    counts = (rows, cols, pages, a.ndim)
    kind = a.dtype.kind
    if kind not in "fiuc":
        return (None, False, False) + counts
    if kind == "c":
        a = a.real
    if (transpose_here and a.ndim == 2 and a.dtype == _np.float64 and a.flags.c_contiguous
            and not a.flags.f_contiguous):
        # Left to the core's threads, with the GIL released.
        return (a, True, kind == "c") + counts + (True,)
    values = _np.asarray(a, dtype=_np.float64, order="F")
    return (values, True, kind == "c") + counts


def _threads(threads):
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, (int, _np.integer)) or not 1 <= threads <= 1024:
        raise VelmoranError("velmoran:threads",
                            f"threads must be a whole number from 1 to 1024 or None, not {threads!r}")
    return int(threads)


def _call(nlhs, arguments, threads=0):
    outputs, error, warning = _core.call(nlhs, arguments, threads)
    if error is not None:
        raise VelmoranError(*error)
    if warning is not None:
        _warnings.warn(VelmoranWarning(*warning), stacklevel=3)
    return outputs


RunOutputs = _namedtuple("RunOutputs", "OUT1 OUT2 OUT3 OUT4 OUT5 OUT6 OUT7")
RunOutputs.__doc__ = """The outputs of one module call; those not requested are None.

For one case: OUT1 (16,), OUT2 (26,), OUT3 (5,), OUT4 (12, 3) (heights,
concentrations, velocities), OUT5 a list of seven 80-character str, OUT6
(21,) the CONC after the case, OUT7 (20, 3) the BEDCHA after the case. For a
matrix IN1 (M >= 2 rows, at most two outputs): OUT1 (M, 16), OUT2 (M, 26)."""


def run(in1, conc=None, bed=None, in2=None, *, nargout=7, threads=None):
    """One call of the module: ``[OUT1, ..., OUT7] = velmoran07m(IN1, CONC, BEDCHA, IN2)``.

    Parameters
    ----------
    in1 : array_like
        The 15 to 17 elements of a case (``INPUT_NAMES``, units of
        ``UNITS``), or an M x 15..17 matrix of cases (with ``nargout`` at
        most 2).
    conc : array_like, optional
        The suspended mud, 21 concentrations (kg/m^3), with ``bed``: for the
        mud options (IOPT1 7 and 10) or to be passed through.
    bed : array_like, optional
        The bed, up to 20 x 3: layer top depth (m), critical erosion stress
        (Pa), dry density (kg/m^3).
    in2 : array_like, optional
        The 30 overrides of the mud parameters (``LAYOUT["IN2"]``; element 1
        the switch, -999 keeps a default).
    nargout : int, optional
        The number of outputs asked of the module (7).
    threads : int, optional
        Worker threads of a matrix ``in1`` (None: the module's default).

    Returns
    -------
    RunOutputs
        ``OUT1`` to ``OUT7``; those not asked for are None. The arguments
        are never written (OUT6 and OUT7 are new arrays).

    Raises
    ------
    VelmoranError
        An argument the module refuses, with its message and identifier.

    Examples
    --------
    >>> import velmoran
    >>> o = velmoran.run([1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10])
    >>> o.OUT1[[0, 4, 13]]   # orbital velocity, skin shear velocity (m/s), transport (kg/(m s))
    array([0.50985783, 0.04064512, 0.00343224])
    >>> o.OUT5[2].rstrip()
    'upper flat bed and sediment in suspension'
    """
    given = [in1, conc, bed, in2]
    nrhs = max(i + 1 for i, g in enumerate(given) if g is not None) if in1 is not None else 0
    if nrhs == 0:
        raise _module_error("IN1size")
    if any(g is None for g in given[:nrhs]):
        raise _module_error("inputCount")
    if isinstance(nargout, bool) or not isinstance(nargout, (int, _np.integer)) or nargout < 0:
        raise VelmoranError("velmoran:nargout", f"nargout must be a whole number from 0, not {nargout!r}")
    names = ("IN1", "CONC", "BEDCHA", "IN2")
    arguments = [_argument(g, names[i]) for i, g in enumerate(given[:nrhs])]
    made = _call(nargout, arguments, _threads(threads))
    out = [None] * 7
    for i, m in enumerate(made[:7]):
        if m is None:
            continue
        if i in (0, 1, 2, 5) and not isinstance(m, list) and m.shape[0] == 1:
            m = m.reshape(-1)  # a row of one case: a 1-D array (a view)
        out[i] = m
    return RunOutputs(*out)


class Cases(dict):
    """The outputs of many sand cases, by name.

    A dict from output name to an array of the cases' shape: float64 arrays
    for the elements of OUT1 and OUT2 (``OUTPUT_NAMES``), int32 arrays for
    ``"bedform_code"`` (the code of the bedform line of each case's
    description, ``BEDFORM_CODES``; the same as reading OUT5) and
    ``"quality_flag"`` (a bitmask of ``QUALITY_BITS``; 0 is a case computed
    within every stated limit). Only the outputs asked for are present.

    Attributes
    ----------
    units : dict
        The unit of every name present (``UNITS``).
    shape : tuple of int
        The cases' shape.
    OUT1, OUT2 : numpy.ndarray or None
        The N x 16 and N x 26 matrices (Fortran order) that the named arrays
        are views of, when all 42 outputs were asked for; else None.
    """

    def __init__(self, block, fields, codes, flags, shape):
        super().__init__()
        self.shape = shape
        all_fields = list(fields) == list(range(len(OUTPUT_NAMES)))
        self.OUT1, self.OUT2 = (block[:16].T, block[16:].T) if all_fields else (None, None)
        for k, field in enumerate(fields):
            self[OUTPUT_NAMES[field]] = block[k].reshape(shape)
        if codes is not None:
            self["bedform_code"] = codes.reshape(shape)
        if flags is not None:
            self["quality_flag"] = flags.reshape(shape)
        self.units = {name: UNITS[name] for name in self}

    @property
    def bedform_names(self):
        """The name of each case's bedform code (an array of str)."""
        codes = self["bedform_code"]
        names = _np.asarray(BEDFORM_NAMES + ("undefined",))
        return names[_np.where(codes == BEDFORM_CODE_UNDEFINED, len(BEDFORM_NAMES), codes)]


def _named_value(v):
    """A named input as the named call takes it: text (a formula by name),
    or an array; an array of formula names becomes their numbers (an
    unknown name stays text, for the call to refuse)."""
    a = _np.asarray(v)
    if a.dtype.kind not in "US":
        return a
    if a.ndim == 0:
        return str(a)
    names = a.astype(str)
    unknown = [n for n in _np.unique(names) if n not in FORMULAS]
    if unknown:
        return unknown[0]
    return _np.vectorize(FORMULAS.__getitem__, otypes=[_np.float64])(names)


def _case_result(made):
    block, codes, flags, error, warning = made
    if error is not None:
        raise VelmoranError(*error)
    if warning is not None:
        _warnings.warn(VelmoranWarning(*warning), stacklevel=4)
    return block, codes, flags


def _nearest(name, names):
    near = _difflib.get_close_matches(str(name), names, n=1)
    return f" (did you mean {near[0]!r}?)" if near else ""


def _wanted_outputs(outputs):
    """(field indices, bedform code wanted, quality flag wanted) of ``outputs=``."""
    if outputs is None:
        return list(range(len(OUTPUT_NAMES))), True, True
    names = [outputs] if isinstance(outputs, str) else list(outputs)
    for name in names:
        if name not in CASE_OUTPUTS:
            raise VelmoranError("velmoran:output", f"unknown output {name!r}{_nearest(name, CASE_OUTPUTS)}; "
                                "the outputs are velmoran.CASE_OUTPUTS")
    names = list(dict.fromkeys(names))  # each once, in the order given
    fields = [OUTPUT_NAMES.index(n) for n in names if n in OUTPUT_NAMES]
    return fields, "bedform_code" in names, "quality_flag" in names


def _free_bytes():
    """The memory available to a new allocation (MemAvailable), or None."""
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemAvailable:"):
                    return int(line.split()[1]) * 1024
    except (OSError, ValueError, IndexError):
        pass
    try:
        return _os.sysconf("SC_AVPHYS_PAGES") * _os.sysconf("SC_PAGE_SIZE")
    except (ValueError, OSError, AttributeError):
        return None


def _too_large(n, fields, code, flag, copied):
    """The MemoryError of a call of ``n`` cases: the bytes it needed and how
    to split it."""
    per_case = 8 * len(fields) + 4 * code + 4 * flag
    needed = n * per_case + copied
    free = _free_bytes()
    # Parts that each fit in half of the memory now free (or in 1 GB).
    budget = max(free // 2 if free else 2**30, per_case + 1)
    part = max(1, int(budget // (per_case + copied / max(n, 1))))
    text = (f"velmoran.cases: {n} cases need {needed} bytes ({needed / 2**30:.3g} GiB: {per_case} bytes a case "
            f"for the {len(fields) + code + flag} outputs asked for"
            + (f", and {copied} bytes of copies of the inputs" if copied else "") + "), which could not be "
            "allocated" + (f" ({free / 2**30:.3g} GiB are available)" if free else "") + "; ask for fewer outputs "
            f"with outputs=[...], or split the cases into parts of at most {part} cases (for example slices "
            "of the inputs, or chunks of velmoran.dask.cases)")
    return MemoryError(text)


class _Progress:
    """A tqdm bar fed with the cases done (from the calling thread)."""

    def __init__(self, total, unit="case", desc="velmoran.cases"):
        try:
            from tqdm import tqdm
        except ImportError:
            raise VelmoranError("velmoran:progress", "progress=True needs tqdm (Debian's python3-tqdm)") from None
        self.bar = tqdm(total=total, unit=unit, unit_scale=True, desc=desc)
        self.shown = 0

    def __call__(self, done):
        if done > self.shown:
            self.bar.update(done - self.shown)
            self.shown = done

    def close(self):
        self.bar.close()


def _run_cases(kernel, first, n, fields, code, flag, nthreads, progress, copied):
    bar = _Progress(n) if progress else None
    try:
        made = kernel(first, fields, code, flag, nthreads, bar)
    except MemoryError:
        raise _too_large(n, fields, code, flag, copied) from None
    finally:
        if bar is not None:
            bar.close()
    return _case_result(made)


def cases(in1=None, *, outputs=None, threads=None, progress=False, **named):
    """Many sand cases on the worker threads.

    The cases come either as ``in1``, a matrix in the IN1 layout (the
    module's matrix call, with its checks and messages), or as named inputs,
    as ``velmoran07m_cases`` takes them (its names, defaults, checks,
    messages and identifiers).

    Parameters
    ----------
    in1 : array_like, optional
        N x 15..17 cases in the IN1 layout (``INPUT_NAMES``); only the first
        15 columns are read, as the module reads a matrix.
    outputs : sequence of str, optional
        The outputs to compute and return, from ``CASE_OUTPUTS`` (None: all
        42 numeric outputs, ``"bedform_code"`` and ``"quality_flag"``). Only
        their memory is allocated (8 bytes a case for a numeric output, 4
        for the code and the flag, against 344 for all), the bedform
        classification runs only when ``"bedform_code"`` is asked for, and
        of the wave-cycle timing, the concentration profile and the
        transport only those that the outputs read (all of them for
        ``"quality_flag"``). The values are those of the full call, bit for
        bit.
    threads : int, optional
        Worker threads, 1 to 1024 (None: VELMORAN_THREADS, or the CPUs this
        process may run on).
    progress : bool, optional
        Show a progress bar (tqdm) on standard error.
    **named : array_like or str
        The inputs by name (``CASE_INPUTS``), in the units of ``UNITS``:
        ``IOPT1`` (also as ``formula``: 1 to 5 or a name of ``FORMULAS``,
        also one per case), ``water_depth`` (m), ``current_speed`` (m/s),
        ``current_height`` (m), ``current_direction`` (degree),
        ``wave_height`` (m), ``wave_period`` (s), ``wave_direction``
        (degree), ``grain_diameter`` (m), ``ripple_height`` (m),
        ``ripple_length`` (m), ``bed_slope`` (degree), ``sediment_density``
        (kg/m^3), ``salinity`` (1e-3) and ``water_temperature`` (deg C).
        They broadcast together as numpy broadcasts shapes (a (3, 1) depth
        and a (4,) current give (3, 4) cases). Those not given take
        ``CASE_DEFAULTS``; ``water_depth`` and ``grain_diameter`` are
        required, and ``wave_height`` needs ``wave_period``.

    Returns
    -------
    Cases
        The outputs asked for, arrays of shape (N,) for ``in1`` or of the
        broadcast shape of the named inputs.

    Raises
    ------
    VelmoranError
        An input the module or the named form refuses (identifiers
        ``velmoran07m:<name>`` and ``velmoran07m_cases:<name>``; the mud
        options IOPT1 7 and 10 among them: run those through :func:`run` or
        :func:`mud_steps`), an unknown output, or an unusable ``threads``.
    MemoryError
        The outputs cannot be allocated; the message gives the bytes needed
        and the size of parts that fit.
    KeyboardInterrupt
        Ctrl-C during the call: it stops within a few tens of milliseconds,
        and no worker thread outlives it.

    Notes
    -----
    A float64 ``in1`` in Fortran order, and named arrays of the broadcast
    shape that are float64 and C-contiguous, are read in place; any other is
    copied once. The caller's arrays are never written.

    Examples
    --------
    >>> import velmoran
    >>> r = velmoran.cases(water_depth=[10, 20, 40], grain_diameter=2e-4, current_speed=0.3,
    ...                    wave_height=2, wave_period=10, formula="van_rijn")
    >>> r["mass_transport_rate"], r.units["mass_transport_rate"]
    (array([0.03686273, 0.01324487, 0.00226591]), 'kg/(m s)')
    >>> print(r.bedform_names[0], r["quality_flag"])
    upper_flat_bed_suspension [0 0 0]
    >>> s = velmoran.cases(water_depth=[[10], [20]], grain_diameter=[1e-4, 2e-4, 5e-4],
    ...                    current_speed=0.8, outputs=["skin_shear_velocity", "bedform_code"])
    >>> sorted(s), s.shape
    (['bedform_code', 'skin_shear_velocity'], (2, 3))
    """
    nthreads = _threads(threads)
    fields, code, flag = _wanted_outputs(outputs)
    if in1 is not None:
        if named:
            raise VelmoranError("velmoran:arguments", "give IN1 or named inputs, not both")
        n = _np.shape(in1)[0] if _np.ndim(in1) == 2 else 1
        try:
            arg = _argument(in1, "IN1", transpose_here=True)
        except MemoryError:
            raise _too_large(n, fields, code, flag, 8 * _np.size(in1)) from None
        shape = (arg[3],) if _np.ndim(in1) == 2 else (1,)
        if arg[3] == 0 and arg[1] and not arg[2] and 15 <= arg[4] <= 17:
            return Cases(_np.empty((len(fields), 0)), fields, _np.empty(0, _np.int32) if code else None,
                         _np.empty(0, _np.int32) if flag else None, shape)
        in_place = (isinstance(in1, _np.ndarray) and in1.dtype == _np.float64 and in1.ndim == 2
                    and in1.flags.f_contiguous)
        copied = 0 if in_place else 8 * arg[3] * arg[4]
        block, codes, flags = _run_cases(_core.matrix_cases, arg, shape[0], fields, code, flag, nthreads,
                                         progress, copied)
        return Cases(block, fields, codes, flags, shape)

    pairs = [("IOPT1" if k == "formula" else k, _named_value(v)) for k, v in named.items()]
    arrays = [v for _, v in pairs if not isinstance(v, str)]
    try:
        shape = _np.broadcast_shapes(*(a.shape for a in arrays))
    except ValueError:
        shapes = ", ".join(f"{k} {v.shape}" for k, v in pairs if not isinstance(v, str) and v.ndim)
        raise VelmoranError("velmoran07m_cases:broadcast",
                            f"the values do not broadcast together: {shapes}; their shapes are matched from "
                            "the last axis and an axis of length 1 is repeated, as numpy broadcasts") from None
    n = int(_np.prod(shape, dtype=_np.int64))
    def in_place(v):
        return v.size == 1 or (v.shape == shape and v.dtype == _np.float64 and v.flags.c_contiguous)

    copied = sum(8 * n for a in arrays if not in_place(a))
    given = []
    try:
        for k, v in pairs:
            if not isinstance(v, str):
                if v.size == 1:
                    v = v.reshape(1, 1)  # a scalar, repeated against the others
                elif in_place(v):
                    v = v.reshape(-1, 1)  # a view
                else:
                    v = _np.ascontiguousarray(_np.broadcast_to(v, shape)).reshape(-1, 1)
                v = _argument(v, k)
            given.append((k, v))
    except MemoryError:
        raise _too_large(n, fields, code, flag, copied) from None
    block, codes, flags = _run_cases(_core.named_cases, given, n, fields, code, flag, nthreads, progress,
                                     copied)
    return Cases(block, fields, codes, flags, shape)


#: Names of the elements of IN1 that a mud series reads, all 17.
SERIES_INPUTS = INPUT_NAMES
#: Values of the series' named inputs that are not given: those of
#: ``CASE_DEFAULTS`` (no current at 1 m, no waves, 2650 kg/m^3, salinity 35,
#: 10 deg C, ...) and no ULVA cover. ``IOPT1`` (7 or 10), ``water_depth``,
#: ``grain_diameter`` and ``time_step`` have no default.
SERIES_DEFAULTS = {**{k: v for k, v in CASE_DEFAULTS.items() if k != "IOPT1"}, "ulva_cover": 0.0}
#: Names of the outputs of a series: the OUT3 and OUT1 elements of every
#: step, then the state after the last step (the CONC and BEDCHA names).
SERIES_OUTPUTS = tuple(n for n, _ in LAYOUT["OUT3"] + LAYOUT["OUT1"] + LAYOUT["CONC"] + LAYOUT["BEDCHA"])
_SERIES_UNITS = {n: u for n, u in LAYOUT["OUT3"] + LAYOUT["OUT1"] + LAYOUT["CONC"] + LAYOUT["BEDCHA"]}


class Steps(dict):
    """The outputs of a mud series, by name.

    A dict from ``SERIES_OUTPUTS`` to float64 arrays: the OUT3 elements
    (``bed_shear_stress`` ...) and OUT1 elements (``orbital_velocity`` ...)
    of every step, of the forcing's shape (steps first, then the sites'
    axes); ``suspended_mud_concentration``, the CONC after the last step,
    of the sites' shape + (21,); and the bed after the last step,
    ``layer_top_depth``, ``critical_erosion_stress`` and ``dry_density``,
    of the sites' shape + (20,) (always 20 layers, unused ones 0). The
    arrays are views of the module's matrices.

    Attributes
    ----------
    units : dict
        The unit of every output (from the layout table).
    shape : tuple of int
        The forcing's shape: (steps,) + the sites' shape.
    OUT3, CONC, BEDCHA, OUT1 : numpy.ndarray
        The module's matrices: S x 5 x N, N x 21, 20 x 3 x N, S x 16 x N.
    """

    def __init__(self, out3, conc, bed, out1, shape):
        super().__init__()
        self.shape = tuple(shape)
        self.OUT3, self.CONC, self.BEDCHA, self.OUT1 = out3, conc, bed, out1
        sites = self.shape[1:]
        for k, (name, _) in enumerate(LAYOUT["OUT3"]):
            self[name] = out3[:, k, :].reshape(self.shape)
        for k, (name, _) in enumerate(LAYOUT["OUT1"]):
            self[name] = out1[:, k, :].reshape(self.shape)
        self[LAYOUT["CONC"][0][0]] = conc.reshape(sites + (conc.shape[1],))
        for k, (name, _) in enumerate(LAYOUT["BEDCHA"]):
            self[name] = bed[:, k, :].T.reshape(sites + (bed.shape[0],))
        self.units = {name: _SERIES_UNITS[name] for name in self}


class Series(_namedtuple("Series", "OUT3 CONC BEDCHA OUT1")):
    """The outputs of :func:`mud_steps` on matrices.

    One site (a 2-D forcing of S steps): OUT3 (S, 5) of every step, CONC
    (21,) and BEDCHA (20, 3) after the last step, OUT1 (S, 16) of every
    step. N sites (forcing S x 17 x N): OUT3 (S, 5, N), CONC (N, 21),
    BEDCHA (20, 3, N), OUT1 (S, 16, N). ``.named`` gives them by name.
    """

    __slots__ = ()

    @property
    def named(self):
        """The outputs by name and with units, as a :class:`Steps`."""
        if self.OUT3.ndim == 2:
            s = self.OUT3.shape[0]
            return Steps(self.OUT3.reshape(s, 5, 1), self.CONC.reshape(1, -1), self.BEDCHA.reshape(20, 3, 1),
                         self.OUT1.reshape(s, 16, 1), (s,))
        return Steps(*self, self.OUT3.shape[:1] + self.OUT3.shape[2:])


def _series_failure(error, site, step):
    """The VelmoranError of a series; .site and .step 0-based (None when
    the refusal is of the arguments as a whole)."""
    e = VelmoranError(*error)
    e.site, e.step = (site - 1, step - 1) if site else (None, None)
    return e


def _series_column(name, v, shape):
    """One element of a named forcing for the core: a float, or (float64
    array, step stride, site stride) with the strides in elements."""
    a = _np.asarray(v)
    if a.dtype.kind not in "fiu":
        raise VelmoranError("velmoran:valueClass", f"the value of {name!r} must be real numbers, not {a.dtype}")
    if a.size == 1:
        return float(a.reshape(()))
    a = _np.asarray(a, dtype=_np.float64)
    b = _np.broadcast_to(a, shape)
    flat = b.view()
    try:
        flat.shape = (shape[0], -1)  # steps x sites, a view where the strides allow
    except AttributeError:
        flat = _np.ascontiguousarray(b).reshape(shape[0], -1)
    if any(st % 8 for st in flat.strides):
        flat = _np.ascontiguousarray(flat)
    return (flat, flat.strides[0] // 8, flat.strides[1] // 8)


def _run_series(kernel, arguments, steps, sites, progress):
    bar = _Progress(sites, unit="site", desc="velmoran.mud_steps") if progress else None
    try:
        return kernel(*arguments, bar)
    except MemoryError:
        needed = 8 * sites * (steps * 21 + 81)  # OUT3 and OUT1 of every step, CONC and BEDCHA
        raise MemoryError(f"velmoran.mud_steps: {steps} steps at {sites} sites need {needed} bytes of outputs "
                          f"({needed / 2**30:.3g} GiB), which could not be allocated; split the sites or the "
                          "steps into parts (a part's CONC and BEDCHA start the next)") from None
    finally:
        if bar is not None:
            bar.close()


def _named_series(forcing, conc, bed, in2, nthreads, progress):
    unknown = [k for k in forcing if k not in SERIES_INPUTS and k != "formula"]
    if unknown:
        raise VelmoranError("velmoran:name", f"unknown name {unknown[0]!r}{_nearest(unknown[0], SERIES_INPUTS)}; "
                            "the names are velmoran.SERIES_INPUTS")
    if "formula" in forcing:
        raise VelmoranError("velmoran:name", "a mud series has no transport formula: give IOPT1 (7 or 10)")
    missing = [k for k in SERIES_INPUTS if k not in forcing and k not in SERIES_DEFAULTS]
    if missing:
        raise VelmoranError("velmoran:missing", f"{missing[0]!r} must be given (it has no default)")
    values = {k: _np.asarray(forcing.get(k, SERIES_DEFAULTS.get(k))) for k in SERIES_INPUTS}
    try:
        shape = _np.broadcast_shapes(*(a.shape for a in values.values()))
    except ValueError:
        shapes = ", ".join(f"{k} {a.shape}" for k, a in values.items() if a.ndim)
        raise VelmoranError("velmoran:broadcast", f"the inputs do not broadcast together: {shapes}") from None
    if len(shape) == 0:
        raise VelmoranError("velmoran:steps", "a series needs at least one input with an axis of steps "
                            "(the first axis; the sites' axes follow)")
    S, sites = shape[0], shape[1:]
    N = int(_np.prod(sites, dtype=_np.int64))
    columns = [_series_column(k, values[k], shape) for k in SERIES_INPUTS]

    def per_site(x, name, tail, what):
        """A state for every site (`tail` axes), or one per site (the
        sites' shape + `tail` axes) as N rows."""
        a = _np.asarray(x)
        if a.ndim <= tail:
            return a
        if a.shape[:-tail] != sites:
            raise VelmoranError(f"velmoran:{name}Sites", f"{name} must be {what} for every site, or the sites' "
                                f"shape {sites} + {what}, not {a.shape}")
        return a.reshape((N,) + a.shape[a.ndim - tail:])

    conc = per_site(_np.zeros(21) if conc is None else conc, "conc", 1, "21 values")
    if bed is None:
        raise VelmoranError("velmoran:bed", "a series needs the bed at the start (bed=, up to 20 x 3)")
    bed = per_site(bed, "bed", 2, "up to 20 x 3")
    if bed.ndim == 3:
        bed = _np.moveaxis(bed, 0, -1)  # rows x 3 x N, as the module's pages
    if in2 is not None:
        in2 = per_site(in2, "in2", 1, "30 values")
    states = [_argument(conc, "CONC0"), _argument(bed, "BEDCHA0", nd=True)]
    if in2 is not None:
        states.append(_argument(in2, "IN2"))
    made, error, warning, site, step = _run_series(_core.named_steps, (4, columns, S, N, states, nthreads), S, N,
                                                   progress)
    if error is not None:
        raise _series_failure(error, site, step)
    if warning is not None:
        _warnings.warn(VelmoranWarning(*warning), stacklevel=3)
    out3, conc_out, bed_out, out1 = made
    return Steps(out3.reshape(S, 5, N, order="F"), conc_out, bed_out.reshape(20, 3, N, order="F"),
                 out1.reshape(S, 16, N, order="F"), shape)


def mud_steps(forcing=None, conc=None, bed=None, in2=None, *, threads=None, progress=False, **named):
    """A mud bed advanced through S time steps, at one site or many.

    The engine of ``[OUT3, CONC, BEDCHA, OUT1] = velmoran07m_steps(IN1,
    CONC0, BEDCHA0, IN2)``: step s of a site is bit for bit the module's
    call on the forcing of step s with the CONC and BEDCHA that step s - 1
    returned (``run(forcing[s], conc, bed, in2)`` fed back). Sites run side
    by side on ``threads`` worker threads; the steps of a site in order.

    Parameters
    ----------
    forcing : array_like or mapping, optional
        Either IN1 rows: S x 17 (one site, one row per step) or S x 17 x N,
        with IOPT1 7 or 10 in every row; or a mapping of named inputs, as
        ``**named``.
    conc : array_like, optional
        The suspended mud at the start, kg/m^3 per settling class: 21 values
        for every site, or one row per site (N x 21 for matrices; the sites'
        shape + (21,) for named forcing). None with named forcing: no mud
        in suspension.
    bed : array_like
        The bed at the start: up to 20 x 3 (layer top depth in m, critical
        erosion stress in Pa, dry density in kg/m^3) for every site, or one
        table per site (up to 20 x 3 x N for matrices; the sites' shape +
        (rows, 3) for named forcing).
    in2 : array_like, optional
        The 30 overrides of the mud parameters (IN2): for every site, or
        one row per site (N x 30 for matrices; the sites' shape + (30,)
        for named forcing).
    threads : int, optional
        Worker threads, 1 to 1024 (None: VELMORAN_THREADS, or the CPUs this
        process may run on).
    progress : bool, optional
        Show a progress bar of the sites (tqdm) on standard error.
    **named : array_like
        The forcing by name (``SERIES_INPUTS``, the IN1 names; units of
        ``UNITS``): ``IOPT1`` (7 or 10), ``water_depth`` (m),
        ``current_speed`` (m/s; the bed shear stress in Pa for IOPT1 10),
        ``time_step`` (s), ``grain_diameter`` (m), ``ulva_cover`` (1), the
        waves, ... Each is an array of steps x sites (the first axis the
        steps, any number of site axes after it) or a scalar, broadcast as
        numpy broadcasts (from the last axis: a series that is the same at
        every site has the shape (S, 1, ...), a field that is the same at
        every step the sites' shape); those not given take
        ``SERIES_DEFAULTS``.

    Returns
    -------
    Series or Steps
        For matrices a :class:`Series` (the module's four outputs;
        ``.named`` gives them by name); for named forcing a :class:`Steps`,
        the outputs by name with their units.

    Raises
    ------
    VelmoranError
        An input the series refuses, with the module's message and
        identifier; one met during the run also tells its site and step,
        counted from 0, in ``.site`` and ``.step`` (None otherwise).
    MemoryError
        The outputs cannot be allocated; the message gives their size.
    KeyboardInterrupt
        Ctrl-C during the call: it stops between sites (and every 1024
        steps of a site), and no worker thread outlives it.

    Notes
    -----
    An S x 17 x N array in Fortran order, and named float64 arrays whose
    steps and sites are evenly strided (any C-order array, a broadcast
    scalar or series), are read in place; any other is copied once.

    Examples
    --------
    Four tides of imposed bed shear stress on a three-layer bed, steps of 15
    minutes, at a line of 3 sites with different peak stresses:

    >>> import numpy as np, velmoran
    >>> t = np.arange(1, 201)[:, None] * 900.0                       # s
    >>> stress = np.array([0.3, 0.5, 0.7]) * np.cos(2 * np.pi * t / 44712) ** 2   # Pa
    >>> bed = [[0, 0.15, 80], [0.005, 0.25, 150], [0.02, 0.4, 250]]
    >>> r = velmoran.mud_steps(IOPT1=10, water_depth=10, current_speed=stress, grain_diameter=3e-5,
    ...                        time_step=900, water_temperature=12, bed=bed)
    >>> r["net_bed_lowering"].shape, r.units["net_bed_lowering"]
    ((200, 3), 'm')
    >>> np.round(r["net_bed_lowering"].sum(axis=0), 5)
    array([0.00956, 0.02929, 0.07461])
    """
    nthreads = _threads(threads)
    if forcing is None or hasattr(forcing, "keys"):
        if forcing is not None:
            if named:
                raise VelmoranError("velmoran:arguments", "give the forcing as a mapping or by name, not both")
            named = dict(forcing)
        if not named:
            raise _module_error("IN1size") if forcing is None else VelmoranError(
                "velmoran:arguments", "the forcing mapping is empty")
        return _named_series(named, conc, bed, in2, nthreads, progress)
    if named:
        raise VelmoranError("velmoran:arguments", "give the forcing as IN1 rows or by name, not both")
    if conc is None or bed is None:
        raise VelmoranError(*_DIAGNOSTICS["velmoran07m_steps:inputCount"])
    given = [forcing, conc, bed] + ([] if in2 is None else [in2])
    names = ("IN1", "CONC0", "BEDCHA0", "IN2")
    arguments = [_argument(g, names[i], nd=True) for i, g in enumerate(given)]
    shape = _np.shape(forcing)
    made, error, warning, site, step = _run_series(_core.steps, (4, arguments, nthreads), shape[0] if shape else 0,
                                                   shape[2] if len(shape) == 3 else 1, progress)
    if error is not None:
        raise _series_failure(error, site, step)
    if warning is not None:
        _warnings.warn(VelmoranWarning(*warning), stacklevel=2)
    out3, conc_out, bed_out, out1 = made
    if _np.ndim(forcing) == 3:
        n = _np.shape(forcing)[2]
        out3 = out3.reshape(out3.shape[0], 5, n, order="F")
        out1 = out1.reshape(out1.shape[0], 16, n, order="F")
        bed_out = bed_out.reshape(20, 3, n, order="F")
    else:
        conc_out = conc_out.reshape(-1)
    return Series(out3, conc_out, bed_out, out1)
