"""A mudflat driven through the Basic Model Interface, as a coupling
framework drives it.

Writes a synthetic forcing file as a hydrodynamic model would
(mudflat_forcing.nc: a 20 x 30 cell mudflat, 1 to 6 m deep at mean tide,
under two days of a semi-diurnal tide whose current runs fastest over the
shallows, and short wind waves that rise on the second day). Each forcing
variable carries the CSDMS Standard Name of the model input it feeds in its
``bmi_name`` attribute. Then, through BMI calls only, it initialises
velmoran.bmi.MudBed from a YAML configuration, and at every step reads the
forcing of that time, checks its units against the component's, sets it,
updates the component and gets the outputs back. It draws mud_bed_bmi.png:
(a) the bed level at three sites over time (from the net lowering of each
step), (b) the bed shear stress and the suspended mud at the shallowest of
them, (c) the map of the bed level change after two days.

Usage: python3 mud_bed_bmi.py [OUTPUT_FOLDER]
"""
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import netCDF4  # noqa: E402
import numpy as np  # noqa: E402

from velmoran.bmi import MudBed  # noqa: E402

TIDE = 12.42 * 3600  # s, M2
STEP = 900.0         # s
DAYS = 2


def write_forcing(path):
    ny, nx = 20, 30
    y = np.arange(ny) * 50.0                     # m, along the shore
    x = np.arange(nx) * 50.0                     # m, offshore
    t = np.arange(0, DAYS * 86400, STEP)         # s
    mean_depth = 1 + 5 * (x / x[-1]) ** 1.3 * (1 + 0.1 * np.sin(y / 300))[:, None]
    tide = 1.2 * np.cos(2 * np.pi * t / TIDE)
    depth = np.maximum(mean_depth[None] + tide[:, None, None], 0.3)
    # The current of the rising and falling tide, faster where it is shallow.
    flow = np.sin(2 * np.pi * t / TIDE)[:, None, None] * 0.22 * (6 / (mean_depth[None] + 1)) ** 0.5
    waves = (0.1 + 0.3 * (t > 86400))[:, None, None] * np.minimum(1.0, depth / 2)
    fields = {
        "depth": (depth, "m", "sea_water__depth"),
        "current_speed": (np.abs(flow), "m s-1", "sea_water_flowing__speed"),
        "current_direction": (np.where(flow >= 0, 90.0, 270.0), "degree",
                              "sea_water_flowing__azimuth_angle_of_velocity"),
        "wave_height": (waves, "m", "sea_surface_water_wave__height"),
        "wave_period": (np.full(depth.shape, 4.0), "s", "sea_surface_water_wave__period"),
    }
    with netCDF4.Dataset(path, "w") as nc:
        nc.Conventions = "CF-1.12"
        nc.title = "Synthetic mudflat forcing: a semi-diurnal tide and wind waves"
        nc.createDimension("time", len(t))
        nc.createDimension("y", ny)
        nc.createDimension("x", nx)
        for name, values, units in (("time", t, "s"), ("y", y, "m"), ("x", x, "m")):
            v = nc.createVariable(name, "f8", (name,))
            v[:], v.units = values, units
        for name, (values, units, bmi_name) in fields.items():
            v = nc.createVariable(name, "f8", ("time", "y", "x"))
            v[:], v.units, v.bmi_name = values, units, bmi_name


def write_config(path, shape):
    path.write_text(
        f"grid: {{shape: [{shape[0]}, {shape[1]}], spacing: [50.0, 50.0], origin: [0.0, 0.0]}}\n"
        f"time_step: {STEP}\n"
        f"end_time: {DAYS * 86400.0}\n"
        "IOPT1: 7\n"
        "water_depth: 3\n"
        "grain_diameter: 3.0e-5\n"
        "bed: [[0, 0.15, 150], [0.002, 0.3, 250], [0.01, 0.5, 400], [0.04, 1.2, 600]]\n"
        "concentration: [0, 0, 0, 0, 0, 0, 0, 0, 0.02, 0.04, 0.04, 0.02, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n"
        "parameters: {DOCOMPACT: 1}\n")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(".")
    out.mkdir(parents=True, exist_ok=True)
    forcing_path = out / "mudflat_forcing.nc"
    write_forcing(forcing_path)

    with netCDF4.Dataset(forcing_path) as nc:
        shape = (nc.dimensions["y"].size, nc.dimensions["x"].size)
        config = out / "mud_bed_bmi.yaml"
        write_config(config, shape)

        # What a framework does: initialise, match the forcing to the inputs.
        model = MudBed()
        model.initialize(str(config))
        inputs = model.get_input_var_names()
        feeds = []
        for name, v in nc.variables.items():
            target = getattr(v, "bmi_name", None)
            if target is None:
                continue
            if target not in inputs:
                raise SystemExit(f"{name}: {target} is not an input of {model.get_component_name()}")
            if v.units != model.get_var_units(target):
                raise SystemExit(f"{name}: units {v.units}, the model takes {model.get_var_units(target)}")
            feeds.append((v, target))
        grid = model.get_var_grid("sea_bottom_surface__net_elevation_lowering")
        grid_shape = model.get_grid_shape(grid, np.empty(2, dtype=np.int32))
        assert tuple(grid_shape) == shape
        lowering = np.empty(model.get_grid_size(grid))
        stress = np.empty_like(lowering)
        mud = np.empty_like(lowering)
        times = nc.variables["time"][:]

        level = np.zeros(lowering.size)  # bed level change, m (+ up)
        history, stresses, muds, clock = [], [], [], []
        for k, t in enumerate(times):
            if model.get_current_time() >= model.get_end_time():
                break
            for v, target in feeds:
                model.set_value(target, np.asarray(v[k], dtype=np.float64).reshape(-1))
            model.update()
            model.get_value("sea_bottom_surface__net_elevation_lowering", lowering)
            model.get_value("sea_bottom_water__magnitude_of_shear_stress", stress)
            model.get_value("sea_water_sediment~suspended_mud~total__mass_concentration", mud)
            level -= lowering
            history.append(level.copy())
            stresses.append(stress.copy())
            muds.append(mud.copy())
            clock.append(model.get_current_time())
        model.finalize()

    hours = np.asarray(clock) / 3600
    history = np.asarray(history)
    sites = {"shallows (x = 0 m)": (10, 0), "mid-flat (x = 500 m)": (10, 10), "deep edge (x = 1450 m)": (10, 29)}
    fig, axes = plt.subplots(1, 3, figsize=(16, 4.6), layout="constrained")
    fig.get_layout_engine().set(wspace=0.1)
    for label, (j, i) in sites.items():
        axes[0].plot(hours, 1000 * history[:, j * shape[1] + i], label=label)
    axes[0].set(xlabel="time (h)", ylabel="bed level change (mm)", title="(a) bed level at three sites")
    axes[0].axhline(0, color="0.6", lw=0.8)
    axes[0].legend(fontsize=8)
    k0 = sites["shallows (x = 0 m)"][0] * shape[1]
    axes[1].plot(hours, np.asarray(stresses)[:, k0], color="tab:red")
    axes[1].set(xlabel="time (h)", ylabel="bed shear stress (Pa)", title="(b) at the shallows")
    twin = axes[1].twinx()
    twin.plot(hours, np.asarray(muds)[:, k0], color="tab:blue")
    twin.set_ylabel("suspended mud (kg m-3)", color="tab:blue")
    change = 1000 * history[-1].reshape(shape)
    limit = max(np.abs(change).max(), 1e-6)
    image = axes[2].imshow(change, origin="lower", extent=(0, 50 * shape[1], 0, 50 * shape[0]),
                           cmap="RdBu", vmin=-limit, vmax=limit, aspect="auto")
    fig.colorbar(image, ax=axes[2], label="bed level change (mm)")
    axes[2].set(xlabel="offshore (m)", ylabel="along the shore (m)", title=f"(c) after {hours[-1]:.0f} h")
    fig.suptitle("A mudflat under a tide and wind waves: velmoran.bmi.MudBed driven through BMI calls")
    fig.savefig(out / "mud_bed_bmi.png", dpi=110)
    print(f"{len(clock)} steps of {history.shape[1]} sites; bed change {change.min():.2f} to "
          f"{change.max():.2f} mm; wrote {out / 'mud_bed_bmi.png'}")


if __name__ == "__main__":
    main()
