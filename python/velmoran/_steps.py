"""A mud bed advanced step by step (``mud_steps``, ``Steps``, ``Series``):
named forcing on the model's mud sites (MudSites::run_steps of the typed
call path), and the S x 17 x N matrices on the module's protocol of
``velmoran07m_steps`` (its checks, messages and identifiers)."""

import warnings as _warnings
from collections import namedtuple as _namedtuple

import numpy as _np

from . import _core
from ._cases import _INPUT_INDEX, _broadcast_shape, _first, _named_values, _one_stride
from ._errors import VelmoranError, VelmoranWarning, _DIAGNOSTICS, _module_error, _warn
from ._run import _argument
from ._tables import (BED_COLUMNS, BED_ROWS, CLASS_COUNT, IN2_SIZE, LAYOUT, OUT1_SIZE, OUT3_SIZE, SERIES_INPUTS,
                      _SERIES_UNITS, _nearest)
from ._watch import _Progress, _threads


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
    quality_flag : numpy.ndarray or None
        For named forcing, the int32 quality flag of every step and site (of
        the forcing's shape; bits of ``QUALITY_BITS``): a site whose forcing
        the step cannot use (a NaN: ``input_missing``; a value no step can
        have, such as a negative depth or time step, a time step of 0 or a
        negative imposed stress: ``input_impossible``) has NaN outputs at
        that step and keeps its state, while the other sites step; a step
        that would leave a state the next step refuses is undone the same
        way (``input_impossible``). None for matrices (the module's loop).
    """

    def __init__(self, out3, conc, bed, out1, shape):
        super().__init__()
        self.quality_flag = None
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
            return Steps(self.OUT3.reshape(s, OUT3_SIZE, 1), self.CONC.reshape(1, -1),
                         self.BEDCHA.reshape(BED_ROWS, BED_COLUMNS, 1), self.OUT1.reshape(s, OUT1_SIZE, 1), (s,))
        return Steps(*self, self.OUT3.shape[:1] + self.OUT3.shape[2:])


def _module_series_failure(error, site, step):
    """The VelmoranError of a series on matrices (the module's messages);
    .site and .step 0-based (None when the refusal is of the arguments as a
    whole)."""
    e = VelmoranError(*error)
    e.site, e.step = (site - 1, step - 1) if site else (None, None)
    return e


def _series_failure(refusal):
    """The VelmoranError of a refusal of the mud sites: .index and .site the
    first refused site, .step its step (0-based; None where they do not
    apply)."""
    identifier, message, index, step = refusal
    e = VelmoranError(identifier, message, None if index < 0 else int(index))
    e.site, e.step = e.index, None if step < 0 else int(step)
    return e


def _memory(steps, sites):
    # OUT3 and OUT1 of every step, CONC and BEDCHA after the last.
    needed = 8 * sites * (steps * (OUT3_SIZE + OUT1_SIZE) + CLASS_COUNT + BED_ROWS * BED_COLUMNS)
    return MemoryError(f"velmoran.mud_steps: {steps} steps at {sites} sites need {needed} bytes of outputs "
                       f"({needed / 2**30:.3g} GiB), which could not be allocated; split the sites or the "
                       "steps into parts (a part's CONC and BEDCHA start the next)")


def _run_series(kernel, arguments, steps, sites, progress):
    bar = _Progress(sites, unit="site", desc="velmoran.mud_steps") if progress else None
    try:
        return kernel(*arguments, bar)
    except MemoryError:
        raise _memory(steps, sites) from None
    finally:
        if bar is not None:
            bar.close()


def _state(x, name, tail, size, sites, what):
    """A first state as (float64 array, site stride, the strides of its
    `tail` axes) in doubles: one for every site (site stride 0) or one per
    site (the sites' shape + `tail` axes). `size(shape)` checks the tail."""
    a = _np.asarray(x)
    if a.dtype.kind not in "fiu":
        raise VelmoranError("velmoran:valueClass", f"{name} must be real numbers, not of dtype {a.dtype}")
    per_site = a.ndim > tail
    if per_site and a.shape[:-tail] != sites:
        raise VelmoranError(f"velmoran:{name}Sites", f"{name} must be {what} for every site, or the sites' "
                            f"shape {sites} + {what}, not {a.shape}")
    if a.ndim < tail or not size(a.shape[a.ndim - tail:]):
        raise VelmoranError(f"velmoran:{name}Size", f"{name} must be {what} for every site, or the sites' "
                            f"shape {sites} + {what}, not {a.shape}")
    a = _np.asarray(a, dtype=_np.float64)
    flat = a.reshape((-1,) + a.shape[a.ndim - tail:]) if per_site else a
    if any(s % 8 for s in flat.strides):
        flat = _np.ascontiguousarray(flat)
    strides = tuple(s // 8 for s in flat.strides)
    return (flat,) + ((strides[0],) + strides[1:] if per_site else (0,) + strides)


def _named_series(forcing, conc, bed, in2, nthreads, progress):
    if "formula" in forcing:
        raise VelmoranError("velmoran:unknownName", "a mud series has no transport formula: give IOPT1 (7 or 10)")
    for k in forcing:
        if k not in SERIES_INPUTS:
            raise VelmoranError("velmoran:unknownName", f"unknown name {k!r}{_nearest(k, SERIES_INPUTS)}; the "
                                "names are velmoran.SERIES_INPUTS")
    values = _named_values(forcing, SERIES_INPUTS, (), "velmoran.mud_steps")
    shape = _broadcast_shape(values, "velmoran.mud_steps")
    if len(shape) == 0:
        raise VelmoranError("velmoran:steps", "a series needs at least one input with an axis of steps "
                            "(the first axis; the sites' axes follow)")
    S, sites = shape[0], shape[1:]
    N = int(_np.prod(sites, dtype=_np.int64))
    columns = []
    for k, a in values.items():
        # Steps x sites: site n of step s at n * stride + s * outer stride.
        v = _np.broadcast_to(a, shape)
        step, site = v.strides[0], _one_stride(shape[1:], v.strides[1:])
        if site is None or site % 8 or step % 8:
            v = _np.ascontiguousarray(v)
            step, site = v.strides[0], _one_stride(shape[1:], v.strides[1:])
        columns.append((_INPUT_INDEX[k], _first(v), site // 8, step // 8))
    conc = _state(_np.zeros(CLASS_COUNT) if conc is None else conc, "conc", 1,
                  lambda s: s == (CLASS_COUNT,), sites, f"{CLASS_COUNT} values")
    if bed is None:
        raise VelmoranError("velmoran:bed", f"a series needs the bed at the start (bed=, up to {BED_ROWS} x "
                            f"{BED_COLUMNS})")
    bed = _state(bed, "bed", 2, lambda s: 1 <= s[0] <= BED_ROWS and s[1] == BED_COLUMNS, sites,
                 f"up to {BED_ROWS} x {BED_COLUMNS}")
    bed = bed + (bed[0].shape[-2],)
    if in2 is not None:
        in2 = _state(in2, "in2", 1, lambda s: s == (IN2_SIZE,), sites, f"{IN2_SIZE} values")
    bar = _Progress(N, unit="site", desc="velmoran.mud_steps") if progress else None
    try:
        made = _core.mud_run_steps(columns, S, N, conc, bed, in2, nthreads, bar)
    except MemoryError:
        raise _memory(S, N) from None
    finally:
        if bar is not None:
            bar.close()
    out3, out1, conc_out, bed_out, flags, refusal, warning = made
    if refusal is not None:
        raise _series_failure(refusal)
    _warn(warning, 3)
    got = Steps(out3, conc_out, bed_out, out1, shape)
    got.quality_flag = flags.reshape(shape)
    return got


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
        The forcing by name (``SERIES_INPUTS``: the IN1 names and
        ``imposed_bed_shear_stress``; units of ``UNITS``): ``IOPT1`` (7 or
        10), ``water_depth`` (m), ``current_speed`` (m/s, read by IOPT1 7),
        ``imposed_bed_shear_stress`` (Pa, read by IOPT1 10 in place of the
        current), ``time_step`` (s), ``grain_diameter`` (m),
        ``ulva_cover`` (1), the waves (``wave_height`` the height H of one
        regular wave, trough to crest; a random sea as
        ``significant_wave_height``, read as H = H_s/sqrt(2), the r.m.s.
        height of a Rayleigh sea, Longuet-Higgins 1952), ... An input the site's option does
        not read (``SERIES_READ``) is not used. Each is an array of steps x sites (the first axis the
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
        An input the series refuses: on matrices with the module's message
        and identifier (``velmoran07m_steps:<name>``, ``velmoran07m:<name>``);
        for named forcing with the model's (``velmoran:missing``,
        ``velmoran:sandOption``, ``velmoran:imposedStress``,
        ``velmoran:timeStep``, ``velmoran:bed``, ...) or the package's
        (``velmoran:unknownName``, ``velmoran:valueClass``,
        ``velmoran:broadcast``, ``velmoran:concSize``, ...). One met at a
        site also tells the site and the step, counted from 0, in ``.site``
        (also ``.index``) and ``.step`` (None otherwise).
    MemoryError
        The outputs cannot be allocated; the message gives their size.
    KeyboardInterrupt
        Ctrl-C during the call: it stops between sites (and every 1024
        steps of a site), and no worker thread outlives it.

    Notes
    -----
    An S x 17 x N array in Fortran order, and named float64 arrays whose
    steps and sites are evenly strided (any C-order array, a broadcast
    scalar or series), and states of any strides, are read in place; any
    other is copied once.

    Examples
    --------
    Four tides of imposed bed shear stress on a three-layer bed, steps of 15
    minutes, at a line of 3 sites with different peak stresses:

    >>> import numpy as np, velmoran
    >>> t = np.arange(1, 201)[:, None] * 900.0                       # s
    >>> stress = np.array([0.3, 0.5, 0.7]) * np.cos(2 * np.pi * t / 44712) ** 2   # Pa
    >>> bed = [[0, 0.15, 80], [0.005, 0.25, 150], [0.02, 0.4, 250]]
    >>> r = velmoran.mud_steps(IOPT1=10, water_depth=10, imposed_bed_shear_stress=stress,
    ...                        grain_diameter=3e-5,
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
        raise _module_series_failure(error, site, step)
    if warning is not None:
        _warnings.warn(VelmoranWarning(*warning), stacklevel=2)
    out3, conc_out, bed_out, out1 = made
    if _np.ndim(forcing) == 3:
        n = _np.shape(forcing)[2]
        out3 = out3.reshape(out3.shape[0], OUT3_SIZE, n, order="F")
        out1 = out1.reshape(out1.shape[0], OUT1_SIZE, n, order="F")
        bed_out = bed_out.reshape(BED_ROWS, BED_COLUMNS, n, order="F")
    else:
        conc_out = conc_out.reshape(-1)
    return Series(out3, conc_out, bed_out, out1)
