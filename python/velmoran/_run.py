"""One call of the module (``run``) and the version, on the module's own
protocol: the same arguments, checks, messages and identifiers as
``velmoran07m`` in Octave."""

import warnings as _warnings
from collections import namedtuple as _namedtuple

import numpy as _np

from . import _core
from ._errors import VelmoranError, VelmoranWarning, _module_error
from ._watch import _threads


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
        most 2). Element 6, ``wave_height``, is the height H (m, trough to
        crest) of one regular wave and element 7 its period T (s): for a
        random sea give H = H_s/sqrt(2), the r.m.s. height of a Rayleigh
        sea (Longuet-Higgins 1952), with the peak period; H_s itself would
        make the bed stress of the waves about twice as large.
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


