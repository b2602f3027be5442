/*
 * Checks the binary record that CDataArray and its derived classes write and read, against byte
 * strings built by hand. Store and Load run Serialize over an in-memory archive, and LoadError
 * turns a thrown archive exception into its cause so that tests can compare it. FloatRecord
 * supplies one small schema 6 record, used as expected output, as input under other class names
 * and, cut short, as a damaged file. Schemas 1 to 5 are only loaded.
 */
#include "data/engine/DataAnalysis.h"
#include "data/engine/DataArray.h"
#include "data/engine/DataFilter.h"
#include "tests/common/Bytes.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray Store(CDataArray& s)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    s.Serialize(ar);
    // The return may move bytes out before ar is destroyed, so the archive is closed while its
    // pointer still leads to the full array.
    ar.Close();
    return bytes;
}

void Load(CDataArray& s, QByteArray bytes)
{
    CArchive ar(&bytes, CArchive::load);
    s.Serialize(ar);
}

// Gives none when the load succeeds; an exception of another type passes through and fails the
// test.
CArchiveException::Cause LoadError(CDataArray& s, const QByteArray& bytes)
{
    try {
        Load(s, bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

// The float series x0 0, step 1, values {1, 2} as the current layout holds it.
Bytes FloatRecord(const char* className = "CDataArray")
{
    return Bytes().newClass(6, className).u16(2).u16(0).f64(0.0).f64(1.0).u16(2).f32(1.0f).f32(2.0f);
}

} // namespace

TEST(DataArrayRecord, StoresTheCurveRecordByteForByte)
{
    CDataArray s(CDataArray::Float);
    s.AddValue(1.0);
    s.AddValue(2.0);
    const QByteArray bytes = Store(s);
    // 16 bytes of class header with the ten-letter name, 2 each for type and cyclic flag, 8 each
    // for x0 and step, 2 for the count and 4 per float.
    EXPECT_EQ(bytes.size(), 46);
    EXPECT_EQ(bytes, FloatRecord().data());

    CDataFilter filter(CDataArray::Short);
    filter.AddIntValue(-3);
    filter.m_bCyclic = TRUE;
    filter.m_dX0 = 0.5;
    EXPECT_EQ(Store(filter), Bytes().newClass(6, "CDataFilter").u16(0).u16(1).f64(0.5).f64(1.0).u16(1).u16(0xFFFD).data());
}

TEST(DataArrayRecord, SecondRecordOfAClassIsATagAndOnlyFilledValuesAreStored)
{
    CDataArray first(CDataArray::Double);
    first.AddValue(4.0);
    CDataArray sized(CDataArray::Float);
    sized.SetSize(10, -1); // sized, filled by nobody
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    first.Serialize(ar);
    sized.Serialize(ar);
    ar.Close();
    // The second record names no class again: 0x8001 is the class flag 0x8000 plus index 1, the
    // class the first record introduced.
    const QByteArray expected = Bytes()
                                    .newClass(6, "CDataArray").u16(3).u16(0).f64(0).f64(1).u16(1).f64(4.0)
                                    .u16(0x8001).u16(2).u16(0).f64(0).f64(1).u16(0)
                                    .data();
    EXPECT_EQ(bytes, expected);
    // Storing also trims the series itself to its filled count, so the ten empty slots are gone.
    EXPECT_EQ(sized.GetSize(), 0);
}

TEST(DataArrayRecord, LoadsEveryOlderLayout)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int type;
        double x0;
        double step;
        BOOL cyclic;
        std::vector<double> values;
    };
    // Type codes in schemas 1 to 3 differ from those in memory: code 1 loads as type 2, Float, and
    // the unknown code 5 as type 4 without values. Schema 2 has an extra float, here 99, between
    // x0 and step, which must be skipped.
    const std::vector<Case> cases = {
        // Schema 5: the last index (3) is overwritten by the 8 values read.
        {"schema 5", Bytes().newClass(5, "CDataArray").u16(3).u16(3).u16(1).f64(2.0).f64(0.5).f64(9).f64(9)
                         .u16(8).f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).f64(7).f64(8),
         3, 2.0, 0.5, TRUE, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"schema 4 short", Bytes().newClass(4, "CDataArray").u16(0).u16(0).f64(-1.0).f64(0.25).f64(0).f64(0)
                               .u16(2).u16(7).u16(0xFFFE),
         0, -1.0, 0.25, FALSE, {7, -2}},
        {"schema 3 float", Bytes().newClass(3, "CDataArray").u16(1).u16(9).f32(1.5f).f32(2.0f).f32(0).f32(0)
                               .u16(1).f32(6.5f),
         2, 1.5, 2.0, FALSE, {6.5}},
        {"schema 2", Bytes().newClass(2, "CDataArray").u16(1).u16(0).f32(3.0f).f32(99.0f).f32(0.5f).f32(0).f32(0)
                         .u16(1).f32(1.0f),
         2, 3.0, 0.5, FALSE, {1.0}},
        {"schema 2 unknown code", Bytes().newClass(2, "CDataArray").u16(5).u16(0).f32(0).f32(0).f32(1).f32(0).f32(0),
         4, 0.0, 1.0, FALSE, {}},
        {"schema 1 type 4", Bytes().newClass(1, "CDataArray").u16(4).u16(0).f32(0.0f).f32(0).f32(2.0f)
                                .u16(2).f32(5.0f).f32(6.0f),
         2, 0.0, 2.0, FALSE, {5, 6}},
    };
    for (const Case& c : cases) {
        CDataArray s(CDataArray::Double);
        s.m_bCyclic = FALSE;
        // A load that appended instead of replacing would leave 42 as an extra row.
        s.AddValue(42.0);
        Load(s, c.bytes.data());
        EXPECT_EQ(s.m_nDataType, c.type) << c.name;
        EXPECT_EQ(s.m_dX0, c.x0) << c.name;
        EXPECT_EQ(s.m_dStep, c.step) << c.name;
        EXPECT_EQ(s.m_bCyclic, c.cyclic) << c.name;
        ASSERT_EQ(s.GetRowCount(), int(c.values.size())) << c.name;
        for (int i = 0; i < int(c.values.size()); ++i)
            EXPECT_EQ(s.GetY(i), c.values[std::size_t(i)]) << c.name << " value " << i;
    }
}

TEST(DataArrayRecord, DerivedRecordsLoadIntoTheBaseButNotTheOtherWay)
{
    CDataArray base(CDataArray::Short);
    Load(base, FloatRecord("CDataFilter").data());
    EXPECT_EQ(base.m_nDataType, CDataArray::Float);
    EXPECT_EQ(base.GetY(1), 2.0);

    CDataFilter filter;
    EXPECT_EQ(LoadError(filter, FloatRecord("CDataArray").data()), CArchiveException::badClass);
    CDataAnalysis analysis;
    EXPECT_EQ(LoadError(analysis, FloatRecord("CDataFilter").data()), CArchiveException::badClass);
    CDataArray unrelated;
    EXPECT_EQ(LoadError(unrelated, FloatRecord("CChartHeader").data()), CArchiveException::badClass);

    // Read as an archive object, the record creates the class it names.
    CDataFilter stored(CDataArray::Float);
    stored.AddValue(8.0);
    stored.SetFilter(CDataFilter::Mean, 3);
    QByteArray objectBytes;
    {
        CArchive ar(&objectBytes, CArchive::store);
        ar.WriteObject(&stored);
        ar.Close();
    }
    CArchive ar(&objectBytes, CArchive::load);
    // The class asked for is only the required base; the record decides what is created, and the
    // caller owns the result.
    std::unique_ptr<CObject> loaded(ar.ReadObject(RUNTIME_CLASS(CDataArray)));
    auto* asFilter = dynamic_cast<CDataFilter*>(loaded.get());
    ASSERT_NE(asFilter, nullptr);
    EXPECT_EQ(asFilter->GetY(0), 8.0);
    EXPECT_EQ(asFilter->m_nFilterType, CDataFilter::None); // filter settings are not stored
    EXPECT_EQ(asFilter->m_nFilterWidth, 1);
}

TEST(DataArrayRecord, TruncatedRecordsAreRefused)
{
    const QByteArray full = FloatRecord().data();
    // The cuts fall in the tag, the class name, the type, before x0, in the step, in the count,
    // after the first float and inside the second.
    for (int cut : {1, 10, 17, 20, 30, 37, 42, 45}) {
        CDataArray s(CDataArray::Float);
        EXPECT_EQ(LoadError(s, full.left(cut)), CArchiveException::endOfFile) << "cut at " << cut;
    }
    // A count that claims far more values than the record holds.
    CDataArray s(CDataArray::Double);
    // 0xFFFF announces a 32-bit count, here 0x40000000 doubles or 8 GiB, while one value follows.
    const QByteArray huge = Bytes().newClass(6, "CDataArray").u16(3).u16(0).f64(0).f64(1).u16(0xFFFF).u32(0x40000000).f64(1).data();
    try {
        Load(s, huge);
        FAIL() << "a count past the end was accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_FALSE(e.GetErrorMessage().isEmpty());
    }
}
