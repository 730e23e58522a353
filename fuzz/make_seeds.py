#!/usr/bin/env python3
"""Writes the seed corpus of the call fuzzer: a few realistic calls encoded
in the harness's byte format (every value as a raw double)."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
os.makedirs(out, exist_ok=True)

# Kind byte of an argument: bits 0-2 all set, not double; 0x08 sparse,
# 0x10 complex (of bits 0x18); 0x80 a tall matrix (one more rows byte).
SPARSE, COMPLEX = 0x08, 0x10

def array(rows, cols, values, kind=0):
    b = bytes([kind, rows % 256, cols])
    for v in values:
        b += bytes([200]) + struct.pack("<d", v)
    return b

shelf = [1, 20, 0.3, 1, 0, 2, 10, 0, 0.0002, 0, 0, 0, 2650, 35, 10]
current = [3, 10, 0.5, 1, 30, 0, 0, 0, 0.0002, 0, 0, 0, 2650, 35, 10]
waves = [5, 10, 0, 1, 0, 1.5, 8, 0, 0.0003, 0, 0, 0, 2650, 35, 10]
mud7 = [7, 10, 0.3, 1, 0, 1, 8, 0, 0.00003, 0, 0, 0, 2650, 35, 10, 600, 0]
stress10 = [10, 5, 0.3, 1, 0, 0, 0, 0, 0.00003, 0, 0, 0, 2650, 35, 10, 600, 1]
conc = [0.0] * 6 + [0.02, 0.05, 0.03] + [0.0] * 12
bed = [0, 0.05, 0.2, 0.3, 0.6, 1.0, 150, 300, 600]  # 3 x 3, column by column
in2 = [1] + [-999] * 27 + [3, 1]

def column_major(rows):
    return [r[c] for c in range(len(rows[0])) for r in rows]

seeds = {
    "version": bytes([0, 1]),
    "shelf": bytes([1, 5]) + array(1, 15, shelf),
    "current": bytes([1, 7]) + array(1, 15, current),
    "waves": bytes([1, 7]) + array(1, 15, waves),
    "matrix": bytes([1, 2]) + array(3, 15, column_major([shelf, current, waves])),
    "mud7": bytes([3, 7]) + array(1, 17, mud7) + array(1, 21, conc) + array(3, 3, bed),
    "stress10": bytes([4, 7]) + array(1, 17, stress10) + array(1, 21, conc) + array(3, 3, bed)
                + array(1, 30, in2),
    "sparse_in1": bytes([1, 2]) + array(1, 15, shelf, SPARSE),
    "complex_conc": bytes([3, 7]) + array(1, 17, mud7) + array(1, 21, conc, COMPLEX) + array(3, 3, bed),
    "sparse_bedcha": bytes([3, 7]) + array(1, 17, mud7) + array(1, 21, conc) + array(3, 3, bed, SPARSE),
    "stress10_negative": bytes([3, 7]) + array(1, 17, stress10[:2] + [-0.1] + stress10[3:])
                         + array(1, 21, conc) + array(3, 3, bed),
    "mud7_negative_step": bytes([3, 7]) + array(1, 17, mud7[:15] + [-600, 0])
                          + array(1, 21, conc) + array(3, 3, bed),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
