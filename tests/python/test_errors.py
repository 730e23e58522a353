"""Every refusal of run(): the module's message and identifier, the same as
the Octave module gives for the same call, raised as VelmoranError (a
ValueError); the refusals of cases() (the typed call path's and the
package's own); then the package's refusals of what numpy can express and
Octave cannot."""

import os
import warnings

import numpy as np
import pytest

import velmoran
from velmoran import run, cases, _core

A = np.array([1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10.0])
MUD = np.array([10, 5, 1, 1, 0, 0, 0, 0, 3e-5, 0, 0, 0, 2650, 35, 10, 600, 0.0])
C = np.zeros(21)
B = np.array([[0, 0.5, 1200], [0.1, 0.8, 1300], [0.2, 1.2, 1400.0]])
P = np.full(30, -999.0)
OCTAVE_PRELUDE = ("a = [1 20 0.3 1 0 2 10 0 0.0002 0 0 0 2650 35 10]; "
                  "m = [10 5 1 1 0 0 0 0 3e-5 0 0 0 2650 35 10 600 0]; "
                  "c = zeros(1, 21); b = [0 0.5 1200; 0.1 0.8 1300; 0.2 1.2 1400]; p = -999 * ones(1, 30); ")


def with_element(v, i, x):
    v = v.copy()
    v[i] = x
    return v


def cohesive_row_matrix():
    m = np.tile(A, (4, 1))
    m[2, 0] = 7
    return m


# (Python call, the same call in Octave)
REFUSED = [
    (lambda: run(A, C), "velmoran07m(a, c)"),
    (lambda: run(A, nargout=8), "[o{1:8}] = velmoran07m(a)"),
    (lambda: run(np.ones(15, dtype=bool)), "velmoran07m(true(1, 15))"),
    (lambda: run(A + 1j), "velmoran07m(a + 1i)"),
    (lambda: run(np.zeros(14)), "velmoran07m(zeros(1, 14))"),
    (lambda: run(np.zeros(18)), "velmoran07m(zeros(1, 18))"),
    (lambda: run([]), "velmoran07m([])"),
    (lambda: run(np.zeros((3, 14))), "velmoran07m(zeros(3, 14))"),
    (lambda: run(np.zeros((15, 2))), "velmoran07m(zeros(15, 2))"),
    (lambda: run(np.zeros((3, 15)), C, B), "velmoran07m(zeros(3, 15), c, b)"),
    (lambda: run(np.zeros((3, 15))), "[o{1:3}] = velmoran07m(zeros(3, 15))"),
    (lambda: run(MUD), "velmoran07m(m)"),
    (lambda: run(MUD[:16], C, B), "velmoran07m(m(1:16), c, b)"),
    (lambda: run(MUD, C > 0, B), "velmoran07m(m, c > 0, b)"),
    (lambda: run(MUD, C + 1j, B), "velmoran07m(m, c + 1i, b)"),
    (lambda: run(MUD, np.zeros(20), B), "velmoran07m(m, zeros(1, 20), b)"),
    (lambda: run(MUD, C, B.astype(str)), "velmoran07m(m, c, num2str(b))"),
    (lambda: run(MUD, C, B + 1j), "velmoran07m(m, c, b + 1i)"),
    (lambda: run(MUD, C, np.zeros((21, 3))), "velmoran07m(m, c, zeros(21, 3))"),
    (lambda: run(MUD, C, np.zeros((5, 2))), "velmoran07m(m, c, zeros(5, 2))"),
    (lambda: run(MUD, C, with_element(B, (1, 0), 0.3)), "velmoran07m(m, c, [b(1, :); 0.3 0.8 1300; b(3, :)])"),
    (lambda: run(MUD, C, np.zeros((0, 3))), "velmoran07m(m, c, zeros(0, 3))"),
    (lambda: run(MUD, C, B, P > 0), "velmoran07m(m, c, b, p > 0)"),
    (lambda: run(MUD, C, B, P + 1j), "velmoran07m(m, c, b, p + 1i)"),
    (lambda: run(MUD, C, B, P[:29]), "velmoran07m(m, c, b, p(1:29))"),
    (lambda: run(MUD, with_element(C, 3, -1), B), "velmoran07m(m, [c(1:3) -1 c(5:21)], b)"),
    (lambda: run(MUD, C, with_element(B, (0, 1), np.nan)), "velmoran07m(m, c, [0 NaN 1200; b(2:3, :)])"),
    (lambda: run(MUD, C, B, with_element(with_element(P, 0, 1), 14, 5000)),
     "velmoran07m(m, c, b, [1 p(2:14) 5000 p(16:30)])"),
    (lambda: run(cohesive_row_matrix(), nargout=2), "[o1, o2] = velmoran07m([a; a; 7 a(2:15); a])"),
]


@pytest.fixture(scope="module")
def octave_errors(octave, tmp_path_factory):
    folder = tmp_path_factory.mktemp("errors")
    lines = [OCTAVE_PRELUDE, "o = {};"]
    for _, expr in REFUSED:
        # The message may end in blanks: print it between bars.
        lines.append(f"try, {expr}; disp('no error'); catch e, printf('%s|%s|\\n', e.identifier, e.message); end")
    out = octave("\n".join(lines), folder)
    # Octave puts the name of the function before the module's text.
    found = [tuple(line.split("|")[:2]) for line in out.splitlines() if "|" in line]
    return [(i, m.removeprefix("velmoran07m: ")) for i, m in found]


def test_every_refusal_is_the_modules(octave_errors):
    assert len(octave_errors) == len(REFUSED)
    seen = set()
    for (call, expr), (identifier, message) in zip(REFUSED, octave_errors):
        with pytest.raises(ValueError) as e:
            call()
        assert isinstance(e.value, velmoran.VelmoranError)
        assert (e.value.identifier, str(e.value)) == (identifier, message), expr
        seen.add(identifier)
    # Every error of the module is met (a sparse array has no numpy form).
    # (imposedStress and timeStep are retired: such a step is its NaN.)
    errors = {ident for ident, _ in _core.diagnostics() if ident.startswith("velmoran07m:")
              and "sparse" not in ident and not ident.endswith((":threads", ":imposedStress", ":timeStep"))}
    assert {i for i in seen if i.startswith("velmoran07m:")} == errors


def test_bedcha_message_is_one_80_column_line():
    with pytest.raises(velmoran.VelmoranError) as e:
        run(MUD, C, np.zeros((21, 3)))
    assert len(str(e.value)) == 80 and str(e.value).startswith(" BEDCHA must be a 3-matrix with no more than  20 rows")


@pytest.mark.parametrize("call, identifier", [
    # None is an argument not given: one missing before a given one is a
    # wrong count of arguments.
    (lambda: run(A, None, B), "velmoran07m:inputCount"),
    (lambda: run(A, in2=P), "velmoran07m:inputCount"),
    (lambda: run(np.zeros((2, 2, 15))), "velmoran:IN1dimensions"),
    (lambda: run(MUD, C.reshape(1, 21, 1), B), "velmoran:CONCdimensions"),
    (lambda: cases(A.reshape(1, 1, 15)), "velmoran:IN1dimensions"),
    (lambda: cases(A, water_depth=3), "velmoran:arguments"),
    (lambda: cases(water_depth=np.ones(3), grain_diameter=np.ones(4)), "velmoran:broadcast"),
    (lambda: cases(water_depth=3, grain_diameter=1e-4, formula=["yalin", "bagnold"]), "velmoran:formula"),
    (lambda: cases(np.zeros((3, 14))), "velmoran:IN1columns"),
    (lambda: cases(np.zeros((15, 2))), "velmoran:IN1columns"),
    (lambda: cases(A + 1j), "velmoran:IN1class"),
    (lambda: cases(np.ones(15, dtype=bool)), "velmoran:IN1class"),
    (lambda: run(A, nargout=-1), "velmoran:nargout"),
    (lambda: cases(A, threads=0), "velmoran:threads"),
    (lambda: cases(A, threads=2.5), "velmoran:threads"),
])
def test_package_refusals(call, identifier):
    with pytest.raises(velmoran.VelmoranError) as e:
        call()
    assert e.value.identifier == identifier


NEEDED = dict(water_depth=10, grain_diameter=2e-4)


# The named form's rules: the model's (missing, wavePeriod, formula,
# mudOption, with the first refused case in .index) and the package's
# (names, values, shapes), each message naming the input.
@pytest.mark.parametrize("named, identifier, in_message, index", [
    (dict(grain_diameter=2e-4), "missing", "'water_depth' must be given (m)", None),
    (dict(water_depth=10), "missing", "'grain_diameter'", None),
    (dict(NEEDED, wave_height=1.0), "wavePeriod", "'wave_period'", None),
    (dict(NEEDED, depth=3), "unknownName", "(did you mean 'water_depth'?)", None),
    (dict(NEEDED, Water_Depth=3), "unknownName", "(did you mean 'water_depth'?)", None),
    (dict(NEEDED, time_step=600), "mudName", "'time_step' belongs to the mud step", None),
    (dict(NEEDED, ulva_cover=0.1), "mudName", "'ulva_cover'", None),
    (dict(NEEDED, imposed_bed_shear_stress=0.1), "mudName", "'imposed_bed_shear_stress'", None),
    (dict(NEEDED, CSULVA=1.0), "mudName", "'CSULVA'", None),
    (dict(NEEDED, formula=1, IOPT1=2), "repeatedName", "'IOPT1'", None),
    (dict(NEEDED, formula="bagnold"), "formula", "unknown formula 'bagnold'", None),
    (dict(NEEDED, formula="vanrijn"), "formula", "(did you mean 'van_rijn'?)", None),
    (dict(NEEDED, formula=7), "mudOption", "case 0: IOPT1 = 7", 0),
    (dict(NEEDED, IOPT1=[1, 2, 10]), "mudOption", "case 2: IOPT1 = 10", 2),
    (dict(NEEDED, formula=np.nan), "formula", "case 0", 0),
    (dict(NEEDED, formula=[1, 2.5]), "formula", "case 1", 1),
    (dict(NEEDED, formula=6), "formula", "case 0", 0),
    (dict(NEEDED, current_speed="fast"), "valueClass", "'current_speed'", None),
    (dict(NEEDED, current_speed=None), "valueClass", "'current_speed'", None),
    (dict(NEEDED, current_speed=[True, False]), "valueClass", "'current_speed'", None),
    (dict(NEEDED, current_speed=0.3 + 0.1j), "valueClass", "complex", None),
    (dict(water_depth=np.ones(3), grain_diameter=np.ones(4)), "broadcast", "water_depth (3,)", None),
    (dict(water_depth=np.ones((2, 3)), grain_diameter=np.ones((3, 2))), "broadcast", "(3, 2)", None),
])
def test_named_refusals(named, identifier, in_message, index):
    with pytest.raises(velmoran.VelmoranError) as e:
        cases(**named)
    assert e.value.identifier == "velmoran:" + identifier
    assert in_message in str(e.value) and e.value.index == index


def test_a_mud_row_of_a_matrix_is_refused_by_its_case():
    with pytest.raises(velmoran.VelmoranError) as e:
        cases(cohesive_row_matrix())
    assert (e.value.identifier, e.value.index) == ("velmoran:mudOption", 2)
    assert str(e.value).startswith("case 2: IOPT1 = 7 is the mud algorithm")


def test_named_defaults_and_broadcasting():
    """Defaults are velmoran07m_cases's; a row and a column make a grid;
    formula, IOPT1 and the formulas' names are one input."""
    given = cases(water_depth=10, grain_diameter=2e-4, **velmoran.CASE_DEFAULTS)
    taken = cases(water_depth=10, grain_diameter=2e-4)
    assert all(np.array_equal(given[k], taken[k], equal_nan=True) for k in taken)
    grid = cases(water_depth=[[5], [10], [20]], grain_diameter=2e-4, current_speed=[0.2, 0.5], formula="yalin")
    assert grid.shape == (3, 2)
    for i, d in enumerate((5, 10, 20)):
        for j, u in enumerate((0.2, 0.5)):
            one = cases(water_depth=d, grain_diameter=2e-4, current_speed=u, IOPT1=4)
            assert grid["mass_transport_rate"][i, j] == one["mass_transport_rate"][()]


def test_unusable_thread_setting_warns_and_runs(monkeypatch):
    monkeypatch.setenv("VELMORAN_THREADS", "many")
    rows = np.tile(A, (600, 1))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        got = cases(rows)
    assert [w.category for w in caught] == [velmoran.VelmoranWarning]
    assert caught[0].message.identifier == "velmoran:threads"
    assert np.array_equal(got.OUT1, cases(rows, threads=1).OUT1)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        run(rows, nargout=2)
    assert [w.message.identifier for w in caught] == ["velmoran07m:threads"]
