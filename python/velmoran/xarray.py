"""The model over the fields of an xarray Dataset, with CF metadata.

``cases(ds)`` runs the sand cases on every point of the forcing fields of
``ds`` (the depth, current and wave fields of a coastal model's output, on
any dimensions and coordinates); ``mud_steps(ds)`` advances a mud bed
through the time steps of ``ds`` at every site of its other dimensions.
Both return a Dataset whose variables carry CF attributes (``units`` as
UDUNITS-2 strings, ``long_name``, ``standard_name`` where CF has one,
``flag_values``/``flag_masks`` and ``flag_meanings`` on the codes), ready
for ``to_netcdf``.

Inputs are read by name (``velmoran.CASE_INPUTS``; IOPT1 also as
``formula``) and in the unit of their ``units`` attribute, converted to the
model's unit with pint (mm to m, cm/s to m/s, K to degree_C, g/cm^3 to
kg m-3, ...); a variable without ``units`` is taken in the model's unit
(``velmoran.UNITS``). A unit that does not convert is refused, and so is
a data variable the model does not use, unless it is named in ``ignore``:
a misspelled input never silently becomes its default.
"""

import datetime as _datetime
import functools as _functools
import re as _re
import warnings as _warnings
from collections.abc import Mapping as _Mapping

import numpy as _np
import xarray as _xr

import velmoran as _v
from velmoran._cases import _formula_numbers, _predictor_numbers

__all__ = ["cases", "mud_steps", "forcing_variables", "read_units", "CONVENTIONS", "STATE_VARIABLES"]

#: The CF version the written Datasets follow.
CONVENTIONS = "CF-1.12"

_STATE_DIMS = {"suspended_mud_concentration": "settling_class", "layer_top_depth": "bed_layer",
               "critical_erosion_stress": "bed_layer", "dry_density": "bed_layer"}
_BED_COLUMNS = tuple(name for name, _ in _v.LAYOUT["BEDCHA"])
#: The variables of the state of a mud bed that :func:`mud_steps` reads
#: and returns: the suspended mud over ``settling_class``, the bed over
#: ``bed_layer``.
STATE_VARIABLES = tuple(_STATE_DIMS)


def _element(argument, name):
    """The layout table's element ``name`` of ``argument``: its UDUNITS-2
    unit, CF standard name ("" where none fits) and description."""
    return _elements()[argument][name]


@_functools.lru_cache(maxsize=None)
def _elements():
    return {arg: {e.name: e for e in elements} for arg, elements in _v.ELEMENTS.items()}


# ---------------------------------------------------------------- units

# Spellings of UDUNITS-2 and of oceanography that pint does not read as
# meant: "ppt" and "psu" are parts per thousand in salinity (UDUNITS-2 reads
# "ppt" as parts per trillion, pint as a picopint).
_SPELLINGS = {"-": "1", "": "1", "deg C": "degC", "degree_C": "degC", "degrees_C": "degC", "deg_C": "degC",
              "degree_Celsius": "degC", "Celsius": "degC", "celsius": "degC", "degree_F": "degF",
              "ppt": "1e-3", "psu": "1e-3", "PSU": "1e-3", "\u2030": "1e-3", "%": "percent"}
# Salinity in these units is the model's number (35 in the open sea): the
# practical salinity of PSS-78, which CF writes with units "1", and its
# spellings as parts per thousand.
_SALINITY_AS_IS = {"1e-3", "0.001", "ppt", "psu", "PSU", "\u2030", "g/kg", "g kg-1", "1", "PSS-78", "pss-78"}
_ANGLES = {"radian", "degree", "arcminute", "arcsecond", "turn", "gradian", "grade", "revolution"}


@_functools.lru_cache(maxsize=None)
def _registry():
    import warnings
    import pint
    with warnings.catch_warnings():  # a DeprecationWarning of pint's own loading
        warnings.simplefilter("ignore", DeprecationWarning)
        ureg = pint.UnitRegistry()
    ureg.define("percent = 0.01")
    return ureg


def _pint_text(text):
    """A UDUNITS-2 unit string in pint's grammar: integer exponents written
    after the symbol (m2, s-1, s^-1) and "." between symbols as products."""
    t = _SPELLINGS.get(text.strip(), text.strip())
    t = _re.sub(r"(?<=[A-Za-z\d_)])\.(?=[A-Za-z(])", " * ", t)
    return _re.sub(r"(?<![\w.])([A-Za-z_]+)\^?(-?\d+)(?![\w.])", r"\1**\2", t)


@_functools.lru_cache(maxsize=None)
def _parse(text):
    """(multiplier, pint unit) of a unit string, or None if it is not one."""
    ureg = _registry()
    try:
        q = ureg.parse_expression(_pint_text(text))
    except Exception:  # pint raises several kinds for what is not a unit
        return None
    if not isinstance(q, ureg.Quantity):
        q = ureg.Quantity(q)
    if not _np.isfinite(q.magnitude) or q.magnitude == 0:
        return None
    return float(q.magnitude), q.units


def _is_angle(units):
    return any(_registry().get_name(n) in _ANGLES for n, _ in units._units.items())


def read_units(name, units, expected):
    """How values of input ``name`` in ``units`` become values in ``expected``.

    Parameters
    ----------
    name : str
        The input (its name is in the messages; ``salinity`` takes its
        parts-per-thousand spellings and CF's practical salinity ``1`` as
        the model's number).
    units, expected : str
        Unit strings (UDUNITS-2, pint, or the layout table's spellings).

    Returns
    -------
    (float, float)
        ``scale`` and ``offset``: the value in ``expected`` is
        ``value * scale + offset`` (1 and 0 for the same unit).

    Raises
    ------
    VelmoranError
        ``velmoran:units``, naming the variable, the unit found and the unit
        expected, when ``units`` is not a unit or does not convert.

    Examples
    --------
    >>> from velmoran.xarray import read_units
    >>> read_units("water_temperature", "K", "degree_C")
    (1.0, -273.15)
    >>> read_units("sediment_density", "g/cm^3", "kg m-3")
    (1000.0, 0.0)
    """
    if name == "salinity" and units.strip() in _SALINITY_AS_IS:
        return 1.0, 0.0
    given, wanted = _parse(units), _parse(expected)
    if given is None:
        raise _v.VelmoranError("velmoran:units", f"{name} has units {units!r}, which is not a unit string "
                               f"(expected {expected!r} or a unit that converts to it)")
    if given[1].dimensionality != wanted[1].dimensionality or _is_angle(given[1]) != _is_angle(wanted[1]):
        raise _v.VelmoranError("velmoran:units", f"{name} has units {units!r}, which do not convert to the "
                               f"model's unit {expected!r}")
    if given == wanted:
        return 1.0, 0.0
    ureg = _registry()
    # Affine in the value: offset units (K, degree_C) convert as 273.15 apart.
    at = [ureg.Quantity(x * given[0], given[1]).to(wanted[1]).magnitude / wanted[0] for x in (0.0, 1.0)]
    return _snapped(at[1] - at[0]), _snapped(at[0])


def _snapped(x):
    """x, or the short decimal within 2 units in the last place of it: most
    factors between units are short decimals (1000, not the
    999.9999999999999 of 1e-3 / 1e-6 in binary), and a factor such as
    180/pi or 1852/3600 stays as computed."""
    short = float(f"{x:.12g}")
    return short if abs(short - x) <= 2 * _np.spacing(abs(x)) else x


# Spellings of a temperature difference (UDUNITS-2 and pint), which is
# not a temperature: 10 delta_degC is no water at 10 deg C.
_TEMPERATURE_DIFFERENCES = {"delta_degC", "delta_degree_C", "delta_degree_Celsius", "delta_celsius",
                            "delta_degF", "delta_degree_F", "delta_degree_Fahrenheit", "delta_fahrenheit"}


def _in_model_units(name, da, expected):
    units = da.attrs.get("units")
    if units is None or da.dtype.kind in "USO":
        return da
    if expected == "degree_C" and (
            isinstance(units, str) and units.strip() in _TEMPERATURE_DIFFERENCES
            or str(da.attrs.get("units_metadata", "")).replace(" ", "") == "temperature:difference"):
        raise _v.VelmoranError("velmoran:units", f"{name} has units {units!r}, a temperature difference: "
                               f"{name} is a temperature (on the scale, e.g. 'degree_C' or 'K')")
    if not isinstance(units, str):
        raise _v.VelmoranError("velmoran:units", f"{name} has units {units!r}, which is not a unit string "
                               f"(expected {expected!r})")
    scale, offset = read_units(name, units, expected)
    if (scale, offset) != (1.0, 0.0) and da.dtype != _np.float64:
        da = da.astype(_np.float64)  # converted in double precision, as the model computes
    if scale != 1.0:
        da = da * scale
    if offset != 0.0:
        da = da + offset
    return da


# ---------------------------------------------------------------- inputs

def _as_dataset(ds, caller):
    """A Dataset of ``ds``: a Dataset, a named DataArray, or a dict of
    DataArrays, (dims, values[, attrs]) tuples and scalars."""
    if isinstance(ds, _xr.Dataset):
        return ds
    if isinstance(ds, _xr.DataArray):
        if ds.name is None:
            raise _v.VelmoranError("velmoran:dataset", f"{caller} reads its inputs by name, and this DataArray "
                                   "has none: name it after the input it holds (da.rename('water_depth')), or "
                                   "give a Dataset or a dict of arrays")
        return ds.to_dataset()
    if isinstance(ds, _Mapping):
        for k, v in ds.items():
            if isinstance(v, _np.ndarray) and v.ndim > 0 or isinstance(v, (list, tuple)) and not (
                    len(v) in (2, 3) and isinstance(v[0], (str, tuple))):
                raise _v.VelmoranError("velmoran:dataset", f"{k} is an array without dimension names: give an "
                                       "xarray.DataArray or a (dims, values) tuple, or call velmoran.cases "
                                       "with plain arrays")
        try:
            return _xr.Dataset(dict(ds))
        except (ValueError, TypeError) as e:
            raise _v.VelmoranError("velmoran:dataset", f"the dict of inputs does not make a Dataset: {e}") from None
    raise _v.VelmoranError("velmoran:dataset", f"{caller} takes an xarray Dataset, a named DataArray or a dict "
                           f"of arrays, not {type(ds).__name__}")


def _ignore_list(ignore):
    if ignore is None:
        return set()
    return {ignore} if isinstance(ignore, str) else set(ignore)


# Attributes by which CF variables name the variables that describe them
# (cell bounds, the grid mapping, quality flags, cell areas).
_CF_REFERENCES = ("bounds", "climatology", "grid_mapping", "ancillary_variables", "cell_measures")


def _described_by_others(ds):
    """The variables that other variables of ``ds`` name in their CF
    attributes: metadata of the fields, not inputs."""
    named = set()
    for v in list(ds.variables.values()):
        for source in (v.attrs, v.encoding):
            for key in _CF_REFERENCES:
                text = source.get(key)
                if isinstance(text, str):
                    named.update(w for w in text.split() if not w.endswith(":"))
    return named


def _check_names(ds, known, ignore, caller):
    """Refuse the data variables the model does not use and that ``ignore``
    does not name, with the nearest known name of each. Variables that
    others name in their CF attributes (a time_bnds, a crs) are left out."""
    skip = ignore | (_described_by_others(ds) - known)
    unused = [k for k in ds.data_vars if k not in known and k not in skip]
    if unused:
        listed = [f"{k!r}{_v._nearest(k, sorted(known))}" for k in unused]
        raise _v.VelmoranError("velmoran:variable", f"{caller}: the model does not use the data variable"
                               f"{'s' if len(unused) > 1 else ''} {', '.join(listed)}; name the variables "
                               "to leave out in ignore=[...]")
    # A coordinate named as an input is that input (a sweep of current
    # speeds as a dimension), not a value left to its default.
    names = [k for k in list(ds.data_vars) + [c for c in ds.coords if c not in ds.data_vars]
             if k in known and k not in ignore]
    if "IOPT1" in names and "formula" in names:
        raise _v.VelmoranError("velmoran:variable", f"{caller}: IOPT1 and formula are the same input; give one")
    return names


def forcing_variables(ds, ignore=None):
    """The names of the variables of ``ds`` that :func:`cases` reads: its
    data variables and coordinates named as inputs.

    Parameters
    ----------
    ds : xarray.Dataset
    ignore : str or sequence of str, optional
        Variables to leave out.

    Returns
    -------
    list of str
    """
    ignore = _ignore_list(ignore)
    known = set(_v.CASE_INPUTS) | {"formula"}
    return list(_input_names(ds, known, ignore, "velmoran.xarray.forcing_variables").values())


# CF standard names of the wave periods of a spectrum other than the peak
# period: a period of the model's linear wave (with a significant height,
# the peak period) that is one of these is refused unless accept_period.
_PEAK_PERIOD = "sea_surface_wave_period_at_variance_spectral_density_maximum"


def _is_other_period(standard_name):
    return (isinstance(standard_name, str) and standard_name.startswith("sea_surface_")
            and "period" in standard_name and not standard_name.endswith(_PEAK_PERIOD[len("sea_surface_wave"):])
            and standard_name not in (_PEAK_PERIOD, "sea_surface_wave_peak_period"))


@_functools.lru_cache(maxsize=None)
def _inputs_by_standard_name():
    """The inputs of a case by CF standard name (the layout table's, and
    the peak period to wave_period). ``height_above_sea_floor`` is left out:
    it is the standard name of any vertical coordinate, not only of the
    current's height."""
    by = {e.standard_name: name for name, e in _v.INPUT_ELEMENTS.items()
          if e.standard_name and e.standard_name != "height_above_sea_floor"}
    by[_PEAK_PERIOD] = "wave_period"
    by["sea_surface_wave_peak_period"] = "wave_period"
    return by


def _input_names(ds, known, ignore, caller):
    """{input: variable of ds} of the data variables and coordinates taken
    by name, and of the data variables whose CF standard_name is that of
    an input; refused where a name and a standard name disagree, or where
    two variables are one input."""
    by_standard = _inputs_by_standard_name()
    taken = {}
    for k in list(ds.data_vars) + [c for c in ds.coords if c not in ds.data_vars]:
        if k in ignore:
            continue
        sn = ds[k].attrs.get("standard_name")
        sn = sn.split()[0] if isinstance(sn, str) and sn.split() else None  # "name modifier"
        by_name = ("IOPT1" if k == "formula" else k) if k in known else None
        # A spectral period other than the peak is a period too (refused
        # by _check_period unless accepted).
        to = by_standard.get(sn) or ("wave_period" if _is_other_period(sn) else None)
        by_sn = to if k in ds.data_vars and to in known else None
        if by_name and by_sn and by_name != by_sn:
            raise _v.VelmoranError("velmoran:variable", f"{caller}: {k!r} is named as the input {by_name!r} but "
                                   f"its standard_name {sn!r} is that of {by_sn!r}; rename it or fix the "
                                   "attribute")
        input_name = by_name or by_sn
        if input_name is None:
            continue
        if input_name in taken:
            raise _v.VelmoranError("velmoran:variable", f"{caller}: {taken[input_name]!r} and {k!r} are both "
                                   f"the input {input_name!r} (by name or standard_name); give one")
        taken[input_name] = k
    if "wave_height" in taken and "significant_wave_height" in taken:
        raise _v.VelmoranError("velmoran:exclusiveInputs", f"{caller}: {taken['wave_height']!r} is wave_height and "
                               f"{taken['significant_wave_height']!r} significant_wave_height; give one (a sea's "
                               "H_s is read as the linear wave of height H_s / sqrt(2))")
    return taken


def _check_period(ds, taken, accept_period, caller):
    """Refuse a spectral period other than the peak period as the period
    of the model's wave, unless ``accept_period``."""
    k = taken.get("wave_period")
    sn = ds[k].attrs.get("standard_name") if k is not None else None
    if not accept_period and _is_other_period(sn):
        raise _v.VelmoranError("velmoran:period", f"{caller}: {k!r} (standard_name {sn!r}) is not the peak period "
                               "(sea_surface_wave_period_at_variance_spectral_density_maximum), which the model's "
                               "linear wave of a sea state takes; the mean and zero-crossing periods are shorter "
                               "(Tm02 about 0.71 Tp for a JONSWAP spectrum) and give another orbital velocity. "
                               "Pass accept_period=True to use it as the wave period anyway")


def _implausible(name, da):
    """A boolean DataArray of the values of ``da`` (an input given without
    units) outside the plausible range of the input, or None."""
    r = _v.PLAUSIBLE_RANGES.get(name)
    if r is None or "units" in da.attrs or da.dtype.kind not in "fiu":
        return None
    return (da < r[0]) | (da > r[1])


def _read_inputs(ds, names, expected_unit, taken=None):
    """The inputs in the model's units, as DataArrays, and for the inputs
    given without units, where their values are implausible."""
    out, implausible = {}, {}
    pairs = taken.items() if taken is not None else (("IOPT1" if k == "formula" else k, k) for k in names)
    for key, k in pairs:
        out[key] = _in_model_units(k, ds[k], expected_unit(key))
        mask = _implausible(key, ds[k])
        if mask is not None and bool(mask.any()):
            low, high, source = _v.PLAUSIBLE_RANGES[key]
            _warnings.warn(_v.VelmoranWarning(
                "velmoran:implausible", f"{k} has no units and is taken in {_v.UNITS[key]}, but values of it "
                f"lie outside {low:g} to {high:g} {_v.UNITS[key]} ({source}): is it in another unit? Set its "
                "units attribute; the cases that read these values have the quality bit input_implausible"),
                stacklevel=3)
            implausible[key] = mask
    return (out, implausible) if taken is not None else out


def _option_numbers(da):
    """IOPT1 as numbers (formula names become their numbers)."""
    if da.dtype.kind not in "US":
        return da
    return da.copy(data=_formula_numbers(da.values))


# ---------------------------------------------------------------- outputs

def _variable_attrs(argument, name):
    e = _v.INPUT_ELEMENTS[name] if argument == "inputs" else _element(argument, name)
    attrs = {"units": e.udunits, "long_name": e.description}
    if e.standard_name:
        attrs["standard_name"] = e.standard_name
    if e.udunits == "degree_C":
        attrs["units_metadata"] = "temperature: on_scale"
    return attrs


def _bedform_attrs():
    names = _v.BEDFORM_NAMES
    return {"long_name": "bedform type of the description of the bed (the code of its bedform line)",
            "flag_values": _np.arange(len(names), dtype=_np.int32), "flag_meanings": " ".join(names),
            "_FillValue": _np.int32(_v.BEDFORM_CODE_UNDEFINED)}


def _quality_attrs():
    bits = _v.QUALITY_BITS
    return {"long_name": "quality flag of the case: why outputs are missing, or where a limit of the model's "
                         "equations is passed (0: none)",
            "standard_name": "quality_flag",
            "flag_masks": _np.array([b[0] for b in bits], dtype=_np.int32),
            "flag_meanings": " ".join(b[1] for b in bits)}


def _output_attrs(name, argument):
    if name == "bedform_code":
        return _bedform_attrs()
    if name == "quality_flag":
        return _quality_attrs()
    return _variable_attrs(argument, name)


def _output_argument(name):
    for argument in ("OUT1", "OUT2", "OUT3"):
        if name in _elements()[argument]:
            return argument
    return None


def _global_attrs(ds, what):
    source = f"velmoran {_v.__version__} ({_v.MODULE_VERSION} of velmoran07m)"
    stamp = _datetime.datetime.now(_datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    before = ds.attrs.get("history")
    line = f"{stamp} velmoran.xarray.{what}: {source}"
    return {"Conventions": CONVENTIONS,
            "title": "Sand transport under waves and currents" if what == "cases"
                     else "A mud bed and its suspended mud under waves and currents, step by step",
            "source": source,
            "history": line + ("\n" + before if isinstance(before, str) and before else "")}


def _output_names(outputs):
    available = _v.CASE_OUTPUTS
    if outputs is None:
        return None, available
    names = [outputs] if isinstance(outputs, str) else list(outputs)
    for n in names:
        if n not in available:
            raise _v.VelmoranError("velmoran:output", f"unknown output {n!r}{_v._nearest(n, available)}")
    return list(dict.fromkeys(names)), available


def _input_echo(read, output_names):
    """The inputs beside the outputs, in the model's units: the given ones
    on their own dimensions, the others at their default. An input that is
    also an output (the ripple) is ``given_<name>``."""
    out = {}
    for name in _v.CASE_INPUTS:
        if name in read:
            da = read[name]
        elif name == "ripple_predictor":
            continue  # an option: echoed where it is chosen
        elif name in _v.CASE_DEFAULTS:
            da = _xr.DataArray(_v.CASE_DEFAULTS[name])
        else:
            continue
        attrs = _variable_attrs("inputs", name)
        if name == "IOPT1":
            attrs = {"long_name": _element("IN1", name).description,
                     "flag_values": _np.arange(1, len(_v.FORMULAS) + 1, dtype=_np.float64),
                     "flag_meanings": " ".join(_v.FORMULAS)}
        elif name == "ripple_predictor":
            attrs = {"long_name": attrs.get("long_name", name),
                     "flag_values": _np.arange(len(_v.RIPPLE_PREDICTORS), dtype=_np.float64),
                     "flag_meanings": " ".join(_v.RIPPLE_PREDICTORS)}
        key = f"given_{name}" if name in output_names else name
        out[key] = _xr.Variable(da.dims, da.data, attrs=attrs)
    return out


def cases(ds, *, ignore=None, outputs=None, inputs=False, threads=None, accept_period=False):
    """Sand cases on every point of the forcing fields of ``ds``.

    Parameters
    ----------
    ds : xarray.Dataset, xarray.DataArray or dict
        The forcing: data variables named as ``velmoran.CASE_INPUTS`` (IOPT1
        also as ``formula``, numbers or names of ``velmoran.FORMULAS``), on
        any dimensions; they broadcast against each other as xarray
        broadcasts. A named DataArray is one input; a dict holds DataArrays,
        ``(dims, values)`` tuples or scalars. Each is read in the unit of its
        ``units`` attribute (converted with pint: mm, cm/s, K, g/cm^3, ...)
        or, without one, in the model's unit (``velmoran.UNITS``), its
        values then checked against ``velmoran.PLAUSIBLE_RANGES`` (outside:
        the quality flag's ``input_implausible`` bit and a warning); a
        temperature in ``delta_degC`` is refused. A variable whose
        ``standard_name`` is an input's CF name is that input whatever its
        name (``sea_surface_wave_significant_height``:
        ``significant_wave_height``, taken as the regular wave H_s/sqrt(2)).
        ``wave_height`` is the height H (trough to crest) of one regular
        wave and ``wave_period`` its period: a random sea's H_s goes in as
        ``significant_wave_height`` with the peak period, read as
        H = H_s/sqrt(2), the r.m.s. height of a Rayleigh sea
        (Longuet-Higgins 1952); H_s given as ``wave_height`` would make the
        bed stress of the waves about twice as large.
        Inputs not given take ``velmoran.CASE_DEFAULTS``.
    ignore : str or sequence of str, optional
        Data variables of ``ds`` to leave out. Any other variable that is
        not an input is refused, so that a misspelled name does not pass
        for its default.
    outputs : sequence of str, optional
        The outputs to return (``velmoran.OUTPUT_NAMES``, ``bedform_code``,
        ``quality_flag``); None: all.
    inputs : bool, optional
        Also return the inputs as read, in the model's units (an input that
        is also an output, the ripple, as ``given_ripple_height`` and
        ``given_ripple_length``; the defaults as scalars).
    threads : int, optional
        Worker threads of each call (None: the module's default; for a
        Dask-backed Dataset, 1 per chunk).

    Returns
    -------
    xarray.Dataset
        The outputs on the broadcast dimensions and coordinates of the
        inputs, with CF attributes; lazy (one core call per chunk) when
        ``ds`` holds Dask arrays.

    Raises
    ------
    VelmoranError
        ``velmoran:dataset`` (not a Dataset, a named DataArray or a dict of
        arrays), ``velmoran:variable`` (a data variable the model does not
        use), ``velmoran:units`` (a unit that does not convert),
        ``velmoran:output``, and the refusals of :func:`velmoran.cases`.

    Examples
    --------
    >>> import xarray as xr, velmoran.xarray
    >>> ds = xr.Dataset({"water_depth": ("x", [5.0, 10.0], {"units": "m"}),
    ...                  "current_speed": ((), 60.0, {"units": "cm/s"}),
    ...                  "grain_diameter": ((), 0.25, {"units": "mm"})})
    >>> out = velmoran.xarray.cases(ds, outputs=["skin_shear_velocity"])
    >>> out.skin_shear_velocity.attrs["units"], out.attrs["Conventions"]
    ('m s-1', 'CF-1.12')
    """
    ds = _as_dataset(ds, "velmoran.xarray.cases")
    ignore = _ignore_list(ignore)
    known = set(_v.CASE_INPUTS) | {"formula"}
    taken = _input_names(ds, known, ignore, "velmoran.xarray.cases")
    _check_names(ds, known | set(taken.values()), ignore, "velmoran.xarray.cases")
    if not taken:
        raise _v.VelmoranError("velmoran:name", "the Dataset holds none of the inputs "
                               + ", ".join(_v.CASE_INPUTS) + " (by name or CF standard_name)")
    _check_period(ds, taken, accept_period, "velmoran.xarray.cases")
    keep, available = _output_names(outputs)
    read, implausible = _read_inputs(ds, None, lambda k: _v.INPUT_ELEMENTS[k].udunits, taken)
    if "IOPT1" in read:
        read["IOPT1"] = _option_numbers(read["IOPT1"])
    if "ripple_predictor" in read and read["ripple_predictor"].dtype.kind in "US":
        read["ripple_predictor"] = read["ripple_predictor"].copy(
            data=_predictor_numbers(read["ripple_predictor"].values))
    # Dimensions in the order of the input with the most of them, then the others.
    order = []
    for k in sorted(read, key=lambda k: -read[k].ndim):
        order += [d for d in read[k].dims if d not in order]
    keys = list(read)
    fields = [f.transpose(*order) for f in _xr.broadcast(*(read[k] for k in keys))]
    dims = fields[0].dims
    coords = {k: c for k, c in fields[0].coords.items()}
    if any(f.chunks is not None for f in fields):
        from velmoran import dask as vdask
        made = vdask.cases(threads=1 if threads is None else threads, outputs=keep,
                           **{k: f.data for k, f in zip(keys, fields)})
    else:
        named = {k: _np.asarray(f.values) for k, f in zip(keys, fields)}
        made = _v.cases(threads=threads, outputs=keep, **named)
        made = {k: made[k] for k in (keep or made)}  # in the order asked for
    if implausible and "quality_flag" in made:
        bit = next(b[0] for b in _v.QUALITY_BITS if b[1] == "input_implausible")
        flag = _xr.DataArray(made["quality_flag"], dims=dims, coords=coords)
        for mask in implausible.values():
            flag = flag | _xr.where(_xr.broadcast(mask, flag)[0].transpose(*dims), bit, 0).astype(_np.int32)
        made["quality_flag"] = flag.data
    out = _xr.Dataset(coords=coords, attrs=_global_attrs(ds, "cases"))
    flagged = "quality_flag" in made
    for name, a in made.items():
        attrs = _output_attrs(name, _output_argument(name))
        if flagged and name not in ("quality_flag", "bedform_code"):
            attrs["ancillary_variables"] = "quality_flag"
        out[name] = _xr.Variable(dims, a, attrs=attrs)
    if inputs:
        for k, v in _input_echo(read, set(made)).items():
            if k not in out.coords:  # a coordinate of the outputs is there already
                out[k] = v
    return out


# ---------------------------------------------------------------- mud series

# OUT1 elements each mud option computes (IOPT1 = 7: after the boundary
# layer; 10: under an imposed stress); the others are 0 and not returned.
_MUD_OUT1 = {7: ("orbital_velocity", "friction_factor", "current_at_boundary_layer_top", "current_at_1m",
                 "skin_shear_velocity", "total_shear_velocity", "roughness_length", "ripple_height",
                 "ripple_length", "mass_transport_rate", "transport_direction"),
             10: ("skin_shear_velocity", "ripple_height", "ripple_length", "mass_transport_rate")}


def _mud_options(option):
    """The mud options (7, 10) present in the IOPT1 values (truncated as the
    module truncates them); others are left to the series to refuse."""
    try:
        values = _np.unique(_np.trunc(_np.asarray(option, dtype=_np.float64)))
    except (TypeError, ValueError):
        return set()
    return {int(v) for v in values if v in (7.0, 10.0)}


def mud_steps(ds, conc=None, bed=None, in2=None, *, time="time", ignore=None, threads=None):
    """A mud bed advanced through the time steps of ``ds`` at every site.

    Parameters
    ----------
    ds : xarray.Dataset, xarray.DataArray or dict
        The forcing of every step: data variables named as the inputs of
        a case (``velmoran.SERIES_INPUTS``; ``IOPT1`` 7 or 10,
        ``water_depth``, ``grain_diameter`` and ``time_step`` are required,
        and ``imposed_bed_shear_stress`` (Pa) where IOPT1 is 10; the others
        take ``velmoran.SERIES_DEFAULTS``) over the dimension ``time`` and
        any site dimensions, or constant; units as in :func:`cases`, and
        the waves as there (``wave_height`` the height of one regular wave;
        a random sea as ``significant_wave_height``, read as
        H_s/sqrt(2)). An
        input that a site's option does not read is not used (IOPT1 = 10
        reads the imposed stress and not ``current_speed``, so a Dataset of
        both options holds both). It may also hold the first state:
        ``suspended_mud_concentration`` (kg m-3) over ``settling_class``
        (21) and ``layer_top_depth`` (m), ``critical_erosion_stress`` (Pa)
        and ``dry_density`` (kg m-3) over ``bed_layer`` (up to 20), per
        site or for all.
    conc : array_like, optional
        The first concentrations of the 21 settling classes (kg m-3) for
        every site, if ``ds`` does not hold them (default: none).
    bed : array_like, optional
        The first bed, up to 20 x 3 (layer top depth, critical erosion
        stress, dry density) for every site, if ``ds`` does not hold it.
    in2 : array_like or xarray.DataArray, optional
        The 30 elements of IN2 (the overrides of the mud parameters) for
        every site, or a DataArray over a dimension ``IN2`` (30) and site
        dimensions: one IN2 per site.
    time : str, optional
        The name of the time dimension (steps in its order).
    ignore : str or sequence of str, optional
        Data variables to leave out; any other that is not an input is
        refused.
    threads : int, optional
        Worker threads (sites run side by side).

    Returns
    -------
    xarray.Dataset
        Over ``time`` and the sites: the results of every step (OUT3:
        ``bed_shear_stress``, ``ulva_stress_increment``,
        ``net_bed_lowering``, ``net_erosion_rate``,
        ``final_total_concentration``; the OUT1 elements that the options
        compute), and ``quality_flag`` (int32, bits of ``QUALITY_BITS``): a
        site whose forcing a step cannot use (NaN, negative, a time step of
        0) has NaN results at that step and keeps its state while the other
        sites step; over the sites: the state after the last step, named as
        the first state (pass it back to go on). Bit for bit
        :func:`velmoran.mud_steps` on the same forcing.

    Raises
    ------
    VelmoranError
        As :func:`cases`, ``velmoran:time`` (no time dimension),
        ``velmoran:state`` (no bed, or a state of the wrong shape), and the
        refusals of :func:`velmoran.mud_steps` (``velmoran:missing``: an
        input without default that an option reads is not given); one met during the run has
        its step (0-based) in ``.step`` and its site in ``.site_index``, the
        index along each site dimension.

    Examples
    --------
    >>> import numpy as np, xarray as xr, velmoran.xarray
    >>> ds = xr.Dataset({"IOPT1": 10.0, "time_step": ((), 10.0, {"units": "min"}),
    ...                  "water_depth": ("site", [3.0, 8.0]), "grain_diameter": 2e-5,
    ...                  "imposed_bed_shear_stress": ("time", [0.1, 0.5, 0.2], {"units": "Pa"})})
    >>> out = velmoran.xarray.mud_steps(ds, bed=[[0.0, 0.2, 500.0], [0.02, 0.6, 900.0]])
    >>> out.net_erosion_rate.dims, out.dry_density.dims
    (('time', 'site'), ('site', 'bed_layer'))
    >>> out.net_erosion_rate.attrs["units"]
    'kg m-2 s-1'
    """
    ds = _as_dataset(ds, "velmoran.xarray.mud_steps")
    ignore = _ignore_list(ignore)
    known = set(_v.SERIES_INPUTS) | {"formula"} | set(_STATE_DIMS)
    names = _check_names(ds, known, ignore, "velmoran.xarray.mud_steps")
    forcing_names = [k for k in names if k not in _STATE_DIMS]
    if time not in ds.dims:
        raise _v.VelmoranError("velmoran:time", f"the Dataset has no dimension {time!r} (the steps); name it "
                               "with time=...")
    option_name = next((k for k in forcing_names if k in ("IOPT1", "formula")), None)
    options = set() if option_name is None else _mud_options(ds[option_name].values)
    # Each input in the unit of the table: the imposed stress of IOPT1 = 10
    # in Pa, the current of IOPT1 = 7 in m s-1 (not read by 10). A stress
    # given as the current is the former way to give the imposed stress.
    units = ds["current_speed"].attrs.get("units") if "current_speed" in forcing_names else None
    stress = _parse(_v.INPUT_ELEMENTS["imposed_bed_shear_stress"].udunits)
    if isinstance(units, str) and _parse(units) and _parse(units)[1].dimensionality == stress[1].dimensionality:
        raise _v.VelmoranError("velmoran:units", f"current_speed has units {units!r}, a stress: the bed shear "
                               "stress imposed under IOPT1 = 10 is the variable imposed_bed_shear_stress (Pa); "
                               "current_speed is the current (m s-1), which IOPT1 = 10 does not read")
    read = _read_inputs(ds, forcing_names, lambda k: _v.INPUT_ELEMENTS[k].udunits)

    # The first state.
    state = {k: _in_model_units(k, ds[k], _element("CONC" if k == "suspended_mud_concentration"
                                                   else "BEDCHA", k).udunits)
             for k in names if k in _STATE_DIMS}
    if conc is not None:
        state["suspended_mud_concentration"] = _xr.DataArray(_np.asarray(conc, dtype=_np.float64),
                                                             dims=("settling_class",))
    if bed is not None:
        b = _np.asarray(bed, dtype=_np.float64)
        if b.ndim != 2 or b.shape[1] != len(_BED_COLUMNS):
            raise _v.VelmoranError("velmoran:state", f"bed must be a table of up to {_v._tables.BED_ROWS} rows x "
                                   f"{len(_BED_COLUMNS)}, not {b.shape}")
        for c, k in enumerate(_BED_COLUMNS):
            state[k] = _xr.DataArray(b[:, c], dims=("bed_layer",))
    if "suspended_mud_concentration" not in state:
        state["suspended_mud_concentration"] = _xr.DataArray(_np.zeros(_v._tables.CLASS_COUNT), dims=("settling_class",))
    missing = [k for k in _BED_COLUMNS if k not in state]
    if missing:
        raise _v.VelmoranError("velmoran:state", "the first bed is missing: give bed=, or "
                               + ", ".join(missing) + " over bed_layer in the Dataset")
    for k, da in state.items():
        if _STATE_DIMS[k] not in da.dims or time in da.dims:
            raise _v.VelmoranError("velmoran:state", f"{k} is the first state: over {_STATE_DIMS[k]!r} and the "
                                   f"sites, not over {time!r}")

    # Sites: every dimension but time, the classes and the layers.
    sites = []
    for da in sorted(list(read.values()) + list(state.values()), key=lambda da: -da.ndim):
        sites += [d for d in da.dims if d not in sites and d not in (time, "settling_class", "bed_layer")]
    site_sizes = {}
    for da in list(read.values()) + list(state.values()):
        site_sizes.update({d: n for d, n in da.sizes.items() if d in sites})
    steps = ds.sizes[time]
    site_shape = tuple(site_sizes[d] for d in sites)
    shape = (steps,) + site_shape

    def aligned(da, dims, full):
        """The values of `da` on `dims` (axes it lacks of length 1), as a
        view of the full shape; a constant as a number."""
        if da.ndim == 0:
            return float(da.values)
        a = da.transpose(*[d for d in dims if d in da.dims]).values
        return _np.broadcast_to(a.reshape([da.sizes.get(d, 1) for d in dims]), full)

    forcing = {}
    for name in _v.SERIES_INPUTS:
        if name in read:
            da = _option_numbers(read[name]) if name == "IOPT1" else read[name]
            forcing[name] = aligned(da, (time, *sites), shape)
    if forcing:
        # The steps are the first axis of the forcing, also where no input varies in time.
        first = next(iter(forcing))
        forcing[first] = _np.broadcast_to(forcing[first], shape)

    def per_site(da, inner):
        return aligned(da, (*sites, inner), site_shape + (da.sizes[inner],))

    conc0 = per_site(state["suspended_mud_concentration"], "settling_class")
    bed0 = _np.stack([per_site(state[k], "bed_layer") for k in _BED_COLUMNS], axis=-1)  # layers x 3 per site
    if isinstance(in2, _xr.DataArray):
        if "IN2" not in in2.dims or any(d not in sites for d in in2.dims if d != "IN2"):
            raise _v.VelmoranError("velmoran:state", "in2 as a DataArray is over the dimension 'IN2' "
                                   f"({_v._tables.IN2_SIZE}) and site dimensions ({', '.join(sites) or 'none'}), not {in2.dims}")
        in2 = per_site(in2.astype(_np.float64), "IN2")
    try:
        made = _v.mud_steps(forcing, conc0, bed0, in2, threads=threads)
    except _v.VelmoranError as e:
        if getattr(e, "site", None) is not None and sites:
            # The site by its index along each site dimension.
            e.site_index = dict(zip(sites, (int(i) for i in _np.unravel_index(e.site, site_shape))))
        raise

    # The coordinates of the time and the sites (and those over them only).
    coords = {k: c for k, c in ds.coords.items() if set(c.dims) <= {time, *sites}}
    out = _xr.Dataset(coords=coords, attrs=_global_attrs(ds, "mud_steps"))
    for name, _ in _v.LAYOUT["OUT3"]:
        out[name] = _xr.Variable((time, *sites), made[name], _variable_attrs("OUT3", name))
    for name, _ in _v.LAYOUT["OUT1"]:
        if options and all(name in _MUD_OUT1[o] for o in options):
            out[name] = _xr.Variable((time, *sites), made[name], _variable_attrs("OUT1", name))
    # Why a step of a site is NaN (a forcing the step cannot use, a step
    # undone): the other sites step on.
    out["quality_flag"] = _xr.Variable((time, *sites), made.quality_flag,
                                       dict(_quality_attrs(), long_name="quality flag of the step of the site: why "
                                            "its results are missing (0: none)"))
    for name in list(out.data_vars):
        if name != "quality_flag" and out[name].dims == (time, *sites):
            out[name].attrs["ancillary_variables"] = "quality_flag"
    conc_attrs = _variable_attrs("CONC", "suspended_mud_concentration")
    out["suspended_mud_concentration"] = _xr.Variable(
        (*sites, "settling_class"), made["suspended_mud_concentration"],
        dict(conc_attrs, long_name=conc_attrs["long_name"] + ", after the last step"))
    for name in _BED_COLUMNS:
        attrs = _variable_attrs("BEDCHA", name)
        out[name] = _xr.Variable((*sites, "bed_layer"), made[name],
                                 dict(attrs, long_name=attrs["long_name"] + ", after the last step (0 below "
                                      "the last layer)"))
    return out
