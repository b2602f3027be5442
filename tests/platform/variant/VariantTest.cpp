/*
 * Checks the value types that carry loosely typed data: a variant holding one typed value, arrays
 * of such values, and dates counted in days. The variant takes its type code from the C++ type it
 * is built from, and arrays accept and return their elements as variants, so an array can sit
 * inside a variant and again inside another array. Copies are independent, which the array test
 * proves by changing one and reading the other. Date checks go through local time in both
 * directions.
 */
#include "platform/variant/OleDateTime.h"
#include "platform/variant/SafeArray.h"
#include "platform/variant/Variant.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Variant, TypeCodesAndValues)
{
    EXPECT_EQ(CVariant().GetType(), VT_EMPTY);
    EXPECT_EQ(CVariant(short(-3)).GetType(), VT_I2);
    EXPECT_EQ(CVariant(LONG(7)).GetType(), VT_I4);
    EXPECT_EQ(CVariant(1.5f).GetType(), VT_R4);
    EXPECT_EQ(CVariant(2.5).GetType(), VT_R8);
    EXPECT_EQ(CVariant(BYTE(200)).GetType(), VT_UI1);
    EXPECT_EQ(CVariant(QStringLiteral("x")).GetType(), VT_BSTR);
    EXPECT_EQ(CVariant::FromBool(true).GetBool(), VARIANT_TRUE);
    EXPECT_EQ(CVariant(1.5f).GetFloat(), 1.5f);
    EXPECT_EQ(CVariant(1.5f).GetDouble(), 0.0); // another type gives zero
    double v = 0.0;
    EXPECT_TRUE(CVariant(short(-3)).ToDouble(v));
    EXPECT_EQ(v, -3.0);
    EXPECT_FALSE(CVariant(QStringLiteral("4")).ToDouble(v));
    // A failed conversion leaves the target alone: it still holds the -3 from the line before, not
    // 4 or 0.
    EXPECT_EQ(v, -3.0);

    int target = 0;
    const CVariant ref = CVariant::ByRef(&target);
    EXPECT_EQ(ref.GetType(), VT_BYREF);
    EXPECT_EQ(ref.GetByRef(), &target);
}

TEST(Variant, ArraysAreCopiedWithTheVariant)
{
    // The arguments are element type, count and lowest index, so three elements from 1 are
    // addressed as 1 to 3 and index 0 is out of range.
    CSafeArray values(VT_R4, 3, 1);
    EXPECT_EQ(values.GetLBound(), 1);
    EXPECT_EQ(values.GetUBound(), 3);
    values.PutElement(2, CVariant(4.5f));
    // 4.5 is a double here and the array holds floats. The element type must match exactly;
    // nothing is converted.
    EXPECT_THROW(values.PutElement(2, CVariant(4.5)), std::invalid_argument);
    EXPECT_THROW(values.PutElement(0, CVariant(1.0f)), std::out_of_range);

    CVariant a(values);
    EXPECT_EQ(a.GetType(), VT_ARRAY | VT_R4);
    CVariant b = a;
    // Writes through the copy's own array. The original keeps 4.5, so the elements were copied and
    // are not shared.
    b.GetArray()->PutElement(2, CVariant(9.0f));
    EXPECT_EQ(a.GetArray()->GetElement(2), CVariant(4.5f));
    EXPECT_EQ(b.GetArray()->GetElement(2), CVariant(9.0f));
    EXPECT_NE(a, b);

    CSafeArray rows(VT_VARIANT, 1);
    CSafeArray row(VT_VARIANT, 2);
    row.PutElement(0, CVariant(LONG(12)));
    row.PutElement(1, CVariant(QStringLiteral("label")));
    rows.PutElement(0, CVariant(row));
    const CVariant back = rows.GetElement(0);
    ASSERT_TRUE(back.IsArray());
    EXPECT_EQ(back.GetArray()->GetElement(1).GetString(), QStringLiteral("label"));

    // Each pair is count and lowest index: the first index runs over 0 and 1, the second over 10
    // to 12. Elements not yet written read as 0, and passing one index to this two-dimensional
    // array throws.
    CSafeArray grid(VT_I2, {{2, 0}, {3, 10}});
    grid.PutElement({1, 12}, CVariant(short(-5)));
    EXPECT_EQ(grid.GetDim(), 2);
    EXPECT_EQ(grid.GetElement({1, 12}).GetShort(), -5);
    EXPECT_EQ(grid.GetElement({0, 12}).GetShort(), 0);
    EXPECT_THROW(grid.GetElement(1), std::out_of_range);
    EXPECT_THROW(CSafeArray(VT_NULL, 2), std::invalid_argument);
}

TEST(OleDateTime, DaysSince1899)
{
    const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0), Qt::LocalTime);
    const COleDateTime t(std::int64_t(noon.toSecsSinceEpoch()));
    // Whole days are the integer part and the time of day is the fraction, so noon gives .5.
    EXPECT_DOUBLE_EQ(t.m_dt, 36526.5);
    EXPECT_EQ(t.ToDateTime(), noon);
    // Day 0 is 30 December 1899: 1.25 is one day later plus a quarter of a day, 6:00 on the 31st.
    EXPECT_EQ(COleDateTime(1.25).ToDateTime(), QDateTime(QDate(1899, 12, 31), QTime(6, 0), Qt::LocalTime));
}
