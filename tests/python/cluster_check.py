"""Runs a grid of cells through a dask.distributed LocalCluster of several
worker processes and checks the result against one in-process call, bit for
bit. A file of its own with a main guard: the worker processes import the
main module again.

Usage: cluster_check.py CELLS WORKERS
"""
import sys

import numpy as np


def forcing(cells, seed=4):
    rng = np.random.default_rng(seed)
    side = int(np.sqrt(cells))
    shape = (side, cells // side)
    return {
        "water_depth": rng.uniform(2, 60, shape),
        "current_speed": rng.uniform(0, 1.2, shape),
        "current_direction": rng.uniform(0, 360, shape),
        "wave_height": rng.uniform(0, 4, shape),
        "wave_period": rng.uniform(4, 14, shape),
        "grain_diameter": 10 ** rng.uniform(-4.3, -2.5, shape),
        "formula": rng.integers(1, 6, shape),
    }


def main():
    import dask
    import dask.array as da
    from dask.distributed import Client, LocalCluster

    import velmoran
    import velmoran.dask

    cells, workers = int(sys.argv[1]), int(sys.argv[2])
    f = forcing(cells)
    outputs = ["mass_transport_rate", "transport_direction", "skin_shear_velocity", "wave_length"]
    local = velmoran.cases(**f)
    rows = f["water_depth"].shape[0]
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        lazy = velmoran.dask.cases(outputs=outputs, **{k: da.from_array(v, chunks=(max(1, rows // (4 * workers)), -1))
                                                       for k, v in f.items()})
        got = dict(zip(outputs, dask.compute(*lazy.values())))
        pids = set(client.run(lambda: __import__("os").getpid()).values())
    assert len(pids) == workers, pids
    for name in outputs:
        assert got[name].shape == local[name].shape, name
        assert got[name].tobytes() == local[name].tobytes(), name
    print(f"{local.shape} cells on {workers} worker processes: identical")


if __name__ == "__main__":
    main()
