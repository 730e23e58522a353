#!/usr/bin/python3
"""Compares two recordings of record_outputs.sh number by number and line by line.

Usage: compare_outputs.py OLD_DIR NEW_DIR
The record files (*.rec) are compared call by call: the calls refused in
either recording are counted, not compared.
Prints, per file, how many numbers (or text lines) differ, and the first few
differences with the case they belong to. Numbers are compared as IEEE bit
patterns, so -0 against 0 differs too; a NaN against a NaN of other bits is
counted apart. Exit status 0 when nothing differs, 1 otherwise.
"""
import math
import struct
import sys

SHOW = 10
INPUTS = ['sand.csv', 'sand.hex', 'module_cases.hex', 'named_cases.json', 'mud_series.hex',
          'bmi_forcing.txt']

# Element names of a single call's 164 numbers (OUT1, OUT2, OUT3, OUT4, OUT6,
# OUT7; tables by column).
CASE_ELEMENTS = ([f'OUT1({i})' for i in range(1, 17)] + [f'OUT2({i})' for i in range(1, 27)] +
                 [f'OUT3({i})' for i in range(1, 6)] +
                 [f'OUT4({r},{c})' for c in range(1, 4) for r in range(1, 13)] +
                 [f'OUT6({i})' for i in range(1, 22)] +
                 [f'OUT7({r},{c})' for c in range(1, 4) for r in range(1, 21)])
MATRIX_ELEMENTS = CASE_ELEMENTS[:42]


def read_lines(path):
    with open(path) as f:
        return f.read().split('\n')[:-1]


def decimal_bits(text):
    return struct.pack('>d', float(text)).hex()


def hex_value(h):
    return struct.unpack('>d', bytes.fromhex(h))[0]


class Tally:
    def __init__(self, name):
        self.name, self.numbers, self.differ, self.nan_bits, self.shown = name, 0, 0, 0, []

    def number(self, old_bits, new_bits, where):
        self.numbers += 1
        if old_bits == new_bits:
            return
        a, b = hex_value(old_bits), hex_value(new_bits)
        if math.isnan(a) and math.isnan(b):
            self.nan_bits += 1
            return
        self.differ += 1
        if len(self.shown) < SHOW:
            self.shown.append(f'{where}: {a!r} ({old_bits}) -> {b!r} ({new_bits})')

    def report(self):
        nan = f', {self.nan_bits} NaN with other bits' if self.nan_bits else ''
        print(f'{self.name}: {self.differ} of {self.numbers} differ{nan}')
        for s in self.shown:
            print('  ' + s)
        return self.differ + self.nan_bits


def compare_cli(old, new, sand):
    t = Tally('cli.csv (command-line front end, OUT1 and OUT2)')
    a, b = read_lines(f'{old}/cli.csv'), read_lines(f'{new}/cli.csv')
    if a[0] != b[0]:
        t.shown.append(f'header differs: {a[0]!r} -> {b[0]!r}')
        t.differ += 1
    names = a[0].split(',')
    if len(a) != len(b):
        t.shown.append(f'{len(a) - 1} lines -> {len(b) - 1} lines')
        t.differ += 1
    for row, (x, y) in enumerate(zip(a[1:], b[1:])):
        if x == y:
            t.numbers += x.count(',') + 1
            continue
        xs, ys = x.split(','), y.split(',')
        for col in range(max(len(xs), len(ys))):
            xb = decimal_bits(xs[col]) if col < len(xs) else 'missing'
            yb = decimal_bits(ys[col]) if col < len(ys) else 'missing'
            name = names[col] if col < len(names) else f'column {col + 1}'
            t.number(xb, yb, f'row {row + 1} [{sand[row]}] {name}')
    return t.report()


def read_refused(folder):
    """Calls the module refused in a recording: index (0-based) -> identifier."""
    try:
        lines = read_lines(f'{folder}/module_refused.txt')
    except FileNotFoundError:  # a recording made before calls could be refused
        return {}
    return {int(k) - 1: ident for k, ident in (l.split(' ', 1) for l in lines if l)}


def compare_refused(old_refused, new_refused):
    """Calls refused in one recording and not the other are reported, not compared."""
    changed = set(old_refused) ^ set(new_refused)
    if changed:
        kinds = {}
        for k in changed:
            ident = new_refused.get(k, old_refused.get(k))
            side = 'now refused' if k in new_refused else 'no longer refused'
            kinds[(side, ident)] = kinds.get((side, ident), 0) + 1
        for (side, ident), count in sorted(kinds.items()):
            print(f'module calls {side}: {count} ({ident})')
    return changed


def compare_hex(old, new, file, elements, label, describe, skip=frozenset()):
    t = Tally(file)
    a, b = read_lines(f'{old}/{file}'), read_lines(f'{new}/{file}')
    if len(a) != len(b):
        t.shown.append(f'{len(a)} lines -> {len(b)} lines')
        t.differ += 1
    for row, (x, y) in enumerate(zip(a, b)):
        if row in skip:
            continue
        if x == y:
            t.numbers += len(elements)
            continue
        for col, (xb, yb) in enumerate(zip(x.split(' '), y.split(' '))):
            t.number(xb, yb, f'{label} {row + 1} [{describe(row)}] {elements[col]}')
    return t.report()


def compare_text(old, new, describe, skip=frozenset()):
    a, b = read_lines(f'{old}/module_text.txt'), read_lines(f'{new}/module_text.txt')
    diffs = [i for i, (x, y) in enumerate(zip(a, b)) if x != y and i // 7 not in skip]
    extra = abs(len(a) - len(b))
    print(f'module_text.txt (OUT5): {len(diffs) + extra} of {max(len(a), len(b))} lines differ')
    for i in diffs[:SHOW]:
        print(f'  call {i // 7 + 1} [{describe(i // 7)}] line {i % 7 + 1}: {a[i]!r} -> {b[i]!r}')
    return len(diffs) + extra


def read_records(path):
    """A record file: call -> [(name, kind, data)] in order, or 'refused'."""
    calls = {}
    with open(path) as f:
        for line in f.read().split('\n')[:-1]:
            call, name, kind, data = line.split('\t', 3)
            if kind == 'refused':
                calls[call] = 'refused'
            else:
                calls.setdefault(call, []).append((name, kind, data))
    return calls


def compare_records(old, new, file):
    """Numbers (x bit patterns, d integers) and text lines (t) of the calls
    both recordings made; a call refused in either is reported, not compared."""
    t = Tally(file)
    a, b = read_records(f'{old}/{file}'), read_records(f'{new}/{file}')
    lines = texts = 0
    refused = [c for c in a if a[c] == 'refused' or b.get(c) == 'refused']
    changed = [c for c in refused if (a[c] == 'refused') != (b.get(c) == 'refused')]
    missing = [c for c in a if c not in b] + [c for c in b if c not in a]
    for call, outs in a.items():
        other = b.get(call)
        if outs == 'refused' or other is None or other == 'refused':
            continue
        if outs == other:
            for name, kind, data in outs:
                if kind == 't':
                    lines += 1
                else:
                    t.numbers += data.count(' ') + 1 if data else 0
            continue
        mine = {name: (kind, data) for name, kind, data in outs}
        theirs = {name: (kind, data) for name, kind, data in other}
        for name in list(mine) + [n for n in theirs if n not in mine]:
            if name not in mine or name not in theirs:
                t.differ += 1
                t.shown.append(f'{call} {name}: only in one recording')
                continue
            (k1, d1), (k2, d2) = mine[name], theirs[name]
            if k1 == 't' or k2 == 't':
                lines += 1
                if d1 != d2:
                    texts += 1
                    if len(t.shown) < SHOW:
                        t.shown.append(f'{call} {name}: {d1!r} -> {d2!r}')
                continue
            x, y = d1.split(' ') if d1 else [], d2.split(' ') if d2 else []
            if len(x) != len(y):
                t.differ += 1
                t.shown.append(f'{call} {name}: {len(x)} values -> {len(y)}')
                continue
            for i, (u, v) in enumerate(zip(x, y)):
                if k1 == 'x':
                    t.number(u, v, f'{call} {name}[{i}]')
                else:
                    t.numbers += 1
                    if u != v:
                        t.differ += 1
                        if len(t.shown) < SHOW:
                            t.shown.append(f'{call} {name}[{i}]: {u} -> {v}')
    t.differ += texts + len(missing)
    if missing:
        t.shown.append(f'{len(missing)} calls in one recording only (first: {missing[0]})')
    t.name = (f'{file}: {lines} text lines ({texts} differ), {len(refused)} refused calls'
              + (f' ({len(changed)} refused in one recording only)' if changed else '') + ';')
    return t.report()


REC_FILES = ['python_run.rec', 'python_cases.rec', 'python_mud_steps.rec', 'python_xarray.rec',
             'python_dask.rec', 'python_bmi.rec', 'capi.rec', 'fortran.rec', 'bmi_cpp.rec']


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: compare_outputs.py OLD_DIR NEW_DIR')
    old, new = sys.argv[1], sys.argv[2]
    for f in INPUTS:
        with open(f'{old}/{f}', 'rb') as x, open(f'{new}/{f}', 'rb') as y:
            if x.read() != y.read():
                sys.exit(f'the inputs differ ({f}): the recordings are not of the same cases')
    sand = read_lines(f'{old}/sand.csv')
    calls = read_lines(f'{old}/module_cases.hex')

    def call_in1(row):
        fields = calls[row].split(' ')
        nin = int(fields[0])
        return ','.join(repr(hex_value(h)) for h in fields[3:3 + nin]) + f'; {fields[1]} inputs'

    bad = compare_cli(old, new, sand)
    bad += compare_hex(old, new, 'module_matrix.hex', MATRIX_ELEMENTS, 'row',
                       lambda r: sand[r])
    skip = frozenset(compare_refused(read_refused(old), read_refused(new)))
    bad += compare_hex(old, new, 'module_cases.out.hex', CASE_ELEMENTS, 'call', call_in1, skip)
    bad += compare_text(old, new, call_in1, skip)
    for file in REC_FILES:
        bad += compare_records(old, new, file)
    print('identical' if bad == 0 else f'{bad} differences')
    sys.exit(0 if bad == 0 else 1)


if __name__ == '__main__':
    main()
