"""Ctrl-C against every long call of the package, on one thread and on
four: a SIGINT sent to the process while the call runs raises
KeyboardInterrupt soon (the time is printed and held under a bound generous
enough for a shared machine), the call's threads are joined and no call is
left running; a Dask computation's tasks, on worker threads that never see
a signal, stop with it. The progress bar moves on one thread too. The
advice of a call too large for memory counts the address-space limit."""

import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

import velmoran
import velmoran.xarray
from conftest import IN1

xr = pytest.importorskip("xarray")
da = pytest.importorskip("dask.array")
import dask  # noqa: E402
import velmoran.dask  # noqa: E402

SIGNAL_AFTER = 0.15  # s into the call
STOP_BOUND = 0.5     # s from the signal to KeyboardInterrupt
# Each call below runs for seconds on four threads when not stopped.
CASES = 6_000_000
ROWS = 800_000
STEPS = 600_000

WAVES = dict(grain_diameter=2e-4, current_speed=0.5, wave_height=1.0, wave_period=8.0)


def depth(n):
    return np.linspace(2, 60, n)


def matrix_rows(n):
    row = np.zeros(15)
    row[[IN1["IOPT1"], IN1["water_depth"], IN1["current_speed"], IN1["current_height"],
         IN1["wave_height"], IN1["wave_period"], IN1["grain_diameter"], IN1["sediment_density"],
         IN1["salinity"], IN1["water_temperature"]]] = [1, 10, 0.5, 1, 1, 8, 2e-4, 2650, 35, 10]
    m = np.asfortranarray(np.tile(row, (n, 1)))  # the module's own order: no copy before the call
    m[:, IN1["water_depth"]] = depth(n)
    return m


def mud_forcing(steps, sites):
    """S x 17 x N rows of IOPT1 = 7 under a varying current."""
    row = np.zeros(17)
    row[[IN1["IOPT1"], IN1["water_depth"], IN1["current_height"], IN1["wave_height"], IN1["wave_period"],
         IN1["grain_diameter"], IN1["sediment_density"], IN1["salinity"], IN1["water_temperature"],
         IN1["time_step"]]] = [7, 10, 1, 1, 8, 3e-5, 2650, 30, 12, 600]
    f = np.tile(row[:, None, None], (1, 1, sites)).repeat(steps, axis=0).reshape(steps, 17, sites)
    f[:, IN1["current_speed"], :] = np.abs(np.sin(np.arange(steps) / 50))[:, None]
    return f


BED = [[0, 0.2, 500]]


# Each call_ makes its inputs and returns the call.
def call_cases(threads):
    d = depth(CASES)
    return lambda: velmoran.cases(water_depth=d, threads=threads, outputs=["mass_transport_rate"], **WAVES)


def call_run(threads):
    m = matrix_rows(ROWS)
    return lambda: velmoran.run(m, nargout=1, threads=threads)


def call_mud_matrix(threads):
    sites = threads
    f = mud_forcing(STEPS // sites, sites)
    return lambda: velmoran.mud_steps(f, np.zeros(21), np.array(BED), threads=threads)


def call_mud_named(threads):
    sites = threads
    speed = np.abs(np.sin(np.arange(STEPS // sites) / 50))[:, None] * np.ones(sites)
    return lambda: velmoran.mud_steps(IOPT1=7, water_depth=10, current_speed=speed, wave_height=1, wave_period=8,
                                      grain_diameter=3e-5, time_step=600, bed=BED, threads=threads)


def call_xarray_cases(threads):
    ds = xr.Dataset({"water_depth": ("x", depth(CASES))}).assign(**WAVES)
    return lambda: velmoran.xarray.cases(ds, outputs=["mass_transport_rate"], threads=threads)


def call_xarray_mud(threads):
    sites = threads
    speed = np.abs(np.sin(np.arange(STEPS // sites) / 50))[:, None] * np.ones(sites)
    ds = xr.Dataset({"current_speed": (("time", "site"), speed)}).assign(
        IOPT1=7, water_depth=10.0, wave_height=1.0, wave_period=8.0, grain_diameter=3e-5, time_step=600.0)
    return lambda: velmoran.xarray.mud_steps(ds, bed=BED, threads=threads)


def call_dask(threads):
    # Eight chunks of seconds each on Dask's worker threads (one core
    # thread a task): the signal reaches the main thread only.
    r = velmoran.dask.cases(water_depth=da.from_array(depth(CASES), chunks=CASES // 8),
                            outputs=["mass_transport_rate"], **WAVES)
    return lambda: dask.compute(r["mass_transport_rate"], scheduler="threads", num_workers=threads)


def call_xarray_dask(threads):
    ds = xr.Dataset({"water_depth": ("x", depth(CASES))}).assign(**WAVES).chunk({"x": CASES // 8})
    out = velmoran.xarray.cases(ds, outputs=["mass_transport_rate"])
    return lambda: dask.compute(out["mass_transport_rate"], scheduler="threads", num_workers=threads)


CALLS = [call_cases, call_run, call_mud_matrix, call_mud_named, call_xarray_cases, call_xarray_mud,
         call_dask, call_xarray_dask]


def tasks():
    return len(os.listdir("/proc/self/task"))


@pytest.fixture(scope="module")
def stop_times():
    times = []
    yield times
    print("\nCtrl-C: call, threads, seconds from the signal to KeyboardInterrupt")
    for name, threads, seconds in times:
        print(f"  {name:18s} {threads:2d}  {seconds:.3f}")


@pytest.mark.parametrize("threads", [1, 4])
@pytest.mark.parametrize("call", CALLS, ids=lambda c: c.__name__[5:])
def test_ctrl_c_stops_the_call_and_leaves_nothing_running(call, threads, stop_times):
    run = call(threads)
    before = tasks()
    sent = []

    def interrupt():
        time.sleep(SIGNAL_AFTER)
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=interrupt)
    sender.start()
    returned = False
    with pytest.raises(KeyboardInterrupt):
        try:
            run()
            returned = True  # too short a call: the signal then comes in join()
        finally:
            sender.join()
    assert not returned
    stopped = time.perf_counter() - sent[0]
    stop_times.append((call.__name__[5:], threads, stopped))
    assert stopped < STOP_BOUND, stopped
    time.sleep(0.05)  # a Dask task raising its own KeyboardInterrupt
    assert velmoran._core.stop_running() == 0  # no call of the package still running
    if "dask" not in call.__name__:  # Dask keeps its pool's threads, idle, for the next computation
        assert tasks() == before


class Moves:
    """A progress bar that keeps what it was shown."""
    shown = []

    def __init__(self, total, unit="case", desc=""):
        Moves.shown = []

    def __call__(self, done):
        Moves.shown.append(done)

    def close(self):
        pass


@pytest.mark.parametrize("threads", [1, 4])
def test_progress_moves_on_one_thread_too(threads, monkeypatch):
    monkeypatch.setattr(velmoran._cases, "_Progress", Moves)
    n = 600_000
    velmoran.cases(water_depth=depth(n), threads=threads, progress=True, outputs=["mass_transport_rate"], **WAVES)
    between = [d for d in Moves.shown if 0 < d < n]
    assert len(between) >= 3 and between == sorted(between), Moves.shown


def test_memory_advice_counts_the_address_space_limit():
    """Under RLIMIT_AS = 2 GiB a call of 10^9 cases is refused with the
    space left under the limit, not the machine's memory."""
    script = textwrap.dedent("""
        import resource, re, numpy as np, velmoran
        limit = 2 * 2**30
        resource.setrlimit(resource.RLIMIT_AS, (limit, resource.RLIM_INFINITY))
        try:
            velmoran.cases(water_depth=np.broadcast_to(10.0, (10**9,)), grain_diameter=2e-4,
                           current_speed=0.5, outputs=["mass_transport_rate"])
        except MemoryError as e:
            text = str(e)
            free = float(re.search(r"\\(([0-9.e+]+) GiB are available\\)", text).group(1))
            part = int(re.search(r"parts of at most ([0-9]+) cases", text).group(1))
            print(free, part)
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60,
                         env=dict(os.environ))
    assert run.returncode == 0, run.stderr
    free, part = run.stdout.split()
    assert 0 < float(free) < 2.0
    # Slices of half the space left, at 8 bytes a case (the space is printed
    # to two decimals).
    assert 0 < int(part) * 8 <= (float(free) + 0.005) * 2**30 / 2 + 8


def test_ctrl_c_stops_the_tasks_of_a_distributed_cluster_in_other_processes():
    """The signal reaches the client only: its release of the futures
    cancels the tasks, and the running chunks see it and stop."""
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=1, threads_per_worker=2, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        r = velmoran.dask.cases(water_depth=da.from_array(depth(CASES), chunks=CASES // 4),
                                outputs=["mass_transport_rate"], **WAVES)
        future = client.compute(r["mass_transport_rate"])
        while not any(client.run(lambda dask_worker: len(dask_worker.state.executing)).values()):
            time.sleep(0.02)
        threading.Timer(0.1, os.kill, (os.getpid(), signal.SIGINT)).start()
        with pytest.raises(KeyboardInterrupt):
            future.result()
        sent = time.perf_counter()
        del future
        running = 1
        # The cancellation is a round trip through the scheduler: 0.8 s with
        # Debian 12's distributed, 3.5 s with Debian 13's; the four chunks
        # would run on for about 9 s.
        while running and time.perf_counter() - sent < 8:
            time.sleep(0.02)
            running = sum(client.run(lambda dask_worker: len(dask_worker.state.executing)).values())
        stopped = time.perf_counter() - sent
        print(f"\n  distributed (other process) tasks stopped {stopped:.3f} s after the client's interrupt")
        assert running == 0 and stopped < 6, stopped
