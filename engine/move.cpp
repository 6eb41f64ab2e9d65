// SPDX-License-Identifier: MIT
// The move rule: converting the typed vessel numbers, pouring, and counting the move.
#include "move.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace pluhar {

namespace {

constexpr std::string_view EmptyInputText = "Пожалуйста, введите числа";
constexpr std::string_view OutOfRangeText = "ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА";
constexpr std::string_view SameVesselText = "ОШИБКА";
constexpr std::string_view SourceEmptyText = "НЕТ ВОДЫ";
constexpr std::string_view TargetFullText = "ПЕРЕЛИВ";

// The magnitude of the most negative value; the positive limit is one less.
constexpr std::uint32_t NegativeLimit = 2147483648u;
constexpr std::size_t MaxHexDigits = 8;

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1 when `c` is no hexadecimal digit. Compares bytes, not the locale's idea of a digit.
int HexDigitValue(char c) {
    if (IsDecimalDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The sign is applied modulo 2^32 and converted once, so "-$80000000" stays -2147483648
// instead of negating INT_MIN.
std::int32_t ApplySign(std::uint32_t magnitude, bool negative) {
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    const std::uint32_t limit = negative ? NegativeLimit : NegativeLimit - 1;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (!IsDecimalDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked on every digit so a long run of digits cannot overflow the accumulator.
        if (value > limit) {
            return std::nullopt;
        }
    }
    return ApplySign(static_cast<std::uint32_t>(value), negative);
}

std::optional<std::int32_t> ParseHex(std::string_view digits, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t pattern = 0;
    std::size_t significant = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        if (significant == 0 && digit == 0) {
            continue; // leading zeros do not count against the eight digits
        }
        if (++significant > MaxHexDigits) {
            return std::nullopt;
        }
        pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    return ApplySign(pattern, negative);
}

std::string NotANumberText(std::string_view badText) {
    std::string text = "'";
    text += badText;
    text += "' is not a valid integer value.";
    return text;
}

std::string LogLine(const TZadState& state) {
    return std::to_string(state.MoveCount) + ").   " + std::to_string(state.FromNo) + " - " +
           std::to_string(state.ToNo);
}

// Counting is added afterwards, for the kinds that count.
TMoveOutcome Outcome(TMoveKind kind, TLineAction lineAction, std::string_view lineText = {}) {
    TMoveOutcome outcome;
    outcome.Kind = kind;
    outcome.LineAction = lineAction;
    outcome.LineText = lineText;
    return outcome;
}

TMoveOutcome NotANumber(std::string_view badText) {
    TMoveOutcome outcome = Outcome(TMoveKind::NotANumber, TLineAction::LineKeep);
    outcome.BoxText = NotANumberText(badText);
    outcome.BadText = badText;
    return outcome;
}

// Tests the pair FromNo -> ToNo (both 1..3 and different) and pours when it can. Only here
// does liquid move.
TMoveOutcome Pour(const TZadInfo& task, TZadState& state) {
    const auto from = static_cast<std::size_t>(state.FromNo - 1);
    const auto to = static_cast<std::size_t>(state.ToNo - 1);
    Vessels& amount = state.Amount;
    if (amount[from] == 0) {
        // Tested before the target: an empty source into a full target is "no water".
        return Outcome(TMoveKind::SourceEmpty, TLineAction::LineSet, SourceEmptyText);
    }
    if (amount[to] == task.Capacity[to]) {
        return Outcome(TMoveKind::TargetFull, TLineAction::LineSet, TargetFullText);
    }
    // Fill the target to the brim or empty the source, whichever comes first; what does not
    // fit stays in the source, so the total never changes.
    const std::int32_t moved = std::min(amount[from], task.Capacity[to] - amount[to]);
    amount[from] -= moved;
    amount[to] += moved;
    // Every pour clears the line, whatever the direction, so no stale error stays under it.
    return Outcome(TMoveKind::Poured, TLineAction::LineClear);
}

} // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos) {
        return std::nullopt;
    }
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        return ParseHex(rest.substr(1), negative);
    }
    // "0x" alone is no number; as a decimal "0" followed by "x" it would be none either.
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        return ParseHex(rest.substr(2), negative);
    }
    return ParseDecimal(rest, negative);
}

void ResetZad(const TZadInfo& task, TZadState& state) {
    state.Amount = task.Start;
    state.FromNo = 0;
    state.ToNo = 0;
    state.MovesLeft = task.Budget;
    state.MoveCount = 0;
}

TMoveOutcome MakeMove(const TZadInfo& task, TZadState& state, std::string_view fromText,
                      std::string_view toText) {
    if (fromText.empty() || toText.empty()) {
        TMoveOutcome outcome = Outcome(TMoveKind::EmptyInput, TLineAction::LineKeep);
        outcome.BoxText = EmptyInputText;
        return outcome;
    }

    // Each number is kept as soon as it converts, so a bad to-text still leaves the new FromNo.
    const std::optional<std::int32_t> from = ParseInteger(fromText);
    if (!from) {
        return NotANumber(fromText);
    }
    state.FromNo = *from;
    const std::optional<std::int32_t> to = ParseInteger(toText);
    if (!to) {
        return NotANumber(toText);
    }
    state.ToNo = *to;

    if (state.FromNo < 1 || state.FromNo > VesselCount || state.ToNo < 1 ||
        state.ToNo > VesselCount) {
        return Outcome(TMoveKind::OutOfRange, TLineAction::LineSet, OutOfRangeText);
    }

    TMoveOutcome outcome =
        state.FromNo == state.ToNo
            ? Outcome(TMoveKind::SameVessel, TLineAction::LineSet, SameVesselText)
            : Pour(task, state);

    // Every move that names two vessels counts, whether or not liquid moved.
    ++state.MoveCount;
    --state.MovesLeft;
    outcome.Counted = true;
    outcome.LogLine = LogLine(state);
    return outcome;
}

} // namespace pluhar
