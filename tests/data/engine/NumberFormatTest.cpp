/*
 * Checks how numbers become display text: counting decimals, choosing between fixed and exponent
 * notation, and filling in the unit placeholder of a caption. It also checks the form factor
 * computed from area and perimeter. Most calls depend on their arguments alone, but
 * ReplaceUnitsTag reads the static CBaseObj::m_Calibration, which a test must restore after
 * changing it.
 */
#include "data/engine/BaseObj.h"
#include "data/engine/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NumberFormat, CountDecimals)
{
    EXPECT_EQ(CountDecimals(3.0), 0);
    EXPECT_EQ(CountDecimals(0.25), 2);
    EXPECT_EQ(CountDecimals(2.5), 1);
    EXPECT_EQ(CountDecimals(12.125), 3);
    EXPECT_EQ(CountDecimals(std::numeric_limits<double>::infinity()), 0);
    // A NaN meets neither stop condition of the count; it must still end.
    EXPECT_EQ(CountDecimals(std::nan("")), 0);
    // 0.3 has no exact binary form, so only a count above zero is required.
    EXPECT_GT(CountDecimals(-0.3), 0);
}

TEST(NumberFormat, FormatDecimals)
{
    // The count is both input and output: -1 asks for the decimals to be counted and the count
    // handed back, so 2.5 returns 1. Other requests come back unchanged, even when the text uses
    // an exponent.
    struct Case {
        double v;
        int requested;
        int countAfter;
        const char* text;
    };
    const Case cases[] = {
        {2.5, -1, 1, "2.5"},
        {123456.0, 7, 7, "1.2e+05"},
        {0.0, 6, 6, "0.00"},
        {0.0005, 6, 6, "5.0e-04"},
        {999.5, 5, 5, "999.50"},
        {3.0, -1, 0, "3"},
        {3e9, -1, 0, "3.000000e+09"},
        {3.14159, 2, 2, "3.14"},
        {2.7, 0, 0, "3"}, // a fraction asked to show no places is rounded
    };
    for (const Case& c : cases) {
        int count = c.requested;
        EXPECT_EQ(FormatDecimals(c.v, &count), QString::fromLatin1(c.text)) << c.v;
        EXPECT_EQ(count, c.countAfter) << c.v;
    }
}

TEST(NumberFormat, FormatDoubleAndFormFactor)
{
    // 0.1 still gets two places and 0.05 gets four. -3.0 gets four as well, so the choice follows
    // the signed value, not its size.
    EXPECT_EQ(FormatDouble(0.1), QStringLiteral("0.10"));
    EXPECT_EQ(FormatDouble(0.05), QStringLiteral("0.0500"));
    EXPECT_EQ(FormatDouble(-3.0), QStringLiteral("-3.0000"));
    // A zero area returns 1 instead of dividing by zero.
    EXPECT_EQ(CalcFormFactor(0.0, 12.0), 1.0);
    const double r = 10.0;
    const double pi = std::acos(-1.0);
    // Perimeter squared over 12.567 times the area is 1 for a circle. The constant is a rounded 4
    // pi, which puts the result about 0.00005 below 1, hence the tolerance.
    EXPECT_NEAR(CalcFormFactor(pi * r * r, 2 * pi * r), 1.0, 1e-4);
    EXPECT_DOUBLE_EQ(CalcFormFactor(2.0, 4.0), 16.0 / (2.0 * 12.567000389099121));
}

TEST(NumberFormat, ReplaceUnitsTagUsesTheProgramCalibration)
{
    // Everything from the tag onwards is replaced, so the tail is lost.
    QString area = QStringLiteral("Area[Units] tail");
    ReplaceUnitsTag(area);
    EXPECT_EQ(area, QString::fromUtf8("Area [\u00B5m\u00B2]"));
    QString perimeter = QStringLiteral("Perimeter[Units]");
    CBaseObj::m_Calibration.Unit = 1;
    ReplaceUnitsTag(perimeter);
    // Put back before the comparison, since the calibration is shared and the area case above
    // needs unit 0.
    CBaseObj::m_Calibration.Unit = 0;
    EXPECT_EQ(perimeter, QStringLiteral("Perimeter [mm]"));
    QString plain = QStringLiteral("Count");
    ReplaceUnitsTag(plain);
    EXPECT_EQ(plain, QStringLiteral("Count"));
}
