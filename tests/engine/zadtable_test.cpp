// SPDX-License-Identifier: MIT
// The task table: what every row promises to the move rule, the grading and the windows.
#include "zadtable.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <string_view>

namespace {

using pluhar::TaskCount;
using pluhar::TZadInfo;
using pluhar::VesselCount;
using pluhar::ZadInfo;
using pluhar::ZadTable;

std::string Joined(std::span<const std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
    }
    return text;
}

// The statements use only blanks, ASCII digits and punctuation and the basic Cyrillic
// letters А..я (U+0410..U+044F, two bytes D0 90..D1 8F): anything else means a typing slip
// or a broken encoding.
bool OnlyPlainCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            continue;
        }
        if (i + 1 >= text.size()) {
            return false;
        }
        const auto next = static_cast<unsigned char>(text[++i]);
        const bool cyrillic = (byte == 0xD0 && next >= 0x90 && next <= 0xBF) ||
                              (byte == 0xD1 && next >= 0x80 && next <= 0x8F);
        if (!cyrillic) {
            return false;
        }
    }
    return true;
}

TEST(ZadTable, EveryRowKeepsTheInvariantsTheRulesRelyOn) {
    for (int index = 0; index < TaskCount; ++index) {
        const TZadInfo& task = ZadTable[static_cast<std::size_t>(index)];
        SCOPED_TRACE(testing::Message() << "task " << index + 1);

        EXPECT_EQ(task.Number, index + 1);
        EXPECT_EQ(&ZadInfo(index + 1), &task);

        const auto& c = task.Capacity;
        EXPECT_GT(c[0], c[1]);
        EXPECT_GT(c[1], c[2]);
        EXPECT_GE(c[2], 1);
        EXPECT_EQ(task.Start, (pluhar::Vessels{c[0], 0, 0}));
        EXPECT_EQ(std::accumulate(task.Goal.begin(), task.Goal.end(), 0), c[0]);
        for (int v = 0; v < VesselCount; ++v) {
            EXPECT_GE(task.Goal[static_cast<std::size_t>(v)], 0) << "vessel " << v + 1;
            EXPECT_LE(task.Goal[static_cast<std::size_t>(v)], c[static_cast<std::size_t>(v)])
                << "vessel " << v + 1;
        }
        EXPECT_NE(task.Goal, task.Start);
        EXPECT_GE(task.Budget, 1);
    }
}

TEST(ZadTable, StatementsShowTheSameWordsInBothWindows) {
    for (const TZadInfo& task : ZadTable) {
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        ASSERT_GE(task.TaskLines.size(), 2u);
        ASSERT_GE(task.ListLines.size(), 1u);
        EXPECT_EQ(task.TaskLines[0], "ЗАДАНИЕ " + std::to_string(task.Number) + ".");
        // The two lists break the same text at different places; a lost trailing blank at
        // a break shows up as two words run together.
        EXPECT_EQ(Joined(task.ListLines), Joined(task.TaskLines.subspan(1)));
        for (const std::string_view line : task.TaskLines) {
            EXPECT_TRUE(OnlyPlainCharacters(line)) << line;
            EXPECT_FALSE(line.empty());
        }
        for (const std::string_view line : task.ListLines) {
            EXPECT_TRUE(OnlyPlainCharacters(line)) << line;
            EXPECT_FALSE(line.empty());
        }
    }
}

TEST(ZadTable, StatementsKeepTheirFinalBlank) {
    // Whether the last line of a statement ends in a blank, tasks 1..6; the joined-text check
    // above cannot see this one, since both lists end on the same line.
    constexpr bool EndsInBlank[TaskCount] = {false, true, false, true, true, true};
    for (const TZadInfo& task : ZadTable) {
        SCOPED_TRACE(testing::Message() << "task " << task.Number);
        const bool expected = EndsInBlank[task.Number - 1];
        EXPECT_EQ(task.TaskLines.back().ends_with(' '), expected);
        EXPECT_EQ(task.ListLines.back().ends_with(' '), expected);
    }
}

#ifndef NDEBUG
TEST(ZadTableDeathTest, NoRowOutsideOneToSix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)ZadInfo(0), "");
    EXPECT_DEATH((void)ZadInfo(TaskCount + 1), "");
}
#endif

} // namespace
