#include "cohesive/bed_layers.hpp"

namespace velmoran {

BedLayerTable make_bed_layer_table(double BEDCHA[BED_SIZE], int rows) {
    if (rows < MIN_BED_ROWS) rows = MIN_BED_ROWS;
    if (rows > BED_ROWS) rows = BED_ROWS;
    return BedLayerTable{BEDCHA, rows};
}

int count_bed_layers(const BedLayerTable& bed) {
    for (int r = 2; r <= bed.rows; ++r)
        if (bed.layer_top_depth(r) == 0.0) return r - 1;
    return bed.rows;
}

bool check_bed_layers(const double* table, int rows) {
    if (rows < MIN_BED_ROWS || rows > MAX_CHECKED_BED_ROWS) return false;
    // Read through the table's own accessors; nothing is written.
    const BedLayerTable bed{const_cast<double*>(table), rows};
    if (bed.layer_top_depth(1) != 0.0) return false;
    // The layers: row 1 and the rows down to the first later depth of 0,
    // their depths not decreasing (a NaN compares false and passes).
    const int layers = count_bed_layers(bed);
    for (int i = 2; i <= layers; ++i)
        if (bed.layer_top_depth(i - 1) > bed.layer_top_depth(i)) return false;
    for (int j = 1; j <= layers; ++j)
        if (bed.critical_erosion_stress(j) <= 0.0 || bed.dry_density(j) <= 0.0 ||
            bed.dry_density(j) >= max_dry_density)
            return false;
    // The rows below the last layer are unused: depth 0, the rest not read.
    for (int k = layers + 1; k <= rows; ++k)
        if (bed.layer_top_depth(k) != 0.0) return false;
    return true;
}

}  // namespace velmoran
