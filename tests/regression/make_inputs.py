#!/usr/bin/python3
"""Random inputs of the bit-identity recording, from a fixed seed.

Writes into OUT_DIR:
  sand.csv          sand cases for the command-line front end (IN1, 15 to 17
                    numbers, shortest exact decimal form, NaN/Inf by name)
  sand.hex          the same rows, 15 IEEE bit patterns each, for the module's
                    matrix call
  module_cases.hex  single calls of the module with seven outputs: mud cases
                    (IOPT1 7 and 10 with CONC, BEDCHA and sometimes IN2) and
                    sand cases (with or without CONC, BEDCHA, IN2); one line
                    each: IN1 count, input count, BEDCHA rows, then 17 + 21 +
                    60 + 30 bit patterns (IN1, CONC, BEDCHA by column, IN2)
  named_cases.json  named calls of velmoran.cases / velmoran.xarray.cases /
                    velmoran.dask.cases: inputs by name (scalars, rows,
                    columns, grids that broadcast), the formula by number or
                    name, an outputs= subset or all, units for xarray
  mud_series.hex    mud series: MUD_GROUPS groups of SERIES_SITES sites x
                    SERIES_STEPS steps; per group a line "IN2FLAG", then the
                    forcing rows (17 patterns, step by step, site by site
                    within a step), the sites' CONC (21), BEDCHA (60, by
                    column, unused rows 0) and IN2 (30, read when IN2FLAG is 1)
  bmi_*.yaml, bmi_forcing.txt
                    BMI runs: the configuration of each and its forcing,
                    lines "run NAME CONFIG", "set VARIABLE BITS...",
                    "update", "get" (read every output variable)

Only random.random() is used: Python guarantees its sequence for a given
integer seed across versions, so the same files come out on any machine.
"""
import math
import random
import struct
import sys

SEED = 20240613
SAND_ROWS = 100_000
MUD_CASES = 6_000
SAND_TEXT_CASES = 3_000
NAMED_CALLS = 400
MUD_GROUPS = 60
SERIES_SITES = 8
SERIES_STEPS = 24
BMI_SHAPE = (6, 7)
BMI_STEPS = 6

# The named inputs and outputs of velmoran.cases (its CASE_INPUTS, CASE_OUTPUTS).
CASE_INPUTS = ['IOPT1', 'water_depth', 'current_speed', 'current_height', 'current_direction',
               'wave_height', 'wave_period', 'wave_direction', 'grain_diameter', 'ripple_height',
               'ripple_length', 'bed_slope', 'sediment_density', 'salinity', 'water_temperature']
CASE_OUTPUTS = ['orbital_velocity', 'friction_factor', 'current_at_boundary_layer_top',
                'current_at_1m', 'skin_shear_velocity', 'total_shear_velocity', 'roughness_length',
                'settling_velocity', 'ripple_height', 'ripple_length', 'depth_mean_concentration',
                'suspended_transport_rate', 'suspended_transport_direction', 'mass_transport_rate',
                'volume_transport_rate', 'transport_direction', 'orbital_excursion', 'wave_length',
                'critical_shear_velocity', 'suspension_shear_velocity',
                'upper_plane_bed_shear_velocity', 'apparent_roughness',
                'effective_wave_current_angle', 'wave_current_angle',
                'wave_boundary_layer_thickness', 'skin_current_shear_velocity',
                'skin_wave_shear_velocity', 'crest_shear_velocity', 'transport_shear_velocity',
                'total_current_shear_velocity', 'total_wave_shear_velocity', 'crest_amplification',
                'bedload_stop_time', 'bedload_restart_time', 'suspension_stop_time',
                'suspension_restart_time', 'bedload_only_percentage', 'suspension_percentage',
                'reference_concentration', 'skin_bed_shear_stress', 'water_density',
                'dynamic_viscosity', 'bedform_code', 'quality_flag']
FORMULA_NAMES = ['engelund_hansen', 'einstein_brown', 'stream_power', 'yalin', 'van_rijn']
# Units other than the model's that the xarray front end converts, with the
# factor from the model's unit: (name, unit, factor).
XARRAY_UNITS = [('water_depth', 'cm', 100.0), ('current_speed', 'cm/s', 100.0),
                ('grain_diameter', 'mm', 1000.0), ('wave_height', 'm', 1.0),
                ('sediment_density', 'g/cm^3', 1e-3), ('salinity', 'psu', 1.0)]
# BMI input variables by IN1 position (2 to 15), then the mud components' own.
BMI_INPUTS = ['sea_water__depth', 'sea_water_flowing__speed', 'sea_water_flowing__reference_height',
              'sea_water_flowing__azimuth_angle_of_velocity', 'sea_surface_water_wave__height',
              'sea_surface_water_wave__period',
              'sea_surface_water_wave__azimuth_angle_of_phase_velocity',
              'sea_bottom_sediment_grain__mean_of_diameter', 'sea_bottom_surface_ripple__height',
              'sea_bottom_surface_ripple__wavelength', 'sea_bottom_surface__slope_angle',
              'sea_bottom_sediment_particle__mass-per-volume_density', 'sea_water__salinity',
              'sea_water__temperature']
BMI_STRESS = 'sea_bottom_water__magnitude_of_imposed_shear_stress'
BMI_ULVA = 'sea_bottom_surface_ulva__area_fraction'
BMI_TIME_STEP = 'model__time_step'

# Defaults of the 29 mud parameters, in IN2 order (elements 2 to 30).
MUD_DEFAULTS = [159.4, 0.001054, 0.0013, 5.88, 1.95e-5, 0.001, 0.1, 2.0, 0.001, 1.0,
                2600.0, 10.0, 0.0, 50.0, 470.0, 150.0, 0.015, 0.0, 0.0, 1e-5, 6e-10,
                3.0, 3.47, -1.915, -0.0893, 0.0002, 0.0022, 5, 0]

DEGENERATE = [0.0, -0.0, -1.0, -0.5, math.nan, math.inf, -math.inf, 1e-300, 1e300, 5e-324]

rnd = random.Random(SEED)


def r():
    return rnd.random()


def u(a, b):
    return a + (b - a) * r()


def logu(a, b):
    return 10.0 ** u(math.log10(a), math.log10(b))


def pick(seq):
    return seq[min(int(r() * len(seq)), len(seq) - 1)]


def chance(p):
    return r() < p


def sand_option():
    if chance(0.75):
        return float(pick([1, 2, 3, 4, 5]))
    # Values that run as formula 1, or truncate to a formula.
    return pick([0.0, 6.0, 8.0, 9.0, 11.0, -3.0, 2.7, -0.5, 5.99, 1.2, 4.999, 100.0,
                 -7.0, -10.0, 1e10, -1e10, math.nan, math.inf, -math.inf])


def grain_diameter():
    cls = pick(['mud', 'fine', 'medium', 'coarse', 'very coarse', 'gravel', 'edge'])
    if cls == 'mud':
        return logu(4e-6, 63e-6)
    if cls == 'fine':
        return logu(63e-6, 250e-6)
    if cls == 'medium':
        return logu(250e-6, 500e-6)
    if cls == 'coarse':
        return logu(500e-6, 1e-3)
    if cls == 'very coarse':
        return logu(1e-3, 2e-3)
    if cls == 'gravel':
        return logu(2e-3, 0.05)
    # The class boundaries themselves and their neighbours.
    b = pick([63e-6, 62.5e-6, 125e-6, 250e-6, 500e-6, 1e-3, 2e-3, 4e-3])
    return pick([b, math.nextafter(b, 0.0), math.nextafter(b, 1.0)])


def flow_case(option):
    """IN1 elements 1 to 15 of one case (the option given)."""
    depth = pick([lambda: u(0.3, 5.0), lambda: u(5.0, 60.0), lambda: u(60.0, 600.0)])()
    regime = pick(['current', 'waves', 'both', 'both', 'neither'])
    current = u(0.01, 2.0) if regime in ('current', 'both') else 0.0
    if regime in ('current', 'both') and chance(0.05):
        current = u(0.0, 0.01)
    height = u(0.05, 6.0) if regime in ('waves', 'both') else 0.0
    period = u(2.0, 20.0) if regime != 'current' or chance(0.5) else 0.0
    ripples = [u(0.005, 0.15), u(0.05, 1.5)] if chance(0.2) else [0.0, 0.0]
    if chance(0.03):
        ripples = [pick([0.0, u(0.005, 0.15)]), pick([0.0, u(0.05, 1.5)])]
    slope = u(-25.0, 25.0) if chance(0.3) else 0.0
    density = 2650.0 if chance(0.6) else u(2200.0, 3000.0)
    salinity = pick([35.0, 0.0, u(0.0, 40.0), u(0.0, 40.0)])
    temperature = pick([10.0, u(-2.0, 35.0), u(-2.0, 35.0)])
    return [option, depth, current, u(0.1, 3.0), u(0.0, 360.0), height, period,
            u(0.0, 360.0), grain_diameter(), ripples[0], ripples[1], slope, density,
            salinity, temperature]


def degenerate(row, first, last):
    """Sometimes replaces one or two of row[first..last] by a degenerate value."""
    if chance(0.04):
        for _ in range(1 if chance(0.7) else 2):
            row[int(u(first, last + 1 - 1e-9))] = pick(DEGENERATE)
    return row


def sand_row():
    row = degenerate(flow_case(sand_option()), 1, 14)
    # 16 or 17 elements: the mud-only elements, not read for sand.
    return row + [u(0.0, 3600.0) for _ in range(pick([0, 0, 1, 2]))]


def conc():
    if chance(0.1):
        return [0.0] * 21
    return [0.0 if chance(0.3) else logu(1e-6, 2.0) for _ in range(21)]


def bed_table():
    """A bed that passes the module's bed check: top depth 0, then increasing
    (equal allowed) nonzero depths, positive critical stresses, dry densities
    in (0, 4000). Returns (rows given, 20 x 3 by column)."""
    layers = 20 if chance(0.15) else 1 + int(u(0, 19.999))
    depth, rows = 0.0, []
    for i in range(layers):
        if i > 0:
            # Equal depths pass the check, but a depth of 0 ends the table.
            depth += 0.0 if depth > 0.0 and chance(0.05) else logu(1e-4, 0.5)
        stress = pick([u(0.01, 3.0), logu(1e-4, 10.0)])
        density = pick([u(50.0, 1800.0), u(1.0, 3999.0)])
        rows.append([depth, stress, density])
    given = layers if chance(0.6) else 20
    # Columns 2 and 3 of rows after the layers are not checked.
    while len(rows) < given:
        rows.append([0.0, pick([0.0, u(0.0, 2.0)]), pick([0.0, u(0.0, 2000.0)])])
    table = rows + [[0.0, 0.0, 0.0]] * (20 - len(rows))
    return given, [table[i][c] for c in range(3) for i in range(20)]


def overrides():
    in2 = [pick([1.0, 1.0, 2.5, -1.0, math.nan])]
    for p, d in enumerate(MUD_DEFAULTS):
        if chance(0.7):
            in2.append(-999.0)
        elif p == 27:                         # WSCLAY
            in2.append(pick([float(int(u(1, 22))), u(0.0, 21.0), -2.5, 0.0, 25.0]))
        elif p == 28:                         # DOCOMPACT
            in2.append(pick([0.0, 1.0, -1.0, 0.5, 3.0]))
        else:
            in2.append(d * u(0.5, 2.0) if d != 0.0 else u(0.0, 0.01))
    if chance(0.1):
        in2[0] = 0.0                          # switch off: the rest is not read
    return in2


def mud_case():
    option = pick([7.0, 7.0, 10.0, 10.0, 7.5, 10.9])
    in1 = flow_case(option)
    if chance(0.8):
        in1[8] = logu(4e-6, 63e-6)            # mud grains mostly
    if option >= 10:
        in1[2] = pick([u(0.0, 2.0), logu(1e-4, 5.0), 0.0])   # imposed stress, Pa
    in1 = degenerate(in1, 1, 14)
    time_step = pick([u(1.0, 3600.0), 600.0, 0.0, u(3600.0, 86400.0)])
    ulva = 0.0 if chance(0.6) else pick([u(0.0, 1.0), -0.5])
    in1 += [time_step, ulva]
    given, bed = bed_table()
    in2 = overrides() if chance(0.3) else None
    return 17, in1, conc(), given, bed, in2


def sand_text_case():
    in1 = sand_row()
    nin = len(in1)
    if chance(0.5):
        return nin, in1, None, 0, None, None
    given, bed = bed_table()
    return nin, in1, conc(), given, bed, overrides() if chance(0.5) else None


def bits(x):
    return struct.pack('>d', x).hex()


def decimal(x):
    if math.isnan(x):
        return 'NaN'
    if math.isinf(x):
        return 'Inf' if x > 0 else '-Inf'
    return repr(x)


def named_call():
    """One named call: each input a scalar, a row (n,), a column (m, 1) or
    the grid (m, n), broadcast together; sometimes the formula per case."""
    m, n = 1 + int(u(0, 4.999)), 1 + int(u(0, 5.999))
    shapes = [(), (n,), (m, 1), (m, n)]
    kind = pick(['scalar', 'sweep', 'grid'])
    rows = {s: [[flow_case(sand_option()) for _ in range(s[-1] if s else 1)]
                for _ in range(s[0] if len(s) == 2 else 1)] for s in shapes}
    named = {}
    for pos, name in enumerate(CASE_INPUTS):
        if pos == 0:
            continue
        if pos not in (1, 8) and chance(0.35):
            continue                          # its default
        shape = shapes[0] if kind == 'scalar' else pick(shapes)
        grid = rows[shape]
        for row in grid:
            for case in row:
                degenerate(case, pos, pos)
        values = [[case[pos] for case in row] for row in grid]
        if shape == ():
            named[name] = values[0][0]
        elif len(shape) == 1:
            named[name] = values[0]
        elif shape[1] == 1:
            named[name] = [[row[0]] for row in values]
        else:
            named[name] = values
    if named.get('wave_height', 0.0) != 0.0 and 'wave_period' not in named and chance(0.8):
        named['wave_period'] = u(2.0, 20.0)
    form = pick(['none', 'number', 'name', 'name', 'per case'])
    if form == 'number':
        named['formula'] = sand_option()
    elif form == 'name':
        named['formula'] = pick(FORMULA_NAMES)
    elif form == 'per case':
        named['formula'] = [pick(FORMULA_NAMES) for _ in range(n)]
    outputs = None
    if chance(0.5):
        outputs = sorted({pick(CASE_OUTPUTS) for _ in range(1 + int(u(0, 3.999)))},
                         key=CASE_OUTPUTS.index)
    units = {}
    for name, unit, factor in XARRAY_UNITS:
        if name in named and chance(0.3):
            units[name] = [unit, factor]
    return {'inputs': named, 'outputs': outputs, 'units': units}


def series_group():
    """SERIES_SITES mud sites stepped SERIES_STEPS times: one option, a bed, a
    suspension and sometimes an IN2 per site; a forcing that changes from step
    to step; degenerate values in a few groups."""
    option = pick([7.0, 10.0])
    spoil = chance(0.2)
    sites = []
    for _ in range(SERIES_SITES):
        base = flow_case(option)
        if chance(0.8):
            base[8] = logu(4e-6, 63e-6)
        if option >= 10:
            base[2] = pick([u(0.0, 2.0), logu(1e-4, 5.0), 0.0])
        dt = pick([u(1.0, 3600.0), 600.0, u(3600.0, 86400.0)])
        ulva = 0.0 if chance(0.7) else u(0.0, 1.0)
        given, bed = bed_table()
        in2 = overrides() if chance(0.4) else None
        sites.append((base + [dt, ulva], conc(), bed, in2))
    rows = []
    for step in range(SERIES_STEPS):
        for base, *_ in sites:
            row = list(base)
            row[2] *= u(0.3, 1.7)             # the tide and the waves vary
            row[5] *= u(0.5, 1.5)
            row[1] *= u(0.9, 1.1)
            if spoil:
                row = degenerate(row, 1, 14)
            rows.append(row)
    in2flag = 1 if any(s[3] is not None for s in sites) else 0
    in2s = [s[3] or ([1.0] + [-999.0] * 29) for s in sites]
    return in2flag, rows, [s[1] for s in sites], [s[2] for s in sites], in2s


def bmi_runs(out):
    """BMI runs of both components: a configuration each, then steps that set
    some inputs on every cell, update and read every output."""
    cells = BMI_SHAPE[0] * BMI_SHAPE[1]
    runs = [('sand', float(k)) for k in (1, 2, 3, 4, 5)] + [('mud', 7.0), ('mud', 7.0), ('mud', 10.0)]
    lines = []
    for index, (component, option) in enumerate(runs):
        base = flow_case(option)
        config = [f'grid: {{shape: [{BMI_SHAPE[0]}, {BMI_SHAPE[1]}], spacing: [50.0, 100.0], origin: [0, 0]}}',
                  f'time_step: {decimal(u(60.0, 3600.0))}', f'IOPT1: {int(option)}',
                  f'water_depth: {decimal(base[1])}', f'grain_diameter: {decimal(base[8])}',
                  f'current_speed: {decimal(base[2])}']
        if base[5] > 0.0:
            config += [f'wave_height: {decimal(base[5])}', f'wave_period: {decimal(max(base[6], 2.0))}']
        if option >= 10:  # the mud step under an imposed stress (Pa) reads no current and no waves
            config = config[:5] + [f'imposed_bed_shear_stress: {decimal(base[2])}']
        if component == 'mud':
            config[4] = f'grain_diameter: {decimal(logu(4e-6, 63e-6))}'
            config.append('bed: [[0, %s, %s], [%s, %s, %s], [%s, %s, %s]]' % tuple(
                decimal(x) for x in (u(0.05, 0.5), u(100.0, 300.0), u(0.001, 0.01), u(0.2, 0.8),
                                     u(300.0, 500.0), u(0.02, 0.05), u(0.5, 2.0), u(400.0, 800.0))))
            config.append('concentration: [%s]' % ', '.join(decimal(x) for x in conc()))
            if chance(0.5):
                config.append(f'parameters: {{DOCOMPACT: 1, CDRAGRED: {decimal(u(-0.2, 0.0))}}}')
        name = f'bmi_{index + 1}_{component}{int(option)}.yaml'
        with open(f'{out}/{name}', 'w') as f:
            f.write('\n'.join(config) + '\n')
        lines.append(f'run {component} {name}')
        for _ in range(BMI_STEPS):
            cases = [flow_case(option) for _ in range(cells)]
            for pos in sorted({int(u(1, 14.999)) for _ in range(4)} | {1, 2}):
                if component == 'mud' and pos == 2 and option >= 10:
                    values = [pick([u(0.0, 2.0), 0.0]) for _ in cases]
                    lines.append(f'set {BMI_STRESS} ' + ' '.join(bits(x) for x in values))
                    continue
                if component == 'mud' and pos == 8:
                    values = [logu(4e-6, 63e-6) for _ in cases]
                else:
                    values = [c[pos] for c in cases]
                lines.append(f'set {BMI_INPUTS[pos - 1]} ' + ' '.join(bits(x) for x in values))
            if component == 'mud' and chance(0.5):
                lines.append(f'set {BMI_ULVA} ' + ' '.join(bits(u(0.0, 1.0) if chance(0.3) else 0.0)
                                                         for _ in cases))
            if component == 'mud' and chance(0.3):
                lines.append(f'set {BMI_TIME_STEP} {bits(u(60.0, 7200.0))}')
            lines.append('update')
            lines.append('get')
    with open(f'{out}/bmi_forcing.txt', 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_inputs.py OUT_DIR')
    out = sys.argv[1]
    with open(f'{out}/sand.csv', 'w') as csv, open(f'{out}/sand.hex', 'w') as hexf:
        for _ in range(SAND_ROWS):
            row = sand_row()
            csv.write(','.join(decimal(x) for x in row) + '\n')
            hexf.write(' '.join(bits(x) for x in row[:15]) + '\n')
    cases = [mud_case() for _ in range(MUD_CASES)] + \
            [sand_text_case() for _ in range(SAND_TEXT_CASES)]
    with open(f'{out}/module_cases.hex', 'w') as f:
        for nin, in1, c, given, bed, in2 in cases:
            nrhs = 1 if c is None else (3 if in2 is None else 4)
            values = (in1 + [0.0] * (17 - len(in1)) + (c or [0.0] * 21) +
                      (bed or [0.0] * 60) + (in2 or [0.0] * 30))
            f.write(f'{nin} {nrhs} {given} ' + ' '.join(bits(x) for x in values) + '\n')
    # Drawn after the inputs above, so that those stay as they were.
    import json
    with open(f'{out}/named_cases.json', 'w') as f:
        json.dump([named_call() for _ in range(NAMED_CALLS)], f, indent=None)
        f.write('\n')
    with open(f'{out}/mud_series.hex', 'w') as f:
        for _ in range(MUD_GROUPS):
            in2flag, rows, concs, beds, in2s = series_group()
            f.write(f'{in2flag}\n')
            for block in (rows, concs, beds, in2s):
                for values in block:
                    f.write(' '.join(bits(x) for x in values) + '\n')
    bmi_runs(out)


def module_call_arguments(line, numbers):
    """The module's arguments of a line of module_cases.hex: IN1, and CONC,
    BEDCHA (its rows) and IN2 as the line's input count says; `numbers`
    turns the line's bit patterns into an array."""
    fields = line.split(' ')
    nin, nrhs, rows = int(fields[0]), int(fields[1]), int(fields[2])
    v = numbers(fields[3:])
    args = [v[:nin]]
    if nrhs >= 3:
        args += [v[17:38], v[38:98].reshape(3, 20).T[:rows]]
    if nrhs == 4:
        args.append(v[98:128])
    return args


if __name__ == '__main__':
    main()
