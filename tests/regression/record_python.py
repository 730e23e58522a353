#!/usr/bin/python3
"""Runs the recorded inputs through the Python front ends and writes every
output of every successful call.

Usage: record_python.py REC_DIR   (the package on PYTHONPATH)

Every file written is a record file (*.rec): one line per output array,
"CALL<TAB>NAME<TAB>KIND<TAB>DATA", KIND x (IEEE bit patterns of float64
values, in C order), d (integers) or t (a line of text as it is); a call
refused by the front end is the one line "CALL<TAB>-<TAB>refused<TAB>", its
outputs not recorded (its message may change).
"""
import json
import struct
import sys

import numpy as np

import velmoran

import make_inputs  # beside this script

rec = sys.argv[1]


def hexes(a):
    a = np.ascontiguousarray(np.asarray(a, dtype='>f8'))
    return a.tobytes().hex(' ', -8) if a.size else ''


class Rec:
    def __init__(self, name):
        self.f = open(f'{rec}/{name}', 'w')

    def x(self, call, name, a):
        self.f.write(f'{call}\t{name}\tx\t{hexes(a)}\n')

    def d(self, call, name, a):
        self.f.write(f'{call}\t{name}\td\t' + ' '.join(str(int(v)) for v in np.ravel(a)) + '\n')

    def t(self, call, name, text):
        text = text.replace('\n', '\\n')      # an attribute's repr may span lines
        self.f.write(f'{call}\t{name}\tt\t{text}\n')

    def refused(self, call):
        self.f.write(f'{call}\t-\trefused\t\n')

    def value(self, call, name, a):
        a = np.asarray(a)
        if a.dtype.kind in 'iub':
            self.d(call, name, a)
        else:
            self.x(call, name, a)

    def close(self):
        self.f.close()


def read_hex_rows(path):
    with open(path) as f:
        return [bytes.fromhex(line.replace(' ', '')) for line in f.read().split('\n')[:-1]]


def numbers(b):
    return np.frombuffer(b, dtype='>f8').astype(np.float64)


# --- velmoran.run: the module's single calls, and a matrix call -------------
sand = np.array([numbers(b) for b in read_hex_rows(f'{rec}/sand.hex')])
out = Rec('python_run.rec')
with open(f'{rec}/module_cases.hex') as f:
    lines = f.read().split('\n')[:-1]
for k, line in enumerate(lines):
    args = make_inputs.module_call_arguments(
        line, lambda f: np.array([struct.unpack('>d', bytes.fromhex(h))[0] for h in f]))
    try:
        o = velmoran.run(*args)
    except velmoran.VelmoranError:
        out.refused(k)
        continue
    for name in ('OUT1', 'OUT2', 'OUT3', 'OUT4', 'OUT6', 'OUT7'):
        out.x(k, name, getattr(o, name))
    for i, text in enumerate(o.OUT5):
        out.t(k, f'OUT5.{i + 1}', text)
# A matrix call with two outputs, in blocks of rows (C order and Fortran order).
for b in range(20):
    block = sand[b * 1000:(b + 1) * 1000]
    call = f'matrix{b}'
    try:
        o = velmoran.run(block if b % 2 else np.asfortranarray(block), nargout=2)
        o1, o2 = o.OUT1, o.OUT2
    except velmoran.VelmoranError:
        out.refused(call)
        continue
    out.x(call, 'OUT1', o1)
    out.x(call, 'OUT2', o2)
out.close()


# --- velmoran.cases -----------------------------------------------------------
def write_cases(out, call, r):
    for name in r:
        out.value(call, name, r[name])


out = Rec('python_cases.rec')
# The whole N x 15 matrix, on several threads and on one; then slices of it with outputs= subsets.
for threads, rows in ((4, 30000), (1, 8000)):
    try:
        r = velmoran.cases(sand[-rows:], threads=threads)
    except velmoran.VelmoranError:
        out.refused(f'matrix.threads{threads}')
        continue
    write_cases(out, f'matrix.threads{threads}', r)
subsets = [['mass_transport_rate'], ['bedform_code'], ['quality_flag'],
           ['mass_transport_rate', 'transport_direction', 'skin_shear_velocity'],
           ['skin_shear_velocity', 'friction_factor', 'current_at_1m'],
           ['reference_concentration', 'bedform_code', 'quality_flag', 'water_density'],
           ['crest_shear_velocity', 'suspension_percentage', 'skin_bed_shear_stress']]
for k, subset in enumerate(subsets):
    part = sand[k * 5000:(k + 1) * 5000]
    call = f'matrix.outputs{k}'
    try:
        r = velmoran.cases(part, outputs=subset, threads=3)
    except velmoran.VelmoranError:
        out.refused(call)
        continue
    write_cases(out, call, r)
with open(f'{rec}/named_cases.json') as f:
    named_calls = json.load(f)
for k, c in enumerate(named_calls):
    inputs = {n: np.array(v) if isinstance(v, list) and n != 'formula' else v
              for n, v in c['inputs'].items()}
    try:
        r = velmoran.cases(outputs=c['outputs'], threads=2, **inputs)
    except velmoran.VelmoranError:
        out.refused(f'named{k}')
        continue
    write_cases(out, f'named{k}', r)
    out.t(f'named{k}', 'bedform_names', ' '.join(map(str, np.ravel(r.bedform_names)))
          if 'bedform_code' in r else '')
out.close()

# --- velmoran.mud_steps: matrices and named forcing ----------------------------
with open(f'{rec}/mud_series.hex') as f:
    lines = f.read().split('\n')[:-1]
groups = []
S, N = 24, 8
per = 1 + S * N + 3 * N
for g in range(len(lines) // per):
    block = lines[g * per:(g + 1) * per]
    flag = int(block[0])
    rows = [numbers(bytes.fromhex(l.replace(' ', ''))) for l in block[1:]]
    forcing = np.array(rows[:S * N]).reshape(S, N, 17).transpose(0, 2, 1)   # S x 17 x N
    conc = np.array(rows[S * N:S * N + N])                                    # N x 21
    bed = np.array(rows[S * N + N:S * N + 2 * N]).reshape(N, 3, 20).transpose(2, 1, 0)  # 20 x 3 x N
    in2 = np.array(rows[S * N + 2 * N:]) if flag else None                     # N x 30
    groups.append((forcing, conc, bed, in2))

out = Rec('python_mud_steps.rec')
for g, (forcing, conc, bed, in2) in enumerate(groups):
    call = f'group{g}.matrix'
    try:
        s = velmoran.mud_steps(forcing, conc, bed, in2, threads=3)
    except velmoran.VelmoranError:
        out.refused(call)
    else:
        for name in ('OUT3', 'CONC', 'BEDCHA', 'OUT1'):
            out.x(call, name, getattr(s, name))
    # One site alone: S x 17, without the site axis.
    call = f'group{g}.site0'
    try:
        s = velmoran.mud_steps(forcing[:, :, 0], conc[0], bed[:, :, 0],
                               None if in2 is None else in2[0], threads=1)
    except velmoran.VelmoranError:
        out.refused(call)
    else:
        for name in ('OUT3', 'CONC', 'BEDCHA', 'OUT1'):
            out.x(call, name, getattr(s, name))
    # Named forcing: every IN1 element by name, steps x sites; the sites'
    # CONC, BEDCHA and IN2 per site.
    call = f'group{g}.named'
    named = {n: forcing[:, i, :] for i, n in enumerate(velmoran.INPUT_NAMES)}
    named['imposed_bed_shear_stress'] = forcing[:, 2, :]   # IN1 element 3 under IOPT1 = 10
    try:
        s = velmoran.mud_steps(conc=conc, bed=bed.transpose(2, 0, 1),
                               in2=in2, threads=2, **named)
    except velmoran.VelmoranError:
        out.refused(call)
    else:
        for name in s:
            out.value(call, name, s[name])
out.close()

# --- velmoran.bmi: the Python BMI components -----------------------------------
from velmoran.bmi import MudBed, SandTransport  # noqa: E402


def drive_bmi(out, component_class, where):
    with open(f'{rec}/bmi_forcing.txt') as f:
        lines = f.read().split('\n')[:-1]
    m, run, step = None, None, 0
    for line in lines:
        words = line.split(' ')
        if words[0] == 'run':
            if m is not None:
                m.finalize()
            m = (SandTransport if words[1] == 'sand' else MudBed)()
            run, step = words[2], 0
            m.initialize(f'{rec}/{words[2]}')
        elif words[0] == 'set':
            if words[1] in m.get_input_var_names():  # an input the option does not read is not one
                m.set_value(words[1], numbers(bytes.fromhex(''.join(words[2:]))))
        elif words[0] == 'update':
            m.update()
            step += 1
        elif words[0] == 'get':
            call = f'{run}.step{step}'
            out.x(call, 'time', np.array([m.get_current_time()]))
            for name in sorted(m.get_output_var_names()):
                size = m.get_var_nbytes(name) // m.get_var_itemsize(name)
                kind = 'int' in m.get_var_type(name)
                dest = np.empty(size, dtype=np.int32 if kind else np.float64)
                m.get_value(name, dest)
                out.value(call, name, dest)
            if isinstance(m, MudBed):
                conc, bed = m.state()
                out.x(call, 'state.CONC', conc)
                out.x(call, 'state.BEDCHA', bed)
    m.finalize()


out = Rec('python_bmi.rec')
drive_bmi(out, None, rec)
out.close()

# --- velmoran.xarray and velmoran.dask ----------------------------------------
import dask  # noqa: E402
import dask.array as da  # noqa: E402
import xarray as xr  # noqa: E402

import velmoran.dask  # noqa: E402
import velmoran.xarray  # noqa: E402


def write_dataset(out, call, ds):
    for name in sorted(ds.variables):
        v = ds[name]
        out.t(call, f'{name}.dims', ' '.join(v.dims))
        if v.dtype.kind == 'M':
            out.d(call, name, v.values.astype('int64'))
        else:
            out.value(call, name, v.values)
        for a in sorted(v.attrs):
            out.t(call, f'{name}.attrs.{a}', repr(v.attrs[a]))
    for a in sorted(ds.attrs):
        if a != 'history':                    # carries the time of the call
            out.t(call, f'attrs.{a}', repr(ds.attrs[a]))


def named_dataset(c):
    """The named call as a Dataset: a scalar, a row over x, a column over y,
    a grid over (y, x); a unit attribute where the call gives one."""
    data = {}
    for n, v in c['inputs'].items():
        if n == 'formula':
            if isinstance(v, list):
                data['IOPT1'] = (('x',), np.array(v))
            else:
                data['IOPT1'] = ((), v)
            continue
        a = np.array(v, dtype=float)
        attrs = {}
        if n in c['units']:
            unit, factor = c['units'][n]
            a = a * factor
            attrs['units'] = unit
        dims = {0: (), 1: ('x',), 2: ('y', 'x')}[a.ndim]
        if a.ndim == 2 and a.shape[1] == 1:
            a, dims = a[:, 0], ('y',)
        data[n] = (dims, a, attrs)
    return xr.Dataset(data)


out = Rec('python_xarray.rec')
for k, c in enumerate(named_calls[:200]):
    call = f'named{k}'
    try:
        ds = named_dataset(c)
        r = velmoran.xarray.cases(ds, outputs=c['outputs'], inputs=k % 3 == 0, threads=2)
    except (velmoran.VelmoranError, ValueError, TypeError, KeyError):
        out.refused(call)
        continue
    write_dataset(out, call, r)
# A Dask-backed Dataset: a lazy result, one core call per chunk.
cols = {n: (('case',), sand[:20000, i]) for i, n in enumerate(velmoran.INPUT_NAMES[:15]) if i > 0}
cols['IOPT1'] = (('case',), np.where((sand[:20000, 0] >= 1) & (sand[:20000, 0] <= 5),
                                     np.trunc(sand[:20000, 0]), 1.0))
lazy = xr.Dataset(cols).chunk({'case': 3000})
try:
    r = velmoran.xarray.cases(lazy, threads=1).compute(scheduler='threads')
except (velmoran.VelmoranError, ValueError):
    out.refused('dask_backed')
else:
    write_dataset(out, 'dask_backed', r)
# Mud steps over (time, site), state per site.
for g, (forcing, conc, bed, in2) in enumerate(groups):
    call = f'group{g}'
    ds = xr.Dataset({n: (('time', 'site'), forcing[:, i, :])
                     for i, n in enumerate(velmoran.INPUT_NAMES)})
    ds['imposed_bed_shear_stress'] = (('time', 'site'), forcing[:, 2, :])   # IN1 element 3 under IOPT1 = 10
    state = {'suspended_mud_concentration': (('site', 'settling_class'), conc),
             'layer_top_depth': (('site', 'bed_layer'), bed[:, 0, :].T),
             'critical_erosion_stress': (('site', 'bed_layer'), bed[:, 1, :].T),
             'dry_density': (('site', 'bed_layer'), bed[:, 2, :].T)}
    ds = ds.merge(xr.Dataset(state))
    in2_da = None if in2 is None else xr.DataArray(in2, dims=('site', 'IN2'))
    try:
        r = velmoran.xarray.mud_steps(ds, in2=in2_da, threads=2)
    except (velmoran.VelmoranError, ValueError):
        out.refused(call)
        continue
    write_dataset(out, call, r)
out.close()

out = Rec('python_dask.rec')
with dask.config.set(scheduler='threads', num_workers=4):
    for chunks in (1000, 3000):
        call = f'matrix.chunks{chunks}'
        try:
            r = velmoran.dask.cases(da.from_array(sand[:8000], chunks=(chunks, 15)), threads=1)
            values = dask.compute(*r.values())
        except velmoran.VelmoranError:
            out.refused(call)
            continue
        for name, v in zip(r, values):
            out.value(call, name, v)
    call = 'matrix.outputs'
    try:
        r = velmoran.dask.cases(da.from_array(sand[:30000], chunks=(4000, 15)), threads=2,
                                outputs=['mass_transport_rate', 'bedform_code', 'quality_flag'])
        values = dask.compute(*r.values())
    except velmoran.VelmoranError:
        out.refused(call)
    else:
        for name, v in zip(r, values):
            out.value(call, name, v)
    for k, c in enumerate(named_calls[:150]):
        call = f'named{k}'
        inputs = {}
        for n, v in c['inputs'].items():
            if isinstance(v, list) and n != 'formula':
                a = np.array(v)
                inputs[n] = da.from_array(a, chunks=tuple(max(1, s // 2) for s in a.shape))
            else:
                inputs[n] = v
        try:
            r = velmoran.dask.cases(outputs=c['outputs'], threads=1, **inputs)
            values = dask.compute(*r.values())
        except (velmoran.VelmoranError, ValueError):
            out.refused(call)
            continue
        for name, v in zip(r, values):
            out.value(call, name, v)
out.close()
print('python front ends recorded')
