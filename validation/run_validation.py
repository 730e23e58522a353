#!/usr/bin/python3
"""The model's wave ripples and threshold of motion beside measured ones.

Reads the ripple database of Nelson, Voulgaris and Traykovski (2013) and the
flume compilation of critical Shields stresses of Feehan et al. (2023),
drives the model (the package ``velmoran``) with each measurement's near-bed
motion, grain and water, and writes ``docs/validation.md`` (tables and text)
with its figures in ``docs/validation/``.

    PYTHONPATH=build/python /usr/bin/python3 validation/run_validation.py
    PYTHONPATH=build/python /usr/bin/python3 validation/run_validation.py --check

``--check`` recomputes everything but the figures and fails (exit 1) when the
report differs from what the run computes; it exits 0 with a message when
the data folder is not there. See validation/README.md.
"""

import argparse
import csv
import math
import os
import sys
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_DATA = os.path.join(ROOT, "..", "shared", "data")
RIPPLES = os.path.join("ripples-nelson2013", "nelson2013_ripple_database.csv")
THRESHOLD = os.path.join("threshold-flume-compilation-feehan2023", "sand_subset_d50_lt_2mm.csv")
BEDLOAD = os.path.join("bedload-mpm1948-recking2010", "Meyer-Peter_Muller_1948_data.csv")
REPORT = os.path.join(ROOT, "docs", "validation.md")
FIGURES = os.path.join(ROOT, "docs", "validation")

# The model's gravity (9.81 in single precision) and pi, so that the wave
# height found here gives back the measured orbital velocity to rounding.
G = float(np.float32(9.81))
PI = 2.0 * math.asin(1.0)
NEWTON_TOLERANCE = float(np.float32(1e-4))
COARSE_LIMIT = float(np.float32(0.0005))  # the model predicts no wave ripple at or above

APPARATUS = {0: "wave flume", 1: "wave channel", 2: "piston", 3: "oscillating tray", 4: "field",
             5: "water/wave/flow tunnel", 6: "wave tank", 7: "wave basin", 8: "flow duct"}
# Apparatus without a free surface: the depth of the case is chosen.
NO_FREE_SURFACE = (2, 3, 5, 8)
GROUPS = ("laboratory, regular waves", "laboratory, irregular waves", "field")

# The bedform codes of the description whose line names ripples, and those
# that name no transport or a flat bed (bedforms/bedform_consistency.hpp).
RIPPLE_CODES = ("current_ripples", "wave_ripples", "equilibrium_ripples", "breakoff_ripples",
                "weak_transport_ripples")
FLAT_CODES = ("no_transport", "wave_upper_flat_bed", "lower_flat_bed",
              "upper_flat_bed_sand_ribbons", "upper_flat_bed_suspension")


# ---------------------------------------------------------------- reading --

def read_csv(path):
    """A numeric CSV with a header line (lines starting with # skipped) as a
    dict of float arrays; text columns are kept as str arrays."""
    with open(path, encoding="utf-8-sig") as f:
        lines = [line for line in f.read().splitlines() if line and not line.startswith("#")]
    rows = list(csv.reader(lines))
    header, body = rows[0], rows[1:]
    out = {}
    for j, name in enumerate(header):
        col = [r[j] for r in body]
        try:
            out[name.strip()] = np.array([float(v) for v in col])
        except ValueError:
            out[name.strip()] = np.array(col)
    return out


def data_files(args):
    data = os.path.abspath(args.data)
    ripples = args.ripples or os.path.join(data, RIPPLES)
    threshold = args.threshold or os.path.join(data, THRESHOLD)
    bedload = os.path.join(data, BEDLOAD)
    return ripples, threshold, bedload


# ------------------------------------------------------- forcing of a case --

def dispersion(x0):
    """k h from the model's Newton iteration on coth(x) = x/x0, step by step
    as the model takes it (the same start, steps and tolerance)."""
    x = x0.copy()
    active = np.ones(x.shape, bool)
    while active.any():
        xa, x0a = x[active], x0[active]
        sh = np.sinh(xa)
        d = 1.0 / (sh * sh) + 1.0 / x0a
        step = (1.0 / np.tanh(xa) - xa / x0a) / d
        x[active] = xa + step
        idx = np.flatnonzero(active)
        active[idx[~(np.abs(step) >= NEWTON_TOLERANCE)]] = False
    return x


def wave_height_for(orbital_velocity, period, depth):
    """The wave height whose near-bed orbital velocity, by the model's linear
    wave theory at this depth and period, is the given one."""
    omega = 2.0 * PI / period
    x = dispersion((omega * omega) * depth / G)
    return orbital_velocity * period * np.sinh(x) / PI


def chosen_depth(period, kh=1.0):
    """The depth at which the wave of this period has k h = kh:
    h = kh g tanh(kh) / omega^2 (k h = 1: intermediate water, h = L/(2 pi))."""
    omega = 2.0 * PI / period
    return G * math.tanh(kh) / (omega * omega) * kh


# ----------------------------------------------------------- the ripples ----

def select_ripples(d):
    """The usable measurements, and the groups left out with the reason."""
    n = len(d["row_id"])
    f = np.isfinite
    lam, u, ab, dd = (d["ripple_wavelength_m"], d["orbital_velocity_u13_m_per_s"],
                      d["semi_orbital_excursion_Ab_m"], d["d50_m"])
    app = d["apparatus_code"]
    reasons = []
    keep = np.ones(n, bool)

    def leave(mask, why):
        m = keep & mask
        exps = sorted({int(e) for e in d["experiment_number_as_in_file"][m]})
        reasons.append((why, int(m.sum()), exps))
        keep[m] = False

    leave(~(f(lam) & (lam > 0)), "no ripple length (or a length of 0)")
    leave(~(f(u) & (u > 0) & f(ab) & (ab > 0)), "no orbital velocity or excursion")
    leave(~(f(dd) & f(d["specific_gravity_s"])), "no grain size or specific gravity")
    leave(~np.isin(app, list(APPARATUS)),
          "apparatus code not one of 0 to 8 (0.00066 and 0.001148: the column is shifted or "
          "corrupt in these rows, so their other columns are not trusted either)")
    leave(dd >= COARSE_LIMIT, "D50 above 0.5 mm: the model predicts no wave ripple on sand of "
          "its coarse limit, 0.5 mm in single precision (0.50000002 mm), and up (it returns the "
          "given ripple); a D50 of 0.5 mm itself is below that limit and kept")
    return keep, reasons


def ripple_forcing(d, keep):
    """The model's inputs for the kept measurements, and a record of how
    each was found."""
    f = np.isfinite
    u = d["orbital_velocity_u13_m_per_s"][keep]
    ab = d["semi_orbital_excursion_Ab_m"][keep]
    period = 2.0 * PI * ab / u
    app = d["apparatus_code"][keep].astype(int)
    exp = d["experiment_number_as_in_file"][keep].astype(int)
    field = app == 4
    info = {}

    # Water: the measured temperature and salinity; where one is missing, the
    # median of the same experiment's other rows, else 20 deg C and 0 (fresh,
    # laboratory) or 35 (field).
    water = {}
    for col, lab_default, field_default in (("water_temperature_degC", 20.0, 20.0),
                                            ("salinity_psu", 0.0, 35.0)):
        v = d[col][keep].copy()
        missing = ~f(v)
        by_exp = 0
        for e in np.unique(exp[missing]):
            given = v[(exp == e) & ~missing]
            m = missing & (exp == e)
            if given.size:
                v[m] = np.median(given)
                by_exp += int(m.sum())
        still = ~f(v)
        v[still] = np.where(field[still], field_default, lab_default)
        water[col] = v
        info[col] = (int(missing.sum()), by_exp, int(still.sum()))

    depth = d["water_depth_m"][keep].copy()
    deep = G * period**2 / (2.0 * PI)
    no_surface = np.isin(app, NO_FREE_SURFACE)
    no_depth = ~f(depth) | ~(depth > 0)
    too_deep = ~no_surface & ~no_depth & (depth / deep > 2.0)
    chosen = no_surface | no_depth | too_deep
    depth[chosen] = chosen_depth(period[chosen])
    info["depth"] = (int(no_surface.sum()), int((no_depth & ~no_surface).sum()), int(too_deep.sum()))

    given_period = d["wave_period_s"][keep]
    differs = ~f(given_period) | (np.abs(period / given_period - 1) > 0.01)
    info["period_differs"] = (int(differs.sum()),
                              int((differs & (d["wave_type_code"][keep] == 2)).sum()))
    d0_col = d["orbital_diameter_d0_m"][keep]
    info["d0_differs"] = int((np.abs(d0_col / (2 * ab) - 1) > 1e-3).sum())
    return dict(orbital_velocity=u, orbital_excursion=ab, wave_period=period, water_depth=depth,
                chosen_depth=chosen, temperature=water["water_temperature_degC"],
                salinity=water["salinity_psu"], grain_diameter=d["d50_m"][keep],
                specific_gravity=d["specific_gravity_s"][keep], apparatus=app, experiment=exp,
                wave_type=d["wave_type_code"][keep].astype(int), field=field), info


def run_model(velmoran, fc, depth, threads):
    """Waves only over a flat sand bed (no given ripple). The grain density
    is the measured specific gravity times the model's water density, which
    depends only on the temperature and salinity (a first run finds it)."""
    n = fc["orbital_velocity"].size
    water = velmoran.cases(water_depth=np.ones(n), grain_diameter=fc["grain_diameter"],
                           salinity=fc["salinity"], water_temperature=fc["temperature"],
                           threads=threads)["water_density"]
    height = wave_height_for(fc["orbital_velocity"], fc["wave_period"], depth)
    return velmoran.cases(water_depth=depth, wave_height=height, wave_period=fc["wave_period"],
                          grain_diameter=fc["grain_diameter"],
                          sediment_density=fc["specific_gravity"] * water,
                          salinity=fc["salinity"], water_temperature=fc["temperature"],
                          formula=1, threads=threads)


def group_of(fc):
    g = np.where(fc["field"], 2, np.where(fc["wave_type"] == 1, 0, 1))
    return g


# ---------------------------------------------------- published predictors --

def mobility(fc):
    return fc["orbital_velocity"]**2 / ((fc["specific_gravity"] - 1.0) * 9.81 * fc["grain_diameter"])


def miller_komar(fc):
    """Orbital ripples, Miller and Komar (1980): lambda = 0.65 d0."""
    return 0.65 * 2.0 * fc["orbital_excursion"], None


def nielsen(fc):
    """Nielsen (1981): regular waves in the laboratory
    lambda/A = 2.2 - 0.345 psi^0.34, eta/A = 0.275 - 0.022 psi^0.5; irregular
    waves (field) lambda/A = exp((693 - 0.37 ln^8 psi)/(1000 + 0.75 ln^7 psi)),
    eta/A = 21 psi^-1.85 (psi > 10), with the mobility number
    psi = u^2/((s - 1) g D). A negative value is a flat bed (0)."""
    a = fc["orbital_excursion"]
    psi = mobility(fc)
    ln = np.log(psi)
    regular = fc["wave_type"] == 1
    lam = np.where(regular, a * (2.2 - 0.345 * psi**0.34),
                   a * np.exp((693.0 - 0.37 * ln**8) / (1000.0 + 0.75 * ln**7)))
    with np.errstate(over="ignore"):
        eta = np.where(regular, a * (0.275 - 0.022 * psi**0.5),
                       np.where(psi > 10.0, 21.0 * a * psi**-1.85, np.nan))
    return np.maximum(lam, 0.0), np.maximum(eta, 0.0)


def wiberg_harris_height(lam, d0):
    """The ripple height of Wiberg and Harris (1994) for a length lambda:
    eta/lambda = exp(-0.095 y^2 + 0.442 y - 2.28), y = ln(d0/eta), solved
    for y (the root of larger eta); NaN where there is none (d0/lambda above
    about 24)."""
    c = np.log(d0 / lam)
    disc = 1.442**2 - 4.0 * 0.095 * (c + 2.28)
    with np.errstate(invalid="ignore"):
        y = (1.442 - np.sqrt(disc)) / (2.0 * 0.095)
    return np.where(disc >= 0, d0 * np.exp(-y), np.nan)


def wiberg_harris(fc):
    """Wiberg and Harris (1994): orbital lambda = 0.62 d0, anorbital
    lambda = 535 D; by d0/eta_ano (eta_ano the height of the anorbital
    ripple): orbital below 20, anorbital above 100, suborbital between, with
    ln lambda interpolated linearly in ln(d0/eta_ano)."""
    d0 = 2.0 * fc["orbital_excursion"]
    orb, ano = 0.62 * d0, 535.0 * fc["grain_diameter"]
    ratio = d0 / wiberg_harris_height(ano, d0)
    ratio = np.where(np.isfinite(ratio), ratio, np.inf)  # no anorbital height: far anorbital
    w = np.clip((np.log(ratio) - math.log(100.0)) / (math.log(20.0) - math.log(100.0)), 0.0, 1.0)
    lam = np.exp(w * np.log(orb) + (1.0 - w) * np.log(ano))
    return lam, wiberg_harris_height(lam, d0)


PREDICTORS = (
    ("Miller and Komar (1980)", miller_komar),
    ("Nielsen (1981)", nielsen),
    ("Wiberg and Harris (1994)", wiberg_harris),
)


# ------------------------------------------- the choice of the model (ripple_predictor) --
# The predictors the model offers (ripple_predictor 1 to 6), as functions of
# the near-bed orbital velocity u, excursion A, grain D and relative density
# s: (length, height), the height None for a length-only predictor and NaN
# where the published formula gives none. The arithmetic is the model's
# (hydro/wave_ripple_predictors.cpp) in numpy; the check compares the
# model's ripple with these.

CHOICE = ("nielsen_laboratory", "nielsen_field", "wiberg_harris", "soulsby_whitehouse",
          "traykovski", "miller_komar")
CHOICE_LABELS = {"model": "the model's own", "nielsen_laboratory": "Nielsen (1981), laboratory",
                 "nielsen_field": "Nielsen (1981), field", "wiberg_harris": "Wiberg and Harris (1994)",
                 "soulsby_whitehouse": "Soulsby and Whitehouse (2005)",
                 "traykovski": "Traykovski et al. (1999), 0.75 d0",
                 "miller_komar": "Miller and Komar (1980), 0.65 d0"}
ALLEN = (float(np.float32(0.00074)), float(np.float32(1.19)))  # eta = 0.00074 (100 lambda)^1.19
EQUAL_TOLERANCE = 1e-12
# The exit code of a run without its data: CTest reports the test as skipped
# (SKIP_RETURN_CODE), not as passed.
SKIPPED = 77


def choice_mobility(u, D, s):
    return (u * u) / ((s - 1.0) * G * D)


def wh_height(d0, lam):
    """Wiberg and Harris (1994) height for a length: the smaller root y of
    0.095 y^2 - 1.442 y + 2.28 + ln(d0/lambda) = 0 (Malarkey and Davies
    2003), as 2 q / (p + sqrt(p^2 - 4 a q)); NaN without a root."""
    p = 1.0 + 0.442
    q = 2.28 + np.log(d0 / lam)
    disc = p * p - 4.0 * 0.095 * q
    with np.errstate(invalid="ignore"):
        y = 2.0 * q / (p + np.sqrt(disc))
    return np.where(disc >= 0.0, d0 * np.exp(-y), np.nan)


def wh_ratio(d0, D):
    """d0 / eta_ano (inf where the anorbital ripple has no height)."""
    eta_ano = wh_height(d0, 535.0 * D)
    return np.where(np.isfinite(eta_ano), d0 / eta_ano, np.inf)


def choice_formula(name, u, A, D, s):
    psi = choice_mobility(u, D, s)
    d0 = 2.0 * A
    with np.errstate(over="ignore", invalid="ignore", divide="ignore"):
        if name == "nielsen_laboratory":
            lam = A * (2.2 - 0.345 * psi**0.34)
            return lam, np.where(psi < 156.0, A * (0.275 - 0.022 * np.sqrt(psi)), 0.0)
        if name == "nielsen_field":
            ln = np.log(psi)
            l7 = ln**7
            return A * np.exp((693.0 - 0.37 * (l7 * ln)) / (1000.0 + 0.75 * l7)), A * (21.0 * psi**-1.85)
        if name == "wiberg_harris":
            orb, ano = 0.62 * d0, 535.0 * D
            r = wh_ratio(d0, D)
            t = np.log(r / 100.0) / math.log(0.2)
            sub = ano * (orb / ano)**t
            lam = np.where(r < 20.0, orb, np.where(r > 100.0, ano, sub))
            return lam, wh_height(d0, lam)
        if name == "soulsby_whitehouse":
            delta = A / D
            lam = A / (1.0 + 1.87e-3 * delta * (1.0 - np.exp(-(2.0e-4 * delta)**1.5)))
            return lam, lam * (0.15 * (1.0 - np.exp(-(5000.0 / delta)**3.5)))
        if name == "traykovski":
            return 0.75 * d0, None
        if name == "miller_komar":
            return 0.65 * d0, None
    raise ValueError(name)


def choice_outside(name, u, A, D, s):
    """The cases outside the predictor's stated range (the quality bit)."""
    psi = choice_mobility(u, D, s)
    d0 = 2.0 * A
    if name == "nielsen_laboratory":
        return ~(psi < 156.0)
    if name == "nielsen_field":
        return ~(psi > 10.0)
    if name == "wiberg_harris":
        return ~np.isfinite(choice_formula(name, u, A, D, s)[1])
    if name in ("traykovski", "miller_komar"):
        return ~(wh_ratio(d0, D) < 20.0)
    return np.zeros(u.shape, bool)


def choice_in_model(name, u, A, D, s):
    """The predictor as the model applies it under waves alone: a length
    alone takes Allen's height; no positive dimension is a flat bed (0)."""
    lam, eta = choice_formula(name, u, A, D, s)
    if eta is None:
        with np.errstate(invalid="ignore"):
            eta = np.where(lam > 0, ALLEN[0] * (100.0 * lam)**ALLEN[1], 0.0)
        flat = ~(lam > 0)
    else:
        flat = ~(lam > 0) | ~(eta > 0)
    return np.where(flat, 0.0, lam), np.where(flat, 0.0, eta)


def choice_published(name, u, A, D, s):
    """As published, on the measured motion alone: a negative length or
    height is a flat bed (0); a height the formula does not give is NaN
    (Nielsen's field height below psi = 10, Wiberg and Harris without a
    root)."""
    lam, eta = choice_formula(name, u, A, D, s)
    lam = np.maximum(lam, 0.0)
    if eta is not None:
        if name == "nielsen_field":
            eta = np.where(choice_mobility(u, D, s) > 10.0, eta, np.nan)
        eta = np.where(np.isnan(eta), np.nan, np.maximum(eta, 0.0))
    return lam, eta


# ------------------------------------------------------------ statistics ----

def skill(pred, meas, weights=None):
    """N, zeros, and over the nonzero predictions: median and geometric mean
    of predicted/measured, fraction within a factor 2, RMS of log10; the
    fraction within a factor 2 also over all N. Weights (each experiment
    weighted equally) where given."""
    ok = np.isfinite(pred) & np.isfinite(meas) & (meas > 0)
    pred, meas = pred[ok], meas[ok]
    w = np.ones(pred.size) if weights is None else weights[ok]
    zero = pred <= 0
    r = np.log10(pred[~zero] / meas[~zero])
    wr = w[~zero]
    out = dict(n=int(pred.size), zero=int(zero.sum()))
    if r.size == 0:
        out.update(median=np.nan, gmean=np.nan, within=np.nan, within_all=np.nan, rms=np.nan)
        return out
    order = np.argsort(r)
    cw = np.cumsum(wr[order])
    median = r[order][np.searchsorted(cw, 0.5 * cw[-1])]
    inside = np.abs(r) <= math.log10(2.0)
    out.update(median=10**median, gmean=10**(np.sum(wr * r) / wr.sum()),
               within=np.sum(wr * inside) / wr.sum(),
               within_all=np.sum(wr * inside) / w.sum(),
               rms=math.sqrt(np.sum(wr * r * r) / wr.sum()))
    return out


def tiny(x):
    """A relative difference at the level of rounding, as a bound: its last
    digits depend on the platform's mathematical library."""
    return "less than 1e-14" if x < 1e-14 else f"{x:.1e}"


def fmt(x, digits=2):
    if isinstance(x, (int, np.integer)):
        return str(int(x))
    if not np.isfinite(x):
        return "-"
    return f"{x:.{digits}f}"


def skill_header(first):
    return (f"| {first} | N | zero | median | geom. mean | within x2 | within x2 of N | RMS log10 |\n"
            "|---|---:|---:|---:|---:|---:|---:|---:|")


def skill_row(label, s):
    return (f"| {label} | {s['n']} | {s['zero']} | {fmt(s['median'])} | {fmt(s['gmean'])} | "
            f"{fmt(s['within'])} | {fmt(s['within_all'])} | {fmt(s['rms'])} |")


def equal_experiment_weights(exp, mask):
    w = np.zeros(exp.size)
    for e in np.unique(exp[mask]):
        m = mask & (exp == e)
        w[m] = 1.0 / m.sum()
    return w


# ------------------------------------------------- the threshold of motion --

def soulsby_whitehouse(dstar):
    """Soulsby and Whitehouse (1997): theta_cr = 0.30/(1 + 1.2 D*) + 0.055 (1 - exp(-0.020 D*))."""
    return 0.30 / (1.0 + 1.2 * dstar) + 0.055 * (1.0 - np.exp(-0.020 * dstar))


def brownlie(rp):
    """Brownlie (1981): theta_cr = 0.22 Rp^-0.6 + 0.06 * 10^(-7.7 Rp^-0.6),
    Rp = sqrt((s - 1) g D) D / nu the particle Reynolds number."""
    return 0.22 * rp**-0.6 + 0.06 * 10.0**(-7.7 * rp**-0.6)


FRESH_WATER = dict(salinity=0.0, water_temperature=20.0)


def model_threshold(velmoran, diameter, grain_density, threads):
    """The model's critical Shields number theta_cr = u*cr^2/((s - 1) g D)
    from its critical shear velocity, with D* and Rp from its own water
    density and viscosity (fresh water at 20 deg C)."""
    o = velmoran.cases(water_depth=1.0, grain_diameter=diameter, sediment_density=grain_density,
                       threads=threads, **FRESH_WATER)
    rho = o["water_density"]
    nu = o["dynamic_viscosity"] / rho
    sub = (grain_density - rho) / rho
    theta = o["critical_shear_velocity"]**2 / (sub * G * diameter)
    dstar = diameter * (sub * 9.81 / nu**2)**(1.0 / 3.0)
    rp = np.sqrt(sub * 9.81 * diameter) * diameter / nu
    return theta, dstar, rp, nu


SIZE_CLASSES = (("silt", 0.0, 6.3e-5), ("very fine sand", 6.3e-5, 1.25e-4),
                ("fine sand", 1.25e-4, 2.5e-4), ("medium sand", 2.5e-4, 5e-4),
                ("coarse sand", 5e-4, 1e-3), ("very coarse sand", 1e-3, 2e-3))


def size_class(d):
    k = np.zeros(d.size, int)
    for i, (_, lo, hi) in enumerate(SIZE_CLASSES):
        k[(d > lo) & (d <= hi)] = i
    return k


# ------------------------------------------------------------ the analysis --

EXPERIMENT_SOURCES = {
    1: "Ardhuin et al. 2002", 2: "Bosman 1981", 3: "Boyd et al. 1988", 4: "Brown 2006",
    5: "Carstens et al. 1969", 6: "Dingler 1974 (field)", 7: "Dingler 1974 (lab)",
    8: "Doucette 2000", 9: "Doucette 2002", 10: "Doucette & O'Donoghue 2006",
    11: "Dumas et al. 2005", 12: "Du Toit & Sleath 1981", 13: "Faraci & Foti 2001",
    14: "Faraci & Foti 2002", 15: "Grasmeijer & Kleinhans 2004", 16: "Grasmeijer & van Rijn 1999",
    17: "Hanes et al. 2001", 18: "Hayakawa et al. 1983", 19: "Hume et al. 1999", 20: "Inman 1957",
    21: "Kennedy & Falcon 1965", 22: "Khelifa & Ouellet 2000", 23: "Cont. Shelf Res. 18 (1998)",
    24: "Lofquist 1978", 25: "Miller & Komar 1980", 26: "Mogridge 1972", 27: "Nielsen 1979",
    28: "Nielsen 1984", 29: "Nieuwjaar & van der Kaay 1987", 30: "O'Donoghue & Clubb 2001",
    31: "O'Donoghue et al. 2006", 32: "Pedocchi & Garcia 2009", 33: "Ribberink & Al-Salem 1994",
    34: "Ribberink & van Rijn 1987", 35: "Sakakiyama et al. 1986", 36: "Sleath & Wallbridge 2002",
    37: "Smith & Sleath 2005", 38: "Southard et al. 1990", 39: "Steetzel 1984",
    40: "Thorne et al. 2002", 41: "Traykovski et al. 1999", 42: "Traykovski 2007 (MVCO02)",
    43: "Traykovski 2007 (MVCO05)", 44: "van Rijn 1987", 45: "van Rijn et al. 1993",
    46: "van Rijn & Havinga 1995", 47: "Williams et al. 2000", 48: "Williams et al. 2004",
    49: "Xu 2005", 50: "Yalin & Russell 1962", 51: "Nelson & Voulgaris, Georgia shelf",
    52: "Nelson & Voulgaris, Long Bay",
}


def loglog_slope(x, y):
    ok = (x > 0) & (y > 0)
    return float(np.polyfit(np.log10(x[ok]), np.log10(y[ok]), 1)[0])


# A weak current beside the waves, for the transport rate (waves alone carry
# no net load): 0.1 m/s at 1 m along the waves.
CHOICE_CURRENT = dict(current_speed=0.1, current_height=1.0)


def analyse_choice(velmoran, fc, o, lam_m, eta_m, r, threads):
    """Each predictor as published (measured u, A, D, s) and in the model
    (ripple_predictor, through its regimes), its bed shear stress, suspended
    load and transport rate beside the model's own, and the check that the
    model's ripple is the formula on the model's own u and A."""
    u, A, D, s = (fc["orbital_velocity"], fc["orbital_excursion"], fc["grain_diameter"],
                  fc["specific_gravity"])
    active = r["lam"] > 0  # the model's own regimes give an active wave ripple
    out = dict(active=int(active.sum()), runs={}, published={}, worst=0.0)
    depth = fc["water_depth"]
    water = o["water_density"]
    height = wave_height_for(u, fc["wave_period"], depth)
    base = dict(water_depth=depth, wave_height=height, wave_period=fc["wave_period"],
                grain_diameter=D, sediment_density=fc["specific_gravity"] * water,
                salinity=fc["salinity"], water_temperature=fc["temperature"], formula=1, threads=threads)
    keys = ("ripple_length", "ripple_height", "total_shear_velocity", "water_density",
            "depth_mean_concentration", "orbital_velocity", "orbital_excursion", "quality_flag")
    for name in ("model",) + CHOICE:
        run = velmoran.cases(**base, ripple_predictor=name, outputs=list(keys))
        flow = velmoran.cases(**base, **CHOICE_CURRENT, ripple_predictor=name,
                              outputs=["mass_transport_rate", "ripple_length"])
        rec = {k: np.asarray(run[k]) for k in keys}
        rec["q"] = np.asarray(flow["mass_transport_rate"])
        rec["flow_lam"] = np.asarray(flow["ripple_length"])
        rec["tau"] = rec["water_density"] * rec["total_shear_velocity"]**2
        out["runs"][name] = rec
        if name == "model":
            continue
        out["published"][name] = choice_published(name, u, A, D, s)
        # The model's ripple against the formula on its own u and A.
        s_model = (fc["specific_gravity"] * water) / rec["water_density"]
        lam_f, eta_f = choice_in_model(name, rec["orbital_velocity"], rec["orbital_excursion"], D, s_model)
        for got, want in ((rec["ripple_length"], lam_f), (rec["ripple_height"], eta_f)):
            g, w = got[active], want[active]
            same = g == w
            with np.errstate(invalid="ignore"):
                rel = np.abs(g - w) / np.maximum(np.abs(g), np.abs(w))
            worst = float(np.max(np.where(same, 0.0, rel), initial=0.0))
            out["worst"] = max(out["worst"], worst if np.isfinite(worst) else np.inf)
        outside = choice_outside(name, rec["orbital_velocity"], rec["orbital_excursion"], D, s_model)
        flagged = (rec["quality_flag"].astype(np.int64) & 256) != 0
        rec["outside"] = int((active & outside).sum())
        rec["flag_agrees"] = bool(np.array_equal(flagged, active & outside))
    return out


def analyse(velmoran, files, threads):
    ripples_path, threshold_path, bedload_path = files
    d = read_csv(ripples_path)
    keep, reasons = select_ripples(d)
    fc, info = ripple_forcing(d, keep)
    o = run_model(velmoran, fc, fc["water_depth"], threads)
    r = dict(total=len(d["row_id"]), kept=int(keep.sum()), reasons=reasons, info=info, fc=fc)

    # The model's near-bed motion against the measured one.
    r["ub_error"] = float(np.max(np.abs(o["orbital_velocity"] / fc["orbital_velocity"] - 1)))
    r["ab_error"] = float(np.max(np.abs(o["orbital_excursion"] / fc["orbital_excursion"] - 1)))
    # The ripple does not depend on the depth chosen: the same cases at
    # k h = 0.5 and k h = 2.
    dev = 0.0
    for kh in (0.5, 2.0):
        o2 = run_model(velmoran, fc, chosen_depth(fc["wave_period"], kh), threads)
        for k in ("ripple_length", "ripple_height"):
            a, b = o[k], o2[k]
            both = (a != 0) | (b != 0)
            dev = max(dev, float(np.max(np.abs(a[both] - b[both]) / np.maximum(a[both], b[both]),
                                        initial=0.0)))
            if np.any((a == 0) != (b == 0)):
                dev = np.inf
    r["depth_dev"] = dev

    lam_m, eta_m = d["ripple_wavelength_m"][keep], d["ripple_height_m"][keep]
    lam, eta = o["ripple_length"], o["ripple_height"]
    r.update(lam_m=lam_m, eta_m=eta_m, lam=lam, eta=eta)
    uw, ucr, uup = (o["skin_wave_shear_velocity"], o["critical_shear_velocity"],
                    o["upper_plane_bed_shear_velocity"])
    zero = lam == 0
    r["below"] = zero & (uw < ucr)
    r["washed"] = zero & (uw >= uup)
    r["group"] = group_of(fc)
    r["preds"] = [(name, *fn(fc)) for name, fn in PREDICTORS]
    # The slopes on the same cases: those the model gives a ripple (and the
    # measurements on every case beside them).
    given = lam > 0
    r["slopes"] = dict(measured=loglog_slope(2 * fc["orbital_excursion"][given], lam_m[given]),
                       model=loglog_slope(2 * fc["orbital_excursion"][given], lam[given]),
                       measured_all=loglog_slope(2 * fc["orbital_excursion"], lam_m),
                       n=int(given.sum()))
    names = np.asarray(velmoran.BEDFORM_NAMES)[o["bedform_code"]]
    r["code_names"] = names
    ripples_named = np.isin(names, RIPPLE_CODES)
    flat_named = np.isin(names, FLAT_CODES)
    nonzero = (eta != 0) | (lam != 0)
    r["disagree_ripples"] = ripples_named & ~nonzero
    r["disagree_flat"] = flat_named & nonzero
    r["steep_model"] = float(np.median(eta[lam > 0] / lam[lam > 0]))
    hm = np.isfinite(eta_m) & (eta_m > 0)
    r["steep_measured"] = float(np.median(eta_m[hm] / lam_m[hm]))
    r["water_density"] = o["water_density"]
    r["nu"] = o["dynamic_viscosity"] / o["water_density"]
    nu_db = d["kinematic_viscosity_m2_per_s"][keep]
    ok = np.isfinite(nu_db)
    r["nu_dev"] = float(np.max(np.abs(r["nu"][ok] / nu_db[ok] - 1)))
    r["nu_n"] = int(ok.sum())

    t = read_csv(threshold_path)
    dia, rhos = t["d50_m"], t["grain_density_kg_per_m3"]
    theta, dstar, rp, nu = model_threshold(velmoran, dia, rhos, threads)
    r["thr_nu"] = float(np.median(nu))
    r["thr"] = dict(measured=t["shields_stress_critical"], model=theta, dstar=dstar,
                    sw=soulsby_whitehouse(dstar), brownlie=brownlie(rp), d50=dia, rhos=rhos,
                    method=t["observation_method"], cls=size_class(dia))
    # The model's threshold curve for quartz in fresh water at 20 deg C.
    dd = np.logspace(math.log10(1.5e-5), math.log10(2e-3), 200)
    ct, cd, crp, _ = model_threshold(velmoran, dd, np.full(dd.size, 2650.0), threads)
    r["thr_curve"] = (cd, ct, crp)
    # The step of that curve where its fit changes pieces, at the particle
    # parameter Xi = sqrt((s - 1) g D^3) / nu = 100 (sediment/sediment_properties.cpp).
    probe = model_threshold(velmoran, np.array([1e-3]), np.array([2650.0]), threads)
    rho_probe = velmoran.cases(water_depth=1.0, grain_diameter=1e-3, threads=threads,
                               **FRESH_WATER)["water_density"]
    sub = (2650.0 - rho_probe) / rho_probe
    d_step = float(np.cbrt((100.0 * probe[3][0])**2 / (float(np.ravel(sub)[0]) * G)))
    sides = model_threshold(velmoran, np.array([d_step * (1 - 1e-6), d_step * (1 + 1e-6)]),
                            np.full(2, 2650.0), threads)[0]
    r["thr_step"] = (d_step, float(sides[0]), float(sides[1]))

    r["choice"] = analyse_choice(velmoran, fc, o, lam_m, eta_m, r, threads)

    b = read_csv(bedload_path) if os.path.exists(bedload_path) else None
    if b is not None:
        g = b["grain size (mm)"]
        r["bedload"] = dict(n=g.size, fine=int((g <= 2.0).sum()), gmin=float(g.min()),
                            gmax=float(g.max()),
                            fine_sorting=float(b["grain sorting coefficient"][g <= 2.0].min()))
    return r


# --------------------------------------------------------------- figures ----

GROUP_COLOURS = ("tab:blue", "tab:orange", "tab:green")


def figures(r, folder):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    os.makedirs(folder, exist_ok=True)
    fc, g = r["fc"], r["group"]

    # Predicted against measured length and height.
    fig, axes = plt.subplots(1, 2, figsize=(10, 4.8))
    for ax, meas, pred, what in ((axes[0], r["lam_m"], r["lam"], "ripple length (m)"),
                                 (axes[1], r["eta_m"], r["eta"], "ripple height (m)")):
        ok = np.isfinite(meas) & (meas > 0) & (pred > 0)
        lo, hi = np.nanmin(meas[ok]) / 2, np.nanmax(meas[ok]) * 2
        for k, name in enumerate(GROUPS):
            m = ok & (g == k)
            ax.loglog(meas[m], pred[m], ".", ms=2.5, color=GROUP_COLOURS[k], alpha=0.6,
                      label=f"{name} ({int(m.sum())})")
        x = np.array([lo, hi])
        ax.loglog(x, x, "k-", lw=1, label="1:1")
        ax.loglog(x, 2 * x, "k--", lw=0.8, label="factor 2")
        ax.loglog(x, x / 2, "k--", lw=0.8)
        ax.set_xlim(lo, hi), ax.set_ylim(lo, hi)
        ax.set_xlabel("measured " + what), ax.set_ylabel("model " + what)
        nz = int((np.isfinite(meas) & (meas > 0) & (pred == 0)).sum())
        ax.set_title(f"{what.split(' (')[0]}: {nz} predicted 0 not shown", fontsize=10)
        ax.legend(fontsize=7, loc="upper left", markerscale=3)
    fig.suptitle("Wave ripples: the model against the Nelson et al. (2013) database", fontsize=11)
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "ripple_predicted_measured.png"), dpi=110)
    plt.close(fig)

    # lambda/D against d0/D.
    D = fc["grain_diameter"]
    x = 2 * fc["orbital_excursion"] / D
    fig, ax = plt.subplots(figsize=(8, 5.5))
    ax.loglog(x, r["lam_m"] / D, ".", ms=2, color="0.65", label="measured")
    m = r["lam"] > 0
    for k, name in enumerate(GROUPS):
        mk = m & (g == k)
        ax.loglog(x[mk], r["lam"][mk] / D[mk], ".", ms=2.5, color=GROUP_COLOURS[k],
                  label=f"model, {name}")
    xs = np.logspace(np.log10(x.min()), np.log10(x.max()), 300)
    ax.loglog(xs, 0.65 * xs, "k-", lw=1.2, label="orbital: Miller and Komar (1980), 0.65 d0")
    one = dict(orbital_excursion=xs / 2 * 1e-3, grain_diameter=np.full(xs.size, 1e-3))
    ax.loglog(xs, wiberg_harris(one)[0] / 1e-3, "m-", lw=1.2,
              label="Wiberg and Harris (1994): orbital, suborbital, anorbital 535 D")
    ax.set_xlabel("d0 / D"), ax.set_ylabel("ripple length / D")
    ax.set_title("Ripple length against orbital diameter, both over the grain diameter", fontsize=10)
    ax.legend(fontsize=7, markerscale=3, loc="upper left")
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "ripple_length_orbital_diameter.png"), dpi=110)
    plt.close(fig)

    # Each predictor of the choice: predicted against measured length, as
    # published and in the model, laboratory and field apart.
    for name in CHOICE:
        fig, axes = plt.subplots(1, 2, figsize=(10, 4.8))
        panels = ((axes[0], r["choice"]["published"][name][0], "as published (measured u, A, D)"),
                  (axes[1], r["choice"]["runs"][name]["ripple_length"], "in the model (its regimes)"))
        meas = r["lam_m"]
        for ax, pred, what in panels:
            ok = np.isfinite(pred) & (pred > 0)
            lo, hi = meas.min() / 2, meas.max() * 2
            for label, m, colour in (("laboratory", ok & ~fc["field"], "tab:blue"),
                                     ("field", ok & fc["field"], "tab:green")):
                ax.loglog(meas[m], pred[m], ".", ms=2.5, color=colour, alpha=0.6,
                          label=f"{label} ({int(m.sum())})")
            x = np.array([lo, hi])
            ax.loglog(x, x, "k-", lw=1, label="1:1")
            ax.loglog(x, 2 * x, "k--", lw=0.8, label="factor 2")
            ax.loglog(x, x / 2, "k--", lw=0.8)
            ax.set_xlim(lo, hi), ax.set_ylim(lo, hi)
            ax.set_xlabel("measured ripple length (m)"), ax.set_ylabel("predicted ripple length (m)")
            ax.set_title(f"{what}: {int((~ok).sum())} zero not shown", fontsize=10)
            ax.legend(fontsize=7, loc="upper left", markerscale=3)
        fig.suptitle(f"Wave-ripple length: {CHOICE_LABELS[name]}", fontsize=11)
        fig.tight_layout()
        fig.savefig(os.path.join(folder, f"ripple_length_{name}.png"), dpi=110)
        plt.close(fig)

    # The critical Shields number against D*.
    t = r["thr"]
    fig, ax = plt.subplots(figsize=(8, 5.5))
    for method, mark in (("Visual", "o"), ("Reference", "s"), ("None", "^")):
        mm = t["method"] == method
        ax.loglog(t["dstar"][mm], t["measured"][mm], mark, ms=4, mfc="none", color="tab:blue",
                  label=f"measured, {method.lower()} ({int(mm.sum())})")
    ax.loglog(t["dstar"], t["model"], "x", ms=4, color="tab:red", label="model at the measured rows")
    cd, ct, _ = r["thr_curve"]
    ax.loglog(cd, ct, "r-", lw=1, label="model, quartz in fresh water at 20 deg C")
    ds = np.logspace(np.log10(cd.min()), np.log10(cd.max()), 200)
    ax.loglog(ds, soulsby_whitehouse(ds), "k--", lw=1, label="Soulsby and Whitehouse (1997)")
    _, _, crp = r["thr_curve"]
    ax.loglog(cd, brownlie(crp), "g:", lw=1.2, label="Brownlie (1981)")
    ax.set_xlabel("dimensionless grain size D*"), ax.set_ylabel("critical Shields number")
    ax.set_title("Threshold of motion: flume data (D50 < 2 mm) of the Feehan et al. (2023) "
                 "compilation", fontsize=10)
    ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "threshold_shields.png"), dpi=110)
    plt.close(fig)


# ---------------------------------------------------------------- report ----

def bins_table(label, key, edges, r, units=""):
    lines = [f"| {label} | N | zero | model median | model within x2 of N | "
             "Miller-Komar median | Nielsen median | Wiberg-Harris median |",
             "|---|---:|---:|---:|---:|---:|---:|---:|"]
    rows = []
    for lo, hi in zip(edges[:-1], edges[1:]):
        m = (key > lo) & (key <= hi)
        if not m.any():
            continue
        s = skill(r["lam"][m], r["lam_m"][m])
        p = [skill(p[1][m], r["lam_m"][m])["median"] for p in r["preds"]]
        name = f"{lo:g} to {hi:g}{units}" if np.isfinite(hi) else f"above {lo:g}{units}"
        if lo == 0:
            name = f"up to {hi:g}{units}"
        rows.append((name, s))
        lines.append(f"| {name} | {s['n']} | {s['zero']} | {fmt(s['median'])} | "
                     f"{fmt(s['within_all'])} | " + " | ".join(fmt(x) for x in p) + " |")
    return "\n".join(lines), rows


def skill_tables(r, which):
    meas = r["lam_m"] if which == "length" else r["eta_m"]
    model = r["lam"] if which == "length" else r["eta"]
    k = 1 if which == "length" else 2
    preds = [(name, p[k - 1]) for name, *p in r["preds"] if p[k - 1] is not None]
    has = np.isfinite(meas) & (meas > 0)
    fc, g, exp = r["fc"], r["group"], r["fc"]["experiment"]
    w = equal_experiment_weights(exp, has)
    out = []
    out.append(skill_header("predictor (all cases)"))
    out.append(skill_row("model", skill(model[has], meas[has])))
    for name, p in preds:
        out.append(skill_row(name, skill(p[has], meas[has])))
    out.append(skill_row("model, each experiment weighted equally",
                         skill(model[has], meas[has], w[has])))
    for name, p in preds:
        out.append(skill_row(f"{name}, each experiment weighted equally",
                             skill(p[has], meas[has], w[has])))
    out.append("")
    out.append(skill_header("group: model (and " + preds[0][0] + ")"))
    for kk, gname in enumerate(GROUPS):
        m = has & (g == kk)
        out.append(skill_row(gname, skill(model[m], meas[m])))
        out.append(skill_row(f"{gname}, {preds[0][0]}", skill(preds[0][1][m], meas[m])))
    for code, aname in APPARATUS.items():
        m = has & (fc["apparatus"] == code)
        if m.any():
            out.append(skill_row(f"apparatus: {aname}", skill(model[m], meas[m])))
    out.append("")
    out.append("| experiment | source | group | N | zero: below threshold, washed out | "
               "model median | model within x2 of N | " + " | ".join(n + " median" for n, _ in preds)
               + " |")
    out.append("|---:|---|---|---:|---:|---:|---:|" + "---:|" * len(preds))
    for e in np.unique(exp[has]):
        m = has & (exp == e)
        s = skill(model[m], meas[m])
        grp = ", ".join(sorted({GROUPS[x].replace("laboratory, ", "lab ") for x in g[m]}))
        zb, zw = int((m & r["below"]).sum()), int((m & r["washed"]).sum())
        ps = " | ".join(fmt(skill(p[m], meas[m])["median"]) for _, p in preds)
        out.append(f"| {e} | {EXPERIMENT_SOURCES.get(int(e), '')} | {grp} | {s['n']} | "
                   f"{zb}, {zw} | {fmt(s['median'])} | {fmt(s['within_all'])} | {ps} |")
    return "\n".join(out)


def choice_cells(pred, meas, g, exp):
    """'within x2 of N / median' for all cases, each group, and the
    experiments weighted equally (within x2 of N)."""
    has = np.isfinite(meas) & (meas > 0) & np.isfinite(pred)
    cells = []
    for m in [has] + [has & (g == k) for k in range(3)]:
        sk = skill(pred[m], meas[m])
        cells.append(f"{fmt(sk['within_all'])} / {fmt(sk['median'])}")
    w = equal_experiment_weights(exp, has)
    cells.append(fmt(skill(pred[has], meas[has], w[has])["within_all"]))
    return cells


def choice_tables(r):
    c, fc, g = r["choice"], r["fc"], r["group"]
    exp = fc["experiment"]
    head = ("| predictor | all | lab regular | lab irregular | field | experiments equal |\n"
            "|---|---|---|---|---|---|")
    out = []
    for which, k, meas in (("length", 0, r["lam_m"]), ("height", 1, r["eta_m"])):
        key = "ripple_length" if k == 0 else "ripple_height"
        out.append(f"**Ripple {which}** (within a factor 2, of all N / median predicted/measured "
                   "of the nonzero predictions; the experiments weighted equally in the last column):\n")
        out.append(head)
        out.append("| the model's own | " + " | ".join(choice_cells(c["runs"]["model"][key], meas, g, exp))
                   + " |")
        for name in CHOICE:
            pub = c["published"][name][k]
            if pub is not None:
                out.append(f"| {CHOICE_LABELS[name]}, as published | "
                           + " | ".join(choice_cells(pub, meas, g, exp)) + " |")
            hint = ", in the model" if pub is not None else ", in the model (height: Allen 1970)"
            out.append(f"| {CHOICE_LABELS[name]}{hint} | "
                       + " | ".join(choice_cells(c["runs"][name][key], meas, g, exp)) + " |")
        out.append("")
    return "\n".join(out)


def spread(x, ref):
    """Median and 5 to 95 % of x/ref where both are above 0."""
    ok = (x > 0) & (ref > 0) & np.isfinite(x) & np.isfinite(ref)
    if not ok.any():
        return "-"
    q = np.percentile(x[ok] / ref[ok], [5, 50, 95])
    return f"{q[1]:.2f} ({q[0]:.2f} to {q[2]:.2f})"


def choice_effects(r):
    c = r["choice"]
    own = c["runs"]["model"]
    active = r["lam"] > 0
    flow_own = own["flow_lam"]
    lines = ["| predictor | bed shear stress | depth-mean concentration | transport rate, 0.1 m/s current "
             "| cases with another ripple under the current | outside its range (bit 8) |",
             "|---|---|---|---|---:|---:|"]
    for name in CHOICE:
        rec = c["runs"][name]
        lines.append(f"| {CHOICE_LABELS[name]} | {spread(rec['tau'][active], own['tau'][active])} | "
                     f"{spread(rec['depth_mean_concentration'][active], own['depth_mean_concentration'][active])} | "
                     f"{spread(rec['q'][active], own['q'][active])} | "
                     f"{int((active & (rec['flow_lam'] != flow_own)).sum())} | {rec['outside']} |")
    return "\n".join(lines)


def threshold_table(r):
    t = r["thr"]
    lines = ["| grain-size class | N | model median | model within x2 | model RMS log10 | "
             "Soulsby-Whitehouse median | within x2 | Brownlie median | within x2 |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    classes = [(name, t["cls"] == i) for i, (name, _, _) in enumerate(SIZE_CLASSES)]
    for name, m in classes + [("all", np.ones(t["cls"].size, bool))]:
        if not m.any():
            continue
        a, b, c = (skill(t[k][m], t["measured"][m]) for k in ("model", "sw", "brownlie"))
        lines.append(f"| {name} | {a['n']} | {fmt(a['median'])} | {fmt(a['within'])} | "
                     f"{fmt(a['rms'])} | {fmt(b['median'])} | {fmt(b['within'])} | "
                     f"{fmt(c['median'])} | {fmt(c['within'])} |")
    return "\n".join(lines)


def holds(r, d0D_rows, d0_rows):
    """Where the predicted length holds: the ranges of d0 and d0/D, from
    the smallest up, in which the model's median is within a factor 2 and at
    least half of all cases (zeros counted as outside) are within a factor
    2; and the one sentence that says it."""
    def upto(rows):
        last = None
        for name, s in rows:
            if not (0.5 <= s["median"] <= 2 and s["within_all"] >= 0.5):
                break
            last = (name, s)
        return last
    n = r["kept"]
    a, b = upto(d0D_rows), upto(d0_rows)
    all_len = skill(r["lam"], r["lam_m"])
    field = skill(r["lam"][r["group"] == 2], r["lam_m"][r["group"] == 2])
    zero = int((r["lam"] == 0).sum())
    t = skill(r["thr"]["model"], r["thr"]["measured"])
    if a is None or b is None:
        where = "in no range of d0 or d0/D is the median within a factor 2 with half the cases within a factor 2"
        text = "The predicted length is not within a factor 2 of the measured one in any range of d0 or d0/D."
    else:
        where = (f"d0/D {a[0]} ({a[1]['n']} cases: median {fmt(a[1]['median'])}, "
                 f"{fmt(a[1]['within_all'])} within a factor 2) and d0 {b[0]} ({b[1]['n']} cases: "
                 f"median {fmt(b[1]['median'])}, {fmt(b[1]['within_all'])} within a factor 2)")
        text = (f"The predicted length holds (median predicted/measured within a factor 2, half "
                f"the cases or more within a factor 2) only for {where}.")
    small = "none (-" if a is None else f"d0/D {a[0]} ({100 * a[1]['within_all']:.0f} %"
    sentence = (f"Against {n} measured wave ripples on sand of 0.5 mm or finer (Nelson et al. 2013), "
                f"the predicted wave-ripple length holds only for small orbits, "
                f"{small} of those within a factor 2); for larger orbits it is too short (median "
                f"predicted/measured {fmt(all_len['median'])}, field {fmt(field['median'])}) and "
                f"{100 * zero / n:.0f} % of the cases get no ripple; the threshold of motion is "
                f"within a factor 2 for {100 * t['within']:.0f} % of {t['n']} flume measurements "
                f"(docs/validation.md).")
    return text, sentence


def choice_sentence(r):
    """Which predictor to choose for what, from the skill in the model
    (within a factor 2 of all N, length): the best for the laboratory's
    regular waves, for the field, and with the experiments weighted
    equally."""
    c, g = r["choice"], r["group"]
    meas = r["lam_m"]
    has = np.isfinite(meas) & (meas > 0)
    w = equal_experiment_weights(r["fc"]["experiment"], has)

    def best(mask, weights=None):
        scores = []
        for name in CHOICE:
            p = c["runs"][name]["ripple_length"]
            sk = skill(p[mask], meas[mask], None if weights is None else weights[mask])
            scores.append((sk["within_all"], name))
        score, name = max(scores)
        return name, score
    lab, lab_s = best(has & (g == 0))
    field, field_s = best(has & (g == 2))
    eq, eq_s = best(has, w)
    own = skill(c["runs"]["model"]["ripple_length"][has], meas[has])["within_all"]
    return (f"To choose the wave-ripple predictor (ripple_predictor): on the {r['kept']} measured "
            f"ripples of docs/validation.md, run through the model's regimes, {lab} predicts the "
            f"length of laboratory regular-wave ripples best ({100 * lab_s:.0f} % within a factor 2), "
            f"{field} that of field ripples ({100 * field_s:.0f} %) and {eq} does best with the "
            f"experiments weighted equally ({100 * eq_s:.0f} %), against {100 * own:.0f} % for the "
            f"model's own; keep the model's own (0, the default) only to reproduce earlier results.")


# Where the one sentence of the report is repeated: it must stay the same.
SENTENCE_FILES = (os.path.join(ROOT, "help", "velmoran07m.m"), os.path.join(ROOT, "README.md"),
                  os.path.join(ROOT, "python", "velmoran", "__init__.py"))


def sentence_missing(sentence):
    """The files of SENTENCE_FILES that do not hold the sentence (comment
    signs and line breaks aside)."""
    want = " ".join(sentence.split())
    missing = []
    for path in SENTENCE_FILES:
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError:
            missing.append(path)
            continue
        text = " ".join(" ".join(line.lstrip().lstrip("%").split()) for line in lines)
        if want not in " ".join(text.split()):
            missing.append(path)
    return missing


def write_cases(r, path):
    """Every used measurement with the model's and the predictors' ripple."""
    fc = r["fc"]
    cols = [("experiment", fc["experiment"]), ("apparatus_code", fc["apparatus"]),
            ("wave_type_code", fc["wave_type"]), ("d50_m", fc["grain_diameter"]),
            ("orbital_velocity_m_per_s", fc["orbital_velocity"]),
            ("orbital_excursion_m", fc["orbital_excursion"]), ("wave_period_s", fc["wave_period"]),
            ("water_depth_m", fc["water_depth"]), ("depth_chosen", fc["chosen_depth"].astype(int)),
            ("measured_length_m", r["lam_m"]), ("measured_height_m", r["eta_m"]),
            ("model_length_m", r["lam"]), ("model_height_m", r["eta"]),
            ("model_bedform_code", r["code_names"])]
    for name, lam, eta in r["preds"]:
        key = name.split(" (")[0].replace(" and ", "_").replace(" ", "_").lower()
        cols.append((key + "_length_m", lam))
        if eta is not None:
            cols.append((key + "_height_m", eta))
    with open(path, "w", encoding="utf-8") as f:
        f.write(",".join(c for c, _ in cols) + "\n")
        for i in range(fc["experiment"].size):
            f.write(",".join(v[i] if isinstance(v[i], str) else f"{v[i]:.10g}" for _, v in cols) + "\n")


def report(r):
    fc, info = r["fc"], r["info"]
    n = r["kept"]
    all_len = skill(r["lam"], r["lam_m"])
    has_h = np.isfinite(r["eta_m"]) & (r["eta_m"] > 0)
    all_h = skill(r["eta"][has_h], r["eta_m"][has_h])
    mk = skill(r["preds"][0][1], r["lam_m"])
    lam_nz = r["lam"][r["lam"] > 0]
    p5, p95 = np.percentile(lam_nz, [5, 95])
    m5, m95 = np.percentile(r["lam_m"], [5, 95])
    dd0 = 2 * fc["orbital_excursion"]
    d0D = dd0 / fc["grain_diameter"]
    t = r["thr"]
    thr_model, thr_sw = skill(t["model"], t["measured"]), skill(t["sw"], t["measured"])
    by_group = [skill(r["lam"][r["group"] == k], r["lam_m"][r["group"] == k]) for k in range(3)]
    d0D_table, d0D_rows = bins_table("d0/D", d0D, [0, 300, 1000, 3000, 10000, 30000, np.inf], r)
    d0_table, d0_rows = bins_table("d0", dd0, [0, 0.1, 0.2, 0.5, 1, 2, np.inf], r, " m")
    D_table, _ = bins_table("D50", fc["grain_diameter"] * 1e3, [0.0625, 0.125, 0.25, 0.5], r, " mm")
    holds_text, sentence = holds(r, d0D_rows, d0_rows)
    below, washed = int(r["below"].sum()), int(r["washed"].sum())
    zero = int((r["lam"] == 0).sum())
    names = r["code_names"]
    dis_r, dis_f = r["disagree_ripples"], r["disagree_flat"]
    counts = lambda mask: ", ".join(f"{c}: {int((mask & (names == c)).sum())}"
                                    for c in np.unique(names[mask]))
    wave_zero_below = int((dis_r & r["below"]).sum())
    wave_zero_washed = int((dis_r & r["washed"]).sum())
    bl = r.get("bedload")
    at_limit = int((fc["grain_diameter"] >= 0.0005).sum())
    coarser = next(cnt for why, cnt, _ in r["reasons"] if why.startswith("D50 above 0.5 mm"))

    S = []
    S.append("<!-- Generated by validation/run_validation.py; do not edit by hand. "
             "`ctest -R validation` fails when this file differs from what the run computes. -->")
    S.append("""
# Validation: wave ripples and the threshold of motion against measurements

This report sets the model's predicted wave-ripple length and height, and
its threshold of motion, beside published laboratory and field
measurements, and beside published predictors computed on the same cases.
It is written, tables and numbers alike, by `validation/run_validation.py`
from the model's own outputs; the test command reruns it and fails when a
number here is no longer what the model gives (see `validation/README.md`).
""")
    S.append("## Summary\n")
    S.append(f"- Ripples: {n} measured wave ripples (of {r['total']} in the database) with a "
             f"ripple length, the near-bed motion and a D50 of 0.5 mm or less ({at_limit} of them "
             f"at 0.5 mm exactly, which the model's coarse limit of 0.5 mm in single precision, "
             f"0.50000002 mm, keeps as fine sand). The {coarser} coarser-sand rows are left out: "
             f"the model predicts no ripple for any of them (it returns the given ripple, here "
             f"none). The model's length "
             f"has a median predicted/measured of {fmt(all_len['median'])} over the {n - zero} "
             f"cases it gives a ripple (within a factor 2: {fmt(all_len['within'])} of them, "
             f"{fmt(all_len['within_all'])} of all {n}); {zero} cases get no ripple "
             f"({below} below the threshold of motion, {washed} washed out). The orbital rule "
             f"lambda = 0.65 d0 (Miller and Komar 1980) gives a median of {fmt(mk['median'])} "
             f"and {fmt(mk['within_all'])} within a factor 2 on the same cases.")
    S.append(f"- The predicted length hardly follows the flow: {p5:.3f} to {p95:.3f} m (5 to 95 %, "
             f"nonzero) against {m5:.3f} to {m95:.3f} m measured; on the {r['slopes']['n']} "
             f"cases the model gives a ripple, the slope of log10(lambda) against log10(d0) is "
             f"{r['slopes']['model']:.2f} for the model and {r['slopes']['measured']:.2f} for "
             f"the measurements of the same cases ({r['slopes']['measured_all']:.2f} over all "
             f"{n}). The model's median "
             f"steepness eta/lambda is {r['steep_model']:.3f} against {r['steep_measured']:.3f} "
             f"measured; heights: median predicted/measured {fmt(all_h['median'])} "
             f"({all_h['n']} cases with a measured height).")
    S.append(f"- By group (median predicted/measured length, nonzero predictions): laboratory "
             f"regular waves {fmt(by_group[0]['median'])}, laboratory irregular waves "
             f"{fmt(by_group[1]['median'])}, field {fmt(by_group[2]['median'])}. "
             + holds_text)
    S.append(f"- Description and dimensions: {int(dis_r.sum() + dis_f.sum())} of the {n} cases "
             f"have a bedform line that disagrees with the predicted dimensions (quality bit "
             f"`bedform_description_disagrees`).")
    S.append(f"- Threshold of motion: on the {thr_model['n']} flume measurements with D50 "
             f"below 2 mm, the model's critical Shields number has a median predicted/measured of "
             f"{fmt(thr_model['median'])} and {fmt(thr_model['within'])} within a factor 2, "
             f"beside {fmt(thr_sw['median'])} and {fmt(thr_sw['within'])} for the curve of "
             f"Soulsby and Whitehouse (1997).")

    S.append(f"""
In one sentence (the help of `velmoran07m` and the Python documentation say
the same):

> {sentence}""")
    S.append("""
## Data

- **Ripples**: Nelson, T. R., Voulgaris, G. and Traykovski, P. (2013), Predicting
  wave-induced ripple equilibrium geometry, *Journal of Geophysical Research:
  Oceans*, 118, doi:10.1002/jgrc.20241; the database of their auxiliary
  material (`jgrc20241-sup-0001-suppinfo01.mat`, 12,215 measurements from 52
  laboratory and field sources published 1954-2013), read as the CSV of
  `../shared/data/ripples-nelson2013/` (its README gives the file's origin and
  checksum, the columns and the numbering of the source experiments, which
  the tables below use). The measurements are the authors'; cite the paper
  with any result here.
- **Threshold of motion**: the flume compilation of critical Shields stresses of
  Feehan, S. A., McCoy, S. W., Scheingross, J. S. and Gardner, M. H. (2023),
  Quantifying uncertainty of incipient motion thresholds in gravel-bedded
  rivers using a grain-scale force-balance model, *JGR Earth Surface*; its 169
  rows with D50 below 2 mm (`../shared/data/threshold-flume-compilation-feehan2023/sand_subset_d50_lt_2mm.csv`),
  165 of which come from Buffington, J. M. and Montgomery, D. R. (1997), A
  systematic analysis of eight decades of incipient motion studies, *Water
  Resources Research*, 33(8), 1993-2029, doi:10.1029/96WR03190 (one more row is
  cited only as "Buffington_1997"), and 3 from Shvidchenko, Pender and Hoey
  (2001), *Water Resources Research*, 37(8), 2273-2283, doi:10.1029/2000WR000054.
- **Bedload** (`../shared/data/bedload-mpm1948-recking2010/`): the steady-flow flume
  runs of Meyer-Peter and Müller (1948), as recompiled by Recking (2010), *Water
  Resources Research*, 46(3). Not used here (see *Bedload runs*).

The data are read from their folders and never copied into the project.
""")

    S.append("## Which measurements are used\n")
    S.append(f"Of the {r['total']} rows of the ripple database, {n} are used. Left out, in this "
             "order (a row is counted under the first reason that applies):\n")
    S.append("| reason | rows | experiments |\n|---|---:|---|")
    for why, cnt, exps in r["reasons"]:
        S.append(f"| {why} | {cnt} | {', '.join(str(e) for e in exps) or '-'} |")
    S.append(f"""
The used rows fall into the groups laboratory regular waves
({int((r['group'] == 0).sum())}), laboratory irregular waves
({int((r['group'] == 1).sum())}) and field ({int((r['group'] == 2).sum())});
{int(has_h.sum())} of them also have a measured height.
""")

    S.append("## From the measured motion to the model's inputs\n")
    S.append(f"""Each measurement becomes one case of waves alone (no current, no given ripple,
IOPT1 = 1; the transport formula does not affect the ripple):

- **Orbital velocity and excursion.** The database gives the near-bed orbital
  velocity u and semi-excursion Ab (its orbital diameter d0 is 2 Ab; in
  {info['d0_differs']} used rows its d0 column is not 2 Ab, and Ab is taken).
  The model works with one monochromatic wave, whose excursion is u/omega; the
  period of the case is therefore T = 2 pi Ab / u, so that both u and Ab are
  the measured ones. It differs by more than 1 % from the database's period
  column in {info['period_differs'][0]} rows ({info['period_differs'][1]} of them
  irregular waves, for which the period column is a period of the spectrum rather
  than the excursion's).
- **Wave height.** The model finds u from the wave height H, the period and the
  depth h by linear wave theory. The script solves the dispersion relation by
  the model's own Newton iteration and takes H = u T sinh(k h) / pi, the height
  whose near-bed velocity at that depth is u. From the model's outputs: the
  largest relative difference between its orbital velocity and the measured one
  is {tiny(r['ub_error'])}, and between its orbital excursion and the measured Ab
  {tiny(r['ab_error'])} (rounding).
- **Depth.** The measured depth where there is one. Where there is no free
  surface (oscillating trays, tunnels, ducts and pistons: {info['depth'][0]} rows),
  where the depth is not given ({info['depth'][1]} rows) and where it exceeds
  twice the deep-water wave length, at which the model carries no wave motion to
  the bed ({info['depth'][2]} row), the depth is chosen as the one at which
  k h = 1, h = g tanh(1) / omega^2 (intermediate water). The ripple does not
  depend on the depth: rerunning every case at k h = 0.5 and at k h = 2 (with the
  wave height found again) changes the predicted lengths and heights by
  {tiny(r['depth_dev'])} relative (the last bits of the orbital velocity), and no
  ripple appears or vanishes.
- **Irregular waves.** For irregular waves the database's velocity is the
  significant (1/3) near-bed orbital velocity u1/3, as its authors give it, and
  its Ab the matching excursion. The model takes
  one regular wave; it is driven by the regular wave with that velocity and
  that excursion (period 2 pi Ab / u1/3), as a representative wave of the
  spectrum ({int((fc['wave_type'] == 2).sum())} used rows are irregular waves).
- **Grain.** D50 as the grain diameter; the grain density is the measured
  specific gravity times the model's water density, so that s is the measured one.
- **Water.** The measured temperature and salinity; where one is missing, the
  median of the same experiment's other rows (temperature: {info['water_temperature_degC'][1]} rows,
  salinity: {info['salinity_psu'][1]} rows), and where the experiment gives none, 20 deg C and a
  salinity of 0 in the laboratory or 35 in the field (temperature: {info['water_temperature_degC'][2]}
  rows, salinity: {info['salinity_psu'][2]} rows).
  The model's kinematic viscosity from these is within {100 * r['nu_dev']:.1f} % of the
  database's viscosity in the {r['nu_n']} rows that give one.
""")

    S.append("## Ripple length\n")
    S.append(f"""Predicted/measured per case, then per group, apparatus and experiment. *N*:
cases; *zero*: cases predicted without a ripple (for the model: below the
threshold of motion, u*w < u*cr, or washed out, u*w >= u*up; for
Nielsen (1981): a formula that gives a negative length or height). The median,
geometric mean, fraction within a factor 2 and RMS of log10(predicted/measured)
are over the nonzero predictions; *within x2 of N* counts a zero as outside.
Rows "each experiment weighted equally" give every experiment the same total
weight (weighted median and means), so the two large field sets (experiments 41
and 51) do not dominate.

Of the {n} cases, the model predicts no ripple in {zero}: {below} below the
threshold of motion and {washed} washed out (above the upper-plane-bed
threshold).
""")
    S.append(skill_tables(r, "length"))
    S.append("\n### Where the length is predicted well\n")
    S.append("Median predicted/measured length by ranges of d0/D, d0 and D50 (the model's "
             "within x2 counts its zeros as outside):\n")
    S.append(d0D_table + "\n\n" + d0_table + "\n\n" + D_table)
    S.append(f"""
The model's wave-ripple length is an anorbital relation (Boyd et al. 1988),
lambda = 557 Ab (u Ab / nu)^-0.68, fitted on a fine-sand shoreface: it grows
only as Ab^0.32 u^-0.68, so it follows the orbital ripples of the laboratory
(small d0/D, lambda close to 0.65 d0) and the long ripples of large field
orbits poorly. Its steepness is set by the height relation of Allen (1970)
(median eta/lambda {r['steep_model']:.3f}).
""")
    S.append("## Ripple height\n")
    S.append(f"Cases with a measured height ({int(has_h.sum())}). Miller and Komar (1980) "
             "give no height; Nielsen's field height formula holds for psi > 10 and is not "
             "used below; Wiberg and Harris (1994) give no height where their steepness "
             "relation has no root (d0/lambda above about 24). Such cases are left out of "
             "that predictor's statistics.\n")
    S.append(skill_tables(r, "height"))

    c = r["choice"]
    S.append("\n## A choice of wave-ripple predictor\n")
    S.append(f"""The model's wave-ripple geometry can be replaced by a published predictor
(`ripple_predictor`, in every named interface; the model's own is the default).
The predictor acts where the model forms wave ripples: under waves alone, in the
branch of active ripples (u*cr <= u*w < u*up on sand up to 0.5 mm), and under
combined flow in the branch of wave-dominated equilibrium ripples (u*w/u*c at
or above 1.25, u*cr <= u*cw < u*bf); no transport, weak transport, break-off
ripples, the upper plane bed and current-dominated ripples keep the model's own
geometry, and a given ripple stays given. The roughness 27.7 eta^2/lambda of the
predicted ripple then sets the friction, the stress and every rate. Traykovski
et al. (1999) and Miller and Komar (1980) give a length alone: under waves alone
its height is the model's own height of a length (Allen 1970), under combined
flow the branch's steepness 0.15.

Each predictor twice on the same {n} cases: *as published*, on the measured u,
A and D alone (no threshold or wash-out), and *in the model*, with
`ripple_predictor` through the model's regimes (so the {zero} cases the model
gives no ripple are zeros for every predictor):
""")
    S.append(choice_tables(r))
    S.append(f"""On the {c['active']} cases with active wave ripples, the model's length and
height with each published predictor equal that predictor's formula on the
model's own orbital velocity and excursion to {EQUAL_TOLERANCE:g} relative or better
(checked by the test command, `ctest -R validation`), and the quality bit
`ripple_predictor_outside_range` (bit 8) is set on exactly the cases outside each
predictor's stated range.

What the choice does to the flow, in the model, on those {c['active']} cases: each
predictor's value over the model's own, median (5 to 95 %). The bed shear stress is
that of the total shear velocity, rho u*^2, which the ripple roughness sets; the
depth-mean concentration is that of the suspended sand; waves alone carry no net
load (the model's wave is symmetric), so the transport rate (Engelund-Hansen) is
that of the same cases with a current of 0.1 m/s at 1 m along the waves, where the
predictor acts only on wave-dominated equilibrium ripples:

""")
    S.append(choice_effects(r))
    S.append(f"""
{choice_sentence(r)}
""")
    S.append("\n## Bedform description against the predicted dimensions\n")
    S.append(f"""The description's bedform line (`bedform_code`) comes from the speed tables
of each grain-size class, the ripple dimensions from the boundary layer's
thresholds of motion and wash-out: the two use different criteria. On the {n}
cases:

- the line names ripples while both dimensions are zero: {int(dis_r.sum())}
  ({counts(dis_r)}); of these, {wave_zero_below} are below the model's threshold
  of motion and {wave_zero_washed} are washed out;
- the line names no transport or a flat bed while a dimension is not zero:
  {int(dis_f.sum())} ({counts(dis_f)}).

These {int(dis_r.sum() + dis_f.sum())} cases are those that the quality-flag bit
`bedform_description_disagrees` (bit 6) marks, counted here by the same rule
from `bedform_code` and the ripple outputs (the codes that name ripples:
{', '.join(RIPPLE_CODES)}; no transport or a flat bed: {', '.join(FLAT_CODES)};
`bedforms/bedform_consistency.hpp`).
""")

    S.append("## Threshold of motion\n")
    S.append(f"""The model's critical Shields number theta_cr = u*cr^2 / ((s - 1) g D) from its
critical shear velocity, for each flume row's D50 and grain density, in fresh water at
20 deg C (the data give no temperature; the model's kinematic viscosity is then
{1e6 * r['thr_nu']:.4f}e-6 m^2/s). D* = D ((s - 1) g / nu^2)^(1/3). Beside it, on the same
rows: Soulsby and Whitehouse (1997), theta_cr = 0.30 / (1 + 1.2 D*) + 0.055 (1 - exp(-0.020 D*)),
and Brownlie (1981), theta_cr = 0.22 Rp^-0.6 + 0.06 x 10^(-7.7 Rp^-0.6) with
Rp = sqrt((s - 1) g D) D / nu. The compilation's definitions of incipient motion
differ (visual and reference-transport criteria), so a scatter of about 50 %
about any curve is expected.

The model's curve (the red line of the figure) steps down near D = {1e3 * r['thr_step'][0]:.2f} mm
for quartz in this water: its critical Shields number is a fit in three pieces of the
particle parameter Xi = sqrt((s - 1) g D^3) / nu, and the lower piece (a parabola in
log10 Xi, up to Xi = 100) and the middle one (a line in log10 Xi, above) do not meet
at Xi = 100, where theta_cr falls from {r['thr_step'][1]:.4f} to {r['thr_step'][2]:.4f}
({100 * (r['thr_step'][2] / r['thr_step'][1] - 1):.1f} %). The upper piece, a constant 0.045
from Xi = 3000, meets the middle one within 1 %.
""")
    S.append(threshold_table(r))

    S.append("\n## Bedload runs\n")
    if bl is not None:
        S.append(f"""The {bl['n']} runs of Meyer-Peter and Müller (1948) are not used. They are
steady open-channel flows (no waves, so they test neither the wave ripples nor
the wave-current boundary layer), their grains are {bl['gmin']:g} to {bl['gmax']:g} mm, and
only {bl['fine']} runs have D of 2 mm or less, all of them mixtures (sorting coefficient
{bl['fine_sorting']:g} and more) for which a single-size model needs a representative
diameter that the file does not give. Their bed shear stress rests on a sidewall
correction the file does not state, and the model would need a current speed at a
height instead of a depth-slope stress. They would test a gravel bedload formula,
which this model does not have.
""")
    else:
        S.append("The bedload data set was not found; it is not used (steady flows over gravel).\n")

    S.append("""## Published predictors used

- Miller, M. C. and Komar, P. D. (1980), Oscillation sand ripples generated by
  laboratory apparatus, *J. Sediment. Petrol.*, 50, 173-182: orbital ripples,
  lambda = 0.65 d0.
- Nielsen, P. (1981), Dynamics and geometry of wave-generated ripples, *J.
  Geophys. Res.*, 86(C7), 6467-6472, with the mobility number
  psi = u^2 / ((s - 1) g D): regular waves (laboratory)
  lambda/Ab = 2.2 - 0.345 psi^0.34, eta/Ab = 0.275 - 0.022 psi^0.5; irregular
  waves (field) lambda/Ab = exp((693 - 0.37 ln^8 psi) / (1000 + 0.75 ln^7 psi)),
  eta/Ab = 21 psi^-1.85 (psi > 10). Applied by the wave type of the case.
- Wiberg, P. L. and Harris, C. K. (1994), Ripple geometry in wave-dominated
  environments, *J. Geophys. Res.*, 99(C1), 775-789: orbital lambda = 0.62 d0,
  anorbital lambda = 535 D, eta/lambda = exp(-0.095 (ln(d0/eta))^2 + 0.442 ln(d0/eta) - 2.28);
  orbital for d0/eta_ano < 20, anorbital above 100, suborbital between with
  ln lambda linear in ln(d0/eta_ano).
- Malarkey, J. and Davies, A. G. (2003), A non-iterative procedure for the
  Wiberg and Harris (1994) oscillatory sand ripple predictor, *J. Coastal
  Res.*, 19(3), 738-739: the height equation solved for ln(d0/eta) as a
  quadratic (the model's form, and this report's for `ripple_predictor`).
- Soulsby, R. L. and Whitehouse, R. J. S. (2005), Prediction of ripple
  properties in shelf seas, HR Wallingford report, as given in Soulsby, R. L.,
  Whitehouse, R. J. S. and Marten, K. V. (2012), Prediction of time-evolving
  sand ripples in shelf seas, *Cont. Shelf Res.*, 38, 47-62 (eqs. 12-13):
  lambda/A = [1 + 1.87e-3 Delta (1 - exp(-(2.0e-4 Delta)^1.5))]^-1,
  eta/lambda = 0.15 [1 - exp(-(5000/Delta)^3.5)], Delta = A/D.
- Traykovski, P., Hay, A. E., Irish, J. D. and Lynch, J. F. (1999), Geometry,
  migration, and evolution of wave orbital ripples at LEO-15, *J. Geophys.
  Res.*, 104(C1), 1505-1524: orbital ripples, lambda = 0.75 d0.
- Soulsby, R. L. and Whitehouse, R. J. S. (1997), Threshold of sediment motion
  in coastal environments, *Proc. Pacific Coasts and Ports '97*, Christchurch,
  1, 149-154.
- Brownlie, W. R. (1981), Prediction of flow depth and sediment discharge in
  open channels, Report KH-R-43A, W. M. Keck Laboratory, California Institute
  of Technology.
- The model's own relations: Boyd, R., Forbes, D. L. and Heffler, D. E. (1988),
  *Sedimentology*, 35, 449-464 (wave-ripple length); Allen, J. R. L. (1970)
  (ripple height); the threshold curve of its sediment properties.
""")
    S.append("""## Figures

![Predicted against measured ripple length and height](validation/ripple_predicted_measured.png)

*Predicted against measured ripple length (left) and height (right), by group,
with the 1:1 line and a factor 2 either side; cases predicted without a ripple
are not shown (their number is in the panel titles).*

![Ripple length over D against d0 over D](validation/ripple_length_orbital_diameter.png)

*lambda/D against d0/D: measurements (grey), the model (coloured by group), the
orbital rule 0.65 d0 and the curve of Wiberg and Harris (1994), whose orbital
(left, slope 1), suborbital and anorbital (right, lambda = 535 D) ranges can be
seen. The model's points lie in a narrow band that crosses the orbital line.
Nielsen (1981) depends on the mobility number as well as on d0/D and is no
single curve here.*

""" + "\n".join(f"![Ripple length, {CHOICE_LABELS[k]}](validation/ripple_length_{k}.png)\n"
                for k in CHOICE) + """
*Each published predictor of `ripple_predictor`: predicted against measured
ripple length, as published on the measured motion (left) and through the
model's regimes (right), laboratory (blue) and field (green) apart, with the 1:1
line and a factor 2 either side.*

![Critical Shields number against D*](validation/threshold_shields.png)

*The critical Shields number against the dimensionless grain size: the flume
measurements by observation method, the model at the measured rows and its
curve for quartz in fresh water at 20 deg C, and the curves of Soulsby and
Whitehouse (1997) and Brownlie (1981).*
""")
    S.append("""## Rerunning

    PYTHONPATH=build/python /usr/bin/python3 validation/run_validation.py [--data DIR]
    PYTHONPATH=build/python /usr/bin/python3 validation/run_validation.py --check

The first writes this file and its figures; the second recomputes everything but
the figures and fails when this file differs (CTest: `ctest -R validation`).
""")
    return "\n".join(S) + "\n", sentence


# ------------------------------------------------------------------ main ----

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--data", default=os.environ.get("VELMORAN_VALIDATION_DATA", DEFAULT_DATA),
                    help="folder of the data sets (default ../shared/data beside the project, "
                         "or $VELMORAN_VALIDATION_DATA)")
    ap.add_argument("--ripples", help="the ripple database CSV (default: in --data)")
    ap.add_argument("--threshold", help="the threshold compilation's sand CSV (default: in --data)")
    ap.add_argument("--report", default=REPORT, help="the report to write or check")
    ap.add_argument("--figures", default=FIGURES, help="folder of the figures")
    ap.add_argument("--check", action="store_true",
                    help="recompute and compare with the report; write nothing")
    ap.add_argument("--cases", help="also write every used ripple measurement with the "
                    "predictions to this CSV")
    ap.add_argument("--threads", type=int, default=1, help="worker threads of the model (1)")
    args = ap.parse_args(argv)

    files = data_files(args)
    missing = [f for f in files[:2] if not os.path.exists(f)]
    if missing:
        print("validation skipped: data not found: " + ", ".join(missing))
        return SKIPPED
    import velmoran

    start = time.perf_counter()
    r = analyse(velmoran, files, args.threads)
    text, sentence = report(r)
    computed = time.perf_counter() - start
    if args.cases:
        write_cases(r, args.cases)
    if args.check:
        try:
            with open(args.report, encoding="utf-8") as f:
                kept = f.read()
        except OSError:
            kept = ""
        if kept != text:
            import difflib
            diff = difflib.unified_diff(kept.splitlines(), text.splitlines(), args.report,
                                        "computed", lineterm="", n=0)
            print("validation: the report differs from what the run computes "
                  "(rerun validation/run_validation.py and review):")
            print("\n".join(list(diff)[:60]))
            return 1
        if r["choice"]["worst"] > EQUAL_TOLERANCE:
            print(f"validation: a published predictor in the model differs from its formula on the "
                  f"model's own u and A by {r['choice']['worst']:.3g} relative (above "
                  f"{EQUAL_TOLERANCE:g})")
            return 1
        bad_flags = [n for n in CHOICE if not r["choice"]["runs"][n]["flag_agrees"]]
        if bad_flags:
            print("validation: the bit ripple_predictor_outside_range disagrees with the stated range "
                  "of " + ", ".join(bad_flags))
            return 1
        missing = sentence_missing(sentence) + sentence_missing(choice_sentence(r))
        if missing:
            print("validation: the report's sentence on where the ripple prediction holds is not "
                  "in " + ", ".join(missing) + ":\n" + sentence)
            return 1
        print(f"validation: report up to date ({r['kept']} ripples, {r['thr']['measured'].size} "
              f"thresholds, {computed:.2f} s)")
        return 0
    figures(r, args.figures)
    os.makedirs(os.path.dirname(os.path.abspath(args.report)), exist_ok=True)
    with open(args.report, "w", encoding="utf-8") as f:
        f.write(text)
    for path in sentence_missing(sentence):
        print(f"validation: put the report's sentence into {path}:\n{sentence}")
    for path in sentence_missing(choice_sentence(r)):
        print(f"validation: put the report's choice sentence into {path}:\n{choice_sentence(r)}")
    print(f"validation: wrote {args.report} and its figures in {time.perf_counter() - start:.2f} s "
          f"(tables {computed:.2f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
