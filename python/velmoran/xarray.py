"""The sand cases over the forcing fields of an xarray Dataset.

``cases(ds)`` takes the data variables of ``ds`` whose names are inputs of
:func:`velmoran.cases` (``velmoran.CASE_INPUTS``, IOPT1 also as
``formula``), on any dimensions and coordinates (for example the depth,
current and wave fields of a coastal model's output), broadcasts them
against each other as xarray does, and returns a Dataset of the named
outputs on the same coordinates, each with its unit in ``attrs["units"]``.
Inputs not given take ``velmoran.CASE_DEFAULTS``; other variables of ``ds``
are not read. Values are taken in the model's units (``velmoran.UNITS``:
m, m/s, s, deg, kg/m^3, ppt, deg C), whatever their attributes say.

A Dataset backed by Dask arrays gives a Dataset of Dask arrays, one call
into the core per chunk (``velmoran.dask``); compute it where you like.
"""

import numpy as _np
import xarray as _xr

import velmoran as _v

__all__ = ["cases", "forcing_variables"]


def forcing_variables(ds):
    """The names of the data variables of ``ds`` that are model inputs."""
    return [k for k in ds.data_vars if k in _v.CASE_INPUTS or k == "formula"]


def _result_dataset(arrays, dims, coords, attrs):
    out = _xr.Dataset(coords=coords, attrs=attrs)
    for name, a in arrays.items():
        var_attrs = {"units": _v.UNITS.get(name, "-"), "long_name": name.replace("_", " ")}
        if name == "bedform_code":  # CF flags: each code's bedform type
            var_attrs["flag_values"] = _np.arange(len(_v.BEDFORM_NAMES), dtype=_np.int32)
            var_attrs["flag_meanings"] = " ".join(_v.BEDFORM_NAMES)
        out[name] = _xr.Variable(dims, a, attrs=var_attrs)
    return out


def cases(ds, *, threads=None, outputs=None):
    """Sand cases on every point of the forcing fields of ``ds``.

    ``outputs``: names of the outputs to keep (``velmoran.OUTPUT_NAMES`` and
    ``bedform_code``, whose attributes name every code; None keeps all). ``threads``: worker threads of each call (None: the
    module's default; for a Dask-backed Dataset, 1 per chunk).
    """
    names = forcing_variables(ds)
    if not names:
        raise _v.VelmoranError("velmoran:name", "the Dataset holds none of the inputs "
                               + ", ".join(_v.CASE_INPUTS))
    # Dimensions in the order of the input with the most of them, then the others.
    order = []
    for k in sorted(names, key=lambda k: -ds[k].ndim):
        order += [d for d in ds[k].dims if d not in order]
    fields = [f.transpose(*order) for f in _xr.broadcast(*(ds[k] for k in names))]
    dims = fields[0].dims
    coords = {k: c for k, c in fields[0].coords.items()}
    attrs = {"source": f"velmoran {_v.VERSION}"}
    keep = list(_v.OUTPUT_NAMES) + ["bedform_code"] if outputs is None else list(outputs)
    if any(f.chunks is not None for f in fields):
        from velmoran import dask as vdask
        lazy = vdask.cases(threads=1 if threads is None else threads, outputs=keep,
                           **{k: f.data for k, f in zip(names, fields)})
        return _result_dataset(lazy, dims, coords, attrs)
    result = _v.cases(threads=threads, **{k: _np.asarray(f.values) for k, f in zip(names, fields)})
    unknown = [k for k in keep if k not in result]
    if unknown:
        raise _v.VelmoranError("velmoran:output", f"unknown output {unknown[0]!r}")
    return _result_dataset({k: result[k] for k in keep}, dims, coords, attrs)
