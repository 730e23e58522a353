"""The sand cases over the chunks of Dask arrays: grids larger than one
machine, on Dask's own schedulers (threads, processes, or a
``dask.distributed`` cluster of many machines).

``cases(in1=None, *, threads=1, outputs=None, **named)`` takes what
:func:`velmoran.cases` takes, as Dask arrays (or numpy arrays and scalars,
which are broadcast against them), and returns a dict from output name to a
lazy Dask array of the broadcast shape with the inputs' chunks. Each chunk is
one call of :func:`velmoran.cases` on the worker that holds it, computing
only the outputs asked for, and all the outputs of a chunk come from that
one call: compute them together
(``dask.compute(*result.values())``, or ``velmoran.xarray.cases`` on a
chunked Dataset) so that no chunk runs twice. Every case is independent, so
the values are bit for bit those of one :func:`velmoran.cases` call,
whatever the chunks and the scheduler.

``threads`` is the number of core threads of each chunk's call: 1 by
default, since Dask already runs one task per worker thread; the GIL is
released while the core runs, so a threaded scheduler runs chunks side by
side.
"""

import contextlib as _contextlib
from functools import partial as _partial

import dask.array as _da
import numpy as _np

import velmoran as _v
from velmoran._watch import _local, _relay_interrupts

__all__ = ["cases"]

_relay_interrupts()


@_contextlib.contextmanager
def _stopped_when_cancelled():
    """On a dask.distributed worker, a chunk's call stops (VelmoranError
    velmoran:cancelled) once the worker no longer wants its task: the
    client's Ctrl-C releases the futures, and the scheduler cancels the
    tasks running for them. Elsewhere nothing."""
    try:
        from distributed import get_worker
        from distributed.worker import thread_state
        worker, key = get_worker(), thread_state.key
        tasks = worker.state.tasks
    except (ImportError, ValueError, AttributeError):
        yield
        return

    def check():
        task = tasks.get(key)
        if task is None or task.state in ("cancelled", "released", "forgotten"):
            raise _v.VelmoranError("velmoran:cancelled", f"the task {key!r} was cancelled by the scheduler")
    _local.check = check
    try:
        yield
    finally:
        _local.check = None


def _chunk_cases(keep, threads, scalar_names, scalars, array_names, *blocks):
    """One chunk: one call into the core for the kept outputs only, stacked
    on a last axis."""
    named = dict(zip(scalar_names, scalars))
    named.update(zip(array_names, blocks))
    with _stopped_when_cancelled():
        result = _v.cases(threads=threads, outputs=keep, **named)
    shape = result.shape
    out = _np.empty(shape + (len(keep),))
    for k, name in enumerate(keep):
        out[..., k] = result[name]
    return out


def _matrix_cases(keep, threads, block):
    with _stopped_when_cancelled():
        result = _v.cases(block, threads=threads, outputs=keep)
    return _np.stack([result[name] for name in keep], axis=-1)


_INTEGER_OUTPUTS = ("bedform_code", "quality_flag")


def _split(stacked, keep):
    """The named outputs of the stacked chunks (the codes and flags back to
    int32: float64 holds every int32 exactly)."""
    out = {}
    for k, name in enumerate(keep):
        a = stacked[..., k]
        out[name] = a.astype(_np.int32) if name in _INTEGER_OUTPUTS else a
    return out


def cases(in1=None, *, threads=1, outputs=None, **named):
    """Lazy sand cases over the chunks of Dask arrays.

    Parameters
    ----------
    in1 : dask.array.Array or array_like, optional
        N x 15..17 cases in the IN1 layout, chunked along the rows only (its
        columns are brought into one chunk).
    threads : int, optional
        Core threads of each chunk's call (1: Dask runs one task per worker
        thread already).
    outputs : sequence of str, optional
        The outputs to compute, from ``velmoran.CASE_OUTPUTS`` (None: all).
        Each chunk computes and holds only these.
    **named : dask.array.Array, array_like or scalar
        The inputs by name, as :func:`velmoran.cases` takes them (units of
        ``velmoran.UNITS``); numpy arrays and scalars are broadcast against
        the Dask arrays, whose chunks are unified (the finest of theirs).
        ``wave_height`` is the height H (m, trough to crest) of one regular
        wave and ``wave_period`` its period; a random sea goes in as
        ``significant_wave_height`` (H_s, with the peak period), read as
        the regular wave H = H_s/sqrt(2) (Longuet-Higgins 1952).

    Returns
    -------
    dict of str to dask.array.Array
        The outputs asked for, lazy, of the broadcast shape with the inputs'
        chunks: float64, and int32 for ``bedform_code`` and
        ``quality_flag``.

    Raises
    ------
    VelmoranError
        At once: an unknown output (``velmoran:output``), both ``in1`` and
        named inputs, named inputs that are all scalars, or shapes that do
        not broadcast. When computed: what :func:`velmoran.cases` raises for
        the chunk.

    Examples
    --------
    >>> import dask, dask.array as da, velmoran.dask
    >>> depth = da.linspace(5, 50, 6, chunks=3)
    >>> r = velmoran.dask.cases(water_depth=depth, grain_diameter=2e-4, current_speed=0.5,
    ...                         outputs=["mass_transport_rate", "quality_flag"])
    >>> rate, flag = dask.compute(r["mass_transport_rate"], r["quality_flag"], scheduler="threads")
    >>> rate.shape, flag.dtype.name
    ((6,), 'int32')
    """
    _relay_interrupts()
    keep = list(_v.CASE_OUTPUTS) if outputs is None else list(dict.fromkeys(
        [outputs] if isinstance(outputs, str) else outputs))
    unknown = [k for k in keep if k not in _v.CASE_OUTPUTS]
    if unknown:
        raise _v.VelmoranError("velmoran:output", f"unknown output {unknown[0]!r}"
                               f"{_v._nearest(unknown[0], _v.CASE_OUTPUTS)}; the outputs are "
                               "velmoran.CASE_OUTPUTS")
    if in1 is not None:
        if named:
            raise _v.VelmoranError("velmoran:arguments", "give IN1 or named inputs, not both")
        a = _da.asarray(in1)
        if a.ndim != 2:
            raise _v.VelmoranError("velmoran:IN1dimensions", f"IN1 must be an N x {_v._tables.MATRIX_IN1_COLUMNS}.."
                                   f"{_v._tables.IN1_SIZE} matrix")
        a = a.rechunk({1: -1})
        stacked = a.map_blocks(_partial(_matrix_cases, keep, threads), dtype=_np.float64,
                               chunks=(a.chunks[0], (len(keep),)), meta=_np.empty((0, 0)),
                               name="velmoran-cases")
        return _split(stacked, keep)

    scalar_names, scalars, array_names, arrays = [], [], [], []
    for k, v in named.items():
        if isinstance(v, _da.Array) or _np.ndim(v) > 0:
            array_names.append(k)
            arrays.append(_da.asarray(v))
        else:
            scalar_names.append(k)
            scalars.append(v)
    if not arrays:
        raise _v.VelmoranError("velmoran:arguments", "at least one input must be an array")
    try:
        arrays = _da.broadcast_arrays(*arrays)
    except ValueError:
        shapes = ", ".join(f"{k} {a.shape}" for k, a in zip(array_names, arrays))
        raise _v.VelmoranError("velmoran:broadcast", f"the inputs do not broadcast together: {shapes}") from None
    # One chunk layout for all the inputs (the finest of theirs).
    _, arrays = _da.core.unify_chunks(*[x for a in arrays for x in (a, tuple(range(a.ndim)))])
    ndim = arrays[0].ndim
    kernel = _partial(_chunk_cases, keep, threads, scalar_names, scalars, array_names)
    stacked = _da.map_blocks(kernel, *arrays, dtype=_np.float64, new_axis=ndim,
                             chunks=arrays[0].chunks + ((len(keep),),),
                             meta=_np.empty((0,) * (ndim + 1)), name="velmoran-cases")
    return _split(stacked, keep)
