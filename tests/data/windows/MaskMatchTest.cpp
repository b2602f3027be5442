/*
 * Runs a table of masks and texts through MaskAccepts and compares each answer with the expected
 * one.
 */
#include "data/windows/MaskMatch.h"

#include <gtest/gtest.h>

TEST(MaskMatch, AcceptsAndRejectsAsTheLanguageSays)
{
    struct Case {
        const char* mask;
        const char* text;
        bool accepted;
    };
    // In "*3#" the number is a bound that is not reached: none, one or two digits pass, three do
    // not. Blanks between digits are skipped, but one at the end is refused. Incomplete masks such
    // as "[##", "*" and "#/" reject their texts.
    const Case cases[] = {
        {"###", "123", true},   {"###", "12", false},    {"###", "1 2 3", true},  {"#", "5 ", false},
        {"&&", "AB", true},     {"&&", "Ab", false},     {"#[#]", "1", true},     {"#[#]", "12", true},
        {"#[#]", "123", false}, {"[#]#", "5", false},    {"[#]#", "55", true},    {"*#", "12345", true},
        {"*3#", "1", true},     {"*3#", "12", true},     {"*3#", "123", false},   {"*3#A", "A", true},
        {"A*#", "A", false},    {"A*#", "A12", true},    {"{#}|&", "5", true},    {"{#}|&", "A", true},
        {"{#}|&", "a", false},  {"{##}|&", "1", false},  {"{#|&}", "A", false},   {"##/-##", "12-34", true},
        {"[##", "12", false},   {"*", "1", false},       {"#/", "1", false},      {"", "", true},
        {"#", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskAccepts(QString::fromLatin1(c.mask), QString::fromLatin1(c.text)), c.accepted)
            << c.mask << " / " << c.text;
}
