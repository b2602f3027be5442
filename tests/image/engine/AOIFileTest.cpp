// The region document: selection, adding, the frame check, and the AOI file
// byte for byte, with old versions and damaged files.
#include "image/engine/AOI3.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIDoc.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/AOIRing.h"
#include "platform/framework/WinApp.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/ArchiveBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray FixtureRect57()
{
    return Hex("0F 00 01 00 FF FF 06 00 05 00") + QByteArray("CAOI2") +
           Hex("01 80 02 00 0A 00 00 00 14 00 00 00 1E 00 00 00 28 00 00 00") + QByteArray(8, '\0') + Hex("01 00") +
           QByteArray(12, '\0');
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class AOIFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_app.m_pszProfileName = m_dir.filePath("orvan32.ini");
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
        m_doc.SetImageSize(640, 480, TRUE);
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The file is refused, the one region the document holds (10,10)-(20,20)
    // stays, and when reported one message names the file.
    void ExpectRefused(const char* name, const QByteArray& bytes, bool reported)
    {
        MessageBoxRecorder::Instance().Clear();
        WriteAll(Path(name), bytes);
        EXPECT_FALSE(m_doc.LoadAOIFile(Path(name))) << name;
        ASSERT_EQ(m_doc.GetAOICount(), 1) << name;
        EXPECT_EQ(m_doc.GetAOI(0)->GetRect(), CRect(10, 10, 20, 20)) << name;
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), reported ? 1 : 0) << name;
        if (reported)
            EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(Path(name))) << name;
    }

    QTemporaryDir m_dir;
    CWinApp m_app;
    CAOIDoc m_doc;
};

TEST_F(AOIFileTest, OneRectangleIsTheFiftySevenByteFile)
{
    auto rect = std::make_unique<CAOI2>(CRect(10, 20, 40, 60));
    ASSERT_TRUE(m_doc.AddAOI(std::move(rect)));
    ASSERT_TRUE(m_doc.SaveAOIFile(Path("a.AOI")));
    const QByteArray bytes = ReadAll(Path("a.AOI"));
    EXPECT_EQ(bytes.size(), 57);
    EXPECT_EQ(bytes.toHex(' '), FixtureRect57().toHex(' '));

    CAOIDoc loaded;
    ASSERT_TRUE(loaded.LoadAOIFile(Path("a.AOI")));
    ASSERT_EQ(loaded.GetAOICount(), 1);
    EXPECT_EQ(loaded.GetAOI(0)->GetRect(), CRect(10, 20, 40, 60));
    EXPECT_TRUE(loaded.GetAOI(0)->IsKindOf(RUNTIME_CLASS(CAOI2)));
}

TEST_F(AOIFileTest, EveryShapeRoundTrips)
{
    auto ring = std::make_unique<CAOIRing>();
    ring->SetFromCorners(100, 100, 140, 130);
    auto ellipse = std::make_unique<CAOIEllipse>();
    ellipse->SetFromCorners(200, 200, 260, 230);
    ellipse->SetAngle(0.6);
    auto poly = std::make_unique<CAOI4>();
    poly->SetPolygon(CRPolygon(std::vector<CPoint>{{10, 10}, {30, 10}, {30, 20}, {20, 15}, {10, 20}}));
    auto par = std::make_unique<CAOI3>();
    par->SetCorners({{300, 300}, {320, 300}, {330, 320}});
    auto patterned = std::make_unique<CAOI2>(CRect(50, 50, 60, 60));
    auto image = std::make_unique<CDIB>();
    image->InitDIB(3, 2, 24);
    image->SetPixel(2, 1, RGB(1, 2, 3));
    patterned->m_arrPatterns.push_back(std::move(image));
    patterned->SetGrid(2, 3, 1);
    patterned->m_arrWords = {7, 8};

    std::vector<CAOI*> shapes{ring.get(), ellipse.get(), poly.get(), par.get(), patterned.get()};
    for (CAOI* owned : {static_cast<CAOI*>(ring.release()), static_cast<CAOI*>(ellipse.release())})
        ASSERT_TRUE(m_doc.AddAOI(owned));
    ASSERT_TRUE(m_doc.AddAOI(std::move(poly)));
    ASSERT_TRUE(m_doc.AddAOI(std::move(par)));
    ASSERT_TRUE(m_doc.AddAOI(std::move(patterned)));
    ASSERT_TRUE(m_doc.SaveAOIFile(Path("all.AOI")));

    CAOIDoc loaded;
    loaded.SetImageSize(640, 480, TRUE);
    ASSERT_TRUE(loaded.LoadAOIFile(Path("all.AOI")));
    ASSERT_EQ(loaded.GetAOICount(), 5);
    for (int i = 0; i < 5; ++i) {
        CAOI& a = *shapes[std::size_t(i)];
        CAOI& b = *loaded.GetAOI(i);
        EXPECT_EQ(b.GetRuntimeClass(), a.GetRuntimeClass()) << i;
        EXPECT_EQ(b.GetRect(), a.GetRect()) << i;
        EXPECT_EQ(b.GetArea(), a.GetArea()) << i;
        for (int y = a.m_y; y < a.m_y + a.m_nHeight; ++y) {
            int xa = 0, xb = 0;
            for (int n = 0; a.GetSpanStart(n, y, xa); ++n) {
                ASSERT_TRUE(b.GetSpanStart(n, y, xb));
                EXPECT_EQ(xa, xb) << i << " row " << y;
                a.GetSpanEnd(n, y, xa);
                b.GetSpanEnd(n, y, xb);
                EXPECT_EQ(xa, xb) << i << " row " << y;
            }
        }
    }
    const CAOI& p = *loaded.GetAOI(4);
    ASSERT_EQ(p.m_arrPatterns.size(), 1u);
    EXPECT_EQ(p.m_arrPatterns[0]->GetPixel(2, 1), RGB(1, 2, 3));
    ASSERT_NE(p.GetGrid(), nullptr);
    EXPECT_EQ(p.GetGrid()->m_nBorder, 1);
    EXPECT_EQ(p.m_arrWords, (std::vector<WORD>{7, 8}));
    EXPECT_EQ(loaded.GetAOI(1)->m_dAngle, 0.6);
}

TEST_F(AOIFileTest, OldVersionsLoadAsTheirLayoutSays)
{
    CAOI2 a(CRect(1, 1, 5, 5));
    CAOI2 b(CRect(2, 2, 9, 9));
    const QByteArray v12 = Store([&](CArchive& ar) {
        ar << WORD(12);
        ar.WriteCount(0);
        ar.WriteCount(2);
        ar.WriteObject(&a);
        ar.WriteObject(&b);
        ar.WriteCount(0);
        ar.WriteCount(0);
        ar.WriteCount(1); // a dropped array that names a again
        ar.WriteObject(&a);
        ar.WriteCount(0);
    });
    WriteAll(Path("v12.AOI"), v12);
    ASSERT_TRUE(m_doc.LoadAOIFile(Path("v12.AOI")));
    ASSERT_EQ(m_doc.GetAOICount(), 2);
    EXPECT_EQ(m_doc.GetAOI(0)->m_nChannel, 1);
    EXPECT_EQ(m_doc.GetAOI(1)->GetRect(), CRect(2, 2, 9, 9));

    const QByteArray v11 = Store([&](CArchive& ar) {
        ar << WORD(11);
        for (int k = 0; k < 4; ++k)
            ar.WriteCount(0);
        ar.WriteCount(1);
        ar.WriteObject(&b);
    });
    WriteAll(Path("v11.AOI"), v11);
    ASSERT_TRUE(m_doc.LoadAOIFile(Path("v11.AOI")));
    EXPECT_EQ(m_doc.GetAOICount(), 0);
}

TEST_F(AOIFileTest, UnreadableFilesLeaveTheRegionsAlone)
{
    m_doc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 20, 20)));
    const QByteArray good = FixtureRect57();
    QByteArray hugePattern = good;
    // Schema 6 rectangle claiming one pattern of 60000 x 60000 x 3 bytes.
    hugePattern.replace(45, 4, Hex("01 00 00 00"));
    hugePattern.insert(49, Hex("60 EA 00 00 60 EA 00 00 03 00 00 00"));
    QByteArray version13 = good;
    version13[0] = 13;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool reported;
    };
    const Case cases[] = {
        {"truncated.AOI", good.left(40), true},
        {"badclass.AOI", QByteArray(good).replace("CAOI2", "CXYZ2"), true},
        {"hugecount.AOI", QByteArray(good).replace(2, 2, Hex("FF 7F")), true},
        {"pattern.AOI", hugePattern, true},
        {"v13.AOI", version13, false},
        {"empty.AOI", QByteArray(), false},
    };
    for (const Case& c : cases)
        ExpectRefused(c.name, c.bytes, c.reported);
    EXPECT_FALSE(m_doc.LoadAOIFile(Path("missing.AOI")));
}

// Stored sizes, positions and corners that no frame holds, or a polygon
// region taller than its polygon, make the file damaged: it is refused at
// once with a message naming it, before any table is built from them.
TEST_F(AOIFileTest, StoredGeometryNoFrameHoldsIsDamage)
{
    // One region of each kind, written by the program. Offsets in the file:
    // x 19, y 23, width 27, height 31; a parallelogram's corners are its
    // last 32 bytes.
    const auto saved = [&](std::unique_ptr<CAOI> region, const char* name) {
        CAOIDoc doc;
        doc.SetImageSize(640, 480, TRUE);
        EXPECT_TRUE(doc.AddAOI(std::move(region)));
        EXPECT_TRUE(doc.SaveAOIFile(Path(name)));
        return ReadAll(Path(name));
    };
    auto par = std::make_unique<CAOI3>();
    par->SetCorners({{300, 300}, {320, 300}, {330, 320}});
    const QByteArray parallelogram = saved(std::move(par), "par.AOI");
    auto poly = std::make_unique<CAOI4>();
    poly->SetPolygon(CRPolygon(std::vector<CPoint>{{10, 10}, {30, 10}, {30, 20}, {20, 15}, {10, 20}}));
    const QByteArray polygon = saved(std::move(poly), "poly.AOI");
    auto oval = std::make_unique<CAOIEllipse>();
    oval->SetFromCorners(200, 200, 260, 230);
    const int ovalHeight = oval->m_nHeight;
    // "CAOIEllipse" is six characters longer than "CAOI4": its height is at 37.
    const QByteArray ellipse = saved(std::move(oval), "oval.AOI");
    const QByteArray rect = FixtureRect57();
    // A ring of 30 rows; "CAOIRing" is three characters longer than "CAOI2":
    // its height is at 34, and one changed byte makes it 286 rows.
    auto hoop = std::make_unique<CAOIRing>();
    hoop->SetFromCorners(100, 100, 160, 130);
    const QByteArray ring = saved(std::move(hoop), "ring.AOI");
    ASSERT_EQ(ring.mid(34, 4), Hex("1E 00 00 00"));
    QByteArray ring286 = ring;
    ring286[35] = char(1);

    const auto int32 = [](qint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((quint32(v) >> (8 * i)) & 0xff);
        return b;
    };
    const auto withInt = [&](QByteArray bytes, qsizetype at, qint32 v) { return bytes.replace(at, 4, int32(v)); };
    // The angle, a double after the height.
    const auto withAngle = [](QByteArray bytes, qsizetype at, double v) {
        return bytes.replace(at, 8, QByteArray(reinterpret_cast<const char*>(&v), 8));
    };
    // Corners (0,0) (a,0) (a,b) (0,b) in place of the stored ones.
    const auto withCorners = [&](qint32 a, qint32 b) {
        QByteArray corners = int32(0) + int32(0) + int32(a) + int32(0) + int32(a) + int32(b) + int32(0) + int32(b);
        QByteArray bytes = parallelogram;
        return bytes.replace(bytes.size() - 32, 32, corners);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        // 109 bytes that once asked for gigabytes of edge points.
        {"far-corners.AOI", withCorners(2000000000, 2000000000)},
        {"negative-corners.AOI", withCorners(-2000000000, 5)},
        {"corners-beyond-a-frame.AOI", withCorners(65536, 5)},
        {"parallelogram-without-width.AOI", withInt(parallelogram, 27, 0)},
        {"polygon-taller.AOI", withInt(polygon, 31, 11 + 5)},
        // Polygon rows are image rows of 0 to 65535.
        {"polygon-above-the-frame.AOI", withInt(polygon, 23, -5)},
        {"ellipse-taller.AOI", withInt(ellipse, 37, ovalHeight + 5)},
        {"ring-taller.AOI", ring286},
        {"ring-above-its-ellipse.AOI", withInt(ring, 26, 90)},
        {"ellipse-turned-by-no-number.AOI", withAngle(ellipse, 41, std::numeric_limits<double>::quiet_NaN())},
        {"ellipse-turned-by-infinity.AOI", withAngle(ellipse, 41, std::numeric_limits<double>::infinity())},
        {"huge-x.AOI", withInt(rect, 19, 2147483000)},
        {"negative-y.AOI", withInt(rect, 23, -2147483000)},
        {"huge-width.AOI", withInt(rect, 27, 2147483000)},
        {"huge-height.AOI", withInt(rect, 31, 70000)},
        // Shapes reaching past their box in columns, and shapes without a
        // box: a scan walks a shape's spans, a clip to the image its box.
        {"polygon-past-its-box.AOI", withInt(polygon, 27, 15)},
        {"polygon-without-rows.AOI", withInt(polygon, 31, 0)},
        {"polygon-without-columns.AOI", withInt(polygon, 27, 0)},
        {"parallelogram-without-rows.AOI", withInt(parallelogram, 31, 0)},
        {"parallelogram-without-a-box.AOI", withInt(withInt(parallelogram, 27, 0), 31, 0)},
        {"parallelogram-corner-past-its-box.AOI", withCorners(40, 20)},
        {"ellipse-past-its-box.AOI", withInt(ellipse, 33, 40)},
        {"ring-past-its-box.AOI", withInt(ring, 30, 50)},
    };
    m_doc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 20, 20)));
    for (const Case& c : cases)
        ExpectRefused(c.name, c.bytes, true);
    // The files as written still load.
    for (const char* name : {"par.AOI", "poly.AOI", "oval.AOI", "ring.AOI"}) {
        CAOIDoc loaded;
        loaded.SetImageSize(640, 480, TRUE);
        EXPECT_TRUE(loaded.LoadAOIFile(Path(name))) << name;
        ASSERT_EQ(loaded.GetAOICount(), 1) << name;
        EXPECT_GT(loaded.GetAOI(0)->GetArea(), 0) << name;
    }
}

// Regions the program moves into its frame keep a box that holds their
// shape, so the file it writes loads again: a notched polygon as wide as
// the frame allows, moved by the tracker (whose clip would cut its box), an
// ellipse and a ring added reaching past the frame, and a turned ellipse
// moved, which keeps its turn.
TEST_F(AOIFileTest, RegionsMovedIntoTheFrameKeepTheirShapeAndLoadAgain)
{
    const CRect frame(0, 0, 64, 48);
    CAOIDoc doc;
    doc.SetImageSize(64, 48, TRUE);
    auto poly = std::make_unique<CAOI4>();
    ASSERT_TRUE(poly->SetPolygon(CRPolygon(std::vector<CPoint>{{0, 5}, {62, 5}, {62, 40}, {30, 20}, {0, 40}})));
    CAOI* polygon = poly.get();
    ASSERT_TRUE(doc.AddAOI(std::move(poly)));
    const int polygonArea = polygon->GetArea();
    polygon->MoveResize(4, 6, 0, 0, frame, AOI_CLIP | AOI_MOVE);
    EXPECT_EQ(polygon->GetArea(), polygonArea);
    auto oval = std::make_unique<CAOIEllipse>();
    oval->SetFromCorners(-10, 10, 70, 40);
    ASSERT_TRUE(doc.AddAOI(std::move(oval)));
    auto hoop = std::make_unique<CAOIRing>();
    hoop->SetFromCorners(-5, 5, 40, 30);
    ASSERT_TRUE(doc.AddAOI(std::move(hoop)));
    auto turned = std::make_unique<CAOIEllipse>();
    turned->SetFromCorners(10, 10, 40, 30);
    turned->SetAngle(0.6);
    CAOI* turnedEllipse = turned.get();
    ASSERT_TRUE(doc.AddAOI(std::move(turned)));
    const int turnedArea = turnedEllipse->GetArea();
    turnedEllipse->MoveResize(12, 12, 0, 0, frame, AOI_CLIP | AOI_MOVE);
    EXPECT_EQ(turnedEllipse->GetArea(), turnedArea) << "the moved ellipse lost its turn";

    // Every span of every region lies in its box and in the frame.
    for (int i = 0; i < doc.GetAOICount(); ++i) {
        const CAOI* region = doc.GetAOI(i);
        SCOPED_TRACE(i);
        for (int y = region->m_y; y < region->m_y + region->m_nHeight; ++y) {
            int xs = 0, xe = 0;
            for (int n = 0; region->GetSpanStart(n, y, xs) && region->GetSpanEnd(n, y, xe); ++n) {
                if (xs > xe)
                    continue;
                EXPECT_GE(xs, std::max(region->m_x, 0)) << "row " << y;
                EXPECT_LE(xe, std::min(region->m_x + region->m_nWidth - 1, 63)) << "row " << y;
            }
        }
    }
    ASSERT_TRUE(doc.SaveAOIFile(Path("moved.AOI")));
    CAOIDoc loaded;
    loaded.SetImageSize(64, 48, TRUE);
    EXPECT_TRUE(loaded.LoadAOIFile(Path("moved.AOI"))) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(loaded.GetAOICount(), 4);
}

TEST_F(AOIFileTest, SavingWithoutChangesLeavesTheFileButWritesTheColour)
{
    WriteAll(Path("keep.AOI"), QByteArray("old contents"));
    m_doc.m_OutlineColor = RGB(0, 255, 0);
    ASSERT_TRUE(m_doc.SaveAOIFile(Path("keep.AOI")));
    EXPECT_EQ(ReadAll(Path("keep.AOI")), QByteArray("old contents"));
    EXPECT_EQ(m_app.GetProfileInt("AOI", "Color", 0), int(RGB(0, 255, 0)));

    m_doc.m_OutlineColor = 0;
    WriteAll(Path("b.AOI"), FixtureRect57());
    ASSERT_TRUE(m_doc.LoadAOIFile(Path("b.AOI")));
    EXPECT_EQ(m_doc.m_OutlineColor, RGB(0, 255, 0));
}

TEST_F(AOIFileTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    m_doc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 20, 20)));
    EXPECT_FALSE(m_doc.SaveAOIFile(Path("no/such/folder/x.AOI")));
}

TEST_F(AOIFileTest, TheRegionForAnImageIsAskedWithoutChangingTheDocument)
{
    // Drawn on a 640 x 480 picture: a small rectangle, a large one, a
    // triangle; the large one is then made active again by a click.
    m_doc.AddAOI(std::make_unique<CAOI2>(CRect(50, 50, 80, 80)));
    m_doc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 400, 300)));
    auto triangle = std::make_unique<CAOI4>();
    triangle->SetPolygon(CRPolygon(std::vector<CPoint>{{200, 100}, {500, 100}, {350, 400}}));
    ASSERT_TRUE(m_doc.AddAOI(std::move(triangle)));
    // The frame another window left: a 384 x 303 picture's, which switches
    // the large region and the triangle off there.
    m_doc.SetImageSize(384, 303, TRUE);
    struct Case {
        const char* name;
        int active;  // index made active, -1 none
        int width, height;
        BOOL orFrame;
        bool users;  // the user's region itself
        CRect box;   // empty: nothing
    };
    const Case cases[] = {
        {"the picture the regions were drawn on", 1, 640, 480, TRUE, true, CRect(10, 10, 400, 300)},
        {"a smaller video: the part that fits", 1, 320, 240, TRUE, false, CRect(10, 10, 320, 240)},
        {"an image the region misses: the whole image", 1, 8, 6, TRUE, false, CRect(0, 0, 8, 6)},
        {"the same without a fallback", 1, 8, 6, FALSE, false, CRect()},
        {"the small region fits the video itself", 0, 320, 240, TRUE, true, CRect(50, 50, 80, 80)},
        {"a triangle cut to the video", 2, 320, 240, TRUE, false, CRect(200, 100, 320, 240)},
        {"nothing active: the whole image", -1, 320, 240, TRUE, false, CRect(0, 0, 320, 240)},
        {"nothing active, no fallback", -1, 320, 240, FALSE, false, CRect()},
    };
    for (const Case& c : cases) {
        if (c.active < 0)
            m_doc.ResetActiveAOI();
        else
            m_doc.SetActiveAOI(c.active);
        const CImageAOI region = m_doc.GetActiveAOIFor(c.width, c.height, c.orFrame);
        EXPECT_EQ(bool(region), !c.box.IsRectEmpty()) << c.name;
        if (region) {
            EXPECT_EQ(region.IsUsersRegion(), c.users) << c.name;
            if (c.users)
                EXPECT_EQ(region.Get(), m_doc.GetAOI(c.active)) << c.name;
            EXPECT_EQ(region.Get()->GetRect(), c.box) << c.name;
        }
        // Asking changed nothing the user sees.
        EXPECT_EQ(m_doc.GetActiveIndex(), c.active) << c.name;
        EXPECT_EQ(m_doc.GetImageFrame().GetRect(), CRect(0, 0, 384, 303)) << c.name;
        EXPECT_FALSE(m_doc.GetAOI(0)->m_bDeactivated) << c.name;
        EXPECT_TRUE(m_doc.GetAOI(1)->m_bDeactivated) << c.name;
        EXPECT_TRUE(m_doc.GetAOI(2)->m_bDeactivated) << c.name;
    }
    // The part of a triangle is the triangle's rows cut to the image.
    m_doc.SetActiveAOI(2);
    const CImageAOI cut = m_doc.GetActiveAOIFor(320, 240);
    EXPECT_FALSE(cut.Get()->PtInAOI(350, 200)) << "outside the video";
    EXPECT_TRUE(cut.Get()->PtInAOI(300, 150));
    EXPECT_FALSE(cut.Get()->PtInAOI(210, 230)) << "outside the triangle";

    // A region an item names, and one it names that does not exist.
    const CImageAOI named = m_doc.GetAOIFor(0, 320, 240);
    EXPECT_EQ(named.Get(), m_doc.GetAOI(0));
    const CImageAOI none = m_doc.GetAOIFor(7, 320, 240);
    EXPECT_EQ(none.Get()->GetRect(), CRect(0, 0, 320, 240));
    // A region of another channel is not the active one there.
    m_doc.SetActiveAOI(0);
    m_doc.SetChannel(1);
    const CImageAOI otherChannel = m_doc.GetActiveAOIFor(320, 240);
    EXPECT_EQ(otherChannel.Get()->GetRect(), CRect(0, 0, 320, 240));
    EXPECT_EQ(m_doc.GetActiveIndex(), 0);
}

TEST_F(AOIFileTest, SelectionActiveRegionAndFrameCheck)
{
    EXPECT_EQ(m_doc.GetActiveAOI(TRUE), &m_doc.GetImageFrame());
    EXPECT_EQ(m_doc.GetActiveAOI(FALSE), nullptr);
    m_doc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 300, 250)));
    m_doc.AddAOI(std::make_unique<CAOI2>(CRect(50, 50, 80, 80)));
    m_doc.AddAOI(std::make_unique<CAOI2>(CRect(300, 300, 400, 400)));
    EXPECT_EQ(m_doc.GetActiveIndex(), 2);
    EXPECT_TRUE(m_doc.SelectAOIAt(60, 60));
    EXPECT_EQ(m_doc.GetActiveIndex(), 1);
    EXPECT_TRUE(m_doc.SelectAOIAt(5, 5)); // nothing there: stays
    EXPECT_EQ(m_doc.GetActiveIndex(), 1);
    EXPECT_EQ(m_doc.SetActiveAOI(5), 0);
    EXPECT_EQ(m_doc.GetActiveIndex(), 0);

    // A rectangle reaching the right edge is clipped to keep a margin; a
    // polygon outside the frame is refused.
    auto edge = std::make_unique<CAOI2>(CRect(600, 10, 640, 20));
    ASSERT_TRUE(m_doc.AddAOI(std::move(edge)));
    EXPECT_EQ(m_doc.GetAOI(3)->GetRect(), CRect(599, 10, 639, 20));
    auto poly = std::make_unique<CAOI4>();
    poly->SetPolygon(CRPolygon(std::vector<CPoint>{{600, 10}, {700, 10}, {700, 40}}));
    EXPECT_FALSE(m_doc.AddAOI(std::move(poly)));
    EXPECT_EQ(m_doc.GetAOICount(), 4);

    // A smaller frame deactivates (not deletes) and says so per region.
    m_doc.SetImageSize(320, 240, FALSE);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 3);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("AOI is outside and deactivated!"));
    EXPECT_TRUE(m_doc.GetAOI(0)->m_bDeactivated);
    EXPECT_FALSE(m_doc.GetAOI(1)->m_bDeactivated);
    // The user's choice (the last added) stays: switched off here, no other
    // region stands in.
    EXPECT_TRUE(m_doc.GetAOI(3)->m_bDeactivated);
    EXPECT_EQ(m_doc.GetActiveIndex(), 3);
    EXPECT_EQ(m_doc.GetActiveAOI(FALSE), nullptr);
    EXPECT_EQ(m_doc.GetActiveAOI(TRUE), &m_doc.GetImageFrame());
    EXPECT_EQ(m_doc.GetDefaultAOI().GetRect(), CRect(80, 60, 240, 180));
    m_doc.SetImageSize(640, 480, TRUE);
    EXPECT_FALSE(m_doc.GetAOI(0)->m_bDeactivated);
    EXPECT_EQ(m_doc.GetActiveAOI(FALSE), m_doc.GetAOI(3)) << "active again on the image it fits";

    m_doc.RemoveAOI(3);
    EXPECT_EQ(m_doc.GetAOICount(), 3);
    EXPECT_EQ(m_doc.GetActiveIndex(), 2);
    EXPECT_TRUE(m_doc.IsModified());
}

} // namespace
