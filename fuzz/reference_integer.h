// SPDX-License-Identifier: MIT
// A second, independent reading of the whole-number syntax of the input boxes, for the fuzzers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pluhar_fuzz {

// Written straight from the rule the boxes follow, not from the engine: blanks (the space
// only), at most one sign, then decimal digits or a prefix with hexadecimal digits, nothing
// after. The digits stay text until they are known to fit, so this reading has no overflow
// path of its own that could hide the same mistake as the engine's.
inline std::optional<std::int32_t> ReferenceInteger(std::string_view text) {
    const auto isDecimal = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    const auto hexValue = [](char c) -> std::uint32_t {
        if (c >= '0' && c <= '9') {
            return static_cast<std::uint32_t>(c - '0');
        }
        if (c >= 'a' && c <= 'f') {
            return static_cast<std::uint32_t>(c - 'a' + 10);
        }
        return static_cast<std::uint32_t>(c - 'A' + 10);
    };
    const auto withoutLeadingZeros = [](std::string_view digits) {
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
    };

    std::string_view rest = text;
    const std::size_t firstNonBlank = rest.find_first_not_of(' ');
    rest.remove_prefix(firstNonBlank == std::string_view::npos ? rest.size() : firstNonBlank);

    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    if (!rest.empty() && std::all_of(rest.begin(), rest.end(), isDecimal)) {
        // Ten digits at most, and at ten digits no more than the limit; equal lengths of
        // digit text compare as the numbers do.
        const std::string_view digits = withoutLeadingZeros(rest);
        const std::string_view limit = negative ? "2147483648" : "2147483647";
        if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
            return std::nullopt;
        }
        std::int64_t magnitude = 0;
        for (const char c : digits) {
            magnitude = magnitude * 10 + (c - '0');
        }
        return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    }

    constexpr std::array<std::string_view, 5> HexPrefixes{"$", "x", "X", "0x", "0X"};
    for (const std::string_view prefix : HexPrefixes) {
        if (!rest.starts_with(prefix)) {
            continue;
        }
        const std::string_view hexDigits = rest.substr(prefix.size());
        if (hexDigits.empty() || !std::all_of(hexDigits.begin(), hexDigits.end(), isHex)) {
            return std::nullopt;
        }
        const std::string_view digits = withoutLeadingZeros(hexDigits);
        if (digits.size() > 8) {
            return std::nullopt;
        }
        std::uint32_t pattern = 0;
        for (const char c : digits) {
            pattern = pattern << 4 | hexValue(c);
        }
        // The pattern is a two's-complement value; the minus sign negates it within 32 bits,
        // so -$80000000 stays -2147483648.
        if (negative) {
            pattern = 0U - pattern;
        }
        return static_cast<std::int32_t>(pattern);
    }
    return std::nullopt;
}

} // namespace pluhar_fuzz
