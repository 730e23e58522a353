"""Threads, progress bars, Ctrl-C and the memory of long calls. Ctrl-C is
watched by the core: the calling thread runs Python's signal handlers every
25 ms while the cases run on threads of their own. A call on a thread other
than the main one (a Dask task) never runs a signal handler, so the SIGINT
handler that :func:`_relay_interrupts` installs stops every running call
before it raises KeyboardInterrupt in the main thread."""

import os as _os
import signal as _signal
import threading as _threading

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


_previous_sigint = None


def _relayed_sigint(signum, frame):
    from . import _core
    _core.stop_running()
    _previous_sigint(signum, frame)


def _relay_interrupts():
    """Makes Ctrl-C stop the calls running on every thread of the process
    (each raises KeyboardInterrupt), then do what it did before: a SIGINT
    handler in front of the one in place, installed from the main thread
    when that one is a Python callable (a handler set to SIG_IGN or SIG_DFL
    is left as it is)."""
    global _previous_sigint
    if _threading.current_thread() is not _threading.main_thread():
        return
    current = _signal.getsignal(_signal.SIGINT)
    if current is _relayed_sigint or not callable(current):
        return
    _previous_sigint = current
    _signal.signal(_signal.SIGINT, _relayed_sigint)


_local = _threading.local()


def _with_task_check(bar):
    """The progress callable of a call: ``bar`` (or None), preceded by the
    check that the calling thread's task has set (_local.check, which
    raises when the task is no longer wanted); the core calls it every
    25 ms and stops the call on its exception."""
    check = getattr(_local, "check", None)
    if check is None:
        return bar

    def watch(done):
        check()
        if bar is not None:
            bar(done)
    return watch


def _read_int(path):
    try:
        with open(path) as f:
            text = f.read().strip()
        return None if text == "max" else int(text)
    except (OSError, ValueError):
        return None


def _cgroup_free():
    """The bytes the process's memory cgroup has left (its limit less its
    usage, cgroup v2 or v1), or None without a limit."""
    try:
        with open("/proc/self/cgroup") as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    for line in lines:
        _, controllers, path = line.split(":", 2)
        if controllers == "":
            base = "/sys/fs/cgroup" + path.rstrip("/")
            limit, used = _read_int(base + "/memory.max"), _read_int(base + "/memory.current")
        elif "memory" in controllers.split(","):
            base = "/sys/fs/cgroup/memory"
            limit, used = _read_int(base + "/memory.limit_in_bytes"), _read_int(base + "/memory.usage_in_bytes")
        else:
            continue
        # v1 writes "no limit" as a huge number (the largest page multiple).
        if limit is not None and used is not None and limit < 2**62:
            return max(0, limit - used)
    return None


def _address_space_free():
    """The address space the process may still take under RLIMIT_AS (its
    soft limit less the VmSize of /proc/self/status), or None without one."""
    try:
        import resource
        limit = resource.getrlimit(resource.RLIMIT_AS)[0]
    except (ImportError, OSError, ValueError):
        return None
    if limit == resource.RLIM_INFINITY:
        return None
    try:
        with open("/proc/self/status") as f:
            for line in f:
                if line.startswith("VmSize:"):
                    return max(0, limit - int(line.split()[1]) * 1024)
    except (OSError, ValueError, IndexError):
        pass
    return limit


def _free_bytes():
    """The memory available to a new allocation, or None: the least of the
    machine's (MemAvailable), the memory cgroup's and the address space
    left under RLIMIT_AS."""
    free = None
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemAvailable:"):
                    free = int(line.split()[1]) * 1024
                    break
    except (OSError, ValueError, IndexError):
        pass
    if free is None:
        try:
            free = _os.sysconf("SC_AVPHYS_PAGES") * _os.sysconf("SC_PAGE_SIZE")
        except (ValueError, OSError, AttributeError):
            pass
    limits = [b for b in (free, _cgroup_free(), _address_space_free()) if b is not None]
    return min(limits) if limits else None


def _too_large(n, fields, code, flag, copied):
    """The MemoryError of a call of ``n`` cases: the bytes it needed and how
    to split it."""
    per_case = 8 * len(fields) + 4 * code + 4 * flag
    needed = n * per_case + copied
    free = _free_bytes()
    # Slices that each fit in half of the memory now free (or in 1 GB).
    budget = max(free // 2 if free is not None else 2**30, per_case + 1)
    part = max(1, int(budget // (per_case + copied / max(n, 1))))
    text = (f"velmoran.cases: {n} cases need {needed} bytes ({needed / 2**30:.3g} GiB: {per_case} bytes a case "
            f"for the {len(fields) + code + flag} outputs asked for"
            + (f", and {copied} bytes of copies of the inputs" if copied else "") + "), which could not be "
            "allocated" + (f" ({free / 2**30:.3g} GiB are available)" if free is not None else "") + "; ask for fewer outputs "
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
