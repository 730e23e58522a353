"""The calling forms of run and cases, the conversion of the caller's
arrays, and what is never done to them."""

import threading
import time
import tracemalloc

import numpy as np
import pytest

import velmoran
from velmoran import run, cases
from conftest import IN1, random_mud_case, random_sand_rows

SHELF = [1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10]


def test_version():
    assert velmoran.version() == "version 0.91" == velmoran.VERSION


def test_one_case_forms():
    ref = run(np.array(SHELF, dtype=float))
    assert ref.OUT1.shape == (16,) and ref.OUT2.shape == (26,) and ref.OUT3.shape == (5,)
    assert ref.OUT4.shape == (12, 3) and ref.OUT6.shape == (21,) and ref.OUT7.shape == (20, 3)
    assert len(ref.OUT5) == 7 and all(len(line) == 80 for line in ref.OUT5)
    assert ref.OUT1[13] == pytest.approx(0.0034322, rel=1e-4)  # Engelund-Hansen, kg/(m s)
    for form in (SHELF, np.array(SHELF).reshape(1, 15), np.array(SHELF).reshape(15, 1),
                 SHELF + [123.0], SHELF + [123.0, 4.0]):
        got = run(form)
        for a, b in zip(got, ref):
            assert a == b if isinstance(a, list) else np.array_equal(a, b)
    # A sand case passes CONC and BEDCHA through, BEDCHA padded to 20 rows.
    rng = np.random.default_rng(1)
    _, conc, bed, in2 = random_mud_case(rng)
    through = run(SHELF, conc, bed, np.full(30, -999.0))
    assert np.array_equal(through.OUT6, conc)
    assert np.array_equal(through.OUT7[:bed.shape[0]], bed) and not through.OUT7[bed.shape[0]:].any()
    assert np.array_equal(through.OUT1, ref.OUT1)


@pytest.mark.parametrize("nargout, made", [(0, 1), (1, 1), (2, 2), (5, 5), (7, 7)])
def test_requested_outputs(nargout, made):
    got = run(SHELF, nargout=nargout)
    assert [o is not None for o in got] == [True] * made + [False] * (7 - made)


def test_matrix_call_and_cases_agree():
    rows = random_sand_rows(500, seed=11)
    m = run(rows, nargout=2)
    assert m.OUT1.shape == (500, 16) and m.OUT2.shape == (500, 26) and m.OUT3 is None
    c = cases(rows)
    assert np.array_equal(m.OUT1, c.OUT1, equal_nan=True) and np.array_equal(m.OUT2, c.OUT2, equal_nan=True)
    for k in (0, 17, 499):
        one = run(rows[k])
        assert np.array_equal(one.OUT1, c.OUT1[k], equal_nan=True)


def test_array_conversions_give_the_same_cases():
    rows = np.round(random_sand_rows(300, seed=12), 3)
    rows[np.isnan(rows) | np.isinf(rows)] = 1.0
    ref = cases(np.asfortranarray(rows)).OUT1
    wide = np.hstack([rows, np.zeros((300, 2))])
    # C order, 17 columns (16 and 17 not read), a strided view, nested lists.
    for form in (rows.copy(order="C"), wide, wide[:, :15], list(map(list, rows))):
        assert np.array_equal(cases(form).OUT1, ref, equal_nan=True)
    # Other real dtypes are taken at their float64 value.
    for other in (rows.astype(np.float32), np.round(rows).astype(np.int64), np.round(rows).astype(np.uint16)):
        assert np.array_equal(cases(other).OUT1, cases(other.astype(np.float64)).OUT1, equal_nan=True)


def test_no_copy_of_a_fortran_float64_matrix():
    rows = np.asfortranarray(random_sand_rows(10, seed=1))
    values = velmoran._argument(rows, "IN1")[0]
    assert values is rows or np.shares_memory(values, rows)
    c_order = np.ascontiguousarray(rows)
    assert not np.shares_memory(velmoran._argument(c_order, "IN1")[0], c_order)


def peak_of(call):
    """Bytes numpy allocated at most during the call (tracemalloc sees
    numpy's allocations; the core's outputs are not numpy's)."""
    tracemalloc.start()
    try:
        call()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


def test_cases_read_strided_arrays_in_place():
    """A matrix in either order or as a strided view, and named inputs
    broadcast as a row against a column, are read through their strides:
    no copy of their 8 MB; a float32 matrix is copied once."""
    rows = np.ascontiguousarray(np.tile([1, 20, 0.3, 1, 0, 2, 10, 0, 2e-4, 0, 0, 0, 2650, 35, 10.0], (70_000, 1)))
    wide = np.hstack([rows, np.zeros((70_000, 2))])
    one = ["mass_transport_rate"]
    for form in (rows, np.asfortranarray(rows), wide, wide[::-1, :15]):
        assert peak_of(lambda: cases(form, outputs=one, threads=2)) < 1_000_000
    assert peak_of(lambda: cases(rows.astype(np.float32), outputs=one, threads=2)) >= rows.nbytes
    depth, speed = np.linspace(2, 40, 1000).reshape(-1, 1), np.linspace(0, 1.5, 1000)
    assert peak_of(lambda: cases(water_depth=depth, current_speed=speed, grain_diameter=2e-4, outputs=one,
                                 threads=2)) < 1_000_000


@pytest.mark.parametrize("shape", [(20_000,), (3, 5000), (2, 10_000), (5, 4, 700)])
def test_one_watched_thread_gives_the_cases_of_many(shape):
    """On one thread a long call runs in slices (a slice of a grid within
    one column of it, or whole columns): the cases of any thread count."""
    rng = np.random.default_rng(21)
    depth = rng.uniform(2, 40, shape[:-1] + (1,))
    speed = rng.uniform(0, 1.5, shape[-1:])
    named = dict(water_depth=depth, current_speed=speed, grain_diameter=2e-4, wave_height=1.0, wave_period=8.0,
                 formula=np.resize([1.0, 5.0, 4.0], shape))
    one, many = cases(threads=1, **named), cases(threads=4, **named)
    assert one.shape == shape
    for name in one:
        assert one[name].tobytes() == many[name].tobytes(), name
    k = np.unravel_index(len(one["mass_transport_rate"].ravel()) - 1, shape)
    alone = cases(water_depth=depth[k[:-1] + (0,)], current_speed=speed[k[-1]], grain_diameter=2e-4,
                  wave_height=1.0, wave_period=8.0, formula=named["formula"][k])
    assert alone["mass_transport_rate"][()] == one["mass_transport_rate"][k]


def test_callers_arrays_are_never_written():
    rng = np.random.default_rng(2)
    in1, conc, bed, in2 = random_mud_case(rng)
    in1[IN1["IOPT1"]], in1[IN1["current_speed"]] = 10, 1.5  # erodes: CONC and BEDCHA change
    args = [in1, conc, bed, np.full(30, -999.0)]
    for a in args:
        a.setflags(write=False)  # writing would raise
    copies = [a.copy() for a in args]
    got = run(*args)
    for a, c in zip(args, copies):
        assert np.array_equal(a, c)
    assert not np.array_equal(got.OUT6, conc) and not np.shares_memory(got.OUT6, conc)
    got.OUT6[:] = 1  # outputs belong to the caller
    rows = random_sand_rows(400, seed=3)
    rows.setflags(write=False)
    keep = rows.copy()
    cases(rows, threads=3)
    assert np.array_equal(rows, keep, equal_nan=True)


def test_named_columns_broadcast():
    depth = np.array([5.0, 10, 20]).reshape(3, 1)
    speed = np.array([0.2, 0.4, 0.6, 0.8])
    got = cases(water_depth=depth, current_speed=speed, grain_diameter=2e-4,
                wave_height=1.0, wave_period=8.0, formula="van_rijn")
    assert got.shape == (3, 4) and set(got) == set(velmoran.CASE_OUTPUTS)
    assert got.units["mass_transport_rate"] == "kg/(m s)" and got.units["wave_length"] == "m"
    explicit = np.zeros((12, 15))
    explicit[:] = [5, 0, 0, 1, 0, 1, 8, 0, 2e-4, 0, 0, 0, 2650, 35, 10]
    explicit[:, IN1["water_depth"]] = np.repeat(depth.ravel(), 4)
    explicit[:, IN1["current_speed"]] = np.tile(speed, 3)
    ref = cases(explicit)
    for name in velmoran.OUTPUT_NAMES + ("bedform_code",):
        assert np.array_equal(got[name].ravel(), ref[name], equal_nan=True), name
    assert np.array_equal(got["mass_transport_rate"],
                          cases(IOPT1=5, water_depth=depth, current_speed=speed, grain_diameter=2e-4,
                                wave_height=1.0, wave_period=8.0)["mass_transport_rate"])
    # Formula names per case, and the defaults: no waves, no current.
    per_case = cases(water_depth=10, grain_diameter=3e-4, current_speed=0.5,
                     formula=["engelund_hansen", "yalin"])
    assert np.array_equal(per_case["mass_transport_rate"],
                          [cases(np.array([[f, 10, 0.5, 1, 0, 0, 0, 0, 3e-4, 0, 0, 0, 2650, 35, 10]]))
                           ["mass_transport_rate"][0] for f in (1, 4)])


def test_bedform_code_is_the_line_of_the_description():
    rows = random_sand_rows(600, seed=13)
    got = cases(rows, threads=2)
    assert got["bedform_code"].dtype == np.int32
    seen = set()
    for row, code in zip(rows, got["bedform_code"]):
        text = [t.rstrip() for t in run(row).OUT5]
        if code == velmoran.BEDFORM_CODE_UNDEFINED:  # no description: a blank text
            assert not any(text), (row, text)
            continue
        _, name, line = velmoran.BEDFORM_CODES[code]
        assert (line.rstrip() in text) if code else True, (row, name, text)
        seen.add(name)
    assert len(seen) >= 8  # the random rows meet many types
    names = velmoran.BEDFORM_NAMES + ("undefined",)
    assert list(got.bedform_names) == [names[c] for c in got["bedform_code"]]


def test_one_and_no_rows():
    one = cases(water_depth=[10.0], grain_diameter=2e-4, current_speed=0.4)
    assert one.shape == (1,) and one["current_at_1m"][0] == pytest.approx(0.4)
    none = cases(water_depth=np.zeros((0, 3)), grain_diameter=2e-4)
    assert none.shape == (0, 3) and none["mass_transport_rate"].shape == (0, 3)


def test_rows_on_any_thread_count_are_the_serial_rows():
    rows = random_sand_rows(4000, seed=21)
    serial = cases(rows, threads=1)
    for threads in (2, 5, 16):
        got = cases(rows, threads=threads)
        assert got.OUT1.tobytes() == serial.OUT1.tobytes()
        assert got.OUT2.tobytes() == serial.OUT2.tobytes()


def test_gil_is_released_while_the_core_runs():
    """A Python thread keeps running while another waits in the core."""
    rows = np.tile(np.array(SHELF, dtype=float), (20000, 1))  # waves and current: ~0.1 s
    ticks = []
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.001)

    t = threading.Thread(target=count)
    start = time.perf_counter()
    cases(rows, threads=1)  # warm up
    t.start()
    start = time.perf_counter()
    cases(rows, threads=1)
    end = time.perf_counter()
    done.set()
    t.join()
    during = [x for x in ticks if start < x < end]
    assert len(during) >= 0.25 * (end - start) / 0.001
