// The bed-layer table BEDCHA: rows x 3 doubles stored column by column
// (element (r, c) at position r + rows (c - 1), 1-based). Row r holds the
// state at the top of layer r; properties vary linearly down to the next
// row, and the lowest layer is uniform.
#pragma once

#include "ground/constants.hpp"

namespace velmoran {

struct BedLayerTable {
    double* BEDCHA;  // column by column
    int rows;        // row capacity

    double& layer_top_depth(int r) const { return BEDCHA[r - 1]; }                 // m
    double& critical_erosion_stress(int r) const { return BEDCHA[r - 1 + rows]; }  // Pa
    double& dry_density(int r) const { return BEDCHA[r - 1 + 2 * rows]; }          // kg/m^3
};

// Fewest rows a valid table can have: the surface layer, the one below it
// and the row whose depth 0 ends them.
constexpr int MIN_BED_ROWS = 3;

// Dry densities of a usable table lie strictly between 0 and this (kg/m^3),
// the bound the gateway checks on every table it accepts.
constexpr double max_dry_density = 4000.0;

// A view of a bed buffer of BED_SIZE doubles. The row capacity is held to
// 3..BED_ROWS: a table needs at least three rows to be valid at all, and no
// stride may reach past the buffer.
BedLayerTable make_bed_layer_table(double BEDCHA[BED_SIZE], int rows);

// layer_count: the first row from 2 on whose depth is exactly 0 ends the
// table; row 1 always counts, and a table without such a row is full.
int count_bed_layers(const BedLayerTable& bed);

// The most rows a table checked by check_bed_layers may have; the model's
// own buffers hold BED_ROWS, which is what every call passes.
constexpr int MAX_CHECKED_BED_ROWS = 50;

// Plausibility of a bed-layer table of `rows` rows (MIN_BED_ROWS to
// MAX_CHECKED_BED_ROWS) stored column by column with that many rows: the
// surface at depth 0, layer depths not decreasing, critical stresses above 0,
// dry densities between 0 and max_dry_density (both excluded), the unused
// rows at depth 0. The module refuses a BEDCHA that fails it.
bool check_bed_layers(const double* table, int rows);

}  // namespace velmoran
