// SPDX-License-Identifier: MIT
// Breadth-first search over the move rule, for proving the budgets and for benchmarks.
#include "solver.h"

#include "move.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <string_view>

namespace pluhar {

namespace {

// The pours are made by the move rule itself, typed as the pupil would type them, so the
// search cannot drift from what the task window does.
constexpr std::array<std::string_view, VesselCount> VesselTexts{"1", "2", "3"};

struct TVisit {
    Vessels Previous;
    TPour Pour;
};

} // namespace

std::optional<std::vector<TPour>> ShortestSolution(const TZadInfo& task) {
    // Every state reached so far, with the state and pour it was first reached by; the start
    // is the only state without one.
    std::map<Vessels, std::optional<TVisit>> visited;
    std::deque<Vessels> queue;
    visited.emplace(task.Start, std::nullopt);
    queue.push_back(task.Start);

    while (!queue.empty()) {
        const Vessels current = queue.front();
        queue.pop_front();
        if (current == task.Goal) {
            std::vector<TPour> pours;
            for (auto it = visited.find(current); it->second;
                 it = visited.find(it->second->Previous)) {
                pours.push_back(it->second->Pour);
            }
            std::reverse(pours.begin(), pours.end());
            return pours;
        }
        for (int from = 1; from <= VesselCount; ++from) {
            for (int to = 1; to <= VesselCount; ++to) {
                TZadState state;
                state.Amount = current;
                const TMoveOutcome outcome =
                    MakeMove(task, state, VesselTexts[static_cast<std::size_t>(from - 1)],
                             VesselTexts[static_cast<std::size_t>(to - 1)]);
                // Moves that pour nothing leave the amounts as they were: no new state.
                if (outcome.Kind != TMoveKind::Poured) {
                    continue;
                }
                if (visited.emplace(state.Amount, TVisit{current, TPour{from, to}}).second) {
                    queue.push_back(state.Amount);
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace pluhar
