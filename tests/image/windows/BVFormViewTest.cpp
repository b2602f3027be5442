// The form base that embeds an image document and its view.

#include "tests/image/windows/ImageWindowFixture.h"

#include "image/windows/BVFormView.h"

namespace {

// Supplies the view that the base form asks for and records how often and with which argument.
// m_pImageDoc must be set before CreateImageView runs, as it is used unchecked.
class ImageForm : public CBVFormView {
public:
    ImageForm() : CBVFormView(281) {}
    BOOL CreateImageView(BOOL initGrabber) override
    {
        ++m_nCreated;
        m_lastInitGrabber = initGrabber;
        m_pImageView = new CDIBVwEx(this);
        m_pImageView->m_bEmbedded = TRUE;
        // The view joins the document before OnInitialUpdate, so its first update already has a
        // document to work with.
        m_pImageDoc->AddView(m_pImageView);
        m_pImageView->OnInitialUpdate();
        return TRUE;
    }
    int m_nCreated = 0;
    // Starts as TRUE so that the later check for FALSE proves the argument was really passed.
    BOOL m_lastInitGrabber = TRUE;
};

using FormViewBase = ImageWindowFixture;

TEST_F(FormViewBase, TakeImageHandleOnAFreshFormCreatesDocumentAndView)
{
    ImageForm form;
    CDIBDocEx* doc = form.TakeImageHandle(nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(form.GetImageDocument(), doc);
    ASSERT_NE(form.GetImageView(), nullptr);
    EXPECT_EQ(form.GetImageView()->GetDocument(), doc);
    EXPECT_EQ(form.m_nCreated, 1);
    EXPECT_FALSE(form.m_lastInitGrabber);

    QImage picture(8, 6, QImage::Format_RGB888);
    picture.fill(Qt::red);
    // A picture given to a form that already has a document goes into that same document.
    EXPECT_EQ(form.TakeImageHandle(&picture), doc);
    EXPECT_EQ(form.m_nCreated, 1); // the view is refreshed, not made again
}

TEST_F(FormViewBase, FailingLoadLeavesNothingOnAFreshFormAndKeepsEarlierImages)
{
    MessageBoxRecorder::Instance().Install();
    ImageForm form;
    // On a fresh form, a document begun for the load must not remain after it fails.
    EXPECT_EQ(form.LoadImageFile(m_dir.filePath(QStringLiteral("missing.bmp"))), nullptr);
    EXPECT_EQ(form.GetImageDocument(), nullptr);
    EXPECT_EQ(form.GetImageView(), nullptr);

    const QString good = WriteImage(QStringLiteral("f.bmp"), 20, 10, RGB(1, 2, 3), RGB(4, 5, 6));
    CDIBDocEx* doc = form.NewImageDocument(good);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetImageSize(), CSize(20, 10));
    // The same failure on a form with an image keeps both document and view.
    EXPECT_EQ(form.LoadImageFile(m_dir.filePath(QStringLiteral("missing.bmp"))), nullptr);
    EXPECT_EQ(form.GetImageDocument(), doc);
    EXPECT_NE(form.GetImageView(), nullptr);

    form.CloseImageDocument();
    EXPECT_EQ(form.GetImageDocument(), nullptr);
    EXPECT_EQ(form.GetImageView(), nullptr);
}

} // namespace
