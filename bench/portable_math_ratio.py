#!/usr/bin/python3
"""The per-case cost of the portable maths against the C library's.

Usage: portable_math_ratio.py PORTABLE_BENCH LIBC_BENCH [ROUNDS]

Runs the two builds of the per-case benchmark (bench_run_case.cpp) in turn,
ROUNDS times each (default 5), on the per-case families: a case through
run_case, one module call, and the matrix rows on one thread; keeps the best
time of each benchmark in each program and prints the ratio portable / libc
per benchmark and, per family, the geometric mean. Above 1.0 the portable
maths are slower. The C library's program runs a third time with glibc's
FMA and AVX2 variants off (the code a processor without them gets): the
second ratio, portable / libc without FMA.
"""
import json
import math
import os
import subprocess
import sys

FAMILIES = {
    'run_case': 'run_case/',
    'one module call': 'BM_CallOneCase',
    'matrix rows, one thread': 'BM_MatrixCoreLoop',
}
FILTER = 'run_case/|BM_CallOneCase|BM_MatrixCoreLoop/rows:10000/threads:1/'


def times(program, env=None):
    out = subprocess.run([program, f'--benchmark_filter={FILTER}', '--benchmark_format=json',
                          '--benchmark_min_time=0.05'], check=True, capture_output=True, text=True,
                         env=env)
    return {b['name']: b['cpu_time'] for b in json.loads(out.stdout)['benchmarks']}


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    rounds = int(sys.argv[3]) if len(sys.argv) == 4 else 5
    no_fma = dict(os.environ, GLIBC_TUNABLES='glibc.cpu.hwcaps=-AVX2,-FMA')
    runs = [(sys.argv[1], None), (sys.argv[2], None), (sys.argv[2], no_fma)]
    best = [{}, {}, {}]
    for _ in range(rounds):
        for k, (program, env) in enumerate(runs):
            for name, t in times(program, env).items():
                best[k][name] = min(t, best[k].get(name, math.inf))
    print(f'  {"benchmark":60s} {"portable":>13s} {"libc":>13s} {"libc no FMA":>13s}  ratios')
    for family, prefix in FAMILIES.items():
        names = [n for n in best[0] if n.startswith(prefix) and n in best[1]]
        # One thread only for the matrix rows.
        if family.startswith('matrix'):
            names = [n for n in names if 'threads:1/' in n]
        ratios = [best[0][n] / best[1][n] for n in names]
        ratios_no_fma = [best[0][n] / best[2][n] for n in names]
        for n, r, q in zip(names, ratios, ratios_no_fma):
            print(f'  {n:60s} {best[0][n]:10.0f} ns {best[1][n]:10.0f} ns {best[2][n]:10.0f} ns'
                  f'  {r:.3f} {q:.3f}')
        if ratios:
            def mean(rs):
                return math.exp(sum(map(math.log, rs)) / len(rs))
            print(f'{family}: portable / libc = {mean(ratios):.3f}, portable / libc without FMA = '
                  f'{mean(ratios_no_fma):.3f} (geometric means of {len(ratios)})')
    return 0


if __name__ == '__main__':
    sys.exit(main())
