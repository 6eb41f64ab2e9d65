// SPDX-License-Identifier: MIT
// Helpers shared by the fuzz targets: printing any bytes readably and stopping at a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace pluhar_fuzz {

// The bytes in double quotes, with everything but printable ASCII as \xNN, so a finding can be
// typed back in exactly.
inline std::string Quoted(std::string_view bytes) {
    constexpr std::string_view HexDigits = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            quoted += c;
        } else {
            quoted += "\\x";
            quoted += HexDigits[byte >> 4];
            quoted += HexDigits[byte & 0xf];
        }
    }
    quoted += '"';
    return quoted;
}

inline std::string Shown(const std::optional<std::int32_t>& number) {
    return number ? std::to_string(*number) : std::string("no number");
}

// Aborting, rather than throwing or returning, is what makes libFuzzer keep the input as a
// crash artifact and what makes the corpus replay fail.
[[noreturn]] inline void Fail(const std::string& message) {
    std::fprintf(stderr, "\n*** FUZZ CHECK FAILED: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace pluhar_fuzz
