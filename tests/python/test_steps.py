"""The series engine: every step bit for bit a loop of run() that feeds CONC
and BEDCHA back, at random sites, beds and forcings, on any thread count;
the same as velmoran07m_steps in Octave; the named form the same as the
matrices; its refusals, with the site and step counted from 0."""

import numpy as np
import pytest

import velmoran
from conftest import IN1, IN2, random_bed, random_mud_case


def random_series(rng, steps, sites):
    """S x 17 x N forcing of both mud options (one option per site), a first
    CONC and a bed per site, and IN2 or None."""
    forcing = np.zeros((steps, 17, sites), order="F")
    for n in range(sites):
        base, _, _, _ = random_mud_case(rng)
        tide = np.sin(2 * np.pi * np.arange(steps) / rng.uniform(8, 30) + rng.uniform(0, 6))
        forcing[:, :, n] = base
        forcing[:, IN1["current_speed"], n] = np.abs(tide) * (1.5 if base[IN1["IOPT1"]] == 10 else 0.8)
        forcing[:, IN1["current_direction"], n] = np.where(tide > 0, 30.0, 210.0)
    conc = np.where(rng.random((sites, 21)) < 0.5, rng.uniform(0, 0.2, (sites, 21)), 0.0)
    bed = np.zeros((20, 3, sites))
    for n in range(sites):
        b = random_bed(rng)
        bed[:b.shape[0], :, n] = b
    in2 = None
    if rng.random() < 0.5:
        in2 = np.full(30, -999.0)
        in2[IN2["override_switch"]] = in2[IN2["DOCOMPACT"]] = 1.0  # consolidation on
    return forcing, conc, bed, in2


def loop(forcing, conc, bed, in2):
    out3 = np.empty((forcing.shape[0], 5))
    out1 = np.empty((forcing.shape[0], 16))
    for s, row in enumerate(forcing):
        r = velmoran.run(row, conc, bed, in2)
        out1[s], out3[s], conc, bed = r.OUT1, r.OUT3, r.OUT6, r.OUT7
    return out3, conc, bed, out1


def bits(a):
    return np.ascontiguousarray(a).tobytes()


@pytest.mark.parametrize("seed, threads", [(1, 1), (2, 3), (3, None)])
def test_sites_equal_the_loop_of_run(seed, threads):
    rng = np.random.default_rng(seed)
    forcing, conc, bed, in2 = random_series(rng, steps=60, sites=7)
    got = velmoran.mud_steps(forcing, conc, bed, in2, threads=threads)
    assert got.OUT3.shape == (60, 5, 7) and got.CONC.shape == (7, 21)
    assert got.BEDCHA.shape == (20, 3, 7) and got.OUT1.shape == (60, 16, 7)
    for n in range(7):
        want = loop(forcing[:, :, n], conc[n], bed[:, :, n], in2)
        assert bits(got.OUT3[:, :, n]) == bits(want[0]), n
        assert bits(got.CONC[n]) == bits(want[1]), n
        assert bits(got.BEDCHA[:, :, n]) == bits(want[2]), n
        assert bits(got.OUT1[:, :, n]) == bits(want[3]), n


def test_one_site_and_shared_first_state():
    rng = np.random.default_rng(4)
    forcing, conc, bed, _ = random_series(rng, steps=30, sites=3)
    one = velmoran.mud_steps(forcing[:, :, 0], conc[0], bed[:, :, 0])
    assert one.OUT3.shape == (30, 5) and one.CONC.shape == (21,) and one.BEDCHA.shape == (20, 3)
    want = loop(forcing[:, :, 0], conc[0], bed[:, :, 0], None)
    assert all(bits(a) == bits(b) for a, b in zip(one, want))
    # One first CONC and bed (3 layers, not padded) for every site; C order.
    layers = bed[:3, :, 0].copy()
    shared = velmoran.mud_steps(np.ascontiguousarray(forcing), conc[0], layers, threads=2)
    for n in range(3):
        want = loop(forcing[:, :, n], conc[0], layers, None)
        assert bits(shared.OUT3[:, :, n]) == bits(want[0])
        assert bits(shared.BEDCHA[:, :, n]) == bits(want[2])


def test_series_equals_octave(octave, tmp_path):
    rng = np.random.default_rng(5)
    forcing, conc, bed, in2 = random_series(rng, steps=25, sites=4)
    in2 = np.full((4, len(IN2)), -999.0)  # one IN2 per site
    in2[:, IN2["override_switch"]] = 1.0
    in2[:, IN2["DOCOMPACT"]] = [0, 1, 1, 0]
    in2[1, IN2["FCWCOH"]] = 0.003
    for name, a in (("forcing", forcing), ("conc", conc), ("bed", bed), ("in2", in2)):
        a.ravel(order="F").tofile(tmp_path / f"{name}.bin")
    octave("f = @(n, s) fread(fopen(n), s, 'double'); "
           "[o3, c, b, o1] = velmoran07m_steps(reshape(f('forcing.bin', Inf), 25, 17, 4), "
           "reshape(f('conc.bin', Inf), 4, 21), reshape(f('bed.bin', Inf), 20, 3, 4), "
           "reshape(f('in2.bin', Inf), 4, 30)); "
           "g = fopen('out.bin', 'w'); fwrite(g, [o3(:); c(:); b(:); o1(:)], 'double'); fclose(g);", tmp_path)
    got = velmoran.mud_steps(forcing, conc, bed, in2)
    flat = np.concatenate([a.ravel(order="F") for a in got])
    assert bits(flat) == bits(np.fromfile(tmp_path / "out.bin"))


def test_refusals_name_the_site_and_step():
    rng = np.random.default_rng(6)
    forcing, conc, bed, _ = random_series(rng, steps=10, sites=3)
    sand = forcing.copy()
    sand[4, 0, 1] = 1
    with pytest.raises(velmoran.VelmoranError) as e:
        velmoran.mud_steps(sand, conc, bed)
    assert e.value.identifier == "velmoran07m_steps:IN1option"
    late = forcing.copy()
    late[4, 15, 1] = -60.0  # a negative time step at step 5 of site 2: that step's NaN
    got, want = velmoran.mud_steps(late, conc, bed), velmoran.mud_steps(forcing, conc, bed)
    assert np.isnan(got.OUT3[4, :, 1]).all() and not np.isnan(got.OUT3[5, :, 1]).any()
    assert bits(got.OUT3[:, :, 0]) == bits(want.OUT3[:, :, 0]) and bits(got.OUT3[:4]) == bits(want.OUT3[:4])
    negative = conc.copy()
    negative[2, 5] = -0.98
    with pytest.raises(velmoran.VelmoranError) as e:
        velmoran.mud_steps(forcing, negative, bed)
    assert (e.value.identifier, e.value.site, e.value.step) == ("velmoran07m:CONCvalues", 2, 0)
    with pytest.raises(velmoran.VelmoranError) as e:
        velmoran.mud_steps(forcing[:, :16], conc, bed)
    assert (e.value.identifier, e.value.site, e.value.step) == ("velmoran07m_steps:IN1size", None, None)
    with pytest.raises(velmoran.VelmoranError) as e:
        velmoran.mud_steps(forcing, conc[:2], bed)
    assert e.value.identifier == "velmoran07m_steps:CONC0size"


def test_per_site_in2_is_each_sites_loop():
    rng = np.random.default_rng(7)
    forcing, conc, bed, _ = random_series(rng, steps=20, sites=4)
    in2 = np.full((4, len(IN2)), -999.0)
    in2[:, IN2["override_switch"]] = [0, 1, 1, 1]
    in2[:, IN2["DOCOMPACT"]] = [0, 1, 0, 1]  # consolidation at sites 1 and 3
    in2[2, IN2["FCWCOH"]] = 0.003            # of site 2
    got = velmoran.mud_steps(forcing, conc, bed, in2, threads=2)
    for n in range(4):
        want = loop(forcing[:, :, n], conc[n], bed[:, :, n], in2[n])
        assert bits(got.OUT3[:, :, n]) == bits(want[0]) and bits(got.BEDCHA[:, :, n]) == bits(want[2]), n


@pytest.mark.parametrize("option", [7, "both"])
def test_named_forcing_equals_the_matrices(option):
    """Steps x a 2 x 3 grid of sites: scalars, a series for every site, a
    field per step and site, a reversed (negatively strided) view, and a
    first state and IN2 per site; with both options, IOPT1 = 10 reads
    imposed_bed_shear_stress where the matrices hold it in IN1 element 3."""
    rng = np.random.default_rng(8)
    S, sites = 40, (2, 3)
    N = 6
    tide = np.sin(2 * np.pi * np.arange(S) / 25.0)
    speed = np.abs(tide)[:, None, None] * rng.uniform(0.3, 1.2, sites)      # (S, 2, 3)
    direction = np.where(tide > 0, 30.0, 210.0)[:, None, None]              # (S, 1, 1)
    depth = rng.uniform(3, 20, (S, 2, 6))[::-1, :, ::2]                     # reversed, strided view
    waves = rng.uniform(0, 1.5, sites)                                     # (2, 3): every step
    conc = np.where(rng.random(sites + (21,)) < 0.5, rng.uniform(0, 0.2, sites + (21,)), 0.0)
    bed = np.zeros(sites + (4, 3))
    bed[..., 1:, 0] = [0.002, 0.01, 0.05]
    bed[..., :, 1] = rng.uniform(0.1, 1.5, sites + (4,))
    bed[..., :, 2] = rng.uniform(100, 1500, sites + (4,))
    in2 = np.full(sites + (30,), -999.0)
    in2[..., 0], in2[..., 29] = 1.0, rng.integers(0, 2, sites)
    iopt1 = 7 if option == 7 else np.array([[7.0, 10.0, 10.0], [10.0, 7.0, 10.0]])
    stress = 1.7 * speed[:, ::-1]                                           # Pa, its own values
    named = dict(IOPT1=iopt1, water_depth=depth, current_speed=speed, current_direction=direction,
                 wave_height=waves, wave_period=8.0, wave_direction=100.0, grain_diameter=3e-5,
                 salinity=30.0, water_temperature=12.0, time_step=600.0, ulva_cover=0.2,
                 imposed_bed_shear_stress=stress)
    got = velmoran.mud_steps(bed=bed, conc=conc, in2=in2, threads=3, **named)

    forcing = np.zeros((S, 17) + sites)
    for k, name in enumerate(velmoran.INPUT_NAMES):
        forcing[:, k] = named.get(name, velmoran.SERIES_DEFAULTS.get(name))
    forcing[:, IN1["current_speed"]] = np.where(np.asarray(iopt1) == 10, stress, speed)
    want = velmoran.mud_steps(forcing.reshape(S, 17, N), conc.reshape(N, 21),
                              np.moveaxis(bed.reshape(N, 4, 3), 0, -1), in2.reshape(N, 30))
    assert got.shape == (S,) + sites and set(got) == set(velmoran.SERIES_OUTPUTS)
    assert all(bits(a) == bits(b) for a, b in zip((got.OUT3, got.CONC, got.BEDCHA, got.OUT1), want))
    by_name = want.named
    assert all(bits(got[k]) == bits(by_name[k].reshape(got[k].shape)) for k in got)
    assert got["net_erosion_rate"].shape == (S, 2, 3) and got.units["net_erosion_rate"] == "kg/(m^2 s)"
    assert got["dry_density"].shape == (2, 3, 20) and got["suspended_mud_concentration"].shape == (2, 3, 21)
    n = 4  # site (1, 1)
    assert bits(got["bed_shear_stress"][:, 1, 1]) == bits(want.OUT3[:, 0, n])
    assert bits(got["critical_erosion_stress"][1, 1]) == bits(want.BEDCHA[:, 1, n])


UNDER_STRESS = dict(IOPT1=10, water_depth=5, imposed_bed_shear_stress=np.ones(3), grain_diameter=3e-5,
                    time_step=60)


# The model's refusals of a site (the typed call path's, with the site and
# the step counted from 0) and the package's of names, values and shapes.
@pytest.mark.parametrize("change, identifier, site_step, named_in_message", [
    (dict(time_step=None), "velmoran:missing", (0, 0), "'time_step'"),
    (dict(imposed_bed_shear_stress=None, current_speed=np.ones(3)), "velmoran:missing", (0, 0),
     "'imposed_bed_shear_stress'"),
    (dict(IOPT1=None), "velmoran:missing", (0, 0), "'IOPT1'"),
    (dict(IOPT1=[10, 10, 1]), "velmoran:sandOption", (0, 2), "IOPT1 = 1"),
    (dict(conc=[0.1] * 20 + [np.nan]), "velmoran:concentration", (0, None), "class 20"),
    (dict(in2=[1] + [-999] * 13 + [-10] + [-999] * 15), "velmoran:parameter", (0, None), "RHOMUD"),
    (dict(current_sped=np.ones(3)), "velmoran:unknownName", None, "'current_speed'"),
    (dict(formula=1), "velmoran:unknownName", None, "IOPT1"),
    (dict(water_depth="deep"), "velmoran:valueClass", None, "'water_depth'"),
    (dict(imposed_bed_shear_stress=1), "velmoran:steps", None, "steps"),
    (dict(water_depth=np.ones((3, 2)), imposed_bed_shear_stress=np.ones((4, 2))), "velmoran:broadcast",
     None, "water_depth"),
])
def test_named_refusals(change, identifier, site_step, named_in_message):
    named = {k: v for k, v in dict(UNDER_STRESS, **change).items() if v is not None}
    state = {k: named.pop(k) for k in ("conc", "in2") if k in named}
    with pytest.raises(velmoran.VelmoranError) as e:
        velmoran.mud_steps(bed=[[0, 0.2, 500]], **named, **state)
    assert e.value.identifier == identifier and named_in_message in str(e.value)
    if site_step is not None:
        assert (e.value.site, e.value.step) == site_step and e.value.index == site_step[0]


# A bad forcing at one site of four is that site's NaN and quality flag at
# that step; its state stays; the other sites get what they get alone.
@pytest.mark.parametrize("name, value, bit", [
    ("time_step", np.nan, 1), ("time_step", -60.0, 2), ("time_step", 0.0, 2),
    ("imposed_bed_shear_stress", np.nan, 1), ("imposed_bed_shear_stress", -0.2, 2),
    ("imposed_bed_shear_stress", np.inf, 2), ("water_depth", np.nan, 1), ("water_depth", -5.0, 2),
    ("water_temperature", np.nan, 1), ("salinity", np.nan, 1), ("ulva_cover", np.nan, 1),
])
def test_a_bad_site_is_its_own_nan_and_flag(name, value, bit):
    rng = np.random.default_rng(3)
    S, N = 5, 4
    forcing = dict(UNDER_STRESS, imposed_bed_shear_stress=rng.uniform(0.1, 2.0, (S, N)),
                   water_depth=np.full((S, N), 5.0), conc=None)
    forcing.pop("conc")
    conc = rng.uniform(0, 0.05, (N, 21))
    good = velmoran.mud_steps(bed=[[0, 0.2, 500], [0.01, 0.5, 700]], conc=conc, **forcing)
    bad = dict(forcing)
    bad[name] = np.broadcast_to(np.asarray(bad.get(name, velmoran.SERIES_DEFAULTS.get(name, 0.0)), float),
                                (S, N)).copy()
    bad[name][2, 1] = value
    got = velmoran.mud_steps(bed=[[0, 0.2, 500], [0.01, 0.5, 700]], conc=conc, **bad)
    assert got.quality_flag.shape == (S, N) and got.quality_flag.dtype == np.int32
    assert got.quality_flag[2, 1] & 3 == bit and (good.quality_flag == 0).all()
    assert np.isnan(got["net_erosion_rate"][2, 1]) and np.isnan(got["bed_shear_stress"][2, 1])
    assert not np.isnan(got["net_erosion_rate"][3, 1])
    others = [0, 2, 3]
    for k in ("net_erosion_rate", "net_bed_lowering", "dry_density", "suspended_mud_concentration"):
        assert bits(got[k][..., others] if got[k].shape[0] == S else got[k][others]) == \
            bits(good[k][..., others] if good[k].shape[0] == S else good[k][others]), k
    # Site 1 skipped step 2 only: its first two steps are the good run's.
    assert bits(got["net_erosion_rate"][:2, 1]) == bits(good["net_erosion_rate"][:2, 1])


def test_named_states_of_the_wrong_size_are_refused():
    for state, identifier in ((dict(conc=np.zeros(20)), "velmoran:concSize"),
                              (dict(bed=np.zeros((21, 3))), "velmoran:bedSize"),
                              (dict(in2=np.zeros(29)), "velmoran:in2Size"),
                              (dict(bed=np.zeros((2, 4, 3))), "velmoran:bedSites")):
        with pytest.raises(velmoran.VelmoranError) as e:
            velmoran.mud_steps(**dict(dict(bed=[[0, 0.2, 500]]), **state), **UNDER_STRESS)
        assert e.value.identifier == identifier
