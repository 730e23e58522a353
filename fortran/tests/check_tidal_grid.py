"""The tidal grid of tidal_grid.f90 through the Python package: the sand
cases of every step by velmoran.cases and the mud beds by velmoran.mud_steps
(the whole series in one call), bit for bit the Fortran program's."""
import sys
from pathlib import Path

import numpy as np

import velmoran

work = Path(sys.argv[1])
ncell, nsteps, _ = (int(v) for v in (work / "tidal_grid.txt").read_text().split())


def load(name, *shape):
    return np.fromfile(work / name, dtype="<f8").reshape(shape, order="F")


def same_bits(a, b):
    return np.ascontiguousarray(a).tobytes() == np.ascontiguousarray(b).tobytes()


sand = load("sand_in.bin", ncell, 15, nsteps)
out1 = load("sand_out1.bin", ncell, 16, nsteps)
out2 = load("sand_out2.bin", ncell, 26, nsteps)
for s in range(nsteps):
    got = velmoran.cases(sand[:, :, s])
    assert same_bits(got.OUT1, out1[:, :, s]) and same_bits(got.OUT2, out2[:, :, s]), f"step {s}"

mud = load("mud_in.bin", ncell, 17, nsteps)
out3 = load("mud_out3.bin", ncell, 5, nsteps)
conc = load("mud_conc.bin", ncell, 21)
bed = load("mud_bed.bin", 20, 3, ncell)
conc0 = np.zeros((ncell, 21))
conc0[:, 9] = 0.01
bed0 = np.zeros((20, 3, ncell))
k = np.arange(1, ncell + 1)
bed0[:3, 0, :] = np.array([0, 0.005, 0.02])[:, None]
bed0[:3, 1, :] = np.array([0.2, 0.35, 0.6])[:, None] * (1 + 0.2 * (k % 7) / 7)
bed0[:3, 2, :] = np.array([150, 250, 400])[:, None]
# The two halves of the grid, each with its IN2 (the drag reduction of the
# second half is weaker).
for half, cdragred in ((slice(0, ncell // 2), None), (slice(ncell // 2, ncell), -0.05)):
    in2 = np.full(30, -999.0)
    in2[0], in2[29] = 1, 1
    if cdragred is not None:
        in2[25] = cdragred
    series = velmoran.mud_steps(mud[half].transpose(2, 1, 0), conc0[half], bed0[:, :, half], in2)
    assert same_bits(series.OUT3, out3[half].transpose(2, 1, 0)), "OUT3 of the steps"
    assert same_bits(series.CONC, conc[half]) and same_bits(series.BEDCHA, bed[:, :, half]), "the final beds"
print(f"tidal grid: {ncell} cells x {nsteps} steps equal velmoran.cases and velmoran.mud_steps bit for bit")
