// SPDX-License-Identifier: MIT
// The six pouring tasks: capacities, start and goal amounts, move budget and statement texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace pluhar {

inline constexpr int VesselCount = 3;
inline constexpr int TaskCount = 6;

// Litres in vessels 1, 2 and 3, at indices 0, 1 and 2.
using Vessels = std::array<std::int32_t, VesselCount>;

struct TZadInfo {
    std::int32_t Number;
    Vessels Capacity;
    Vessels Start;
    Vessels Goal;
    std::int32_t Budget;
    // UTF-8, byte for byte as the windows show them; trailing blanks are part of the text.
    std::span<const std::string_view> TaskLines;
    std::span<const std::string_view> ListLines;
};

extern const std::array<TZadInfo, TaskCount> ZadTable;

// The row of task `number`, 1..6.
const TZadInfo& ZadInfo(int number);

} // namespace pluhar
