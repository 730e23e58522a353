#!/usr/bin/python3
"""The bits of a fixed set of results against their digest, to show that the
numbers depend neither on the machine nor on its C library.

Usage: bit_digest.py DIGEST_FILE [--write]   (the package on PYTHONPATH)

The inputs are made by the bit-identity recording's generator
(make_inputs.py, a fixed seed, Python's own random sequence) with its
log-uniform draw made of arithmetic alone (the C library's log10 and pow,
which it used, give other bits on another processor): 100,000 sand rows of the matrix call, 6,000
single calls with the mud step (IOPT1 7 and 10) and the sand chain, and 60
mud series of 8 sites x 24 steps. Each part's outputs, as IEEE bit
patterns, go into one SHA-256; the digests are compared with DIGEST_FILE,
or written into it with --write. Run once as it is and once with glibc's
FMA and AVX2 variants forced off (GLIBC_TUNABLES): the same digests show
that the processor's features no longer reach the numbers; a Debian 12 and
a Debian 13 machine giving them show the same for the release.
"""
import hashlib
import pathlib
import sys
import tempfile

import numpy as np

import velmoran

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here))
import make_inputs  # noqa: E402


def logu_arithmetic(a, b):
    """A value between a and b (0 < a < b), about log-uniform: a decade of
    the range by chance (the last one by its share), then a uniform value in
    it; only multiplications, divisions and sums, exact in IEEE everywhere."""
    edges = [a]
    while edges[-1] * 10.0 < b:
        edges.append(edges[-1] * 10.0)
    edges.append(b)
    weights = [1.0] * (len(edges) - 2) + [(b / edges[-2] - 1.0) / 9.0]
    t = make_inputs.r() * sum(weights)
    k = 0
    while k < len(weights) - 1 and t >= weights[k]:
        t -= weights[k]
        k += 1
    return edges[k] + (edges[k + 1] - edges[k]) * make_inputs.r()


make_inputs.logu = logu_arithmetic


def numbers(line):
    return np.frombuffer(bytes.fromhex(line.replace(' ', '')), dtype='>f8').astype(np.float64)


def digest_parts(rec):
    parts = {}
    lines = (rec / 'sand.hex').read_text().split('\n')[:-1]
    sand = np.array([numbers(l) for l in lines])
    r = velmoran.cases(sand, threads=4)
    h = hashlib.sha256()
    for name in sorted(r):
        h.update(name.encode())
        h.update(np.ascontiguousarray(r[name]).tobytes())
    parts['sand_rows'] = (len(sand), h.hexdigest())

    h = hashlib.sha256()
    calls = 0
    for line in (rec / 'module_cases.hex').read_text().split('\n')[:-1]:
        args = make_inputs.module_call_arguments(line, lambda f: numbers(''.join(f)))
        try:
            o = velmoran.run(*args)
        except velmoran.VelmoranError:
            h.update(b'refused')
            continue
        calls += 1
        for name in ('OUT1', 'OUT2', 'OUT3', 'OUT4', 'OUT6', 'OUT7'):
            h.update(np.ascontiguousarray(getattr(o, name), dtype=np.float64).tobytes())
        h.update('\n'.join(o.OUT5).encode())
    parts['single_calls'] = (calls, h.hexdigest())

    lines = (rec / 'mud_series.hex').read_text().split('\n')[:-1]
    S, N = 24, 8
    per = 1 + S * N + 3 * N
    h = hashlib.sha256()
    series = 0
    for g in range(len(lines) // per):
        block = lines[g * per:(g + 1) * per]
        rows = [numbers(l) for l in block[1:]]
        forcing = np.array(rows[:S * N]).reshape(S, N, 17).transpose(0, 2, 1)
        conc = np.array(rows[S * N:S * N + N])
        bed = np.array(rows[S * N + N:S * N + 2 * N]).reshape(N, 3, 20).transpose(2, 1, 0)
        in2 = np.array(rows[S * N + 2 * N:]) if int(block[0]) else None
        try:
            s = velmoran.mud_steps(forcing, conc, bed, in2, threads=3)
        except velmoran.VelmoranError:
            h.update(b'refused')
            continue
        series += 1
        for name in ('OUT3', 'CONC', 'BEDCHA', 'OUT1'):
            h.update(np.ascontiguousarray(getattr(s, name)).tobytes())
    parts['mud_series'] = (series, h.hexdigest())
    return parts


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != '--write'):
        print(__doc__, file=sys.stderr)
        return 2
    digest_file = pathlib.Path(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        argv, sys.argv = sys.argv, ['make_inputs.py', tmp]
        try:
            make_inputs.main()
        finally:
            sys.argv = argv
        parts = digest_parts(pathlib.Path(tmp))
    text = ''.join(f'{name} {count} {digest}\n' for name, (count, digest) in parts.items())
    if len(sys.argv) == 3:
        digest_file.write_text(text)
        print(text, end='')
        return 0
    expected = digest_file.read_text()
    failed = 0
    for line, want in zip(text.splitlines(), expected.splitlines()):
        ok = line == want
        failed += not ok
        print(f"{'same' if ok else 'DIFFERENT'}: {line}" + ('' if ok else f' (expected {want})'))
    print(f'{3 - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
