// SPDX-License-Identifier: MIT
// Grading: after each counted move, a school grade 5..1 for a reached goal, or the failure verdict.
#pragma once

#include "move.h"

#include <cstdint>
#include <string>

namespace pluhar {

enum class TVerdictKind { NoVerdict, Graded, Failed };

struct TZadVerdict {
    TVerdictKind Kind = TVerdictKind::NoVerdict;
    std::int32_t Grade = 0;
    std::string BoxText;
    std::string LineText;
    std::string GradeText;
    bool operator==(const TZadVerdict&) const = default;
};

TZadVerdict GradeMove(const TZadInfo& task, const TZadState& state);

} // namespace pluhar
