/*
 * Runs the database window, with its forms on the left and an image or video pane on the right,
 * through a real document, frame and database connection. The fixture prepares a patient, a
 * recordset and a document template; a test then opens the window, calls the view's command
 * handlers and checks the document's mode, the forms and the pane. A second fixture adds a frame
 * grabber fed by a test-pattern camera, whose pictures carry their frame number in the top row.
 * The last test needs no window and checks the layout calculation by itself.
 */
#include "tests/samples/windows/DBWindowTestSupport.h"

#include "capture/FGDShow.h"
#include "capture/Grabbix.h"
#include "image/windows/DIBDocEx.h"
#include "platform/image/DIB.h"
#include "image/windows/DIBVwEx.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/DBForm.h"
#include "samples/windows/DBMorphology.h"
#include "samples/windows/DBTotalVw.h"
#include "samples/reports/ReportText.h"
#include "tests/common/TestSupport.h"
#include "tests/capture/TestPatternCamera.h"
#include "capture/TestPatternSource.h"

#include <QScrollBar>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QFrame>
#include <QSqlQuery>
#include <QTimer>

namespace {

// SetUp does not open the window. Each test calls Open itself, so it can first change the records,
// the stored settings or the camera format that the window starts with.
class DBTotalView : public DBWindowTest {
protected:
    void SetUp() override
    {
        DBWindowTest::SetUp();
        m_patient = AddPatient(*m_connection, QStringLiteral("Alpha"));
        // The recordset has to be open before the window is created, because the forms show its
        // current record.
        m_doc->m_pRecordset = std::make_shared<CAdoRecordset>(m_connection);
        m_doc->m_pRecordset->Open(QStringLiteral("SELECT * FROM PATIENTEN"));
        m_template = new CMultiDocTemplate(3, QStringLiteral("\nDatabase\nDatabase\n\n\n\n"), RUNTIME_CLASS(CDBDocADO),
                                           nullptr, RUNTIME_CLASS(CDBTotalVw));
        m_app->AddDocTemplate(m_template);
    }
    void TearDown() override
    {
        // The frame goes before the base class takes down what the window uses. The pointer is
        // null when no window was opened or a test has already deleted it, and deleting null does
        // nothing.
        delete m_childFrame;
        DBWindowTest::TearDown();
    }
    CDBTotalVw* Open()
    {
        m_childFrame = m_template->CreateNewFrame(m_doc.get());
        if (!m_childFrame)
            return nullptr;
        // The initial update and the pending events have to run before a test reads positions or
        // visibility.
        m_template->InitialUpdateFrame(m_childFrame, m_doc.get(), TRUE);
        QApplication::processEvents();
        // The view is fetched through the document, so Open also returns null when the document
        // cannot find its container.
        return dynamic_cast<CDBTotalVw*>(m_doc->GetTotalView());
    }

    long m_patient = 0;
    CMultiDocTemplate* m_template = nullptr;
    // Deleted in TearDown, so a test that deletes the frame earlier must set this back to null.
    CMDIChildWnd* m_childFrame = nullptr;
};

TEST_F(DBTotalView, OpensWithTheResultsPageShownAndThePaneRightOfTheForms)
{
    CDBTotalVw* view = Open();
    ASSERT_NE(view, nullptr);

    EXPECT_TRUE(view->m_bInitialized);
    ASSERT_NE(view->m_pPatientForm, nullptr);
    ASSERT_NE(view->m_pMorphologyForm, nullptr);
    // Both forms exist from the start but are hidden, since the window opens on the results page.
    EXPECT_FALSE(view->m_pPatientForm->isVisible());
    EXPECT_FALSE(view->m_pMorphologyForm->isVisible());
    EXPECT_TRUE(view->m_pPatientForm->m_bEmbedded);
    EXPECT_FALSE(view->m_pPatientForm->m_bAlternative);
    EXPECT_EQ(view->m_nFormsWidth, 366);
    // Right of the forms, and of their scroll bar where the view is
    // shorter than they are.
    const QScrollBar* bar = view->GetFormsScrollBar();
    EXPECT_EQ(bar->isVisible(), view->height() < view->m_nFormsHeight);
    EXPECT_EQ(view->GetVideoFrame()->x(), 366 + (bar->isVisible() ? bar->width() : 0));
    EXPECT_GT(view->GetVideoFrame()->width(), 0);
    // The document finds the container and its forms.
    EXPECT_EQ(m_doc->GetPatientForm(), view->m_pPatientForm);
    EXPECT_EQ(m_doc->GetMorphologyForm(), view->m_pMorphologyForm);
    EXPECT_EQ(m_doc->GetResultsForm(), view->m_pResultsForm);
    EXPECT_EQ(m_doc->GetVideoView(), nullptr);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // Each command shows its own form, hides the one before and sets the document's mode: 0 for
    // patient data, 1 for results, 2 for morphology.
    view->OnPatientData();
    EXPECT_TRUE(view->m_pPatientForm->isVisible());
    EXPECT_EQ(m_doc->m_nMode, 0);
    view->OnMorphologyImages();
    EXPECT_TRUE(view->m_pMorphologyForm->isVisible());
    EXPECT_FALSE(view->m_pPatientForm->isVisible());
    EXPECT_EQ(m_doc->m_nMode, 2);
    EXPECT_EQ(view->m_pMorphologyForm->m_strPatientName, QStringLiteral("Alpha"));
    view->OnPatientData();
    m_frame->grab().save(testsupport::OutputFolder() + QStringLiteral("/database-window.png"));

    // An image file opened in the pane (as the morphology form opens its
    // pictures) is the pane the document finds.
    EXPECT_EQ(view->NewImageDocument(m_dir.filePath(QStringLiteral("missing.bmp"))), nullptr);
    // A file that cannot be loaded gives no document and must not leave an empty pane for the
    // document to find.
    EXPECT_EQ(m_doc->GetVideoView(), nullptr);
    CDIB image;
    image.InitDIB(20, 10, 24);
    const QString path = m_dir.filePath(QStringLiteral("still.bmp"));
    ASSERT_TRUE(image.Write(path));
    EXPECT_NE(view->NewImageDocument(path), nullptr);
    EXPECT_NE(m_doc->GetVideoView(), nullptr);
    EXPECT_EQ(m_doc->GetTotalVideoDoc(), view->GetImageDocument());
    // A still picture fills the pane but brings no live video data with it.
    EXPECT_EQ(m_doc->GetLiveVideoObjectData(), nullptr);
}

// The pane's fit state is remembered per kind of form and switched with
// the pane's own direct-view command only when the two differ.
TEST_F(DBTotalView, SwitchingKindsSendsTheDirectViewOnlyWhenTheStatesDiffer)
{
    // motil and morph are the stored states at the start; inMorphology and back are the states
    // expected after switching to morphology and returning. With {0, 1} the pane opens at 0, goes
    // to 1 and comes back to 0. The equal pairs {1, 1} and {0, 0} would reveal a command sent
    // without need.
    struct Case {
        int motil, morph;
        BOOL inMorphology, back;
    } cases[] = {{0, 1, TRUE, FALSE}, {1, 1, TRUE, TRUE}, {0, 0, FALSE, FALSE}};
    for (const Case& c : cases) {
        // Stored before Open, since the pane takes its first state from here. The round before has
        // left its own values behind.
        m_app->WriteProfileInt(QStringLiteral("DBTotalVw"), QStringLiteral("ShrinkToFitMotil"), c.motil);
        m_app->WriteProfileInt(QStringLiteral("DBTotalVw"), QStringLiteral("ShrinkToFitMorph"), c.morph);
        CDBTotalVw* view = Open();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->CreateImageView(FALSE));
        CDIBVwEx* pane = view->GetImageView();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(m_doc->GetVideoView(), pane);
        EXPECT_EQ(pane->m_bShrinkToFit, BOOL(c.motil));

        view->OnMorphologyImages();
        EXPECT_EQ(pane->m_bShrinkToFit, c.inMorphology);
        view->OnSpermiogramData();
        EXPECT_EQ(pane->m_bShrinkToFit, c.back);
        EXPECT_EQ(m_doc->m_nMode, 1);

        // Closing stores both states and leaves the results form.
        view->OnMorphologyImages();
        // Called while morphology is showing, so the mode has to go from 2 back to 1 and the
        // pane's present state has to be stored as the morphology one.
        view->OnDestroy();
        EXPECT_EQ(m_doc->m_nMode, 1);
        // The default of -1 cannot be mistaken for a stored 0 or 1.
        EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("DBTotalVw"), QStringLiteral("ShrinkToFitMorph"), -1),
                  c.inMorphology);
        EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("DBTotalVw"), QStringLiteral("ShrinkToFitMotil"), -1), c.back);
        // The next round opens a new window on the same document, so this one has to be gone
        // first, together with its pending events.
        delete m_childFrame;
        m_childFrame = nullptr;
        QApplication::processEvents();
    }
}

TEST_F(DBTotalView, SpermiogramInfoCreatesTheSampleRowEvenOnCancel)
{
    CDBTotalVw* view = Open();
    ASSERT_NE(view, nullptr);
    // Starting from morphology, mode 2, makes the final mode 1 prove a switch.
    view->OnMorphologyImages();
    // The index is the sample number under which the row is looked up below.
    m_doc->m_nSpermiogramIndex = 2;
    const auto rows = [this] {
        QSqlQuery q = m_connection->Query(
            QStringLiteral("SELECT COUNT(*) FROM ReportTexte WHERE PatientID = ? AND SpermiogrammNR = 2"),
            {QVariant(qlonglong(m_patient))});
        q.next();
        return q.value(0).toInt();
    };
    ASSERT_EQ(rows(), 0);
    bool opened = false;
    // OnSpermiogramInfo does not return while its dialog is open. The timer is set beforehand and
    // fires inside the dialog's own event loop, where it cancels it; without it the test would
    // wait forever.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CReportText*>(QApplication::activeModalWidget());
        opened = dialog != nullptr;
        if (dialog)
            dialog->OnCancel();
    });

    view->OnSpermiogramInfo();

    EXPECT_TRUE(opened);
    // The row is there although the dialog was cancelled, so creating it does not depend on the
    // answer.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(m_doc->m_nMode, 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST_F(DBTotalView, SpermiogramInfoWithoutAPatientOpensNothingAndSwitchesToResults)
{
    // The row is deleted first and the recordset read again, so the window opens on an empty
    // recordset.
    m_connection->Execute(QStringLiteral("DELETE FROM PATIENTEN"));
    m_doc->m_pRecordset->Requery();
    CDBTotalVw* view = Open();
    ASSERT_NE(view, nullptr);
    view->OnPatientData();
    bool opened = false;
    // Closes a dialog that should not appear, so that the test fails on the flag instead of
    // hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });

    view->OnSpermiogramInfo();
    // With no dialog there was no event loop to fire the timer, so it runs here. Without this call
    // the flag would prove nothing, and the timer would outlive the local variable it refers to.
    QApplication::processEvents();

    EXPECT_FALSE(opened);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    EXPECT_EQ(m_doc->m_nMode, 1);
    QSqlQuery q = m_connection->Query(QStringLiteral("SELECT COUNT(*) FROM ReportTexte"));
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// Live video from the test-pattern camera in the pane.
class DBTotalVideo : public DBTotalView {
protected:
    void SetUp() override
    {
        DBTotalView::SetUp();
        m_fg = dynamic_cast<CFGDShow*>(GetFG());
        // A failed assertion leaves SetUp early, but gtest still calls TearDown, which is why that
        // one checks the pointer.
        ASSERT_NE(m_fg, nullptr);
        m_fg->SetVideoSource(FG_SOURCE_WDM);
        m_fg->SetIniFolder(m_dir.path());
        const LiveFormat format{64, 48, 24, 50.0};
        UseTestPatternCamera(*m_fg, format);
    }
    void TearDown() override
    {
        // The callback is removed and the grabber shut down before the window goes, so no frame
        // arrives for a pane that no longer exists.
        if (m_fg)
            m_fg->SetCallBack(nullptr, nullptr);
        if (m_fg && m_fg->IsInit())
            m_fg->Exit();
        DBTotalView::TearDown();
    }
    CFGDShow* m_fg = nullptr;
};

TEST_F(DBTotalVideo, InitVideoRunsFramesIntoThePaneAndImageRecordingStoresOne)
{
    CDBTotalVw* view = Open();
    ASSERT_NE(view, nullptr);

    view->OnInitVideo();

    CDIBDocEx* video = view->GetImageDocument();
    ASSERT_NE(video, nullptr);
    ASSERT_NE(view->GetImageView(), nullptr);
    EXPECT_EQ(view->GetImageView()->windowTitle(), QStringLiteral("Video"));
    EXPECT_TRUE(video->IsVideoDocument());
    EXPECT_EQ(m_doc->GetTotalVideoDoc(), video);
    // With a frame callback the frames are copied into the image.
    m_fg->SetCallBack([](unsigned, long, long, long) { return 0; }, nullptr);
    video->ContinuousGrab();
    // A top row number above 0 means that a camera frame has reached the image; a higher one later
    // shows that frames keep coming.
    ASSERT_TRUE(WaitFor([&] { return TopRowNumber(*video->GetCurrentImage()) > 0; }));
    const long first = TopRowNumber(*video->GetCurrentImage());
    EXPECT_TRUE(WaitFor([&] { return TopRowNumber(*video->GetCurrentImage()) > first; }));
    m_frame->grab().save(testsupport::OutputFolder() + QStringLiteral("/database-window-video.png"));

    view->OnMorphologyImages();
    CDBMorphology* form = view->m_pMorphologyForm;
    // Clicks the form's real button, so the path from the control to the recording is tested too.
    static_cast<QPushButton*>(form->GetDlgItem(CDBMorphology::IDC_IMAGE_RECORDING))->click();

    // The first stored picture is number one of one. Its file name is built from the image number,
    // not from this position.
    EXPECT_EQ(form->m_strPosition, QStringLiteral("1/1"));
    EXPECT_GT(form->m_nImageNumber, 0);
    EXPECT_TRUE(QFile::exists(form->m_strSampleFolder + QStringLiteral("Morphology%1.jpg").arg(form->m_nImageNumber)));
    EXPECT_FALSE(m_fg->IsSnap()); // grabbing again
}

// A video that fits the pane is shown as it is: the live picture takes the
// video's own size and each of its pixels is a pixel of the frame.
TEST_F(DBTotalVideo, AVideoThatFitsThePaneIsDrawnPixelForPixel)
{
    const LiveFormat format{320, 240, 24, 5.0};
    // Replaces the small format from SetUp and has to come before OnInitVideo, which starts the
    // video with it.
    UseTestPatternCamera(*m_fg, format);
    // The forms take 366 of the width, so the frame must be large enough to leave the pane at
    // least 320 by 240. The assertions below check this before any size is compared.
    m_frame->resize(1200, 800);
    CDBTotalVw* view = Open();
    ASSERT_NE(view, nullptr);
    view->OnInitVideo();
    CDIBVwEx* pane = view->GetImageView();
    ASSERT_NE(pane, nullptr);
    QApplication::processEvents();
    // Fitting is switched on, yet the picture must keep its size: it is made smaller to fit, not
    // enlarged.
    ASSERT_TRUE(pane->m_bShrinkToFit);
    ASSERT_GE(pane->width(), format.width);
    ASSERT_GE(pane->height(), format.height);
    QWidget* live = m_fg->GetWnd();
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live->parentWidget(), pane);
    EXPECT_EQ(live->size(), QSize(format.width, format.height));
    EXPECT_EQ(pane->GetImageRect().Width(), format.width);
    EXPECT_EQ(pane->GetImageRect().Height(), format.height);

    // The picture shown is the frame whose number its top row carries.
    QImage shown;
    long frame = 0;
    // The number is spread over the blue values of the first four pixels, lowest byte first: 44,
    // 1, 0, 0 gives 44 + 256 = 300. It is read from the same grabbed picture that is compared
    // later, because the live one moves on.
    ASSERT_TRUE(WaitFor([&] {
        shown = live->grab().toImage().convertToFormat(QImage::Format_RGB32);
        frame = 0;
        for (int i = 0; i < 4 && i < shown.width(); ++i)
            frame |= long(qBlue(shown.pixel(i, 0))) << (8 * i);
        return frame > 0;
    })) << "no frame in the pane";
    ASSERT_EQ(shown.size(), QSize(format.width, format.height));
    std::vector<BYTE> expected;
    // A separate source draws the same frame number again, which gives the expected pixels without
    // going through the camera or the pane.
    CTestPatternSource(format, nullptr).Render(frame, expected);
    int differing = 0;
    for (int y = 0; y < format.height; ++y)
        for (int x = 0; x < format.width; ++x) {
            // Rows follow each other without padding, three bytes to a pixel in the order blue,
            // green, red. Pixel x 10, y 2 starts at (2 * 320 + 10) * 3 = 1950.
            const BYTE* p = expected.data() + (std::size_t(y) * format.width + x) * 3;
            // Counting gives one result for the whole picture instead of up to 76800 separate
            // failures.
            differing += shown.pixel(x, y) != qRgb(p[2], p[1], p[0]) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0) << "of frame " << frame;
}

TEST(DBTotalGeometry, MaximisedFrameSplitsTheClientBetweenFormsAndVideo)
{
    // In both cases the frame is the client less 4 in width and 104 in height. The placeholder
    // starts 2 right of the forms and ends 8 before the frame's right edge: 366 + 2 = 368 and 1280
    // - 368 - 8 = 904. The pane lies 3 further in at the left and top and is 5 smaller each way,
    // so 904 by 800 becomes 899 by 795.
    const struct {
        QSize client;
        int forms;
        QRect frame, placeholder, pane;
    } cases[] = {
        {{1284, 904}, 366, {0, 0, 1280, 800}, {368, 4, 904, 800}, {371, 7, 899, 795}},
        {{1924, 1184}, 400, {0, 0, 1920, 1080}, {402, 4, 1510, 1080}, {405, 7, 1505, 1075}},
    };
    for (const auto& c : cases) {
        const DBTotalGeometry g = MaximisedTotalGeometry(c.client, c.forms);
        EXPECT_EQ(g.frame, c.frame);
        EXPECT_EQ(g.placeholder, c.placeholder);
        EXPECT_EQ(g.pane, c.pane);
    }
}

} // namespace
