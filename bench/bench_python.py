"""Benchmarks of the Python package, in one run on this machine:

1. 10^6 random sand rows (every formula, current alone, waves alone and
   both, mud to gravel) through velmoran.cases on 1 thread and on all, against
   the core alone (run_case in a C++ loop on one thread, velmoran._core.core_loop)
   and against the machine's ceiling: the same core loop run as P separate
   processes at once, each on 1/P of the rows.
2. The Dask path on one machine for 10^6 cells: a LocalCluster of P worker
   processes (one thread each) and the threaded scheduler, against
   velmoran.cases on all cores; and the overhead of one chunk.
3. outputs=: three outputs of 10^6 rows against all of them, peak memory of
   the call (the resident high-water mark, reset before each call) and time.
4. The named mud series against the same series on matrices, 10^3 sites x
   10^3 steps.
5. velmoran.cases against the C library's velmoran_run_cases (ctypes on
   the build's libvelmoran.so) on the same rows and threads, both writing
   the 42 numeric outputs into fresh arrays: the ratio of their times in
   each round of the two run in turn, and the median of the rounds (the
   target is at most 1.05).

Usage: python3 bench_python.py [ROWS] [--only cases,dask,outputs,series,capi] [--threads P]
       [--library PATH]
(PYTHONPATH=build/python; the library is found beside the package's build,
build/capi/libvelmoran.so, unless --library names it)
"""
import ctypes
import multiprocessing as mp
import os
import statistics
import sys
import time
from pathlib import Path

import numpy as np

import velmoran
from velmoran import _core


def random_rows(n, seed=1):
    rng = np.random.default_rng(seed)
    m = np.zeros((n, 15), order="F")
    m[:, 0] = rng.integers(1, 6, n)
    m[:, 1] = 10 ** rng.uniform(0, 2, n)
    regime = rng.integers(0, 3, n)
    m[:, 2] = np.where(regime != 1, rng.uniform(0.02, 1.5, n), 0.0)
    m[:, 3] = 1.0
    m[:, 4] = rng.uniform(0, 360, n)
    m[:, 5] = np.where(regime != 0, rng.uniform(0.2, 5, n), 0.0)
    m[:, 6] = np.where(regime != 0, rng.uniform(3, 16, n), 0.0)
    m[:, 7] = rng.uniform(0, 360, n)
    m[:, 8] = 10 ** rng.uniform(-5.3, -1.5, n)
    m[:, 12], m[:, 13], m[:, 14] = 2650.0, 35.0, 10.0
    return m


def best(f, repeat=3):
    times = []
    for _ in range(repeat):
        t = time.perf_counter()
        f()
        times.append(time.perf_counter() - t)
    return min(times)


def _ceiling_worker(rows, barrier, queue):
    barrier.wait()
    t = time.perf_counter()
    _core.core_loop(rows)
    queue.put(time.perf_counter() - t)


def ceiling(rows, processes):
    """Wall time of the core loop as `processes` separate processes at once."""
    ctx = mp.get_context("fork")
    barrier, queue = ctx.Barrier(processes + 1), ctx.Queue()
    shares = np.array_split(np.arange(rows.shape[0]), processes)
    procs = [ctx.Process(target=_ceiling_worker, args=(np.asfortranarray(rows[s]), barrier, queue))
             for s in shares]
    for p in procs:
        p.start()
    barrier.wait()
    t = time.perf_counter()
    times = [queue.get() for _ in procs]
    wall = time.perf_counter() - t
    for p in procs:
        p.join()
    return wall, max(times)


def bench_cases(n, cpus):
    rows = random_rows(n)
    print(f"== {n} random sand rows, {cpus} CPUs")
    # The core loop and one thread in turn, best of three each (the machine
    # is shared and its speed drifts).
    core, one = [], []
    for _ in range(3):
        core.append(_core.core_loop(rows)[2])
        one.append(best(lambda: velmoran.cases(rows, threads=1), 1))
    core, one = min(core), min(one)
    allt = best(lambda: velmoran.cases(rows, threads=cpus), 5)
    c_order = np.ascontiguousarray(rows)
    allc = best(lambda: velmoran.cases(c_order, threads=cpus), 3)
    cols = {name: rows[:, k].copy() for k, name in enumerate(velmoran.CASE_INPUTS)}
    named = best(lambda: velmoran.cases(threads=cpus, **cols), 3)
    wall, _ = min((ceiling(rows, cpus) for _ in range(3)), key=lambda w: w[0])
    ceil = core / wall
    speedup = core / allt
    print(f"core loop, 1 thread:           {core:7.3f} s  {1e9 * core / n:6.0f} ns/case")
    print(f"velmoran.cases, 1 thread:      {one:7.3f} s  {100 * (one / core - 1):+.1f} % of the core loop")
    print(f"velmoran.cases, {cpus} threads:    {allt:7.3f} s  {n / allt:10.0f} cases/s  speed-up {speedup:.2f}")
    print(f"  from a C-order array:        {allc:7.3f} s  ({1e3 * (allc - allt):+.0f} ms against Fortran order: "
          "read through its strides)")
    print(f"  from named columns:          {named:7.3f} s")
    print(f"ceiling, {cpus} core-loop processes: {wall:7.3f} s  speed-up {ceil:.2f}")
    print(f"cases on all threads / ceiling: {speedup / ceil:.2f}")
    return rows, allt


def _rows_block(index, salt=0):
    """The forcing rows of one chunk, made where the chunk is computed."""
    return random_rows(index.size, seed=int(index[0]) + 1) if index.size else np.empty((0, 15))


def best_distinct(make, repeat):
    """Best time of computing `repeat` graphs made by make(k): a graph is
    new each time, since a cluster may still hold the results of the same
    keys from the call before."""
    times = []
    for k in range(repeat):
        g = make(k)
        t = time.perf_counter()
        g.compute()
        times.append(time.perf_counter() - t)
    return min(times)


def bench_dask(rows, allt, cpus):
    import dask.array as da
    from dask.distributed import Client, LocalCluster

    import velmoran.dask

    n = rows.shape[0]
    chunk = n // (2 * cpus)
    print(f"== Dask, {n} cells in chunks of {chunk}")
    # The forcing made on the workers, chunk by chunk, as chunks read from
    # storage would be; one output gathered back. The reference is
    # velmoran.cases on the same forcing, made here.
    def forcing(k=0):  # k only makes the keys new
        index = da.arange(n, chunks=chunk)
        return index.map_blocks(_rows_block, k, dtype=np.float64, new_axis=1, chunks=(index.chunks[0], (15,)))

    def lazy(k=0):
        return velmoran.dask.cases(forcing(k), outputs=["mass_transport_rate"])["mass_transport_rate"]

    here = np.asfortranarray(forcing().compute(scheduler="synchronous"))
    reference = best(lambda: velmoran.cases(here, threads=cpus), 5)
    print(f"velmoran.cases on the same forcing, {cpus} threads: {reference:7.3f} s")
    threaded = best(lambda: lazy().compute(scheduler="threads", num_workers=cpus), 3)
    print(f"threaded scheduler, {cpus} threads:    {threaded:7.3f} s  {threaded / reference:.2f} x cases on all threads")
    # The overhead of a chunk: 2000 chunks of 100 cells with three forcing
    # fields (the rest scalars), against the same cells in one call.
    small = rows[:200_000]
    fields = {"water_depth": small[:, 1], "current_speed": small[:, 2], "wave_height": small[:, 5]}
    constants = dict(grain_diameter=2e-4, wave_period=8.0)
    ideal = best(lambda: velmoran.cases(threads=cpus, **fields, **constants), 3)

    def chunked():
        return velmoran.dask.cases(outputs=["mass_transport_rate"], **constants,
                                   **{k: da.from_array(v, chunks=100, name=False)  # new keys each time
                                      for k, v in fields.items()})["mass_transport_rate"]

    chunks = small.shape[0] // 100
    t4 = best(lambda: chunked().compute(scheduler="threads", num_workers=cpus), 2)
    print(f"overhead per chunk, threads:         {1e3 * (t4 - ideal) / chunks:7.3f} ms"
          f" ({chunks} chunks of 100 cells in {t4:.2f} s, {ideal:.3f} s in one call)")
    with LocalCluster(n_workers=cpus, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster):
        lazy(-1).compute()  # the workers import the package
        t = best_distinct(lambda k: lazy(k + 1), 4)
        print(f"LocalCluster, {cpus} worker processes: {t:7.3f} s  {t / reference:.2f} x cases on all threads")
        t3 = best_distinct(lambda k: chunked(), 2)
        print(f"overhead per chunk, LocalCluster:    {1e3 * (t3 - ideal) / chunks:7.3f} ms"
              f" ({chunks} chunks of 100 cells in {t3:.2f} s)")


def _resident_bytes(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise RuntimeError(field)


def peak_of_call(f):
    """Bytes by which a call raises the process's resident high-water mark
    (VmHWM, reset through /proc/self/clear_refs before the call)."""
    with open("/proc/self/clear_refs", "w") as c:
        c.write("5")
    before = _resident_bytes("VmRSS")
    result = f()
    peak = _resident_bytes("VmHWM") - before
    del result
    return peak


_OUTPUT_CALLS = {
    "matrix, all outputs": "velmoran.cases(rows, threads=cpus)",
    "matrix, three outputs": "velmoran.cases(rows, threads=cpus, outputs=three)",
    "matrix, three + bedform_code": "velmoran.cases(rows, threads=cpus, outputs=three + ['bedform_code'])",
    "named, all outputs": "velmoran.cases(threads=cpus, **cols)",
    "named, three outputs": "velmoran.cases(threads=cpus, outputs=three, **cols)",
    # The boundary layer's outputs only: no timing, profile or transport.
    "matrix, three flow outputs": "velmoran.cases(rows, threads=cpus, outputs=flow)",
}
_FLOW = ["skin_shear_velocity", "friction_factor", "current_at_1m"]
_THREE = ["mass_transport_rate", "transport_direction", "skin_shear_velocity"]


def _peak_in_fresh_process(call, n, cpus):
    """peak_of_call of one call in a new interpreter, whose allocator holds
    no memory freed by earlier calls."""
    import subprocess
    code = (f"import sys; sys.path.insert(0, {os.path.dirname(os.path.abspath(__file__))!r}); "
            "import bench_python as b, velmoran; "
            f"rows = b.random_rows({n}); cpus = {cpus}; three = {_THREE!r}; flow = {_FLOW!r}; "
            "cols = {k: rows[:, i].copy() for i, k in enumerate(velmoran.CASE_INPUTS)}; "
            f"print(b.peak_of_call(lambda: {call}))")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    return int(done.stdout.split()[-1])


def bench_outputs(n, cpus):
    rows = random_rows(n)
    three = _THREE
    cols = {name: rows[:, k].copy() for k, name in enumerate(velmoran.CASE_INPUTS)}
    print(f"== outputs=: {n} rows, {cpus} threads; three outputs: {', '.join(three)}")
    peaks = {label: _peak_in_fresh_process(call, n, cpus) for label, call in _OUTPUT_CALLS.items()}
    calls = {label: eval("lambda: " + call, {"velmoran": velmoran, "rows": rows, "cpus": cpus, "three": three,
                                             "cols": cols, "flow": _FLOW})
             for label, call in _OUTPUT_CALLS.items()}
    # Interleaved rounds, best of each (the machine is shared).
    times = {label: [] for label in calls}
    for _ in range(5):
        for label, f in calls.items():
            times[label].append(best(f, 1))
    for label in calls:
        t = min(times[label])
        print(f"{label:30s} peak {peaks[label] / 2**20:8.1f} MiB  {t:7.3f} s  {1e9 * t * cpus / n:6.0f} ns/case/thread")
    print(f"three flow outputs ({', '.join(_FLOW)}) / all: time "
          f"{min(times['matrix, three flow outputs']) / min(times['matrix, all outputs']):.3f}")
    for form in ("matrix", "named"):
        ratio = peaks[f"{form}, three outputs"] / peaks[f"{form}, all outputs"]
        speed = min(times[f"{form}, three outputs"]) / min(times[f"{form}, all outputs"])
        print(f"{form}: peak memory of three / all: {ratio:.3f}; time of three / all: {speed:.3f}")


def series_forcing(sites, steps, seed=3):
    """Imposed-stress (IOPT1 10) and full (7) mud steps under a tide: the
    current speed (or stress) and direction vary by step and site, the rest
    is constant."""
    rng = np.random.default_rng(seed)
    t = np.arange(steps)[:, None] * 600.0
    phase = rng.uniform(0, 2 * np.pi, sites)
    tide = np.cos(2 * np.pi * t / 44712 + phase)
    named = dict(IOPT1=np.where(np.arange(sites) % 2, 7.0, 10.0), water_depth=rng.uniform(3, 20, sites),
                 current_speed=np.abs(tide) * rng.uniform(0.2, 1.0, sites),
                 current_direction=np.where(tide > 0, 30.0, 210.0), grain_diameter=3e-5, time_step=600.0,
                 water_temperature=12.0, salinity=30.0)
    # IOPT1 = 10 reads the stress by its own name, 7 the current speed.
    named["imposed_bed_shear_stress"] = named["current_speed"]
    named = {k: np.ascontiguousarray(np.broadcast_to(v, (steps, sites))) if np.ndim(v) else v
             for k, v in named.items()}
    bed = np.array([[0, 0.15, 80], [0.005, 0.25, 150], [0.02, 0.4, 250]])
    return named, bed


def bench_series(cpus, sites=1000, steps=1000):
    named, bed = series_forcing(sites, steps)
    forcing = np.zeros((steps, 17, sites), order="F")
    for k, name in enumerate(velmoran.INPUT_NAMES):  # IN1 element 3 is the stress under IOPT1 = 10
        forcing[:, k, :] = named.get(name, velmoran.SERIES_DEFAULTS.get(name))
    conc = np.zeros(21)
    fortran = {k: np.asfortranarray(v) if np.ndim(v) else v for k, v in named.items()}
    calls = [
        ("matrices (S x 17 x N, Fortran order)", lambda: velmoran.mud_steps(forcing, conc, bed, threads=cpus)),
        ("named, steps x sites in C order", lambda: velmoran.mud_steps(bed=bed, conc=conc, threads=cpus, **named)),
        ("named, steps x sites in Fortran order",
         lambda: velmoran.mud_steps(bed=bed, conc=conc, threads=cpus, **fortran)),
    ]
    a = velmoran.mud_steps(forcing, conc, bed, threads=cpus)
    b = calls[1][1]()
    assert a.OUT3.tobytes() == b.OUT3.tobytes() and a.OUT1.tobytes() == b.OUT1.tobytes()
    print(f"== mud series, {sites} sites x {steps} steps, {cpus} threads")
    times = {label: [] for label, _ in calls}
    for _ in range(5):
        for label, f in calls:
            times[label].append(best(f, 1))
    ref = min(times[calls[0][0]])
    for label, _ in calls:
        t = min(times[label])
        print(f"{label:40s} {t:7.3f} s  {100 * (t / ref - 1):+6.1f} % of the matrices")


def _library(path=None):
    """The C library of the build the package comes from, through ctypes."""
    if path is None:
        path = Path(velmoran.__file__).resolve().parents[2] / "capi" / "libvelmoran.so"
    lib = ctypes.CDLL(str(path))
    f = lib.velmoran_run_cases
    f.restype = ctypes.c_int
    f.argtypes = [ctypes.c_size_t, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int,
                  ctypes.c_char_p, ctypes.c_size_t]
    return f


def bench_capi(n, cpus, library=None, rounds=15):
    """velmoran.cases / velmoran_run_cases on the same n x 15 rows (Fortran
    order, as the library reads them), the 42 numeric outputs into fresh
    arrays, on 1 thread and on `cpus`."""
    run_cases = _library(library)
    rows = random_rows(n)
    message = ctypes.create_string_buffer(512)
    numeric = list(velmoran.OUTPUT_NAMES)
    o1, o2 = len(velmoran.LAYOUT["OUT1"]), len(velmoran.LAYOUT["OUT2"])

    def c_call(threads):
        t = time.perf_counter()
        out1 = np.empty((n, o1), order="F")
        out2 = np.empty((n, o2), order="F")
        code = run_cases(n, rows.ctypes.data, out1.ctypes.data, out2.ctypes.data, threads, message, 512)
        t = time.perf_counter() - t
        assert code == 0, message.value
        return t, out1, out2

    def py_call(threads):
        t = time.perf_counter()
        r = velmoran.cases(rows, outputs=numeric, threads=threads)
        return time.perf_counter() - t, r

    print(f"== velmoran.cases / velmoran_run_cases, {n} random sand rows, median of {rounds} rounds")
    for threads in sorted({1, cpus}):
        _, out1, out2 = c_call(threads)
        _, r = py_call(threads)
        assert np.array_equal(r.OUT1, out1, equal_nan=True) and np.array_equal(r.OUT2, out2, equal_nan=True)
        ratios, c_times, py_times = [], [], []
        for k in range(rounds):
            # Alternate which runs first: the machine is shared and its speed drifts.
            if k % 2:
                tp = py_call(threads)[0]
                tc = c_call(threads)[0]
            else:
                tc = c_call(threads)[0]
                tp = py_call(threads)[0]
            ratios.append(tp / tc)
            c_times.append(tc)
            py_times.append(tp)
        print(f"{threads:3d} threads: C {statistics.median(c_times):7.3f} s, Python "
              f"{statistics.median(py_times):7.3f} s, ratio {statistics.median(ratios):.3f} "
              f"(rounds {min(ratios):.3f} to {max(ratios):.3f})")


def main():
    args = sys.argv[1:]
    only = {"cases", "dask", "outputs", "series", "capi"}
    library = None
    if "--library" in args:
        i = args.index("--library")
        library = args[i + 1]
        del args[i:i + 2]
    cpus = _core.available_cpu_count()
    if "--only" in args:
        i = args.index("--only")
        only = set(args[i + 1].split(","))
        del args[i:i + 2]
    if "--threads" in args:
        i = args.index("--threads")
        cpus = int(args[i + 1])
        del args[i:i + 2]
    n = int(args[0]) if args else 1_000_000
    if "cases" in only or "dask" in only:
        rows, allt = bench_cases(n, cpus)
        if "dask" in only:
            bench_dask(rows, allt, cpus)
    if "outputs" in only:
        bench_outputs(n, cpus)
    if "series" in only:
        bench_series(cpus)
    if "capi" in only:
        bench_capi(n, cpus, library)


if __name__ == "__main__":
    main()
