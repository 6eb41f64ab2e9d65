// SPDX-License-Identifier: MIT
// Breadth-first search over the move rule: the fewest pours from a task's start to its goal.
#pragma once

#include "zadtable.h"

#include <optional>
#include <vector>

namespace pluhar {

// Vessel numbers 1..3, as the pupil types them.
struct TPour {
    int From;
    int To;
    friend bool operator==(const TPour&, const TPour&) = default;
};

// One shortest sequence of pours from `Start` to `Goal`, or nothing when the goal is unreachable.
std::optional<std::vector<TPour>> ShortestSolution(const TZadInfo& task);

} // namespace pluhar
