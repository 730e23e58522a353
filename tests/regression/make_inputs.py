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


if __name__ == '__main__':
    main()
