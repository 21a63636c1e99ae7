// The user-defined thermistor curves of a simulated QL79 (and DX79): eight input types, 0x70 to
// 0x77, each with the Steinhart-Hart coefficients A, B and C as single-precision bit patterns.
//   "@AAS" + L + "T" + TT + "C" + eight hex digits   stores coefficient L (A, B or C) of type TT:
//   "!AA"; refused ("?AA") when the type, letter or digits are malformed.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

constexpr int kCurveTypes = 8;
constexpr int kFirstCurveType = 0x70;

struct ThermistorCurveState {
    // words[type - 0x70][0..2]: A, B, C; stored[...] says whether a word was written.
    std::array<std::array<uint32_t, 3>, kCurveTypes> words{};
    std::array<std::array<bool, 3>, kCurveTypes> stored{};
};

} // namespace sim
