// SPDX-License-Identifier: MIT
// The whole-number syntax of the input boxes, as one table of typed texts.
#include "move.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using pluhar::ParseInteger;

struct TParseCase {
    std::string_view Text;
    std::optional<std::int32_t> Value; // empty: no number
};

constexpr std::optional<std::int32_t> None = std::nullopt;

// Rows of related cases read better than one case a line.
// clang-format off
const TParseCase ParseCases[] = {
    // Every way of naming vessel 3, with and without blanks in front.
    {"3", 3}, {"+3", 3}, {"03", 3}, {"$3", 3}, {"x3", 3}, {"X3", 3}, {"0x3", 3}, {"0X3", 3},
    {" 3", 3}, {"  +3", 3}, {" 03", 3}, {"   $3", 3}, {" x3", 3}, {" X3", 3}, {"  0x3", 3},
    {" 0X3", 3},

    // Only the space is a blank, and only in front; "\xC2\xA0" is a no-break space.
    {"3 ", None}, {"\t3", None}, {"3\t", None}, {"\n3", None}, {"\xC2\xA0" "3", None},
    {"3 3", None}, {std::string_view("3\0", 2), None},

    // Not a whole number at all.
    {"", None}, {" ", None}, {"    ", None}, {"3.0", None}, {"два", None}, {"1e3", None},
    {"3x", None}, {"0x3g", None}, {"$g", None},

    // A sign or a prefix alone, or followed by a blank, or doubled.
    {"+", None}, {"-", None}, {"$", None}, {"x", None}, {"X", None}, {"0x", None},
    {"0X", None}, {"-$", None}, {"+ 3", None}, {"- 3", None}, {"$ 3", None}, {"x 3", None},
    {"0x 3", None}, {"--3", None}, {"+-3", None}, {"-+3", None}, {"$-3", None}, {"$$3", None},
    {"0xx3", None}, {"0$3", None}, {"00x3", None}, {"x0x3", None},

    // Decimal numbers and the edges of the signed 32-bit range.
    {"-1", -1}, {"0", 0}, {"-0", 0}, {"+0", 0}, {"4", 4}, {"  -12", -12},
    {"2147483647", INT_MAX}, {"+2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    {"00000000000000000000042", 42}, {"-000000000002147483648", INT_MIN},
    {"2147483648", None}, {"-2147483649", None}, {"4294967295", None}, {"4294967296", None},
    {"99999999999999999999999999", None},

    // Hexadecimal: a 32-bit pattern read as signed, then negated by "-".
    {"$FFFFFFFF", -1}, {"-$FFFFFFFF", 1}, {"$7FFFFFFF", INT_MAX}, {"$80000000", INT_MIN},
    {"-$80000000", INT_MIN}, {"-x80000001", INT_MAX}, {"$abcdef", 0xABCDEF},
    {"0XaBcDeF", 0xABCDEF}, {"-0x10", -16}, {"+X10", 16}, {"$0", 0},
    {"$0000000000000000", 0},

    // At most eight digits count, once the leading zeros are skipped.
    {"$000000001", 1}, {"$012345678", 0x12345678}, {"0x00000000FFFFFFFF", -1},
    {"$123456789", None}, {"$100000000", None}, {"-0x100000000", None},
};
// clang-format on

TEST(ParseInteger, FollowsTheWholeNumberSyntax) {
    for (const TParseCase& c : ParseCases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.Text << "\"");
        EXPECT_EQ(ParseInteger(c.Text), c.Value);
    }
}

} // namespace
