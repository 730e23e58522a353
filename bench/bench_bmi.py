"""The Python BMI components against the package calls they run on, in one
run on this machine (the two alternate, best of REPEAT each):

1. SandTransport.update() on 10^6 cells (a 1000 x 1000 grid of random sand
   cases) against velmoran.cases on the same N x 15 matrix.
2. MudBed.update() on 10^6 mud sites against velmoran.mud_steps of one
   step on the same forcing and state, and against velmoran.mud_steps of
   STEPS steps per step (the series run in one call, which makes its
   outputs once for all its steps).

Usage: python3 bench_bmi.py [CELLS [REPEAT]]   (PYTHONPATH=build/python)
"""
import sys
import tempfile
from pathlib import Path

import numpy as np

import velmoran
from velmoran.bmi import MudBed, SandTransport, _metadata

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_python import best  # noqa: E402  (the same best-of timer)

STEPS = 4


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    ny = int(round(n ** 0.5))
    nx = n // ny
    n = ny * nx
    rng = np.random.default_rng(1)
    work = Path(tempfile.mkdtemp())

    (work / "sand.yaml").write_text(
        f"grid: {{shape: [{ny}, {nx}]}}\ntime_step: 600\nwater_depth: 10\ngrain_diameter: 2.0e-4\n")
    sand = SandTransport()
    sand.initialize(str(work / "sand.yaml"))
    forcing = {
        "sea_water__depth": 10 ** rng.uniform(0, 2, n),
        "sea_water_flowing__speed": rng.uniform(0.02, 1.5, n),
        "sea_surface_water_wave__height": rng.uniform(0, 5, n),
        "sea_surface_water_wave__period": rng.uniform(3, 16, n),
        "sea_bottom_sediment_grain__mean_of_diameter": 10 ** rng.uniform(-4.3, -2, n),
        "sea_water_flowing__azimuth_angle_of_velocity": rng.uniform(0, 360, n),
    }
    for name, values in forcing.items():
        sand.set_value(name, values)
    in1 = np.zeros((n, 15), order="F")
    in1[:, 0] = 1
    for c in range(1, 15):
        in1[:, c] = sand.get_value_ptr(_metadata("IN1", c)[0])
    ripple = [_metadata("IN1", c)[0] for c in (9, 10)]
    t_update = t_cases = np.inf
    for _ in range(repeat):
        t_cases = min(t_cases, best(lambda: velmoran.cases(in1), 1))
        for name in ripple:  # the same rows: no ripple fed back from the step before
            sand.set_value(name, np.zeros(n))
        t_update = min(t_update, best(sand.update, 1))
    print(f"SandTransport.update() on {n} cells: {t_update:.3f} s; velmoran.cases {t_cases:.3f} s; "
          f"ratio {t_update / t_cases:.3f}")

    (work / "mud.yaml").write_text(
        f"grid: {{shape: [{ny}, {nx}]}}\ntime_step: 600\nwater_depth: 8\ngrain_diameter: 3.0e-5\n"
        "current_speed: 0.4\nbed: [[0, 0.15, 200], [0.004, 0.3, 300], [0.02, 0.8, 450]]\n"
        "parameters: {DOCOMPACT: 1}\n")
    mud = MudBed()
    mud.initialize(str(work / "mud.yaml"))
    mud.set_value("sea_water_flowing__speed", rng.uniform(0.05, 0.8, n))
    mud.set_value("sea_water__depth", rng.uniform(2, 20, n))
    mud.update()  # a bed with some suspension
    conc, bed = mud.state()
    conc, bed = np.asfortranarray(conc), np.asfortranarray(bed)  # as the component keeps them
    rows = np.zeros((1, 17, n), order="F")
    rows[0, 0] = 7
    for c in range(1, 15):
        rows[0, c] = mud.get_value_ptr(_metadata("IN1", c)[0])
    rows[0, 15] = 600
    in2 = np.full(30, -999.0)
    in2[0], in2[29] = 1, 1
    series_rows = np.asfortranarray(np.repeat(rows, STEPS, axis=0))
    t_update = t_one = t_series = np.inf
    for _ in range(repeat):
        t_one = min(t_one, best(lambda: velmoran.mud_steps(rows, conc, bed, in2), 1))
        t_series = min(t_series, best(lambda: velmoran.mud_steps(series_rows, conc, bed, in2), 1) / STEPS)
        t_update = min(t_update, best(mud.update, 1))
    print(f"MudBed.update() on {n} sites: {t_update:.3f} s; velmoran.mud_steps of one step {t_one:.3f} s "
          f"(ratio {t_update / t_one:.3f}); of {STEPS} steps, per step {t_series:.3f} s "
          f"(ratio {t_update / t_series:.3f})")


if __name__ == "__main__":
    main()
