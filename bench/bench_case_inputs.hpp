// The benchmark cases: the shelf case (a 2 m, 10 s wave over 0.2 mm sand in
// 20 m of water, 0.3 m/s at 1 m) by option and flow regime.
#pragma once

#include <cstring>

#include "ground/case_layout.hpp"

namespace velmoran::bench {

enum Regime { CURRENT_SAND, WAVES_SAND, COMBINED_SAND, CURRENT_MUD, COMBINED_MUD };

inline constexpr const char* REGIME_NAMES[] = {"current_sand", "waves_sand", "combined_sand",
                                               "current_mud", "combined_mud"};

inline void fill_case(double IN1[IN1_SIZE], int option, Regime regime) {
    //                    IOPT1   h   U    z  dirC  H  T   dirW  D       eta lam slope rho_s S  temp dt  ulva
    const double base[17] = {1, 20, 0.3, 1, 0, 2, 10, 30, 0.0002, 0, 0, 0, 2650, 35, 10, 600, 0};
    static_assert(sizeof base == IN1_SIZE * sizeof(double));
    std::memcpy(IN1, base, sizeof base);
    IN1[0] = option;
    if (regime == CURRENT_SAND || regime == CURRENT_MUD) IN1[5] = IN1[6] = 0;
    if (regime == WAVES_SAND) IN1[2] = 0;
    if (regime == CURRENT_MUD || regime == COMBINED_MUD) IN1[8] = 3e-5;
    if (option == 10) IN1[2] = 0.3;  // imposed stress (Pa)
}

}  // namespace velmoran::bench
