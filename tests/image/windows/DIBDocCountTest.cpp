// The image windows' Count with the real segmentation engine: an image of
// dark squares on white is opened, counted, and the table shows one row per
// square with the measured columns.
#include "tests/image/windows/ImageWindowFixture.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/BVImageEngine.h"
#include "analysis/engine/ObjData.h"
#include "analysis/windows/ObjDataDoc.h"
#include "data/windows/GridView2.h"
#include "image/windows/ObjDataCountTable.h"

namespace {

using EngineCount = ImageWindowFixture;

struct Square {
    int x, y, side;
};

TEST_F(EngineCount, CountFillsTheTableWithOneRowPerObject)
{
    auto* tableTemplate = new CMultiDocTemplate(2, QStringLiteral("\nGrid\nGrid\n\n\n\n"), RUNTIME_CLASS(CObjDataDoc),
                                                nullptr, RUNTIME_CLASS(CGridView2));
    m_app->AddDocTemplate(tableTemplate);
    CObjDataCountTable tables(tableTemplate, nullptr, nullptr, nullptr);
    CBV bv;
    CBVImageEngine engine(bv);
    engine.m_toDocument = [](CObjDataDoc* table) -> IObjectDocument* { return table; };
    SetSegmentationEngine(&engine);
    SetCountTable(&tables);

    // Squares apart from each other and from the border; one touches the
    // right edge of the image.
    const Square squares[] = {{10, 10, 8}, {40, 12, 12}, {20, 50, 6}, {70, 40, 16}, {110, 5, 10}};
    CDIB image;
    image.InitDIB(120, 80, 24);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            image.SetPixel(x, y, RGB(255, 255, 255));
    for (const Square& s : squares)
        for (int y = s.y; y < s.y + s.side; ++y)
            for (int x = s.x; x < s.x + s.side; ++x)
                image.SetPixel(x, y, RGB(30, 30, 30));
    const QString path = m_dir.filePath(QStringLiteral("squares.bmp"));
    ASSERT_TRUE(image.Write(path));
    CDIBDocEx* doc = Open(path);
    ASSERT_NE(doc, nullptr);

    ASSERT_TRUE(doc->Count());
    QApplication::processEvents();
    ASSERT_EQ(tableTemplate->GetDocuments().size(), 1u);
    auto* table = dynamic_cast<CObjDataDoc*>(tableTemplate->GetDocuments().front());
    ASSERT_NE(table, nullptr);
    const int n = int(std::size(squares));
    EXPECT_EQ(table->GetTitle(), QStringLiteral("Count Result: %1").arg(n));
    ASSERT_EQ(table->GetObjectCount(), n);
    EXPECT_EQ(table->Count(), n);

    // The columns are the measured ones, not just "Index".
    QStringList titles;
    for (short c = 1; c <= table->Columns(); ++c)
        titles << table->Title(c);
    ASSERT_TRUE(titles.contains(QStringLiteral("Area[Units]"))) << titles.join(',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Form")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Border")));
    const short areaColumn = short(titles.indexOf(QStringLiteral("Area[Units]")) + 1);

    // Each square is found once with an area between its inner contour
    // area and its pixel count; the table's cell shows the same area.
    std::vector<bool> seen(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const CObjData* o = table->GetObjectAt(i);
        ASSERT_NE(o, nullptr);
        int match = -1;
        for (int k = 0; k < n; ++k)
            if (CRect(squares[k].x, squares[k].y, squares[k].x + squares[k].side, squares[k].y + squares[k].side)
                    .PtInRect(o->GetCentroid()))
                match = k;
        ASSERT_GE(match, 0) << o->GetCentroid().x << "," << o->GetCentroid().y;
        EXPECT_FALSE(seen[std::size_t(match)]);
        seen[std::size_t(match)] = true;
        const int side = squares[match].side;
        EXPECT_GE(o->GetArea(), double((side - 1) * (side - 1))) << match;
        EXPECT_LE(o->GetArea(), double(side * side)) << match;
        EXPECT_EQ(o->GetHitBoundary() != FALSE, match == 4) << match;
        EXPECT_NEAR(table->Value(short(i + 1), areaColumn).toString().toDouble(), o->GetArea(), 0.01) << match;
    }

    // The image is as it was before the count: the contours drawn during
    // the scan are gone.
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(10, 10), RGB(30, 30, 30));
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(9, 10), RGB(255, 255, 255));

    // A row picked in this table marks its object in the image; a row of
    // another document does not.
    const UINT gridSelected = RegisterWindowMessage(QStringLiteral("GridSelected"));
    CDIBVwEx* view = ViewOf(doc);
    SendMessage(view, gridSelected, 1, reinterpret_cast<LPARAM>(&image));
    EXPECT_NE(table->GetCurrentIndex(), table->GetIndexOfVisible(1));
    SendMessage(view, gridSelected, 1, reinterpret_cast<LPARAM>(static_cast<CDocument*>(table)));
    EXPECT_EQ(table->GetCurrentIndex(), table->GetIndexOfVisible(1));
}

TEST_F(EngineCount, RulersTakeTheCalibrationOfTheEnginesCurrentSettings)
{
    CBV bv;
    CBVImageEngine engine(bv);
    bv.Settings().m_Calibration.Factor = 0.5;
    bv.Settings().m_Calibration.Unit = 1;
    EXPECT_DOUBLE_EQ(engine.GetCalibrationFactor(), 0.5);
    EXPECT_EQ(engine.GetCalibrationUnitText(), bv.Settings().m_Calibration.GetUnitText(0));
    EXPECT_FALSE(engine.GetCalibrationUnitText().isEmpty());
}

} // namespace
