// The grabber board's fields, source table and the answers of a grabber
// without a target image.
#include "capture/FGDShow.h"
#include "capture/Grabbix.h"
#include "platform/image/DIB.h"
#include "tests/capture/GrabberFixture.h"

#include <gtest/gtest.h>

// A grabber fresh from its constructor, with no Init: source 1 is the camera of the table below,
// and snap mode is already on.
TEST(GrabberBoard, NewBoardHasTheDocumentedDefaults)
{
    CFGDShow grabber;
    EXPECT_EQ(grabber.GetVideoSource(), 1);
    EXPECT_TRUE(grabber.IsSnap());
    EXPECT_FALSE(grabber.IsInit());
    EXPECT_EQ(grabber.GetInfo(), QStringLiteral("Video"));
    EXPECT_EQ(grabber.GetZoom(), 1);
    EXPECT_EQ(grabber.GetScale(), 1.0);
    EXPECT_EQ(grabber.GetSnapType(), 0);
    EXPECT_EQ(grabber.GetCallBack(), nullptr);
    EXPECT_EQ(grabber.GetParameter(FGPARAM_SNAPSHOT_SOUND), 0); // answered by a plug-in only
    // GetParameter does not fall back to the stored field: with no plug-in it answers 0 although
    // the field holds 1.
    EXPECT_EQ(grabber.m_nSnapshotSound, 1);
    EXPECT_EQ(grabber.GetParameter(FGPARAM_CAPTURE_TIME), 5000);
    for (const auto& lut : grabber.GetLuts())
        for (BYTE b : lut)
            ASSERT_EQ(b, 0);
    // The tables are all zero until SetUpLuts fills them. Table 0 then passes 251 through but
    // gives 252 for 255, while table 3 goes up to 255.
    grabber.SetUpLuts();
    EXPECT_EQ(grabber.GetLuts()[0][251], 251);
    EXPECT_EQ(grabber.GetLuts()[0][255], 252);
    EXPECT_EQ(grabber.GetLuts()[3][255], 255);
}

TEST(GrabberBoard, SourceNamesAreConstantStringsAndUnknownOutsideTheTable)
{
    // Indices -1 and 6 lie just outside the six entries 0 to 5, so both ends of the range are
    // tried.
    const struct {
        int index;
        const char* name;
    } cases[] = {{-1, "Unknown"}, {0, "Video File"}, {1, "Camera (WDM)"}, {2, "MIL"}, {3, "Canon Powershot"},
                 {4, "Canon EOS"}, {5, "Prosilica GigE"}, {6, "Unknown"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(FGBoard::GetVideoSourceNameAt(c.index), c.name) << c.index;
        // EXPECT_EQ compares the pointers here, not the text: two calls must give the same
        // address.
        EXPECT_EQ(FGBoard::GetVideoSourceNameAt(c.index), FGBoard::GetVideoSourceNameAt(c.index));
    }
    EXPECT_EQ(FGBoard::GetVideoSourceSize(), 6);
}

TEST(GrabberBoard, WithoutTargetImageSizesAndCopiesAnswerZero)
{
    CFGDShow grabber;
    EXPECT_EQ(grabber.GetWidth(), 0u);
    EXPECT_EQ(grabber.GetHeight(), 0u);
    EXPECT_EQ(grabber.GetBitCount(), 0u);
    EXPECT_EQ(grabber.GetBytes(), 0u);
    EXPECT_EQ(grabber.GetSize(), 0u);
    CDIB dest;
    // The rectangle and the destination are usable, so the refusal can only come from the grabber
    // having no image, as Init was not called.
    EXPECT_FALSE(grabber.CopyDIB(CRect(0, 0, 10, 5), &dest));
    EXPECT_FALSE(grabber.WriteMem(&dest, 0));
    EXPECT_EQ(grabber.GetPixel(0, 0), 0u);
    EXPECT_EQ(grabber.GetPixelAddr(0, 0), nullptr);
}

TEST(GrabberBoard, PlaybackAndFrameRateAvailability)
{
    CFGDShow grabber;
    EXPECT_FALSE(grabber.IsPlayback());
    grabber.SetVideoSource(0);
    EXPECT_TRUE(grabber.IsPlayback());
    // Both flags are set by hand to stand for a running grabber without an Init. With the camera
    // the frame rate is then available, until a callback is set.
    grabber.m_bInit = TRUE;
    grabber.m_bSnap = FALSE;
    grabber.SetVideoSource(1);
    EXPECT_TRUE(grabber.IsFrameRateAvailable());
    // The qualified name runs the base class version directly, even where CFGDShow has its own.
    grabber.FGBoard::SetCallBack([](unsigned, long, long, long) { return 0; }, nullptr);
    EXPECT_FALSE(grabber.IsFrameRateAvailable());
    grabber.m_bInit = FALSE;
}

TEST(GrabberBoard, GetFGGivesTheOneGrabber)
{
    FGBoard* fg = GetFG();
    ASSERT_NE(fg, nullptr);
    EXPECT_EQ(GetFG(), fg);
    EXPECT_NE(dynamic_cast<CFGDShow*>(fg), nullptr);
}

using GrabberPixels = GrabberFixture;

TEST_F(GrabberPixels, PixelsWrittenThroughTheGrabberReadBackUnchangedAndCopyOut)
{
    UseSource({7, 5, 24, 15.0});
    ASSERT_TRUE(Init());
    ASSERT_EQ(m_grabber->GetWidth(), 7u);
    m_grabber->SetPixel(3, 2, RGB(10, 20, 30));
    EXPECT_EQ(m_grabber->GetPixel(3, 2), RGB(10, 20, 30));
    EXPECT_EQ(m_image.GetPixel(3, 2), RGB(10, 20, 30)); // as the image reads it
    CDIB part;
    // Right and bottom are exclusive, so the part is 6 - 2 = 4 wide and 4 - 1 = 3 high. Pixel (3,
    // 2) of the image lands at (3 - 2, 2 - 1) = (1, 1).
    ASSERT_TRUE(m_grabber->CopyDIB(CRect(2, 1, 6, 4), &part));
    EXPECT_EQ(part.GetWidth(), 4u);
    EXPECT_EQ(part.GetHeight(), 3u);
    EXPECT_EQ(part.GetBitCount(), 24u);
    EXPECT_EQ(part.GetPixel(1, 1), RGB(10, 20, 30));
    CDIB copy;
    // WriteMem gets a destination already made with the image's size and depth, whereas CopyDIB
    // above sized an empty one itself.
    copy.InitDIB(7, 5, 24);
    ASSERT_TRUE(m_grabber->WriteMem(&copy, 0));
    EXPECT_EQ(copy.GetPixel(3, 2), RGB(10, 20, 30));
}
