"""Large and long calls: outputs= of velmoran.cases gives exactly the asked
outputs with the values of the full call; a call too large to allocate
says how large and how to split it; the progress bar counts every case
(Ctrl-C: test_interrupts.py)."""


import numpy as np
import pytest

import velmoran
from conftest import IN1, random_sand_rows


def bits(a):
    return np.ascontiguousarray(a).tobytes()


# Each set skips other steps of the sand chain (timing, profile, transport).
@pytest.mark.parametrize("outputs", [
    ["mass_transport_rate", "water_density", "orbital_excursion"],   # no profile; OUT1 and OUT2, out of order
    ["bedform_code"],                                                 # the timing and the classification
    ["crest_shear_velocity", "suspension_percentage"],                # the timing alone
    ["reference_concentration", "depth_mean_concentration"],          # the profile alone
    ["quality_flag", "transport_direction", "quality_flag"],          # every step; a repeat counts once
    "skin_shear_velocity",                                            # none; one name as a str
])
def test_asked_outputs_are_those_of_the_full_call(outputs):
    rows = random_sand_rows(3000, seed=21)
    rows[:, IN1["IOPT1"]] = np.arange(3000) % 5 + 1  # formulas the named form takes
    full = velmoran.cases(rows, threads=3)
    names = [outputs] if isinstance(outputs, str) else list(dict.fromkeys(outputs))
    for got in (velmoran.cases(rows, threads=3, outputs=outputs),
                velmoran.cases(threads=2, outputs=outputs,
                               **{k: rows[:, i] for i, k in enumerate(velmoran.INPUT_NAMES[:15])})):
        assert sorted(got) == sorted(names) and got.units == {n: velmoran.UNITS[n] for n in names}
        for name in names:
            assert got[name].dtype == full[name].dtype and bits(got[name]) == bits(full[name]), name
        assert got.OUT1 is None and got.OUT2 is None


def test_every_output_alone_is_that_of_the_full_call():
    """Each output alone runs only the steps it reads: its values must not
    change by a bit."""
    rows = random_sand_rows(2000, seed=22)
    full = velmoran.cases(rows, threads=2)
    for name in velmoran.CASE_OUTPUTS:
        got = velmoran.cases(rows, threads=2, outputs=[name])
        assert list(got) == [name] and bits(got[name]) == bits(full[name]), name


def test_quality_flag_is_an_int32_per_case():
    got = velmoran.cases(water_depth=[[5], [10]], grain_diameter=[1e-4, 2e-4, 4e-4], current_speed=0.6)
    assert got["quality_flag"].shape == (2, 3) and got["quality_flag"].dtype == np.int32
    assert got.units["quality_flag"] == "-"
    masks = [m for m, _, _ in velmoran.QUALITY_BITS]
    assert len(set(masks)) == len(masks) and all(m > 0 and m & (m - 1) == 0 for m in masks)


def test_unknown_output_names_the_nearest():
    with pytest.raises(velmoran.VelmoranError) as e:
        velmoran.cases(water_depth=3, grain_diameter=2e-4, outputs=["mass_transport_rat"])
    assert e.value.identifier == "velmoran:output" and "'mass_transport_rate'" in str(e.value)


def test_too_large_a_call_says_its_size_and_how_to_split_it(tmp_path):
    # 10^11 depths read in place from a sparse file: the outputs cannot be
    # made. 10^12 cases of a grid: the broadcast inputs cannot be made.
    path = tmp_path / "depths"
    with open(path, "wb") as f:
        f.truncate(8 * 10**11)
    depths = np.memmap(path, dtype=np.float64, mode="r", shape=(10**11,))
    calls = [(10**11, lambda: velmoran.cases(water_depth=depths, grain_diameter=2e-4)),
             (10**12, lambda: velmoran.cases(water_depth=np.ones((10**6, 1)), grain_diameter=np.ones(10**6),
                                             outputs=["water_density"]))]
    for n, call in calls:
        with pytest.raises(MemoryError) as e:
            call()
        text = str(e.value)
        assert text.startswith(f"velmoran.cases: {n} cases need "), text
        assert int(text.split(" cases need ")[1].split()[0]) >= 8 * n
        assert "outputs=[...]" in text and "parts of at most" in text


def test_progress_bar_counts_every_case(capsys):
    depth = np.linspace(2, 60, 20000)
    got = velmoran.cases(water_depth=depth, grain_diameter=2e-4, current_speed=0.5, progress=True,
                         outputs=["mass_transport_rate"])
    err = capsys.readouterr().err
    assert "velmoran.cases" in err and "20.0k/20.0k" in err
    assert bits(got["mass_transport_rate"]) == bits(
        velmoran.cases(water_depth=depth, grain_diameter=2e-4, current_speed=0.5)["mass_transport_rate"])


def test_versions():
    assert velmoran.MODULE_VERSION == velmoran.version() == "version 0.91"
    assert velmoran.__version__ == "0.91"
