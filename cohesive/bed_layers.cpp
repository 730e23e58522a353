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

}  // namespace velmoran
