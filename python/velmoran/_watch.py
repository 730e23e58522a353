"""Threads, progress bars and the memory of long calls (Ctrl-C is watched
by the core: the calling thread runs Python's signal handlers every 25 ms
while the cases run on threads of their own)."""

import os as _os

import numpy as _np

from ._errors import VelmoranError
from ._tables import MAX_THREADS


def _threads(threads):
    """The thread count for the core: 0 for its default (VELMORAN_THREADS or
    the CPUs), else 1 to MAX_THREADS."""
    if threads is None:
        return 0
    if (isinstance(threads, bool) or not isinstance(threads, (int, _np.integer))
            or not 1 <= threads <= MAX_THREADS):
        raise VelmoranError("velmoran:threads",
                            f"threads must be a whole number from 1 to {MAX_THREADS} or None, not {threads!r}")
    return int(threads)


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
