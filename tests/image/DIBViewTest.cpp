// The image view: margins and the image rectangle in both display modes,
// the window as the user sees it 1:1 and shrunk to fit, and the clipboard.
#include "tests/image/ImageWindowFixture.h"

#include "tests/common/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>

namespace {

using ImageView = ImageWindowFixture;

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
    // At 4:3 the 600 rows allow 800 columns, which leaves 200 of the 1000 and so 100 on each side;
    // with rulers the margins are larger by 35, 30, 15 and 10. The image rectangle lies one pixel
    // inside them: 100 + 1 = 101 and 1000 - 100 - 1 = 899.
    const Case cases[] = {
        {FALSE, 100, 0, 100, 0, CRect(101, 1, 899, 599)},
        {TRUE, 135, 30, 115, 10, CRect(136, 31, 884, 589)},
    };
    for (const Case& c : cases) {
        view->m_bDrawRulers = c.rulers;
        view->resize(1000, 600);
        // The second pass resizes to the size the view already has, which sends no resize event,
        // so the margins must be recalculated explicitly after the ruler change.
        view->RecalcMargins();
        EXPECT_EQ(view->m_nLeft, c.left) << c.rulers;
        EXPECT_EQ(view->m_nTop, c.top) << c.rulers;
        EXPECT_EQ(view->m_nRight, c.right) << c.rulers;
        EXPECT_EQ(view->m_nBottom, c.bottom) << c.rulers;
        EXPECT_EQ(view->GetImageRect(), c.rect) << c.rulers;
    }
}

TEST_F(ImageView, OneToOneCentresTheImage)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("w.bmp"), 200, 100, RGB(255, 0, 0), RGB(0, 0, 255)));
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    view->SetShrinkToFit(FALSE);
    view->resize(400, 300);
    view->RecalcMargins();
    // Centred at full size: (400 - 200) / 2 = 100 columns and (300 - 100) / 2 = 100 rows stay free
    // before the image, with no one-pixel inset.
    EXPECT_EQ(view->GetImageRect(), CRect(100, 100, 300, 200));
}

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
        QApplication::processEvents();
        const QImage shot = view->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QDir(testsupport::OutputFolder()).filePath(QLatin1String(m.file))));
        const CRect r = view->GetImageRect();
        // Inside the image: red on the left half, blue on the right.
        const QColor left = shot.pixelColor(r.left + 5, r.top + 5);
        // At 1:1 the colours change at column 160 of 320, so 200 is well inside the blue; the
        // shrunk width depends on the margins, so the point is measured back from the right edge.
        const QColor right = shot.pixelColor(r.left + (m.shrink ? r.Width() - 5 : 200), r.top + 5);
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
    // Overwriting the image first means the pixels checked below can only come from the paste.
    doc->GetCurrentImage()->SetAllGray(0);
    view->PasteImage();
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(15, 7), RGB(0, 0, 255));

    QApplication::clipboard()->setText(QStringLiteral("text"));
    // Text on the clipboard is refused with a message, and the image pasted before stays as it
    // was.
    view->PasteImage();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Clipboard data with wrong format"));
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(0, 0), RGB(0, 255, 0));
}

} // namespace
