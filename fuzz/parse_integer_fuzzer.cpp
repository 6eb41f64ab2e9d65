// SPDX-License-Identifier: MIT
// Fuzz target: the engine's integer conversion against an independent reading of the syntax.
#include "fuzz_support.h"
#include "reference_integer.h"

#include "move.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole input is the text of one box; any byte may stand in it.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> engine = pluhar::ParseInteger(text);
    const std::optional<std::int32_t> reference = pluhar_fuzz::ReferenceInteger(text);
    if (engine != reference) {
        pluhar_fuzz::Fail("ParseInteger(" + pluhar_fuzz::Quoted(text) + ") gives " +
                          pluhar_fuzz::Shown(engine) + ", the reference reading gives " +
                          pluhar_fuzz::Shown(reference));
    }
    return 0;
}
