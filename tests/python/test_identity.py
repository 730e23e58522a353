"""The package against the Octave module and the command-line front end,
bit for bit, on random cases and on the frozen check values."""

import json
import math
import subprocess

import numpy as np
import pytest

import velmoran
from conftest import IN1, ROOT, random_mud_case, random_sand_rows

SAND_ROWS = 3000


def same_bits(a, b):
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and a.tobytes() == b.tobytes()


def first_difference(a, b):
    bad = np.argwhere(a.view(np.int64) != b.view(np.int64))
    return None if bad.size == 0 else (tuple(bad[0]), a[tuple(bad[0])], b[tuple(bad[0])])


def single_calls():
    """Calls of run(): mud steps of both options, and sand cases with and
    without CONC, BEDCHA and IN2, with 15, 16 and 17 elements."""
    rng = np.random.default_rng(7)
    calls = [random_mud_case(rng) for _ in range(150)]
    sand = random_sand_rows(150, seed=8, columns=17)
    for k, row in enumerate(sand):
        n = 15 + k % 3
        if k % 2:
            calls.append((row[:n], None, None, None))
        else:
            _, conc, bed, in2 = random_mud_case(rng)
            calls.append((row[:n], conc, bed, in2))
    return calls


def pack_call(in1, conc, bed, in2):
    nrhs = 1 if conc is None else (3 if in2 is None else 4)
    c = np.zeros(131)
    c[0], c[1] = nrhs, in1.size
    c[3:3 + in1.size] = in1
    if conc is not None:
        c[2] = bed.shape[0]
        c[20:41] = conc
        full = np.zeros((20, 3))
        full[:bed.shape[0]] = bed
        c[41:101] = full.ravel(order="F")
    if in2 is not None:
        c[101:131] = in2
    return c


@pytest.fixture(scope="module")
def reference(octave, tmp_path_factory):
    folder = tmp_path_factory.mktemp("octave")
    rows = random_sand_rows(SAND_ROWS, seed=3, columns=17)
    rows.ravel(order="F").tofile(folder / "matrix.bin")
    calls = single_calls()
    np.stack([pack_call(*c) for c in calls], axis=1).ravel(order="F").tofile(folder / "single.bin")
    octave(f"octave_reference('{folder}', {rows.shape[0]}, {rows.shape[1]}, {len(calls)})", folder)
    M = rows.shape[0]
    o1 = np.fromfile(folder / "matrix_out1.bin").reshape((M, 16), order="F")
    o2 = np.fromfile(folder / "matrix_out2.bin").reshape((M, 26), order="F")
    single = np.fromfile(folder / "single_out.bin").reshape(len(calls), -1)
    text = (folder / "single_text.txt").read_text().split("\n")
    return rows, o1, o2, calls, single, text


@pytest.mark.parametrize("threads", [1, 4])
def test_matrix_rows_equal_octave(reference, threads):
    rows, o1, o2, _, _, _ = reference
    for in1 in (rows, np.ascontiguousarray(rows), rows[:, :15].copy(order="F")):
        got = velmoran.cases(in1, threads=threads)
        assert first_difference(got.OUT1, o1) is None
        assert first_difference(got.OUT2, o2) is None
    m = velmoran.run(rows, nargout=2, threads=threads)
    assert same_bits(m.OUT1, o1) and same_bits(m.OUT2, o2)


def test_single_calls_equal_octave(reference):
    _, _, _, calls, single, text = reference
    for k, (in1, conc, bed, in2) in enumerate(calls):
        got = velmoran.run(in1, conc, bed, in2)
        flat = np.concatenate([got.OUT1, got.OUT2, got.OUT3, got.OUT4.ravel(order="F"),
                               got.OUT6, got.OUT7.ravel(order="F")])
        assert same_bits(flat, single[k]), (k, first_difference(flat, single[k]))
        assert got.OUT5 == text[7 * k:7 * k + 7], k


def check_value_sand_rows():
    """The IN1 of the check cases that the command line can run: sand
    options without IN2 (CONC and BEDCHA only pass through a sand case)."""
    rows = []
    for case in CHECK_CASES:
        in1 = np.asarray(check_value(case["inputs"]["IN1"]), dtype=float).ravel()
        if int(in1[IN1["IOPT1"]]) not in (7, 10) and "IN2" not in case["inputs"]:
            rows.append(np.concatenate([in1, np.zeros(16 - in1.size)])[:16])
    return np.array(rows)


def test_rows_equal_command_line(cli, tmp_path):
    sand = check_value_sand_rows()
    assert len(sand) >= 15
    rows = np.vstack([sand, random_sand_rows(SAND_ROWS, seed=5, columns=16)])
    csv = tmp_path / "cases.csv"
    csv.write_text("\n".join(",".join(repr(float(v)) for v in row) for row in rows) + "\n")
    done = subprocess.run([str(cli), str(csv)], capture_output=True, text=True, check=True)
    lines = done.stdout.splitlines()
    assert lines[0].split(",") == list(velmoran.OUTPUT_NAMES)
    table = np.array([[float(v) for v in line.split(",")] for line in lines[1:]])
    got = np.hstack([velmoran.cases(rows).OUT1, velmoran.cases(rows).OUT2])
    # Text carries no sign or payload of a NaN: the NaNs must coincide, and
    # every other number be the same bits.
    nan = np.isnan(got)
    assert np.array_equal(nan, np.isnan(table))
    assert same_bits(got[~nan], table[~nan])


def check_value(v):
    if isinstance(v, list):
        return [check_value(x) for x in v]
    return {"NaN": math.nan, "Inf": math.inf, "-Inf": -math.inf}.get(v, v)


CHECK_CASES = json.loads((ROOT / "tests" / "check_values" / "cases.json").read_text())["cases"]


@pytest.fixture(scope="module")
def check_value_reference(octave, tmp_path_factory):
    folder = tmp_path_factory.mktemp("check")
    calls = []
    for case in CHECK_CASES:
        i = case["inputs"]
        opt = [np.asarray(check_value(i[k]), dtype=float) if k in i else None for k in ("CONC", "BEDCHA", "IN2")]
        calls.append((np.asarray(check_value(i["IN1"]), dtype=float).ravel(), *opt))
    np.stack([pack_call(*c) for c in calls], axis=1).ravel(order="F").tofile(folder / "single.bin")
    octave(f"octave_reference('{folder}', 0, 0, {len(calls)})", folder)
    return calls, np.fromfile(folder / "single_out.bin").reshape(len(calls), -1)


def test_check_values(check_value_reference):
    """Bit for bit the module's outputs; within the stated agreement of the
    independent implementation's frozen values."""
    calls, single = check_value_reference
    for case, call, octave_out in zip(CHECK_CASES, calls, single):
        got = velmoran.run(*call)
        flat = np.concatenate([got.OUT1, got.OUT2, got.OUT3, got.OUT4.ravel(order="F"),
                               got.OUT6, got.OUT7.ravel(order="F")])
        assert same_bits(flat, octave_out), case["name"]
        want = case["outputs"]
        for name in ("OUT1", "OUT2", "OUT3", "OUT4", "OUT6", "OUT7"):
            expected = np.asarray(check_value(want[name]), dtype=float).reshape(getattr(got, name).shape)
            np.testing.assert_allclose(getattr(got, name), expected, rtol=1e-12, atol=1e-15,
                                       err_msg=f"{case['name']}: {name}")
        assert got.OUT5 == want["OUT5"], case["name"]
