"""velmoran.bmi.MudBed.update() against the C++ component's Update under it
(the bound class alone, no Python layer), per site, as ratios within one run;
both options. The C++ component against one MudSites::step of the same sites
is bmi/bench_mud_bed.cpp (target bench_bmi_cpp); the two ratios multiply.

Usage: PYTHONPATH=build/python python3 bench/bench_bmi.py [NY NX]
"""
import os
import sys
import tempfile

from bench_python import best  # the one best-of timer of the Python benchmarks
from velmoran.bmi import MudBed


def main():
    ny, nx = (int(sys.argv[1]), int(sys.argv[2])) if len(sys.argv) == 3 else (300, 300)
    folder = tempfile.mkdtemp()
    for option in (7, 10):
        path = os.path.join(folder, f"mud{option}.yaml")
        forcing = ("imposed_bed_shear_stress: 0.3\n" if option == 10 else
                   "current_speed: 0.4\nwave_height: 0.3\nwave_period: 4\n")
        with open(path, "w") as f:
            f.write(f"grid: {{shape: [{ny}, {nx}]}}\ntime_step: 600\nIOPT1: {option}\n"
                    "water_depth: 3\ngrain_diameter: 3.0e-5\n" + forcing +
                    "bed: [[0, 0.15, 150], [0.002, 0.3, 250], [0.01, 0.5, 400]]\n")
        mud = MudBed()
        mud.initialize(path)
        python = cpp = float("inf")
        for _ in range(7):  # interleaved
            python = min(python, best(mud.update, 1))
            cpp = min(cpp, best(mud._c.update, 1))
        n = ny * nx
        print(f"IOPT1 = {option:2d}, {n} sites: MudBed.update() {1e6 * python / n:.3f} us/site, "
              f"the C++ component's {1e6 * cpp / n:.3f} us/site, ratio {python / cpp:.3f}")


if __name__ == "__main__":
    main()
