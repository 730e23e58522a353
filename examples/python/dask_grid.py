"""Sand transport on a shelf grid too large for one call, on a Dask cluster.

The forcing is a 1000 x 1000 grid (10^6 cells) made lazily on the workers:
the depth rises across the shelf from 5 to 80 m, a tidal current of 0.1 to
1 m/s varies along it, waves of 2.5 m and 9 s travel across it, over fine to
medium sand. velmoran.dask maps the cases over its chunks (one core call per
chunk, on whichever worker holds it); the example reduces the transport map
to a few numbers and tells the throughput.

Usage:
  python3 dask_grid.py                 # a LocalCluster of this machine's CPUs
  python3 dask_grid.py tcp://HOST:8786 # a cluster started with dask-scheduler
                                       # and dask-worker (see the performance page of the documentation)
Every worker needs the velmoran package installed, at the same version.
"""
import sys
import time

import dask
import dask.array as da
import numpy as np
from dask.distributed import Client, LocalCluster

import velmoran
import velmoran.dask

CELLS_PER_SIDE = 1000
CHUNK = 100  # 100 x 100 cells: about 30 ms of work per chunk


def forcing():
    side = da.linspace(0.0, 1.0, CELLS_PER_SIDE, chunks=CHUNK)
    across, along = da.meshgrid(side, side, indexing="ij")
    return dict(
        water_depth=5 + 75 * across ** 1.5,
        current_speed=0.1 + 0.9 * (0.5 + 0.5 * da.sin(6 * np.pi * along)) * (1 - 0.5 * across),
        current_direction=90.0,
        wave_height=2.5, wave_period=9.0, wave_direction=0.0,
        grain_diameter=1.5e-4 + 2.5e-4 * along,
    )


def main():
    if len(sys.argv) > 1:
        client = Client(sys.argv[1])
    else:
        client = Client(LocalCluster(n_workers=velmoran._core.available_cpu_count(), threads_per_worker=1,
                                     dashboard_address=None))
    with client:
        workers = len(client.scheduler_info()["workers"])
        out = velmoran.dask.cases(outputs=["mass_transport_rate", "skin_shear_velocity",
                                           "critical_shear_velocity"], **forcing())
        q, skin, crit = out["mass_transport_rate"], out["skin_shear_velocity"], out["critical_shear_velocity"]
        t = time.perf_counter()
        total, peak, moving = dask.compute(q.mean(), q.max(), (skin > crit).mean())
        seconds = time.perf_counter() - t
        cells = q.size
        print(f"{cells} cells in {q.npartitions} chunks on {workers} workers: {seconds:.2f} s, "
              f"{cells / seconds:,.0f} cases/s")
        print(f"mean transport {total:.3g} kg/(m s), largest {peak:.3g} kg/(m s); "
              f"sand moves in {100 * moving:.0f} % of the cells")


if __name__ == "__main__":
    main()
