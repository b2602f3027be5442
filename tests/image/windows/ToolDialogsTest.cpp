// The focus and integration tool windows, driven step by step the way their
// timers drive them, with frames the test puts into the document.

#include "image/engine/AOI2.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "image/windows/ToolWindow.h"
#include "image/windows/VUMeter.h"
#include "platform/framework/StatusBar.h"
#include "platform/image/DIB.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers the CDIBDoc overrides with 0 and null, so the document's images come from the tests
// alone.
class StillDoc : public CDIBDoc {
public:
    int GetConstant() const override { return 0; }
    ISegmentationEngine* GetBV() const override { return nullptr; }
    QObject* GetSRC() const override { return nullptr; }
};

// Columns of red values; every other channel 0.
std::unique_ptr<CDIB> Columns(std::initializer_list<int> reds, int rows = 3)
{
    auto dib = std::make_unique<CDIB>();
    // The width is the number of values in the list: {0, 32, 32} with the default rows gives a 3 x
    // 3 image. A value fills the low byte of the pixel, which is red, so it must stay within 0 to
    // 255.
    dib->InitDIB(int(reds.size()), rows, 24);
    for (int y = 0; y < rows; ++y) {
        int x = 0;
        for (int red : reds)
            dib->SetPixel(x++, y, DWORD(red));
    }
    return dib;
}

// Overwrites the image in place, so a running dialog meets the new frame in the same CDIB. The
// list needs one value for each column, or the old pixels remain on the right.
void Paint(CDIB& image, std::initializer_list<int> reds)
{
    for (int y = 0; y < int(image.GetHeight()); ++y) {
        int x = 0;
        for (int red : reds)
            image.SetPixel(x++, y, DWORD(red));
    }
}

// A window that records the tool-window reports it receives.
class Owner : public QWidget {
public:
    Owner()
    {
        // Both parameters are kept in order of arrival, so a test can check how many reports came
        // as well as what they said.
        m_map.On(WM_TOOLWINDOW_CLOSED, [this](WPARAM w, LPARAM l) {
            m_reports.push_back({int(w), int(l)});
            return LRESULT(0);
        });
    }
    std::vector<std::pair<int, int>> m_reports;

private:
    // Declared after m_reports and therefore destroyed before it, so the handler cannot outlive
    // the vector it writes to.
    CMessageMap m_map{this};
};

// Deletes what was released with deleteLater and then delivers the remaining events. One round can
// post further events or deletions, hence the repetition.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The cast is unchecked: dlg must be a CDialog that has the control. Reading the text as a
// property lets one helper serve labels, edit fields and buttons.
QString FieldText(QWidget* dlg, UINT id) { return static_cast<CDialog*>(dlg)->GetDlgItem(id)->property("text").toString(); }

TEST(FocusPercent, IsTheTruncatedShareOfTheMaximumAndZeroForNothingSeen)
{
    struct Case {
        double value, maximum;
        int percent;
    };
    // 2 of 3 is 66.7 percent, so 66 proves truncation and not rounding. 0 of 0 must give 0 and not
    // the result of a division by zero.
    for (const Case& c : {Case{8.0, 8.0, 100}, Case{2.0, 8.0, 25}, Case{2.0, 3.0, 66}, Case{0.0, 0.0, 0}})
        EXPECT_EQ(CFocusDlg::FocusPercent(c.value, c.maximum), c.percent) << c.value << "/" << c.maximum;
}

class FocusDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Contrast of the red columns (0, 32, 32) is 8, of (0, 16, 16) 2.
        m_doc.AddImage(Columns({0, 32, 32}));
        // The size matches the 3 x 3 image that Columns makes, and the default region covers all
        // of it.
        m_regions.SetImageSize(3, 3, TRUE);
        const CAOI2 whole(CRect(0, 0, 3, 3));
        m_regions.SetDefaultAOI(&whole);
        m_dlg = new CFocusDlg(&m_owner);
        // The document and the regions are set before Create, so the dialog has them from its
        // initialisation on.
        m_dlg->m_pDoc = &m_doc;
        m_dlg->m_pAOIDoc = &m_regions;
        m_dlg->Create(&m_owner);
    }
    void TearDown() override
    {
        // The pointer is null once a test has closed the dialog and its deletion has run.
        if (m_dlg)
            m_dlg->DestroyWindow();
        // Pending deletions run here, while the document, the regions and the owner still exist.
        Settle();
    }
    void Click(UINT id) { QTest::mouseClick(m_dlg->GetDlgItem(id), Qt::LeftButton); }

    StillDoc m_doc;
    CAOIDoc m_regions;
    Owner m_owner;
    QPointer<CFocusDlg> m_dlg;
};

TEST_F(FocusDialogTest, FirstFrameIsTheMaximumAndABlurredOneShowsItsShare)
{
    EXPECT_TRUE(m_regions.m_bShowDefaultAOI);
    EXPECT_EQ(FieldText(m_dlg, CFocusDlg::IDC_PERCENT), "0"); // nothing measured before Start
    Click(CFocusDlg::IDC_START);
    EXPECT_EQ(FieldText(m_dlg, CFocusDlg::IDC_START), "Stop");

    // Step is called directly, so the test does not wait for the timer. The first value, 8, is
    // also the maximum so far, hence 100 percent.
    m_dlg->Step();
    EXPECT_DOUBLE_EQ(m_dlg->m_dValue, 8.0);
    EXPECT_EQ(FieldText(m_dlg, CFocusDlg::IDC_PERCENT), "100");
    // Halving the red step from 32 to 16 quarters the contrast from 8 to 2. The maximum stays at
    // 8, so the share is 2 / 8, or 25 percent.
    Paint(*m_doc.GetCurrentImage(), {0, 16, 16});
    m_dlg->Step();
    EXPECT_DOUBLE_EQ(m_dlg->m_dValue, 2.0);
    EXPECT_EQ(FieldText(m_dlg, CFocusDlg::IDC_PERCENT), "25");
    EXPECT_DOUBLE_EQ(m_dlg->GetMeter()->GetValue(), 25.0);
    EXPECT_DOUBLE_EQ(m_dlg->GetMeter()->GetMark(), 95.0);

    Click(CFocusDlg::IDC_START);
    EXPECT_FALSE(m_dlg->IsRunning());
    EXPECT_EQ(FieldText(m_dlg, CFocusDlg::IDC_START), "Start");
}

TEST_F(FocusDialogTest, AUniformRegionShowsZeroPercent)
{
    // Equal columns have no contrast, so value and maximum are both 0 and the display must survive
    // the 0 / 0 case of FocusPercent.
    Paint(*m_doc.GetCurrentImage(), {7, 7, 7});
    Click(CFocusDlg::IDC_START);
    m_dlg->Step();
    EXPECT_EQ(FieldText(m_dlg, CFocusDlg::IDC_PERCENT), "0");
}

TEST_F(FocusDialogTest, ClosingWhileRunningStopsAndReportsToTheOwner)
{
    Click(CFocusDlg::IDC_START);
    Click(IDOK);
    // Checked before Settle: the region is hidden by the closing itself, not by the later deletion
    // of the dialog.
    EXPECT_FALSE(m_regions.m_bShowDefaultAOI);
    Settle();
    EXPECT_TRUE(m_dlg.isNull());
    ASSERT_EQ(m_owner.m_reports.size(), 1u);
    EXPECT_EQ(m_owner.m_reports[0], std::make_pair(1, 440));
    // The document is left alone once the dialog has gone.
    Paint(*m_doc.GetCurrentImage(), {0, 16, 16});
    // Leaves time for a timer that survived the dialog to fire; the test expects nothing further.
    QTest::qWait(20);
}

class IntegrationDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder takes the message boxes, so a test can count them instead of waiting for a
        // user to answer.
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
        // QMainWindow takes ownership of the status bar; m_bar is only a borrowed pointer for the
        // tests.
        m_main.setStatusBar(m_bar = new CStatusBar(&m_main));
        m_bar->SetIndicators({0});
        AfxSetMainWnd(&m_main);
        m_dlg = new CIntegrationDlg(&m_owner);
        m_dlg->m_pDoc = &m_doc;
        m_dlg->Create(&m_owner);
    }
    void TearDown() override
    {
        if (m_dlg)
            m_dlg->DestroyWindow();
        Settle();
        // The main window is global state, and m_main is destroyed with the fixture, so the
        // pointer is reset here.
        AfxSetMainWnd(nullptr);
    }
    void SetImages(int n) { static_cast<QLineEdit*>(m_dlg->GetDlgItem(CIntegrationDlg::IDC_IMAGES))->setText(QString::number(n)); }
    void Click(UINT id) { QTest::mouseClick(m_dlg->GetDlgItem(id), Qt::LeftButton); }

    StillDoc m_doc;
    Owner m_owner;
    QMainWindow m_main;
    CStatusBar* m_bar = nullptr;
    QPointer<CIntegrationDlg> m_dlg;
};

TEST_F(IntegrationDialogTest, ProgressRunsInQuartersForFourImages)
{
    m_doc.AddImage(Columns({10, 20}));
    SetImages(4);
    Click(CIntegrationDlg::IDC_START);
    ASSERT_TRUE(m_dlg->IsRunning());
    QProgressBar* progress = m_dlg->GetProgressBar();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), m_bar);
    EXPECT_FALSE(m_dlg->GetDlgItem(CIntegrationDlg::IDC_START)->isEnabled());
    std::vector<int> shown;
    // Connected after Start, so only changes made by Step are recorded. Start has already taken
    // the first of the four images, and three steps complete the run at 25, 50 and 75.
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int v) { shown.push_back(v); });
    Click(IDOK); // ignored while running
    EXPECT_TRUE(m_dlg->isVisible());
    for (int i = 0; i < 3; ++i)
        m_dlg->Step();
    EXPECT_EQ(shown, (std::vector<int>{25, 50, 75}));
    EXPECT_FALSE(m_dlg->IsRunning());
    EXPECT_EQ(m_dlg->GetProgressBar(), nullptr);
    EXPECT_TRUE(m_dlg->GetDlgItem(CIntegrationDlg::IDC_START)->isEnabled());

    // The same click that was ignored during the run now closes the dialog.
    Click(IDOK);
    Settle();
    EXPECT_TRUE(m_dlg.isNull());
    ASSERT_EQ(m_owner.m_reports.size(), 1u);
    // The second number differs from the 440 of the focus dialog, so the owner can tell which
    // window closed.
    EXPECT_EQ(m_owner.m_reports[0], std::make_pair(1, 437));
}

TEST_F(IntegrationDialogTest, AverageAndAdditionOfTwoFrames)
{
    struct Case {
        int method;
        DWORD expected;
    };
    // By byte, the average is (10 + 30) / 2 = 20, (20 + 40) / 2 = 30 and (30 + D0) / 2 = 80 in
    // hex. The sums are 40, 60 and 100, and the last is capped at FF.
    for (const Case& c : {Case{0, 0x203080}, Case{1, 0x4060FF}}) {
        SCOPED_TRACE(c.method);
        // Removes the result that the previous case left in the document, so each case starts from
        // its own first frame.
        m_doc.FreeImages();
        auto frame = std::make_unique<CDIB>();
        frame->InitDIB(2, 2, 24);
        frame->SetPixel(1, 1, 0x102030);
        m_doc.AddImage(std::move(frame));
        SetImages(2);
        // The method number is the position of the radio button among the dialog's children, so
        // the order of the buttons matters here.
        QTest::mouseClick(m_dlg->findChildren<QRadioButton*>().at(c.method), Qt::LeftButton);
        Click(CIntegrationDlg::IDC_START);
        // Start has taken the first frame; this pixel makes the second one, which Step adds before
        // it writes the result back.
        m_doc.GetCurrentImage()->SetPixel(1, 1, 0x3040D0);
        m_dlg->Step();
        EXPECT_FALSE(m_dlg->IsRunning());
        EXPECT_EQ(m_doc.GetCurrentImage()->GetPixel(1, 1), c.expected);
    }
}

TEST_F(IntegrationDialogTest, WithoutAnImageItReportsAndDoesNothing)
{
    Click(CIntegrationDlg::IDC_START);
    EXPECT_FALSE(m_dlg->IsRunning());
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(m_dlg->GetProgressBar(), nullptr);
}

TEST_F(IntegrationDialogTest, ClosingDuringAnIntegrationStopsIt)
{
    m_doc.AddImage(Columns({10, 20}));
    // With 25 images the run is still far from its end when the window is destroyed.
    SetImages(25);
    Click(CIntegrationDlg::IDC_START);
    const DWORD before = m_doc.GetCurrentImage()->GetPixel(0, 0);
    m_dlg->DestroyWindow(); // what the view's destruction does
    Settle();
    EXPECT_TRUE(m_dlg.isNull());
    // The bar sits in the main window's status bar and not in the dialog, so the dialog has to
    // remove it when it goes.
    EXPECT_EQ(m_main.findChild<QProgressBar*>(), nullptr);
    QTest::qWait(20);
    // An unchanged pixel after the wait shows that no late step wrote a result into the document.
    EXPECT_EQ(m_doc.GetCurrentImage()->GetPixel(0, 0), before);
}

} // namespace
