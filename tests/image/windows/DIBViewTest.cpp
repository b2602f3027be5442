// The image view: margins and the image rectangle in both display modes,
// the window as the user sees it 1:1 and shrunk to fit, and the clipboard.
#include "tests/image/windows/ImageWindowFixture.h"

#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/ObjDataII.h"
#include "image/windows/FontUI.h"
#include "image/engine/RPolygon.h"
#include "platform/framework/FrameworkIds.h"
#include "tests/common/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>

namespace {

using ImageView = ImageWindowFixture;

// The window is fixed at 1000 by 600 and both ruler states are run on a 640 by 480 image.
// RecalcMargins derives the four margins and GetImageRect must agree with them: left and top are
// the margins themselves, right is 1000 minus the right margin and bottom is 600 minus the bottom
// one.
TEST_F(ImageView, ShrinkToFitMarginsAndImageRect)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("v.bmp"), 640, 480, RGB(255, 0, 0), RGB(0, 0, 255)));
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    view->m_bShrinkToFit = TRUE;
    struct Case {
        BOOL rulers;
        int left, top, right, bottom;
        CRect rect;
    };
    // Without rulers the height decides: 600 / 480 = 1.25, so the image grows to 640 * 1.25 = 800
    // columns and the remaining 200 are split into 100 on either side. Fitting therefore enlarges
    // a small image too. With rulers the left and top margins are 20 wider than the right and
    // bottom ones.
    const Case cases[] = {
        {FALSE, 100, 0, 100, 0, CRect(100, 0, 900, 600)},
        {TRUE, 135, 30, 115, 10, CRect(135, 30, 885, 590)},
    };
    for (const Case& c : cases) {
        view->m_bDrawRulers = c.rulers;
        view->resize(1000, 600);
        // The ruler flag is a plain field, so setting it recalculates nothing; the margins are
        // recomputed here once both the flag and the window size are in place.
        view->RecalcMargins();
        EXPECT_EQ(view->m_nLeft, c.left) << c.rulers;
        EXPECT_EQ(view->m_nTop, c.top) << c.rulers;
        EXPECT_EQ(view->m_nRight, c.right) << c.rulers;
        EXPECT_EQ(view->m_nBottom, c.bottom) << c.rulers;
        EXPECT_EQ(view->GetImageRect(), c.rect) << c.rulers;
    }
}

// At one to one the image keeps its 200 by 100 pixels and the spare room is halved: (400 - 200) /
// 2 = 100 on the left and (300 - 100) / 2 = 100 on top.
TEST_F(ImageView, OneToOneCentresTheImage)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("w.bmp"), 200, 100, RGB(255, 0, 0), RGB(0, 0, 255)));
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    view->SetShrinkToFit(FALSE);
    view->resize(400, 300);
    view->RecalcMargins();
    EXPECT_EQ(view->GetImageRect(), CRect(100, 100, 300, 200));
}

// The 320 by 240 image is taller than the 200-pixel window, so the first mode shows a part of it
// while the second has to scale it down. The probed pixels are computed from GetImageRect, which
// ties what is drawn to the rectangle the view reports.
TEST_F(ImageView, ScreenshotsOneToOneAndShrunk)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("s.bmp"), 320, 240, RGB(255, 0, 0), RGB(0, 0, 255)));
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    QDir().mkpath(testsupport::OutputFolder());
    struct Mode {
        BOOL shrink;
        const char* file;
    };
    for (const Mode& m : {Mode{FALSE, "image-window-1to1.png"}, Mode{TRUE, "image-window-shrunk.png"}}) {
        view->SetShrinkToFit(m.shrink);
        view->resize(480, 200);
        view->RecalcMargins();
        // Lets the events caused by the resize run first, so that the grabbed picture shows the
        // new layout.
        QApplication::processEvents();
        const QImage shot = view->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QDir(testsupport::OutputFolder()).filePath(QLatin1String(m.file))));
        const CRect r = view->GetImageRect();
        // Inside the image: red on the left half, blue on the right.
        const QColor left = shot.pixelColor(r.left + 5, r.top + 5);
        // The colours change at half the width, column 160 of 320. At one to one, column 200 is
        // past that and still inside the 480-pixel window. In the shrunk mode the width depends on
        // the zoom, so the probe is taken 5 pixels in from the right edge.
        const QColor right = shot.pixelColor(r.left + (m.shrink ? r.Width() - 5 : 200), r.top + 5);
        // Limits instead of exact values leave room for colours blended by scaling.
        EXPECT_GT(left.red(), 200) << m.file;
        EXPECT_LT(left.blue(), 60) << m.file;
        EXPECT_GT(right.blue(), 200) << m.file;
        EXPECT_LT(right.red(), 60) << m.file;
    }
}

TEST_F(ImageView, ClipboardRoundTripAndWrongFormat)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("k.bmp"), 16, 8, RGB(0, 255, 0), RGB(0, 0, 255)));
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    ASSERT_TRUE(view->ExecuteCommand(ID_DIBVIEW_COPY));
    // Blanks the picture after the copy. Without this the two pixel checks would pass even if
    // PasteImage did nothing.
    doc->GetCurrentImage()->SetAllGray(0);
    view->PasteImage();
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(0, 0), RGB(0, 255, 0));
    // (15, 7) is the last pixel of the 16 by 8 image, so the paste has to reach the far corner and
    // not just the origin.
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(15, 7), RGB(0, 0, 255));

    // Text replaces the copied picture on the clipboard. PasteImage must then report the wrong
    // format and leave the pixels of the earlier paste as they are.
    QApplication::clipboard()->setText(QStringLiteral("text"));
    view->PasteImage();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Clipboard data with wrong format"));
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(0, 0), RGB(0, 255, 0));
}

} // namespace

namespace {

// Activating an image window fits the shared regions to its image; the
// view keeps an 8-bit image's colour table as its palette.
TEST_F(ImageView, ActivationSizesTheRegionsAndThePaletteFollowsTheImage)
{
    FakeEngine engine;
    SetSegmentationEngine(&engine);
    CDIBDocEx* small = Open(WriteImage(QStringLiteral("a.bmp"), 40, 30, RGB(1, 1, 1), RGB(2, 2, 2)));
    CDIBDocEx* large = Open(WriteImage(QStringLiteral("b.bmp"), 120, 90, RGB(1, 1, 1), RGB(2, 2, 2)));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    // The small document is visited again after the large one, so the frame has to shrink as well
    // as grow: 40 by 30, 120 by 90, then 40 by 30 again.
    for (CDIBDocEx* doc : {small, large, small}) {
        ViewOf(doc)->OnActivateView(TRUE, ViewOf(doc), nullptr);
        const CSize size = doc->GetImageSize();
        EXPECT_EQ(engine.m_AOIDoc.GetImageFrame().GetRect(), CRect(0, 0, size.cx, size.cy));
    }
    CDIBVwEx* view = ViewOf(small);
    EXPECT_TRUE(view->GetPalette().empty()); // 24 bits: no colour table
    // The image becomes an 8-bit one behind the view's back, and RealizePalette makes the view
    // catch up. The first call finds a change, returns true and keeps 2^8 = 256 entries; the
    // second finds none and returns false.
    ASSERT_TRUE(small->GetCurrentImage()->InitDIB(40, 30, 8));
    EXPECT_TRUE(view->RealizePalette());
    EXPECT_EQ(view->GetPalette().size(), 256u);
    EXPECT_FALSE(view->RealizePalette()); // unchanged
}

// The image window comes back where the user left it ("DIBView").
TEST_F(ImageView, PlacementIsRestoredOnTheNextOpen)
{
    const QString path = WriteImage(QStringLiteral("place.bmp"), 800, 600, RGB(1, 2, 3), RGB(4, 5, 6));
    CDIBDocEx* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* frame = ViewOf(doc)->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // A size unlike that of the 800 by 600 image, so a window that was merely fitted to its image
    // would not pass for a restored one.
    const QRect placed(30, 40, 320, 260);
    frame->setGeometry(placed);
    QApplication::processEvents();
    doc->OnCloseDocument();
    QApplication::processEvents();
    // The placement has to be in the profile by now: the first window is closed, so the second
    // Open can learn the rectangle from nowhere else.
    EXPECT_FALSE(m_app->GetProfileString(QStringLiteral("DIBView"), QStringLiteral("Rect")).isEmpty());

    CDIBDocEx* again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ViewOf(again)->GetParentFrame()->geometry(), placed);
}

using FontText = ImageWindowFixture;

// The text goes through the profile and not straight into the reader, since ReadFont takes a
// section and an entry name. A valid text has exactly four fields: face, size, weight and italic
// flag.
TEST_F(FontText, ReadsFourFieldsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        BOOL ok;
    };
    // The two long faces sit on either side of the length limit: 26 + 6 = 32 letters are refused,
    // 26 + 5 = 31 are accepted. That is the room a Windows LOGFONT has for a face beside its
    // terminator.
    const Case cases[] = {
        {"Arial,10,700,1", TRUE},
        {"Arial,10,700", FALSE},
        {"", FALSE},
        {"Abcdefghijklmnopqrstuvwxyzabcdef,10,400,0", FALSE}, // 32-letter face
        {"Abcdefghijklmnopqrstuvwxyzabcde,10,400,0", TRUE},   // 31 letters
        // A text is read whole: trailing characters make it no font.
        {"Arial,9,400,0junk", FALSE},
        {"Arial,9,400,0,1", FALSE},
        {"Arial,9,400,0 x", FALSE},
    };
    for (const Case& c : cases) {
        m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), QLatin1String(c.text));
        // A recognisable font is passed in, because ReadFont changes its argument and a refusal
        // must leave it alone.
        QFont font(QStringLiteral("Courier"));
        font.setPixelSize(9);
        EXPECT_EQ(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, 96), c.ok) << c.text;
        // On refusal the caller goes on using the font it passed in, so not even the face may have
        // been taken over from a text whose later field is bad.
        if (!c.ok)
            EXPECT_EQ(font.family(), QStringLiteral("Courier")) << c.text;
    }
    m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), QStringLiteral("Arial,10,700,1"));
    QFont font;
    ASSERT_TRUE(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, 96));
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pointSize(), 10); // a positive size is a size in points
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
}

// A damaged font text in the profile leaves the image window's own font: the
// window opens with its 12-pixel Arial.
TEST_F(FontText, AnImageWindowOpenedOverADamagedFontTextKeepsItsOwnFont)
{
    // Face, size, weight and italic flag all differ from the window's own font, so a single field
    // leaking out of the refused text would show in one of the four checks below. The text is
    // stored before Open, because the view picks its font up while the window is being opened.
    m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), QStringLiteral("Courier,20,700,1junk"));
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("font.bmp"), 40, 30, RGB(1, 1, 1), RGB(2, 2, 2)));
    ASSERT_NE(doc, nullptr);
    const QFont& font = ViewOf(doc)->m_Font;
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
}

// A negative size is a cell height in pixels (-size * dpi / 72), a positive
// one a size in points; the view's default 12-pixel font is stored as -9.
TEST_F(FontText, SizeSignTellsPixelsFromPoints)
{
    struct Case {
        const char* text;
        int dpi;
        int pixels; // -1: a point-sized font
        int points; // -1: a pixel-sized font
    };
    // The arithmetic for the negative sizes is 9 * 96 / 72 = 12, 9 * 120 / 72 = 15 and 12 * 96 /
    // 72 = 16. A positive size stays the same at 96 and 120 dpi, since points do not depend on the
    // resolution.
    const Case cases[] = {
        {"Arial,-9,400,0", 96, 12, -1},
        {"Arial,-9,400,0", 120, 15, -1},
        {"Arial,-12,400,0", 96, 16, -1},
        {"Arial,9,400,0", 96, -1, 9}, // the form written before, still read
        {"Arial,9,400,0", 120, -1, 9},
        {"Times New Roman,14,400,1", 96, -1, 14},
    };
    for (const Case& c : cases) {
        m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), QLatin1String(c.text));
        QFont font;
        ASSERT_TRUE(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, c.dpi)) << c.text;
        // QFont holds its size either in pixels or in points and answers -1 for the other, so the
        // two checks together prove which kind ReadFont has set.
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.text << " at " << c.dpi;
        EXPECT_EQ(font.pointSize(), c.points) << c.text << " at " << c.dpi;
    }
}

// A damaged or hand-edited profile text keeps the font inside the sizes the
// views step through (4..120): no size overflows, none is negated past the
// integer range, and a face name of any letters, digits or hyphens is read.
TEST_F(FontText, SizesOutsideTheLimitsAreKeptInsideThem)
{
    struct Case {
        const char* text;
        int pixels; // at 96 dpi; -1: a point-sized font
        int points; // -1: a pixel-sized font
    };
    // The limits apply to the points, before the conversion to pixels: 120 * 96 / 72 = 160 and 4 *
    // 96 / 72 = 5.33, kept as 5. The inputs include the smallest 32-bit integer, whose negation
    // does not fit in 32 bits, and a 20-digit number that is too large even for 64 bits.
    const Case cases[] = {
        {"Arial,-30000000,400,0", 160, -1}, // -120 points: 160 pixels
        {"Arial,-2147483648,400,0", 160, -1},
        {"Arial,-99999999999999999999,400,0", 160, -1},
        {"Arial,-3000,400,0", 160, -1},
        {"Arial,-1,400,0", 5, -1}, // -4 points: 5 pixels
        {"Arial,3000,400,0", -1, 120},
        {"Arial,2147483647,400,0", -1, 120},
        {"Arial,99999999999999999999,400,0", -1, 120},
        {"Arial,1,400,0", -1, 4},
    };
    for (const Case& c : cases) {
        m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), QLatin1String(c.text));
        QFont font;
        ASSERT_TRUE(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, 96)) << c.text;
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.text;
        EXPECT_EQ(font.pointSize(), c.points) << c.text;
    }
    // Weights beyond the integer range do not make the text invalid. They are brought into 1 to
    // 1000, the range QFont accepts for a weight.
    const char* weights[] = {"Arial,10,2147483648,-2147483648", "Arial,10,-99999999999999999999,1"};
    for (const char* text : weights) {
        m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), QLatin1String(text));
        QFont font;
        ASSERT_TRUE(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, 96)) << text;
        EXPECT_GE(font.weight(), 1) << text;
        EXPECT_LE(font.weight(), 1000) << text;
    }
}

// Each face is read and written back, and the profile text must come out unchanged. The fonts need
// not be installed, since QFont::family returns the requested name and not that of the font
// finally matched.
TEST_F(FontText, FaceNamesWithDigitsHyphensAndAccentsAreRead)
{
    // None of these faces holds a comma. The comma separates the fields, so a face with one in it
    // would shift the size, weight and italic flag.
    const QString faces[] = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Code Pro-Light"),
                             QStringLiteral("Code 128"), QStringLiteral("Gill Sans MT Ext Condensed Bold"),
                             QStringLiteral("Ünicode Séans"), QStringLiteral("微软雅黑")};
    for (const QString& face : faces) {
        // The text is put together as a QString, because the last face has characters that Latin-1
        // cannot hold.
        m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), face + QStringLiteral(",-9,400,0"));
        QFont font;
        ASSERT_TRUE(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, 96)) << face.toStdString();
        EXPECT_EQ(font.family(), face);
        EXPECT_EQ(font.pixelSize(), 12);
        CFontUI::WriteFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, 96);
        EXPECT_EQ(m_app->GetProfileString(QStringLiteral("DIBView"), QStringLiteral("Font")),
                  face + QStringLiteral(",-9,400,0"));
    }
    // A face that is no name at all is still refused.
    for (const char* text : {",10,400,0", "   ,10,400,0"}) {
        m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), QLatin1String(text));
        // Starting from Courier makes it visible whether an empty or blank face has been copied
        // into the font before the refusal.
        QFont font(QStringLiteral("Courier"));
        EXPECT_FALSE(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, 96)) << text;
        EXPECT_EQ(font.family(), QStringLiteral("Courier")) << text;
    }
}

// Writing reverses the conversion done by ReadFont: 12 pixels * 72 / 96 dpi = 9, with the minus
// sign marking a size that was set in pixels. QFont::Normal is written as 400.
TEST_F(FontText, DefaultTwelvePixelFontIsWrittenAsMinusNine)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    CFontUI::WriteFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, 96);
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("DIBView"), QStringLiteral("Font")),
              QStringLiteral("Arial,-9,400,0"));
}

// Guards against a size that drifts a little each time a font is loaded and stored. One read and
// write may round the text, but a second pass must then reproduce the result of the first.
TEST_F(FontText, WriteReadWriteGivesTheSameText)
{
    // The size -16 tests the rounding: at 96 dpi it gives 21.33, held as 21 whole pixels, and 21 *
    // 72 / 96 = 15.75 has to be written as 16 again.
    const char* texts[] = {"Arial,-9,400,0", "Arial,9,400,0", "Arial,10,700,1", "Arial,-12,400,0",
                           "Times New Roman,-16,400,1", "Courier New,24,700,0"};
    for (int dpi : {96, 120}) {
        for (const char* text : texts) {
            m_app->WriteProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"), QLatin1String(text));
            QFont font;
            ASSERT_TRUE(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, dpi)) << text;
            CFontUI::WriteFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, dpi);
            // The text after one pass is what the second pass is measured against, so the same
            // font object can be reused for the second read.
            const QString first = m_app->GetProfileString(QStringLiteral("DIBView"), QStringLiteral("Font"));
            ASSERT_TRUE(CFontUI::ReadFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, dpi)) << text;
            CFontUI::WriteFont(QStringLiteral("DIBView"), QStringLiteral("Font"), font, dpi);
            EXPECT_EQ(m_app->GetProfileString(QStringLiteral("DIBView"), QStringLiteral("Font")), first)
                << text << " at " << dpi;
            // The original text itself is demanded at 96 dpi alone. At 120 dpi only stability is
            // asked for; there -16 gives 26.67 pixels, which cannot be held exactly.
            if (dpi == 96)
                EXPECT_EQ(first, QLatin1String(text));
        }
    }
}

TEST_F(FontText, SizeSteps)
{
    const CFontUI ui;
    // Each row is size, direction and expected size. The rows lie on both sides of the borders
    // where the step grows: 1 at 12, 2 at 13 and 31, 4 at 32 and 47, 8 at 48. The step follows
    // from the current size, not from the one reached.
    const int cases[][3] = {{12, 1, 13}, {13, 1, 15}, {31, -1, 29}, {32, 1, 36}, {47, -1, 43}, {48, 1, 56}};
    for (const auto& c : cases)
        EXPECT_EQ(ui.GetFontSizeStep(c[0], c[1]), c[2]) << c[0];
}

} // namespace

namespace {

// The drawing loops driven as the extended view's mouse handlers drive
// them: points added, then the mouse mode leaves 1.
class DrawingLoop : public ImageWindowFixture {
protected:
    void SetUp() override
    {
        ImageWindowFixture::SetUp();
        // The engine is set before the window opens, and it is a member so that it outlives the
        // test body. Regions() counts in its m_AOIDoc, where the finished loops put their regions.
        SetSegmentationEngine(&m_engine);
        m_doc = Open(WriteImage(QStringLiteral("l.bmp"), 100, 80, RGB(1, 2, 3), RGB(4, 5, 6)));
        ASSERT_NE(m_doc, nullptr);
        m_view = ViewOf(m_doc);
        // The loops start from a mode other than normal, so a test can tell whether the earlier
        // mode was really put back.
        m_doc->m_nMouseMode = DIBDOC_MOUSE_EDIT_OBJECTS;
    }
    // Stands for the end of the mouse gesture. A loop runs as long as the mode is
    // DIBDOC_MOUSE_LOOP; once it differs, CheckCaptureLoop finishes the loop with the points
    // gathered so far. A command with a second loop sets the mode again, so EndLoop has to be
    // called once for each loop.
    void EndLoop()
    {
        m_doc->m_nMouseMode = 0;
        m_view->CheckCaptureLoop();
    }
    // Fills the document's point list, from which the running loop takes its shape when it ends.
    // Call it after the command has started the loop and before EndLoop.
    void Points(std::initializer_list<CPoint> points)
    {
        for (const CPoint& p : points)
            m_doc->m_Points.AddPoint(p.x, p.y);
    }
    int Regions() const { return m_engine.m_AOIDoc.GetAOICount(); }

    FakeEngine m_engine;
    CDIBDocEx* m_doc = nullptr;
    CDIBVwEx* m_view = nullptr;
};

TEST_F(DrawingLoop, RectangleNeedsTwoPointsAndRestoresTheMode)
{
    ASSERT_TRUE(m_view->ExecuteCommand(ID_DIBVIEW_ROI_RECT));
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_LOOP));
    EXPECT_EQ(m_doc->m_Points.m_nMode, 3);
    // One point gives no rectangle: the loop must end without adding a region, and the command
    // must be usable again straight afterwards.
    Points({{10, 10}});
    EndLoop();
    EXPECT_EQ(Regions(), 0);
    EXPECT_FALSE(m_view->IsCaptureLoopRunning());

    m_view->ExecuteCommand(ID_DIBVIEW_ROI_RECT);
    Points({{10, 10}, {40, 30}});
    EndLoop();
    ASSERT_EQ(Regions(), 1);
    // 40 - 10 = 30, the distance between the two corners.
    EXPECT_EQ(m_engine.m_AOIDoc.GetActiveAOI(FALSE)->GetRect().Width(), 30);
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_EDIT_OBJECTS)); // restored
    EXPECT_EQ(m_doc->m_Points.GetSize(), 0);
}

// The shape takes two loops, one for a side with two points and one for the third point. Escape
// ends the loop that is running, so it takes two escapes to leave the command, and the mouse mode
// is restored after the second loop, not between the two.
TEST_F(DrawingLoop, ParallelogramEscapeMovesToTheSecondLoop)
{
    m_view->ExecuteCommand(ID_DIBVIEW_ROI_PARALLELOGRAM);
    m_view->ExecuteCommand(ID_DIBVIEW_ESCAPE); // first loop ends, second starts
    EXPECT_TRUE(m_view->IsCaptureLoopRunning());
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_LOOP));
    Points({{10, 10}, {50, 10}});
    m_view->ExecuteCommand(ID_DIBVIEW_ESCAPE);
    EXPECT_FALSE(m_view->IsCaptureLoopRunning());
    EXPECT_EQ(Regions(), 0); // two points are not a parallelogram
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_EDIT_OBJECTS));

    m_view->ExecuteCommand(ID_DIBVIEW_ROI_PARALLELOGRAM);
    Points({{10, 10}, {50, 10}});
    // Ends the first loop, which starts the second at once; the single point added next belongs to
    // that one and completes the three.
    EndLoop();
    Points({{60, 40}});
    EndLoop();
    EXPECT_EQ(Regions(), 1);
}

TEST_F(DrawingLoop, CutSplitsTheTablesCurrentObjectAndLeavesObjectEditing)
{
    CObjDataDoc table;
    auto* object = new CObjDataII; // the outline of (2, 2)-(20, 10)
    object->m_Polygon = CRPolygon(std::vector<CPoint>{{2, 2}, {20, 2}, {20, 10}, {2, 10}});
    // The rectangle excludes its right and bottom values, so it ends one past the last outline
    // point: 21 and 11 for the corner (20, 10).
    object->m_Rect = CRect(2, 2, 21, 11);
    object->SetCentroid(11, 6);
    table.AddObject(object);
    table.GetObject(0)->m_Type = 0x0C;
    table.SetCurrentIndex(0);
    // The table lives on the stack of this test while the document stays open until the fixture
    // closes it, so the pointer is cleared again at the end.
    m_doc->m_pObjDataDoc = &table;
    // Starting from the normal mode shows that a cut does not restore the earlier mode as the
    // region loops do, but goes on to object editing.
    m_doc->m_nMouseMode = DIBDOC_MOUSE_NORMAL;

    ASSERT_TRUE(m_view->ExecuteCommand(ID_DIBVIEW_INSERT_CUT));
    EXPECT_EQ(m_doc->m_Points.m_nMode, 2);
    // The line x = 11 runs from the top edge at y = 2 to the bottom edge at y = 10, right through
    // the object, so one object becomes two.
    Points({{11, 2}, {11, 10}});
    EndLoop();
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_EDIT_OBJECTS));
    EXPECT_EQ(table.GetObjectCount(), 2);

    m_view->ExecuteCommand(ID_DIBVIEW_INSERT_CUT); // one point cuts nothing
    Points({{11, 2}});
    EndLoop();
    EXPECT_EQ(table.GetObjectCount(), 2);
    m_doc->m_pObjDataDoc = nullptr;
}

TEST_F(DrawingLoop, EllipseOfZeroWidthIsNotAddedAndCalibrationMeasuresAtLeastOne)
{
    m_view->ExecuteCommand(ID_DIBVIEW_ROI_ELLIPSE);
    // Both points share x = 20, so the ellipse would be 0 wide and 30 high; one empty direction is
    // enough to drop it.
    Points({{20, 10}, {20, 40}});
    EndLoop();
    EXPECT_EQ(Regions(), 0);

    m_view->ExecuteCommand(ID_DIBVIEW_CALIBRATION);
    ASSERT_TRUE(m_view->IsCaptureLoopRunning()) << "the calibration command starts no line";
    EXPECT_EQ(m_view->TipText(), QStringLiteral("Move to 1st mark, keep mouse button down and draw line to 2nd mark"));
    // Two equal points are 0 apart, but the length is raised to 1. The second run checks the
    // ordinary distance: the root of 30 * 30 + 40 * 40 = 2500 is 50.
    Points({{30, 30}, {30, 30}});
    EndLoop();
    // The hint belongs to the running loop and must go away with it.
    EXPECT_TRUE(m_view->TipText().isEmpty());
    EXPECT_EQ(m_engine.m_nCalibrationLength, 1);
    m_view->ExecuteCommand(ID_DIBVIEW_CALIBRATION);
    Points({{0, 0}, {30, 40}});
    EndLoop();
    EXPECT_EQ(m_engine.m_nCalibrationLength, 50);
}

TEST_F(DrawingLoop, TipTextIsCutTo79Characters)
{
    // The text is stored while the tip is inactive, yet TipText answers with an empty string until
    // ActivateTip switches it on. Of the 100 characters 79 are then left.
    m_view->SetTipText(QString(100, QLatin1Char('x')));
    EXPECT_TRUE(m_view->TipText().isEmpty()); // inactive
    m_view->ActivateTip(true);
    EXPECT_EQ(m_view->TipText(), QString(79, QLatin1Char('x')));
}

} // namespace

namespace {

using ImagePrinting = ImageWindowFixture;

// One page of unknown count: the job ends after it.
TEST_F(ImagePrinting, PrintsThePageToPdf)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("p.bmp"), 64, 32, RGB(255, 0, 0), RGB(0, 0, 255)));
    ASSERT_NE(doc, nullptr);
    const QString pdf = QDir(testsupport::OutputFolder()).filePath(QStringLiteral("image-window-print.pdf"));
    QDir().mkpath(testsupport::OutputFolder());
    // Removes the result of an earlier run, which could otherwise be taken for the output of this
    // one.
    QFile::remove(pdf);
    // The answer to the print dialog is queued before the command runs, because the command asks
    // for it while it executes.
    CommonDialogRecorder::Instance().QueuePrintToFile(pdf);
    ASSERT_TRUE(ViewOf(doc)->ExecuteCommand(ID_FILE_PRINT));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 500);
    EXPECT_TRUE(bytes.contains("/Count 1")) << "exactly one page";
}


// Preview shows the one page of the image window.
TEST_F(ImagePrinting, PreviewShowsOnePage)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("pv.bmp"), 64, 32, RGB(255, 0, 0), RGB(0, 0, 255)));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(ViewOf(doc)->ExecuteCommand(ID_FILE_PRINT_PREVIEW));
    // The command returns with the dialog still open, so it is looked up among the visible
    // top-level windows.
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<QPrintPreviewDialog*>(top); candidate && candidate->isVisible())
            preview = candidate;
    ASSERT_NE(preview, nullptr);
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    QApplication::processEvents();
    // Has the preview lay out its pages anew, with pending events handled before and after, so
    // that the page count is read from a finished preview.
    pages->updatePreview();
    QApplication::processEvents();
    EXPECT_EQ(pages->pageCount(), 1);
    preview->grab().save(QDir(testsupport::OutputFolder()).filePath(QStringLiteral("image-window-preview.png")));
    preview->close();
}

// Macro > Run on an image window hands the main window the document.
TEST_F(ImagePrinting, RunMacroHandsTheDocumentToTheMainWindow)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("m.bmp"), 16, 16, RGB(1, 1, 1), RGB(2, 2, 2)));
    ASSERT_NE(doc, nullptr);
    std::vector<LPARAM> asked;
    // The message number comes from the registered name, so the text has to match exactly, down to
    // the space at its end.
    BindMessage(m_frame, RegisterWindowMessage(QStringLiteral("Message RunMacro ")), [&asked](WPARAM, LPARAM l) {
        asked.push_back(l);
        return LRESULT(0);
    });
    ASSERT_TRUE(doc->ExecuteCommand(ID_DIB_RUN_MACRO));
    // The pointer is converted to CDIBDoc* before it becomes an LPARAM. A number carries no type,
    // so the sender and receiver have to agree on the class, and the address of a base part can
    // differ from that of the whole object.
    EXPECT_EQ(asked, std::vector<LPARAM>({reinterpret_cast<LPARAM>(static_cast<CDIBDoc*>(doc))}));
}

} // namespace
