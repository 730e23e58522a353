"""Compares listings of web_bits (hexadecimal IEEE bits, one case or site
step a line) number by number: prints how many are equal, and the first
differences with their distance in units in the last place.

    compare_bits.py REFERENCE OTHER [LABEL]   status 1 when any differs
"""
import struct
import sys


def ulps(a, b):
    """Distance of two doubles given as hex bits, in ulp (on one side of 0)."""
    def ordered(h):
        i = int(h, 16)
        return i if i < 1 << 63 else (1 << 63) - i
    return abs(ordered(a) - ordered(b))


def main():
    ref, other = sys.argv[1], sys.argv[2]
    label = sys.argv[3] if len(sys.argv) > 3 else other
    total = equal = 0
    shown = 0
    with open(ref) as fa, open(other) as fb:
        for line_number, (la, lb) in enumerate(zip(fa, fb), 1):
            a, b = la.split(), lb.split()
            if len(a) != len(b):
                print(f"{label}: line {line_number} has {len(b)} fields, the reference {len(a)}")
                return 1
            for k, (x, y) in enumerate(zip(a, b)):
                total += 1
                if x == y:
                    equal += 1
                elif shown < 5:
                    shown += 1
                    far = ulps(x, y) if len(x) == 16 and len(y) == 16 else "?"
                    print(f"{label}: line {line_number} field {k + 1}: {x} against {y} ({far} ulp)")
        rest_a, rest_b = fa.read(), fb.read()
    if rest_a or rest_b:
        print(f"{label}: the listings have different lengths")
        return 1
    print(f"{label}: {equal} of {total} numbers equal ({100.0 * equal / max(total, 1):.3f} %)")
    return 0 if equal == total and total > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
