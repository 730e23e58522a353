"""Sand transport over a tidal cycle in a small bay, from a netCDF forcing file.

Writes a synthetic forcing file as a coastal model would (bay_forcing.nc: a
bay 20 km long that shoals from 25 m at its mouth to 2 m at its head, a
semi-diurnal tidal current that speeds up where the water is shallow, and
swell that decays into the bay; units as UDUNITS-2 writes them, times in
CF units that netCDF tools decode), computes the sand transport of every cell
and time with velmoran.xarray, saves it (bay_transport.nc) and draws
bay_transport.png: (a) the depth, (b) the transport at peak flood, (c) the
tide-mean net transport with its direction, (d) the bedform types expected
at peak ebb, the time of the strongest ebb current (the bedform code of
every cell: no text is read).

Usage: python3 bay_transport.py [OUTPUT_FOLDER]
Directions are degrees anticlockwise from the x axis (the bay's axis,
pointing up the bay), for the current, the waves and the transport alike.
"""
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as colors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import xarray as xr  # noqa: E402

import velmoran  # noqa: E402
import velmoran.xarray  # noqa: E402

TIDE = 12.42  # h, M2
START = np.datetime64("2026-01-01T00:00:00", "ns")  # the forcing's first time


def write_forcing(path):
    x = np.linspace(0, 20e3, 101)          # m, from the mouth up the bay
    y = np.linspace(-5e3, 5e3, 51)         # m, across the bay
    t = np.arange(0, TIDE, TIDE / 12)      # h
    X, Y = np.meshgrid(x, y, indexing="xy")
    along = 25 - 23 * (X / 20e3) ** 0.8                      # 25 m at the mouth, 2 m at the head
    depth = 1 + (along - 1) * (1 - 0.6 * (Y / 5e3) ** 2)     # shoaling to the sides
    phase = np.cos(2 * np.pi * t / TIDE)                     # + flood, - ebb
    # Flood speed 0.5 m/s at the mouth; faster where shallower (continuity),
    # at most 1.2 m/s.
    amplitude = np.minimum(0.5 * (25 / depth) ** 0.5, 1.2)
    speed = np.abs(phase)[:, None, None] * amplitude[None]
    direction = np.where(phase >= 0, 0.0, 180.0)
    swell = 1.5 * np.exp(-X / 8e3) * (0.6 + 0.4 * np.cos(2 * np.pi * t / TIDE + 1.0))[:, None, None]
    # Units as UDUNITS-2 writes them and times as CF tools decode them.
    time = START + np.round(t * 3600e9).astype("timedelta64[ns]")
    ds = xr.Dataset(
        {
            "water_depth": (("y", "x"), depth, {"units": "m", "long_name": "water depth",
                                                 "standard_name": "sea_floor_depth_below_sea_surface"}),
            "current_speed": (("time", "y", "x"), speed, {"units": "m s-1", "long_name": "tidal current at 1 m",
                                                            "standard_name": "sea_water_speed"}),
            "current_direction": ("time", direction,
                                  {"units": "degree", "long_name": "current direction, anticlockwise from x"}),
            "wave_height": (("time", "y", "x"), swell, {"units": "m", "long_name": "wave height"}),
            "wave_period": ((), 8.0, {"units": "s", "long_name": "wave period"}),
            "wave_direction": ((), 0.0, {"units": "degree", "long_name": "wave direction, anticlockwise from x"}),
            "grain_diameter": ((), 2.0e-4, {"units": "m", "long_name": "grain diameter",
                                             "standard_name": "sea_floor_sediment_grain_size"}),
        },
        coords={"time": ("time", time, {"standard_name": "time", "axis": "T"}),
                "y": ("y", y, {"units": "m", "long_name": "across the bay", "axis": "Y"}),
                "x": ("x", x, {"units": "m", "long_name": "up the bay from its mouth", "axis": "X"})},
        attrs={"title": "synthetic bay forcing", "Conventions": "CF-1.8"})
    # Whole seconds (the step is 3726 s): the times decode exactly.
    ds.to_netcdf(path, encoding={"time": {"units": "seconds since 2026-01-01 00:00:00",
                                          "calendar": "proleptic_gregorian", "dtype": "int64"}})


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(".")
    out.mkdir(parents=True, exist_ok=True)
    write_forcing(out / "bay_forcing.nc")

    with xr.open_dataset(out / "bay_forcing.nc") as forcing:
        forcing = forcing.load()
    result = velmoran.xarray.cases(forcing, outputs=["mass_transport_rate", "transport_direction",
                                                     "skin_shear_velocity", "critical_shear_velocity",
                                                     "bedform_code"])
    result.to_netcdf(out / "bay_transport.nc")

    q = result.mass_transport_rate                        # kg/(m s)
    theta = np.deg2rad(result.transport_direction)
    qx, qy = (q * np.cos(theta)).mean("time"), (q * np.sin(theta)).mean("time")
    net = np.hypot(qx, qy)
    flood = q.isel(time=0)
    moving = float((result.skin_shear_velocity > result.critical_shear_velocity).mean())
    print(f"{q.size} cases ({dict(q.sizes)}); sand moves in {100 * moving:.0f} % of them")
    print(f"peak flood transport: max {float(flood.max()):.3g} kg/(m s); "
          f"tide-mean net transport: max {float(net.max()):.3g} kg/(m s), "
          f"mean up-bay component {float(qx.mean()):.3g} kg/(m s)")

    km = 1e-3
    hours = (result.time - result.time[0]) / np.timedelta64(1, "h")   # since the first time
    fig, axes = plt.subplots(4, 1, figsize=(8, 12.5), constrained_layout=True, sharex=True)
    extent = dict(x=forcing.x * km, y=forcing.y * km)
    # Sequential colour maps, light for small values: a pale cell is shallow
    # water or little transport, never the largest value.
    a = axes[0].pcolormesh(extent["x"], extent["y"], forcing.water_depth, cmap="Blues", shading="auto")
    cs = axes[0].contour(extent["x"], extent["y"], forcing.water_depth, levels=[3, 5, 10, 15, 20], colors="k",
                         linewidths=0.6)
    axes[0].clabel(cs, fmt="%g m", fontsize=7)
    fig.colorbar(a, ax=axes[0], label="water depth (m)")
    axes[0].set_title("(a) water depth", loc="left")

    # Log colour scales from the smallest to the largest rate of each panel:
    # the colour bar spans the data, no more.
    def span(rate):
        positive = rate.where(rate > 0)
        return colors.LogNorm(vmin=float(positive.min()), vmax=float(positive.max()))

    def label_ticks(bar, norm):
        # Less than two decades hold one or two powers of ten: label 1, 2
        # and 5 of each decade inside the span.
        ticks = [m * 10.0 ** e for e in range(int(np.floor(np.log10(norm.vmin))), int(np.ceil(np.log10(norm.vmax))))
                 for m in (1, 2, 5) if norm.vmin <= m * 10.0 ** e <= norm.vmax]
        bar.set_ticks(ticks)
        bar.set_ticklabels([f"{v:g}" for v in ticks])

    b = axes[1].pcolormesh(extent["x"], extent["y"], flood, shading="auto", cmap="YlOrRd", norm=span(flood))
    label_ticks(fig.colorbar(b, ax=axes[1], label="transport rate (kg/(m s))"), b.norm)
    axes[1].set_title(f"(b) peak flood, t = {float(hours[0]):.0f} h", loc="left")

    c = axes[2].pcolormesh(extent["x"], extent["y"], net, shading="auto", cmap="YlGnBu", norm=span(net))
    s = (slice(None, None, 5), slice(None, None, 6))
    axes[2].quiver(extent["x"][s[1]], extent["y"][s[0]], (qx / net.where(net > 0, 1))[s],
                   (qy / net.where(net > 0, 1))[s], color="w", edgecolor="k", linewidth=0.5, scale=30,
                   width=0.003)
    label_ticks(fig.colorbar(c, ax=axes[2], label="net transport rate (kg/(m s))"), c.norm)
    axes[2].set_title("(c) tide-mean net transport and its direction", loc="left")
    # Peak ebb: the time of the strongest current towards the mouth (180
    # degrees), read from the forcing; at slack water only the swell acts.
    ebb_strength = forcing.current_speed.mean(("y", "x")).where(forcing.current_direction == 180.0, 0.0)
    when = int(ebb_strength.argmax())
    hour = float(hours[when])
    codes = result.bedform_code.isel(time=when).values
    present = np.unique(codes)
    index = np.searchsorted(present, codes)  # 0 .. len(present) - 1
    palette = colors.ListedColormap(plt.get_cmap("tab10").colors[:len(present)])   # distinct colours
    d = axes[3].pcolormesh(extent["x"], extent["y"], index, shading="auto", cmap=palette,
                           vmin=-0.5, vmax=len(present) - 0.5)
    bar = fig.colorbar(d, ax=axes[3], ticks=range(len(present)))
    bar.ax.set_yticklabels([velmoran.BEDFORM_NAMES[c].replace("_", " ") for c in present], fontsize=8)
    axes[3].set_title(f"(d) bedform type at peak ebb, t = {hour:.1f} h", loc="left")
    for ax in axes:
        ax.set_ylabel("y (km)")
        ax.set_aspect("equal")
    axes[3].set_xlabel("x, up the bay (km)")
    fig.savefig(out / "bay_transport.png", dpi=110)
    kinds = {velmoran.BEDFORM_NAMES[c]: int((codes == c).sum()) for c in present}
    print(f"bedforms at peak ebb, t = {hour:.1f} h (cells): {kinds}")
    print(f"wrote {out / 'bay_forcing.nc'}, {out / 'bay_transport.nc'} and {out / 'bay_transport.png'}")


if __name__ == "__main__":
    main()
