"""A Python framework's use of the components (velmoran.bmi, the same C++
components bound), writing the drivers' common text (driver.cpp).

    python3 driver.py SAND_CONFIG MUD_CONFIG OUT
"""
import struct
import sys

import numpy as np

from velmoran.bmi import MudBed, SandTransport


def hexes(values):
    return "".join(" %016X" % struct.unpack("<Q", struct.pack("<d", float(x)))[0] for x in values)


def print_values(m, out):
    out.write(hexes([m.get_current_time()]) + " time\n")
    for name in m.get_output_var_names():
        v = np.empty(m.get_var_nbytes(name) // m.get_var_itemsize(name), dtype=m.get_var_type(name))
        m.get_value(name, v)
        if v.dtype == np.int32:
            out.write("value " + name + "".join(" %d" % x for x in v) + "\n")
            continue
        two = m.get_value_at_indices(name, np.empty(2), np.array([v.size - 1, 0], dtype=np.int32))
        same = np.array_equal(m.get_value_ptr(name).view(np.uint64), v.view(np.uint64)) and (
            two.view(np.uint64).tolist() == v[[-1, 0]].view(np.uint64).tolist())
        out.write("value " + name + hexes(v) + ("" if same else " MISMATCH") + "\n")


def drive(m, config, out):
    m.initialize(config)
    out.write("component %s\n" % m.get_component_name())
    out.write("inputs %d outputs %d\n" % (m.get_input_item_count(), m.get_output_item_count()))
    for kind, names in (("input", m.get_input_var_names()), ("output", m.get_output_var_names())):
        for name in names:
            out.write("%s %s [%s] grid %d itemsize %d nbytes %d %s\n" % (
                kind, name, m.get_var_units(name), m.get_var_grid(name), m.get_var_itemsize(name),
                m.get_var_nbytes(name), m.get_var_location(name)))
    shape = m.get_grid_shape(0, np.empty(2, dtype=np.int32))
    out.write("grid 0 %s rank %d size %d shape %d %d\n" % (
        m.get_grid_type(0), m.get_grid_rank(0), m.get_grid_size(0), shape[0], shape[1]))
    numbers = list(m.get_grid_spacing(0, np.empty(2))) + list(m.get_grid_origin(0, np.empty(2)))
    numbers += list(m.get_grid_x(0, np.empty(shape[1]))) + list(m.get_grid_y(0, np.empty(shape[0])))
    out.write("spacing origin x y" + hexes(numbers) + "\n")
    out.write("times" + hexes([m.get_start_time(), m.get_end_time(), m.get_time_step()])
              + " " + m.get_time_units() + "\n")
    # Two cells of another depth: a deep one and a shallow one.
    m.set_value_at_indices("sea_water__depth", np.array([1, 6], dtype=np.int32), np.array([25.0, 3.0]))
    for _ in range(3):
        m.update()
        print_values(m, out)
    m.update_until(m.get_current_time() + 0.5 * m.get_time_step())
    print_values(m, out)
    m.finalize()


def main():
    sand, mud, path = sys.argv[1:]
    with open(path, "w") as out:
        drive(SandTransport(), sand, out)
        drive(MudBed(), mud, out)


if __name__ == "__main__":
    main()
