// SPDX-License-Identifier: MIT
// The move rule: one press of OK turns the two typed vessel numbers into a pour and an outcome.
#pragma once

#include "zadtable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pluhar {

struct TZadState {
    Vessels Amount{};
    std::int32_t FromNo = 0;
    std::int32_t ToNo = 0;
    std::int32_t MovesLeft = 0;
    std::int32_t MoveCount = 0;
    bool operator==(const TZadState&) const = default;
};

enum class TMoveKind {
    EmptyInput,
    NotANumber,
    OutOfRange,
    SameVessel,
    SourceEmpty,
    TargetFull,
    Poured
};

enum class TLineAction { LineSet, LineClear, LineKeep };

struct TMoveOutcome {
    TMoveKind Kind = TMoveKind::EmptyInput;
    TLineAction LineAction = TLineAction::LineKeep;
    std::string LineText;
    bool Counted = false;
    std::string LogLine;
    std::string BoxText;
    std::string BadText;
    bool operator==(const TMoveOutcome&) const = default;
};

// The whole-number syntax the input boxes accept: leading blanks, an optional sign, decimal
// digits or a hexadecimal prefix ($, x, X, 0x, 0X) with hex digits, nothing after. Empty when
// the text is no number or lies outside the signed 32-bit range.
std::optional<std::int32_t> ParseInteger(std::string_view text);

void ResetZad(const TZadInfo& task, TZadState& state);

TMoveOutcome MakeMove(const TZadInfo& task, TZadState& state, std::string_view fromText,
                      std::string_view toText);

} // namespace pluhar
