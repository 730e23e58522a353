"""Many sand cases (``cases``, ``Cases``) on the model's typed call path:
numpy arrays straight into its named input columns through their strides,
the results into fresh arrays."""

import numpy as _np

from . import _core
from ._errors import VelmoranError, _refused, _warn
from ._tables import (BEDFORM_CODE_UNDEFINED, BEDFORM_NAMES, CASE_INPUTS, CASE_OUTPUTS, IN1_SIZE, LAYOUT,
                      MATRIX_IN1_COLUMNS, OUT1_SIZE, OUTPUT_NAMES, SERIES_INPUTS, TRANSPORT_FORMULA_NAMES, RIPPLE_PREDICTORS, UNITS,
                      _MUD_ONLY_INPUTS, _nearest)
from ._watch import _Progress, _threads, _too_large, _with_task_check

_INPUT_INDEX = {name: k for k, name in enumerate(SERIES_INPUTS)}  # case_input:: of every input
_IN2_NAMES = tuple(name for name, _ in LAYOUT["IN2"])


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
        self.OUT1, self.OUT2 = (block[:OUT1_SIZE].T, block[OUT1_SIZE:].T) if all_fields else (None, None)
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


def _one_stride(shape, strides):
    """The stride (bytes) that walks an array of `shape` and `strides` in C
    order as one, or None when no one stride does (numpy's view reshape
    would copy, and copies even to find that out)."""
    dims = [(n, st) for n, st in zip(shape, strides) if n != 1]
    if not dims:
        return 0
    for (_, outer), (n, inner) in zip(dims, dims[1:]):
        if outer != inner * n:
            return None
    return dims[-1][1]


def _first(v):
    """A view of the first element of `v` (where the core starts reading)."""
    return v.reshape(1) if v.ndim == 0 else v[(0,) * (v.ndim - 1)][:1]


def _strided(v):
    """(first element, stride) of a float64 array whose elements in C
    order are evenly strided, the stride in doubles; None when no one
    stride describes them."""
    st = _one_stride(v.shape, v.strides)
    if st is None or st % 8:
        return None
    return _first(v), st // 8


def _grid(v):
    """(first element, stride, outer stride) of a float64 array of two or
    more axes as rows of its last axis (the inner stride) after the rows of
    all the others (the outer stride), or None."""
    inner, outer = v.strides[-1], _one_stride(v.shape[:-1], v.strides[:-1])
    if outer is None or outer % 8 or inner % 8:
        return None
    return _first(v), inner // 8, outer // 8


def _columns(values, shape):
    """The named float64 arrays as the core's columns for cases of
    ``shape``: (columns, grid_rows, bytes copied). One stride per input when
    every input has one (grid_rows 0), else a grid of the last axis against
    the others; an input that neither describes is copied (C order)."""
    views = {k: _np.broadcast_to(a, shape) for k, a in values.items()}
    flat = {k: _strided(v) for k, v in views.items()}
    if all(f is not None for f in flat.values()) or len(shape) < 2:
        columns, copied = [], 0
        for k, f in flat.items():
            if f is None:
                f = (_np.ascontiguousarray(views[k]).reshape(-1), 1)
                copied += 8 * f[0].size
            columns.append((_INPUT_INDEX[k], f[0], f[1], 0))
        return columns, 0, copied
    columns, copied = [], 0
    for k, v in views.items():
        g = _grid(v)
        if g is None:
            c = _np.ascontiguousarray(v).reshape(-1, shape[-1])
            copied += 8 * c.size
            g = (c, 1, shape[-1])
        columns.append((_INPUT_INDEX[k], g[0], g[1], g[2]))
    return columns, shape[-1], copied


def _run(count, grid_rows, columns, formulas_only, fields, code, flag, nthreads, progress, copied):
    bar = _Progress(count) if progress else None
    try:
        made = _core.run_cases(count, grid_rows, columns, formulas_only, fields, code, flag, nthreads,
                               _with_task_check(bar))
    except MemoryError:
        raise _too_large(count, fields, code, flag, copied) from None
    finally:
        if bar is not None:
            bar.close()
    block, codes, flags, refusal, warning = made
    if refusal is not None:
        raise _refused(refusal)
    _warn(warning, 4)
    return block, codes, flags


def _empty(fields, code, flag, shape):
    none = _np.empty(0, _np.int32)
    return Cases(_np.empty((len(fields), 0)), fields, none if code else None, none.copy() if flag else None,
                 shape)


def _matrix_cases(in1, fields, code, flag, nthreads, progress):
    """The N x 15..17 form: each of the first 15 columns a strided column
    of the matrix as it lies in memory (either order)."""
    a = _np.asarray(in1)
    if a.ndim > 2:
        raise VelmoranError("velmoran:IN1dimensions",
                            f"IN1 must be a vector or a matrix, not an array of {a.ndim} dimensions")
    if a.dtype.kind not in "fiu":
        what = "complex" if a.dtype.kind == "c" else f"of dtype {a.dtype}"
        raise VelmoranError("velmoran:IN1class", f"IN1 must be real numbers, not {what}")
    rows = a.reshape(1, -1) if a.ndim < 2 else a
    shape = (rows.shape[0],) if a.ndim == 2 else (1,)
    if not MATRIX_IN1_COLUMNS <= rows.shape[1] <= IN1_SIZE:
        raise VelmoranError("velmoran:IN1columns", f"IN1 must have {MATRIX_IN1_COLUMNS} to "
                            f"{IN1_SIZE} columns (one case a row; the elements of "
                            f"velmoran.INPUT_NAMES), not {rows.shape[1]}")
    if rows.shape[0] == 0:
        return _empty(fields, code, flag, shape)
    copied = 0
    if rows.dtype != _np.float64 or rows.strides[0] % 8 or rows.strides[1] % 8:
        try:
            rows = _np.asarray(rows, dtype=_np.float64)
        except MemoryError:
            raise _too_large(rows.shape[0], fields, code, flag, 8 * rows.size) from None
        copied = 8 * rows.size
    step = rows.strides[0] // 8
    columns = [(c, rows[:, c], step, 0) for c in range(MATRIX_IN1_COLUMNS)]
    block, codes, flags = _run(rows.shape[0], 0, columns, False, fields, code, flag, nthreads, progress,
                               copied)
    return Cases(block, fields, codes, flags, shape)


def _formula_numbers(v):
    """IOPT1 given as formula names (one, or an array of them): their
    numbers (transport_formula_option); an unknown name is refused with the
    model's nearest name."""
    names = _np.asarray(v).astype(str)
    for name in _np.unique(names):
        if _core.transport_formula_option(str(name)) == 0:
            raise VelmoranError("velmoran:formula", f"unknown formula {str(name)!r}"
                                f"{_nearest(name, TRANSPORT_FORMULA_NAMES)}; IOPT1 is 1 to "
                                f"{len(TRANSPORT_FORMULA_NAMES)} or " + ", ".join(TRANSPORT_FORMULA_NAMES))
    numbers = _np.vectorize(lambda n: float(_core.transport_formula_option(n)), otypes=[_np.float64])(names)
    return numbers.reshape(names.shape)


def _predictor_numbers(v):
    """ripple_predictor given as names (one, or an array of them): their
    codes (ripple_predictor_code); an unknown name is refused with the
    model's nearest name."""
    names = _np.asarray(v).astype(str)
    known = tuple(RIPPLE_PREDICTORS)
    for name in _np.unique(names):
        if _core.ripple_predictor_code(str(name)) < 0:
            raise VelmoranError("velmoran:ripplePredictor", f"unknown ripple predictor {str(name)!r}"
                                f"{_nearest(name, known)}; ripple_predictor is 0 to {len(known) - 1} or "
                                + ", ".join(known))
    numbers = _np.vectorize(lambda n: float(_core.ripple_predictor_code(n)), otypes=[_np.float64])(names)
    return numbers.reshape(names.shape)


def _refuse_nul(text, what):
    """Refuse a name or option string with a NUL character in it: the C
    strings of the core would end at it ("water_depth\x00x" read as
    "water_depth")."""
    if isinstance(text, (str, bytes)) and ("\x00" in text if isinstance(text, str) else b"\x00" in text):
        raise VelmoranError("velmoran:nulCharacter", f"{what} {text!r} holds a NUL character; names and "
                            "formulas are text without one")


def _named_values(named, known, mud_only, caller):
    """The named inputs as float64 arrays by their element names: the
    package's refusals of names and values (an unknown name with the
    model's "did you mean", a name of the mud step, IOPT1 twice, a value
    that is not real numbers)."""
    if "formula" in named and "IOPT1" in named:
        raise VelmoranError("velmoran:repeatedName", "'IOPT1' is given twice (IOPT1 and formula are one input)")
    values = {}
    for k, v in named.items():
        _refuse_nul(k, "a name")
        name = "IOPT1" if k == "formula" else k
        if name not in known:
            if name in mud_only or name in _IN2_NAMES:
                raise VelmoranError("velmoran:mudName", f"{name!r} belongs to the mud step (IOPT1 7 or 10), "
                                    "which runs at mud sites with a bed: velmoran.mud_steps; "
                                    f"{caller} runs sand cases")
            raise VelmoranError("velmoran:unknownName", f"unknown name {k!r}{_nearest(k, known)}; the names "
                                "are velmoran.CASE_INPUTS (IOPT1 also as formula)")
        a = _np.asarray(v) if v is not None else _np.asarray(v, dtype=object)
        if name == "IOPT1" and a.dtype.kind in "US":
            for text in ([v] if isinstance(v, str) else _np.asarray(v, dtype=object).ravel()):
                _refuse_nul(text, f"the value of {k!r}")
            a = _formula_numbers(a)
        if name == "ripple_predictor" and a.dtype.kind in "US":
            for text in ([v] if isinstance(v, str) else _np.asarray(v, dtype=object).ravel()):
                _refuse_nul(text, f"the value of {k!r}")
            a = _predictor_numbers(a)
        if a.dtype.kind not in "fiu":
            what = "complex" if a.dtype.kind == "c" else f"of dtype {a.dtype}"
            raise VelmoranError("velmoran:valueClass", f"the value of {k!r} must be real numbers, not {what}")
        values[name] = a if a.dtype == _np.float64 else a.astype(_np.float64)
    return values


def _broadcast_shape(values, caller):
    try:
        return _np.broadcast_shapes(*(a.shape for a in values.values()))
    except ValueError:
        shapes = ", ".join(f"{k} {v.shape}" for k, v in values.items() if v.ndim)
        raise VelmoranError("velmoran:broadcast",
                            f"{caller}: the values do not broadcast together: {shapes}; their shapes are matched "
                            "from the last axis and an axis of length 1 is repeated, as numpy broadcasts") from None


def _named_cases(named, fields, code, flag, nthreads, progress):
    values = _named_values(named, CASE_INPUTS, _MUD_ONLY_INPUTS, "velmoran.cases")
    shape = _broadcast_shape(values, "velmoran.cases")
    n = int(_np.prod(shape, dtype=_np.int64))
    if n == 0 and values:
        return _empty(fields, code, flag, shape)
    try:
        columns, grid_rows, copied = _columns(values, shape)
    except MemoryError:
        raise _too_large(n, fields, code, flag, 8 * n * len(values)) from None
    block, codes, flags = _run(max(n, 1), grid_rows, columns, True, fields, code, flag, nthreads, progress,
                               copied)
    return Cases(block, fields, codes, flags, shape)


def cases(in1=None, *, outputs=None, threads=None, progress=False, **named):
    """Many sand cases on the worker threads.

    The cases come either as ``in1``, a matrix in the IN1 layout (the rows
    of the module's matrix call), or as named inputs (the names, defaults
    and rules of the model's named calls, as ``velmoran07m_cases`` takes
    them). Both run on the model's typed call path; its refusals name the
    inputs by their element names and count the cases from 0.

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
        required, and ``wave_height`` needs ``wave_period``. A random sea
        goes in as ``significant_wave_height`` (m, H_s, with the peak
        period) in place of ``wave_height``: the case is that of the
        regular wave H_s/sqrt(2) (Longuet-Higgins 1952); giving both is
        refused (``velmoran:exclusiveInputs``). ``ripple_predictor``
        (0 to 6 or a name of ``RIPPLE_PREDICTORS``, also one per case)
        chooses the geometry of wave ripples under waves alone and of
        wave-dominated equilibrium ripples under combined flow: ``model``
        (0, the default: Boyd et al. 1988 with Allen 1970),
        ``nielsen_laboratory`` (Nielsen 1981, eqs. 4-5),
        ``nielsen_field`` (eqs. 6-7), ``wiberg_harris`` (Wiberg and
        Harris 1994, in the form of Malarkey and Davies 2003),
        ``soulsby_whitehouse`` (Soulsby, Whitehouse and Marten 2012, eqs.
        12-13), ``traykovski`` (0.75 d0, Traykovski et al. 1999) or
        ``miller_komar`` (0.65 d0, Miller and Komar 1980; a length, with
        the model's own height of it). On the 6965 measured ripples of
        docs/validation.md, ``soulsby_whitehouse`` predicts laboratory
        regular-wave ripples best, ``wiberg_harris`` field ripples; keep
        ``model`` only to reproduce earlier results. Outside its stated
        range a predictor sets the quality flag's bit 8
        (``ripple_predictor_outside_range``).

    Returns
    -------
    Cases
        The outputs asked for, arrays of shape (N,) for ``in1`` or of the
        broadcast shape of the named inputs.

    Raises
    ------
    VelmoranError
        An input the model refuses (``velmoran:missing``,
        ``velmoran:wavePeriod``, ``velmoran:formula``, and
        ``velmoran:mudOption`` for the mud options IOPT1 7 and 10: run those
        through :func:`run` or :func:`mud_steps`; ``.index`` is the first
        refused case, counted from 0), a name, value or shape the package
        refuses (``velmoran:unknownName``, ``velmoran:mudName``,
        ``velmoran:repeatedName``, ``velmoran:valueClass``,
        ``velmoran:broadcast``, ``velmoran:IN1class``,
        ``velmoran:IN1columns``, ``velmoran:IN1dimensions``), an unknown
        output, or an unusable ``threads``.
    MemoryError
        The outputs cannot be allocated; the message gives the bytes needed
        and the size of the slices that fit.
    KeyboardInterrupt
        Ctrl-C during the call: it stops within a few tens of milliseconds,
        and no worker thread outlives it.

    Notes
    -----
    Float64 arrays are read in place through their strides: ``in1`` in
    either order or as a strided view, named arrays broadcast against each
    other (a scalar, a row against a column, any view whose cases are
    evenly strided); only another dtype, or a view that no pair of strides
    describes, is copied once. The caller's arrays are never written.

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
        return _matrix_cases(in1, fields, code, flag, nthreads, progress)
    return _named_cases(named, fields, code, flag, nthreads, progress)
