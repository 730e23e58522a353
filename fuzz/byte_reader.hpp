// The fuzz harnesses' reading of arbitrary bytes as counts and values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velmoran {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    double raw_double() {
        double v = 0.0;
        std::uint8_t b[8] = {};
        for (std::uint8_t& x : b) x = byte();
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    // Special values often, small whole numbers (options 7 and 10, -999,
    // zero depths) next, raw bit patterns otherwise.
    double value() {
        static constexpr double specials[16] = {
            0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
            1e308, -1e308, 5e-324, 1e-300, -999.0, 0.0002, 6.299999949987978e-05,
            0.0005000000237487257, 0.009999999776482582, 2650.0, 4000.0};
        const std::uint8_t s = byte();
        if (s < 64) return specials[s % 16];
        if (s < 128) return static_cast<double>(static_cast<int>(s) - 96) * 0.5;
        return raw_double();
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

}  // namespace velmoran
