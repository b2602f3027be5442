// Table columns of every measured-object class: for each class and column
// mask the n-th title, the n-th text and the n-th value describe the same
// column, and texts follow their fixed formats.
#include "analysis/engine/AOIStat.h"
#include "analysis/engine/Defect.h"
#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/ObjCluster.h"
#include "analysis/engine/ObjDataII.h"
#include "analysis/engine/SkelData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One column as the table shows it: present when the mask has all of
// `bits` (any of them when `any`); "Index" has bits 0.
struct ExpectedColumn {
    const char* title;
    DWORD bits;
    // Needed for the three colour columns, which appear together as soon as one of the bits in
    // 0x700 is set.
    bool any;
    QString text;
    // VT_EMPTY where the column has a text but no value.
    VARTYPE vt;
    QString value; // the variant's value as text
};

// Floats are widened to double and printed with up to six significant digits, so 0.75f gives
// "0.75". An empty variant, or a type not listed, gives an empty string, which is what the tables
// hold for columns without a value.
QString VariantText(const CVariant& v)
{
    switch (v.GetType()) {
    case VT_I2: return QString::number(v.GetShort());
    case VT_I4: return QString::number(v.GetLong());
    case VT_R4: return QString::number(double(v.GetFloat()));
    case VT_R8: return QString::number(v.GetDouble());
    case VT_UI1: return QString::number(v.GetByte());
    case VT_BSTR: return v.GetString();
    default: return {};
    }
}

// Besides none and all, the masks pick awkward cases. 0x10 has one of the two bits Roundness
// needs, so only Length may appear. 0x200 is a single colour bit that must bring all three colour
// columns. 0x80020001 reaches from the first bit to the top one, and 0x600030 is the default mask
// of the skeleton class.
const DWORD kMasks[] = {0, 0xFFFFFFFF, 0x10, 0x200, 0x80020001, 0x40130, 0x102000, 0x4C0008, 0x600030};

// For each mask the expected columns are filtered from the table in order, then titles, texts and
// values are compared by the same running index. A column that is present in one of the three and
// absent in another shifts all that follow it and is noticed.
void ExpectColumns(CBaseObj& obj, const std::vector<ExpectedColumn>& table, const char* what)
{
    for (DWORD mask : kMasks) {
        SCOPED_TRACE(testing::Message() << what << " mask 0x" << std::hex << mask);
        // GetText and GetValue take only an index and find the column through the mask stored in
        // the object, while GetColumnTitles gets the mask as an argument. Both must be the same
        // mask.
        obj.m_Type = mask;
        std::vector<const ExpectedColumn*> present;
        for (const ExpectedColumn& c : table) {
            // Bits of 0 mean always present and must be tested first. Otherwise all given bits are
            // required: mask 0x10 fails Roundness because 0x10 & 0x30 is not 0x30.
            const bool on = c.bits == 0 || (c.any ? (mask & c.bits) != 0 : (mask & c.bits) == c.bits);
            if (on)
                present.push_back(&c);
        }
        QStringList titles;
        obj.GetColumnTitles(titles, mask);
        // Ends the helper on a wrong count, because the loop below would index past the shorter
        // list.
        ASSERT_EQ(titles.size(), qsizetype(present.size()));
        for (int i = 0; i < int(present.size()); ++i) {
            SCOPED_TRACE(present[std::size_t(i)]->title);
            EXPECT_EQ(titles[i], QString::fromUtf8(present[std::size_t(i)]->title));
            EXPECT_EQ(obj.GetText(i), present[std::size_t(i)]->text);
            const CVariant v = obj.GetValue(i);
            EXPECT_EQ(v.GetType(), present[std::size_t(i)]->vt);
            EXPECT_EQ(VariantText(v), present[std::size_t(i)]->value);
        }
        EXPECT_EQ(obj.GetRowCount(), 1);
    }
}

// A fixed list: every column whatever the mask, values empty.
std::vector<ExpectedColumn> Fixed(std::initializer_list<std::pair<const char*, QString>> columns)
{
    // Bits of 0 make ExpectColumns expect each column under every mask, which shows that these
    // classes ignore it.
    std::vector<ExpectedColumn> table;
    for (const auto& [title, text] : columns)
        table.push_back({title, 0, false, text, VT_EMPTY, {}});
    return table;
}

// Gives each measure a value that can be recognised in the table: the roundness 2.00, for
// instance, is 6 / 3 from the sides of the minimal rectangle.
void FillObjData(CObjData& o)
{
    o.m_ptCentroid = CPoint(11, 12);
    o.m_lArea = 400;
    CChain8 hole;
    // Holes reduce the area shown: 400 - 60 - 40 = 300. The chain itself may stay empty because
    // the area is passed separately.
    o.AddHole(hole, 60);
    o.AddHole(hole, 40);
    o.m_FF = 0.75f;
    o.m_MinRect.width = 6.0;
    o.m_MinRect.height = 3.0;
    // Red is the lowest byte: 0x11, 0x22 and 0x33 appear as 17, 34 and 51.
    o.m_MeanColor = 0x00332211;
    o.m_dHomogeneity = 0.5;
    // Convexity is 400 / 500 = 0.80. It uses the area with the holes still in it; 300 / 500 would
    // give 0.60.
    o.m_lHullArea = 500;
    o.m_wNuclei = 4;
    o.m_fNC = 0.25f;
    // This field comes first in the text "1.50,2.50" and is the only one of the two that the value
    // carries.
    o.m_fCurvature2 = 1.5f;
    o.m_fCurvature = 2.5f;
    o.m_bTail = 1;
    o.m_bHitBoundary = TRUE;
    o.m_Rect = CRect(0, 0, 7, 9);
    o.m_strClassName = QStringLiteral("Cells");
}

class ObjColumns : public testing::Test {
protected:
    // The calibration is shared by all objects, so it is set before each test. With factor 1 the
    // lengths and areas in the tables equal the pixel measures.
    void SetUp() override { CBaseObj::m_Calibration.Factor = 1.0; }
};

} // namespace

TEST_F(ObjColumns, ObjDataFamilyTitlesTextsAndValuesAgreeUnderEveryMask)
{
    // The order of the entries is part of the expectation, as columns are found by their running
    // index.
    const std::vector<ExpectedColumn> table = {
        {"Index", 0, false, "0", VT_I4, "0"},
        {"PosX", 0x1, false, "11", VT_I4, "11"},
        {"PosY", 0x2, false, "12", VT_I4, "12"},
        {"Area[Units]", 0x4, false, "300.00", VT_R8, "300"},
        {"Form", 0x8, false, "0.75", VT_R4, "0.75"},
        {"Length", 0x10, false, "6.00", VT_R8, "6"},
        {"Width", 0x20, false, "3.00", VT_R8, "3"},
        {"Roundness", 0x30, false, "2.00", VT_R8, "2"},
        {"Red", 0x700, true, "17", VT_UI1, "17"},
        {"Green", 0x700, true, "34", VT_UI1, "34"},
        {"Blue", 0x700, true, "51", VT_UI1, "51"},
        {"Homogenity", 0x800, false, "0.50", VT_R8, "0.5"},
        {"Convexity", 0x1000, false, "0.80", VT_R8, "0.8"},
        {"Nuclei", 0x2000, false, "4", VT_I2, "4"},
        {"N/C", 0x4000, false, "0.25", VT_R4, "0.25"},
        {"Curvature", 0x10000, false, "1.50,2.50", VT_R4, "1.5"},
        {"Holes", 0x20000, false, "2", VT_I2, "2"},
        {"Tail/Moving", 0x40000, false, "True", VT_I2, "1"},
        {"Border", 0x80000, false, "True", VT_I2, "1"},
        {"Rect(width,height)", 0x100000, false, "7,9", VT_EMPTY, ""},
        {"Class", 0x80000000, false, "Cells", VT_BSTR, "Cells"},
    };
    // Factories rather than objects, so that each class starts with a fresh instance. The derived
    // classes must show exactly the columns of CObjData.
    const std::pair<const char*, std::function<std::unique_ptr<CObjData>()>> classes[] = {
        {"CObjData", [] { return std::make_unique<CObjData>(); }},
        {"CObjDataII", [] { return std::make_unique<CObjDataII>(); }},
        {"CObjCluster", [] { return std::make_unique<CObjCluster>(); }},
    };
    for (const auto& [name, make] : classes) {
        auto o = make();
        FillObjData(*o);
        ExpectColumns(*o, table, name);
    }
}

TEST_F(ObjColumns, TailColumnTellsMovingTailAndItsMeasures)
{
    // The cases go by precedence: moving 2 wins over a measured tail, no tail gives False even if
    // marked as measured, and only a tail that is also measured shows length and angle.
    struct Case {
        int moving, tail, measured;
        const char* text;
    } cases[] = {
        {2, 1, 1, "Moving"},
        {0, 0, 1, "False"},
        {0, 1, 0, "True"},
        // length 2 px at factor 2; angle 3.0 folds to 3.0 - π, orientation 0.
        {0, 1, 1, "Len:4.00 Ang:8.11°"},
    };
    CBaseObj::m_Calibration.Factor = 2.0;
    for (const Case& c : cases) {
        CObjData o;
        // With only the tail bit set, the tail column follows Index directly and has index 1.
        o.m_Type = 0x40000;
        o.m_nMoving = c.moving;
        o.m_bTail = c.tail;
        o.m_bTailMeasured = c.measured;
        o.m_Tail.m_fValue1 = 2.0f;
        // 3.0 - 3.1416 = -0.1416 rad, which is 8.11° away from the orientation 0. The text shows
        // the size of the angle without its sign.
        o.m_Tail.m_fValue2 = 3.0f;
        o.m_fOrientation = 0.0f;
        EXPECT_EQ(o.GetText(1), QString::fromUtf8(c.text));
        // The value follows the tail flag alone, whatever the text says.
        EXPECT_EQ(o.GetValue(1).GetShort(), c.tail);
    }
    CBaseObj::m_Calibration.Factor = 1.0;
}

TEST_F(ObjColumns, SkeletonLayoutUnderEveryMask)
{
    CSkelData s;
    // The default mask 0x600030 shows Length, Width, Tips and Nodes.
    EXPECT_EQ(s.m_Type, 0x600030u);
    EXPECT_EQ(s.m_ID, 5);
    s.m_ptCentroid = CPoint(11, 12);
    s.m_nLength = 10;
    s.m_nWidth = 4;
    s.m_nTotalLength = 25;
    s.m_Tips = {CPoint(1, 1), CPoint(2, 2), CPoint(3, 3)};
    s.m_Nodes = {CPoint(4, 4), CPoint(5, 5)};
    s.m_Rect = CRect(0, 0, 7, 9);
    s.m_fCurvature = 0.5f;
    s.m_bHitBoundary = TRUE;
    s.m_strClassName = QStringLiteral("Cells");
    // Differs from the CObjData layout: the total length stands between Length and Width, there is
    // no Roundness although both of its bits can be set, and the rectangle also has a string
    // value.
    const std::vector<ExpectedColumn> table = {
        {"Index", 0, false, "0", VT_I4, "0"},
        {"PosX", 0x1, false, "11", VT_I4, "11"},
        {"PosY", 0x2, false, "12", VT_I4, "12"},
        {"Length", 0x10, false, "10.00", VT_R8, "10"},
        {"Tot.Length", 0x40, false, "25.00", VT_R8, "25"},
        {"Width", 0x20, false, "4.00", VT_R8, "4"},
        {"Tips", 0x200000, false, "3", VT_I2, "3"},
        {"Nodes", 0x400000, false, "2", VT_I2, "2"},
        {"Rect(width,height)", 0x100000, false, "7,9", VT_BSTR, "7,9"},
        {"Curvature", 0x10000, false, "0.50", VT_R8, "0.5"},
        {"Border", 0x80000, false, "True", VT_I2, "1"},
        {"Class", 0x80000000, false, "Cells", VT_BSTR, "Cells"},
    };
    ExpectColumns(s, table, "CSkelData");
}

TEST_F(ObjColumns, FixedListsOfTheOtherClasses)
{
    CKonturSegment segment;
    // The points span x from 1 to 6 and y from 1 to 4, which gives the RectSize "5,3": plain
    // differences, without counting the end pixel.
    for (const CPoint& p : {CPoint(1, 1), CPoint(6, 1), CPoint(6, 4), CPoint(1, 4)})
        segment.m_Points.Add(p);
    // Angles are kept in radians and shown as whole degrees with the fraction cut off: 91.7°
    // becomes 91, not 92.
    segment.m_dStartAngle = 0.6; // 34.4°
    segment.m_dEndAngle = 1.6;   // 91.7°
    segment.m_dChordAngle = 0.3; // 17.2°
    segment.m_dOpenAngle = 1.0;  // 57.3°
    segment.m_nLength2 = 12;
    segment.m_nType = 2;
    segment.m_dMeanCurvature = 0.25;
    segment.m_dRoughness = 1.5;
    ExpectColumns(segment,
                  Fixed({{"Index", "0"}, {"Length", "4.00"}, {"Angle Range", "34-91"}, {"Sehne", "17"},
                         {"Angle Open", "57"}, {"Length", "12"}, {"RectSize", "5,3"}, {"Type", "Concav"},
                         {"CurvMax", ""}, {"CurvMean", "0.250000"}, {"Roughness", "1.500000"}}),
                  "CKonturSegment");

    CEllipsenObj ellipse;
    // The preset mask has bits 2, 3, 8, 9 and 10, yet the columns below are expected under other
    // masks too.
    EXPECT_EQ(ellipse.m_Type, 0x70Cu);
    ellipse.m_nArea = 50;
    // Form is the ratio of the two axes, 3 / 2 = 1.50.
    ellipse.m_fA = 3.0f;
    ellipse.m_fB = 2.0f;
    ellipse.m_fFitQuality = 0.5f;
    ellipse.AddSegment(new CKonturSegment);
    ellipse.m_Color = 0x00332211;
    ellipse.m_strClassName = QStringLiteral("Cells");
    ExpectColumns(ellipse,
                  Fixed({{"Index", "0"}, {"Area[Units]", "50.000"}, {"Form", "1.50"}, {"Fit Quality", "0.5000"},
                         {"Segments", "1"}, {"Red", "17"}, {"Green", "34"}, {"Blue", "51"}, {"Class", "Cells"}}),
                  "CEllipsenObj");

    CCurvatureObj curvature;
    // Shown as 12: the fraction is dropped, not rounded.
    curvature.m_fLength = 12.7f;
    for (const CPoint& p : {CPoint(1, 1), CPoint(2, 5), CPoint(3, 9)})
        curvature.m_Points.Add(p);
    curvature.m_fCurvature = 0.5f;
    ExpectColumns(curvature,
                  Fixed({{"Index", "0"}, {"Length", "12"}, {"Ends", "3"}, {"Curvature", "0.500000"}}),
                  "CCurvatureObj");

    CEdgeObj edge;
    edge.m_nScanPoints = 40;
    edge.m_FoundPoints = {CPoint(1, 1), CPoint(2, 2)};
    // A segment counts as valid when its lowest flag bit is set. Of 1, 0 and 3 the first and last
    // qualify, hence 2 of 3 segments.
    for (DWORD flags : {1u, 0u, 3u}) {
        edge.m_Segments.push_back(std::make_unique<CEdgeSegment>());
        edge.m_Segments.back()->m_dwFlags = flags;
    }
    edge.m_dTopAngle = 0.5; // 28.6°
    ExpectColumns(edge,
                  Fixed({{"Index", "0"}, {"Punkte", "40"}, {"Gefundene Punkte", "2"}, {"Gültige Segmente", "2"},
                         {"Winkel Oberkante", "28°"}}),
                  "CEdgeObj");

    CAOIStat stat;
    stat.m_nPixelCount = 200;
    stat.m_MeanColor = 0x00332211;
    stat.m_dHomogeneity = 0.5;
    stat.m_nObjectPercent = 40;
    stat.m_dBright[0] = 1;
    stat.m_dBright[1] = 2;
    stat.m_dBright[2] = 3;
    // The title "Red " ends in a space, and the comparison is exact, so it must stay in the
    // expectation.
    ExpectColumns(stat,
                  Fixed({{"Index", "0"}, {"Class", "---"}, {"ROI Area[Units]", "200.00"}, {"Red ", "17"},
                         {"Green", "34"}, {"Blue", "51"}, {"Homogenity", "0.50"}, {"Object", "40%"},
                         {"Bright(R)", "1"}, {"Bright(G)", "2"}, {"Bright(B)", "3"}}),
                  "CAOIStat");

    CDefect defect;
    // Set to a value other than zero to show that the position column still gives an empty text.
    defect.m_nX = 3;
    ExpectColumns(defect, Fixed({{"Index", ""}, {"PosX", ""}, {"PosY", ""}, {"Intensity", ""}}), "CDefect");
    CFrequencyData frequency(QStringLiteral("a.avi"), 2.5f);
    ExpectColumns(frequency, Fixed({{"Index", ""}, {"Filename", ""}, {"Frequency", ""}}), "CFrequencyData");
}
