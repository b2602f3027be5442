// The illumination wizard over an image window (with a scripted frame
// source in place of the grabber) and the watershed test dialog.
#include "samples/dialogs/SettingWizard.h"
#include "samples/dialogs/SetupDialogs.h"
#include "samples/dialogs/WatershedDlg.h"

#include "analysis/engine/Kontur8.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/ObjDataII.h"

#include "tests/common/TestSupport.h"
#include "controls/host/DZRChart.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "image/windows/ToolWindow.h"
#include "samples/database/SampleApp.h"
#include "tests/image/windows/ImageWindowFixture.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// The lookup goes by control number, and its result is used unchecked, so the id must name a line
// edit that exists on the page.
QString PageEditText(QWidget* page, UINT id)
{
    return FindControlAs<QLineEdit>(page, id)->text();
}

// Frames of one grey the test chooses, counted as the worker takes them.
class ScriptedFrames : public IIlluminationSource {
public:
    void Snapshot() override { ++m_nSnapshots; }
    void BeginPreview() override { ++m_nBegun; }
    void EndPreview() override { ++m_nEnded; }
    // Counts each request, even one that fails. Until SetGrey has built a frame, m_frame is empty
    // and the answer is false, so a rising m_nCopies shows that the worker asks, not that it
    // received a picture.
    bool CopyFrame(CDIB& frame) override
    {
        // The worker copies the frame while the test thread may be rebuilding it in SetGrey. Both
        // hold this mutex, so a copy cannot see a half-built bitmap.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nCopies;
        frame = m_frame;
        return !m_frame.IsEmpty();
    }
    void SetGrey(BYTE grey)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frame.InitDIB(64, 48, 24);
        m_frame.SetAllGray(grey);
    }

    std::mutex m_mutex;
    CDIB m_frame;
    // Atomic because the tests poll it without taking the mutex while the preview worker may be
    // counting up.
    std::atomic<int> m_nCopies{0};
    int m_nSnapshots = 0;
    int m_nBegun = 0;
    int m_nEnded = 0;
};

// The program's factory for the illumination kind only.
class IlluminationOnly : public IImageToolWindows {
public:
    // This is the sole filter on the kind: Create below ignores the kind it is given and makes the
    // illumination wizard regardless.
    bool CanCreate(ImageToolKind kind) const override { return kind == IMAGE_TOOL_ILLUMINATION; }
    QWidget* Create(ImageToolKind, CDIBVwEx* view) override { return CreateIlluminationWizard(view); }
    BOOL Apply(ImageToolKind, QWidget*) override { return FALSE; }
};

class IlluminationWizardTest : public ImageWindowFixture {
protected:
    // The base fixture comes first. A reference picture left by an earlier run would change the
    // starting state, since the tests expect a brightness of 0.00 and a first save that asks
    // nothing. Removing a file that does not exist simply returns false.
    void SetUp() override
    {
        ImageWindowFixture::SetUp();
        QDir().mkpath(GetSampleApp().GetImageFolder());
        QFile::remove(ReferencePath());
    }
    void TearDown() override
    {
        QFile::remove(ReferencePath());
        // One test registers a factory that lives on its own stack. Clearing the pointer keeps
        // later tests from reaching an object that is gone.
        SetImageToolWindows(nullptr);
        ImageWindowFixture::TearDown();
    }
    // The name is appended without a separator, so the image folder has to end with a slash.
    static QString ReferencePath() { return GetSampleApp().GetImageFolder() + QStringLiteral("ReferenceImage.jpg"); }
    // An image window on a picture of one grey, and the wizard over it.
    CSettingWizard* OpenWizard(BYTE grey)
    {
        // Both colours are the same, so the picture has a single grey and its mean is exactly the
        // value passed in. m_doc keeps the document so that a test can open a second wizard over
        // the same view.
        m_doc = Open(WriteImage(QStringLiteral("grey.bmp"), 64, 48, RGB(grey, grey, grey), RGB(grey, grey, grey)));
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns a pointer.
        EXPECT_NE(m_doc, nullptr);
        auto* wizard = new CSettingWizard(ViewOf(m_doc), &m_frames);
        // Both pages are initialised by hand before the window is shown, so a test can read their
        // texts at once. The caller owns the returned wizard and must delete it.
        wizard->Page1()->OnInitDialog();
        wizard->Page2()->OnInitDialog();
        wizard->show();
        return wizard;
    }
    // The picture is for looking at. The result of save is ignored, so a failed write does not
    // fail the test.
    static void Screenshot(QWidget* window, const char* name)
    {
        QDir().mkpath(testsupport::OutputFolder());
        window->grab().save(testsupport::OutputFolder() + QLatin1Char('/') + QLatin1String(name));
    }

    ScriptedFrames m_frames;
    CDIBDocEx* m_doc = nullptr;
};

TEST(IlluminationIndicator, ShowsGoWithinFivePerCentOfTheFullScale)
{
    // Five per cent of 255 is 12.75, and the limit itself still counts as GO: 132.75 - 120 = 12.75
    // passes, 133 - 120 = 13 does not. The third row swaps the two values to show that the sign of
    // the difference does not matter.
    const struct {
        double current;
        double reference;
        bool go;
    } cases[] = {{120.0, 132.75, true}, {120.0, 133.0, false}, {132.75, 120.0, true}, {0.0, 0.0, true},
                 {255.0, 0.0, false}};
    // The page stands alone, without wizard or document. The means are written straight into its
    // fields and UpdateDisplay is called by hand, so nothing but the comparison and the formatting
    // is tested.
    CSettingWizard1 page;
    auto* indicator = FindControlAs<QToolButton>(&page, CSettingWizard1::IDC_INDICATOR);
    for (const auto& c : cases) {
        page.m_Current.mean = Color_Double{};
        page.m_Current.mean.red = page.m_Current.mean.green = page.m_Current.mean.blue = c.current;
        page.m_Reference.mean.red = page.m_Reference.mean.green = page.m_Reference.mean.blue = c.reference;
        page.UpdateDisplay();
        EXPECT_EQ(indicator->isEnabled(), c.go) << c.current << " " << c.reference;
        EXPECT_EQ(indicator->toolTip(), c.go ? QStringLiteral("GO") : QStringLiteral("STOP"));
        EXPECT_EQ(PageEditText(&page, CSettingWizard1::IDC_CURRENT_BRIGHTNESS), QString::asprintf("%.2lf", c.current));
        EXPECT_EQ(PageEditText(&page, CSettingWizard1::IDC_REFERENCE_BRIGHTNESS),
                  QString::asprintf("%.2lf", c.reference));
    }
}

TEST_F(IlluminationWizardTest, OpeningMeasuresTheSnapshotAndHasNoReferenceYet)
{
    std::unique_ptr<CSettingWizard> wizard(OpenWizard(80));
    // One snapshot for the whole wizard, although both pages have been initialised.
    EXPECT_EQ(m_frames.m_nSnapshots, 1);
    // The scripted source still has no frame at this point, so 80.00 can come only from the
    // picture in the window.
    EXPECT_EQ(PageEditText(wizard->Page1(), CSettingWizard1::IDC_CURRENT_BRIGHTNESS), QStringLiteral("80.00"));
    EXPECT_EQ(PageEditText(wizard->Page1(), CSettingWizard1::IDC_REFERENCE_BRIGHTNESS), QStringLiteral("0.00"));
    // With the reference at 0 the difference is 80, far above the limit of 12.75, so the indicator
    // is off.
    EXPECT_FALSE(FindControl(wizard->Page1(), CSettingWizard1::IDC_INDICATOR)->isEnabled());
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Settings"));
    Screenshot(wizard.get(), "illumination-page1.png");

    // A page without a document has nothing to measure, and its initialisation reports that with
    // FALSE.
    CSettingWizard1 withoutDocument;
    EXPECT_FALSE(withoutDocument.OnInitDialog());
}

TEST_F(IlluminationWizardTest, TheLiveButtonStartsAndStopsThePreviewWorker)
{
    std::unique_ptr<CSettingWizard> wizard(OpenWizard(80));
    CSettingWizard1* page = wizard->Page1();
    auto* live = FindControlAs<QPushButton>(page, CSettingWizard1::IDC_LIVE_VIDEO);
    // The button has three captions: this one before the first click, "Live Video Off" while the
    // preview runs, and "Live Video On" once it has been stopped.
    EXPECT_EQ(live->text(), QStringLiteral("Start Live Video"));
    // The frame's grey differs from the picture's 80, so a text of 200.00 proves that the value
    // came through the worker. It is set before the click so that the first frame taken is already
    // valid.
    m_frames.SetGrey(200);
    live->click();
    EXPECT_TRUE(page->IsPreviewRunning());
    EXPECT_EQ(live->text(), QStringLiteral("Live Video Off"));
    // The worker's measurements reach the page's texts.
    EXPECT_TRUE(kittest::WaitFor(
        [&] { return PageEditText(page, CSettingWizard1::IDC_CURRENT_BRIGHTNESS) == QStringLiteral("200.00"); }));
    // The checks after this click do not wait, so stopping has to be complete when the click
    // returns, with EndPreview called exactly once for the one BeginPreview.
    live->click();
    EXPECT_FALSE(page->IsPreviewRunning());
    EXPECT_EQ(live->text(), QStringLiteral("Live Video On"));
    EXPECT_EQ(m_frames.m_nBegun, 1);
    EXPECT_EQ(m_frames.m_nEnded, 1);
    // The count is taken after the stop and compared again after events have been pumped for a
    // while. A worker still running would have raised it.
    const int copies = m_frames.m_nCopies;
    kittest::Pump(150);
    EXPECT_EQ(m_frames.m_nCopies, copies);
}

TEST_F(IlluminationWizardTest, ClosingTheWizardWhileThePreviewRunsEndsTheWorkerFirst)
{
    // The test deletes the wizard itself, so it holds a QPointer, which turns null on destruction,
    // instead of an owning pointer.
    QPointer<CSettingWizard> wizard = OpenWizard(80);
    m_frames.SetGrey(100);
    FindControlAs<QPushButton>(wizard->Page1(), CSettingWizard1::IDC_LIVE_VIDEO)->click();
    // Waiting for more than two frames makes sure that the delete below meets a worker in the
    // middle of its loop and not one that is still starting.
    ASSERT_TRUE(kittest::WaitFor([&] { return m_frames.m_nCopies > 2; }));
    delete wizard.data();
    EXPECT_TRUE(wizard.isNull());
    // Nobody pressed the button a second time, so this EndPreview comes from the destruction. The
    // source is a fixture member and outlives the wizard, which keeps the counters readable.
    EXPECT_EQ(m_frames.m_nEnded, 1);
    const int copies = m_frames.m_nCopies;
    kittest::Pump(150);
    EXPECT_EQ(m_frames.m_nCopies, copies);
}

TEST_F(IlluminationWizardTest, SavingTheReferenceAsksOnlyWhenOneExists)
{
    std::unique_ptr<CSettingWizard> wizard(OpenWizard(120));
    CSettingWizard1* page = wizard->Page1();
    auto* save = FindControlAs<QPushButton>(page, CSettingWizard1::IDC_SAVE_REFERENCE);
    // SetUp removed the file, so the first save has nothing to overwrite and asks no question.
    // Reference and current mean are then both 120, which turns the indicator on.
    save->click();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    ASSERT_TRUE(QFileInfo::exists(ReferencePath()));
    EXPECT_EQ(PageEditText(page, CSettingWizard1::IDC_REFERENCE_BRIGHTNESS), QStringLiteral("120.00"));
    EXPECT_TRUE(FindControl(page, CSettingWizard1::IDC_INDICATOR)->isEnabled());
    const QDateTime written = QFileInfo(ReferencePath()).lastModified();

    // The answer has to be queued before the click, because the box is answered while the click is
    // being handled.
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    // The file is deleted behind the wizard's back. The question still comes, so it does not
    // depend on the file being on disk, and a file that reappeared would betray a save made in
    // spite of Cancel.
    QFile::remove(ReferencePath());
    save->click();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Reference Image already exits - Overwrite?"));
    // The second button of an OK/Cancel box is Cancel, so pressing Enter without thinking keeps
    // the old reference.
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().back().type, unsigned(MB_OKCANCEL | MB_DEFBUTTON2));
    EXPECT_FALSE(QFileInfo::exists(ReferencePath())); // cancelled: not written again
    (void)written;
    save->click(); // Enter: the default button keeps it so
    // The recorder is not cleared within this test, so the count runs on: one box from the
    // cancelled save, a second from this one.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 2);
    EXPECT_FALSE(QFileInfo::exists(ReferencePath()));

    MessageBoxRecorder::Instance().QueueAnswer(IDOK);
    save->click();
    EXPECT_TRUE(QFileInfo::exists(ReferencePath()));

    // A new wizard reads the stored reference.
    std::unique_ptr<CSettingWizard> again(new CSettingWizard(ViewOf(m_doc), &m_frames));
    // Initialising the first page is enough to load the reference. This wizard is not shown and
    // has saved nothing itself, so its 120.00 comes from the file.
    again->Page1()->OnInitDialog();
    EXPECT_EQ(PageEditText(again->Page1(), CSettingWizard1::IDC_REFERENCE_BRIGHTNESS), QStringLiteral("120.00"));
}

TEST_F(IlluminationWizardTest, TheLevelBandOfEachColourHoldsItsPeak)
{
    // Levels spread like a bell around the peaks: red 100, green 60,
    // blue 180 (value v = peak + d for 21 - |d| columns, |d| <= 20).
    std::vector<int> offsets;
    // The columns add up to 21 + 2 * (20 + 19 + ... + 1) = 441. The peak level fills 21 of them
    // and the levels 20 away from it one each.
    for (int d = -20; d <= 20; ++d)
        offsets.insert(offsets.end(), std::size_t(21 - std::abs(d)), d);
    CDIB picture;
    picture.InitDIB(int(offsets.size()), 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < int(offsets.size()); ++x) {
            const int d = offsets[std::size_t(x)];
            // Red runs from 80 to 120, green from 40 to 80 and blue from 160 to 200. Each is
            // symmetric about its peak.
            picture.SetPixel(x, y, RGB(100 + d, 60 + d, 180 + d));
        }
    const QString path = m_dir.filePath(QStringLiteral("levels.bmp"));
    ASSERT_TRUE(picture.Write(path));
    m_doc = Open(path);
    ASSERT_NE(m_doc, nullptr);
    std::unique_ptr<CSettingWizard> wizard(new CSettingWizard(ViewOf(m_doc), &m_frames));
    wizard->Page1()->OnInitDialog();
    CSettingWizard2* page = wizard->Page2();
    page->OnInitDialog();
    wizard->show();
    wizard->next();
    EXPECT_EQ(wizard->currentPage(), page);
    // The limits are copied when the table is built, so it has to come after the page's
    // OnInitDialog, which computes them.
    const struct {
        const char* colour;
        int peak;
        int min;
        int max;
        UINT minEdit;
        UINT maxEdit;
    } bands[] = {{"red", 100, page->m_nRedMin, page->m_nRedMax, CSettingWizard2::IDC_RED_MIN, CSettingWizard2::IDC_RED_MAX},
                 {"green", 60, page->m_nGreenMin, page->m_nGreenMax, CSettingWizard2::IDC_GREEN_MIN,
                  CSettingWizard2::IDC_GREEN_MAX},
                 {"blue", 180, page->m_nBlueMin, page->m_nBlueMax, CSettingWizard2::IDC_BLUE_MIN,
                  CSettingWizard2::IDC_BLUE_MAX}};
    for (const auto& b : bands) {
        EXPECT_LE(b.min, b.peak) << b.colour;
        EXPECT_GE(b.max, b.peak) << b.colour;
        // The levels of a colour span 40, so a limit of 60 leaves room for a margin but rejects a
        // band that covers the whole scale.
        EXPECT_LT(b.max - b.min, 60) << b.colour;
        EXPECT_EQ(PageEditText(page, b.minEdit), QString::number(b.min)) << b.colour;
        EXPECT_EQ(PageEditText(page, b.maxEdit), QString::number(b.max)) << b.colour;
    }
    // Integer division: 340 / 3 gives 113.
    EXPECT_EQ(page->m_nMeanPeak, (100 + 60 + 180) / 3);
    // The chart may have no control behind it. The count of three items, one for each colour, is
    // checked only when it has.
    if (page->GetChart().GetControl()) {
        EXPECT_EQ(page->GetChart().GetDataItemCount(), 3);
    }
    Screenshot(wizard.get(), "illumination-page2.png");
}

TEST_F(IlluminationWizardTest, ARegionChangedWithTheMouseRefreshesTheLevelChart)
{
    // Red 10 in the left quarter, 200 elsewhere.
    CDIB picture;
    picture.InitDIB(80, 20, 24);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            picture.SetPixel(x, y, RGB(x < 20 ? 10 + (x % 5) : 200 + (x % 5), 50, 50));
    const QString path = m_dir.filePath(QStringLiteral("quarters.bmp"));
    ASSERT_TRUE(picture.Write(path));
    m_doc = Open(path);
    ASSERT_NE(m_doc, nullptr);
    CDIBVwEx* view = ViewOf(m_doc);
    std::unique_ptr<CSettingWizard> wizard(new CSettingWizard(view, &m_frames));
    CSettingWizard2* page = wizard->Page2();
    page->OnInitDialog();
    // Without a region the whole picture counts, so the red band reaches the bright part with its
    // levels from 200 to 204.
    EXPECT_GT(page->m_nRedMax, 150);

    CAOIDoc* regions = m_doc->GetAOIDoc();
    // The right edge of a CRect is exclusive, so the region covers columns 0 to 19, exactly the
    // dark quarter with red levels from 10 to 14.
    ASSERT_TRUE(regions->AddAOI(std::make_unique<CAOI2>(CRect(0, 0, 20, 20))));
    regions->SetActiveAOI(regions->GetAOICount() - 1);
    // The release of the left button stands for the end of a mouse edit. sendEvent delivers it at
    // once and does not take ownership, so the event can live on the stack.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
    // The refresh may arrive through the event loop, hence the wait. The limit of 50 lies well
    // between the dark levels up to 14 and the bright ones from 200.
    EXPECT_TRUE(kittest::WaitFor([&] { return page->m_nRedMax < 50; }));
    EXPECT_EQ(PageEditText(page, CSettingWizard2::IDC_RED_MAX), QString::number(page->m_nRedMax));
    regions->RemoveAllAOIs();
}

TEST_F(IlluminationWizardTest, CancelTellsTheViewWhichDestroysTheWizard)
{
    // OpenWizard is not used here, because the view itself has to create the wizard through the
    // registered factory in order to own it as a tool window.
    m_doc = Open(WriteImage(QStringLiteral("grey.bmp"), 64, 48, RGB(50, 50, 50), RGB(50, 50, 50)));
    ASSERT_NE(m_doc, nullptr);
    IlluminationOnly factory;
    SetImageToolWindows(&factory);
    CDIBVwEx* view = ViewOf(m_doc);
    view->ExecuteCommand(ID_DIBVWEX_ILLUMINATION);
    // The QPointer shows when the window is destroyed. A raw pointer would dangle after reject.
    QPointer<QWidget> window = view->GetToolWindow(IMAGE_TOOL_ILLUMINATION);
    auto* wizard = qobject_cast<CSettingWizard*>(window.data());
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    wizard->reject();
    // Destruction may be deferred to the event loop, so the test waits for it and then checks that
    // the view has forgotten the window too.
    EXPECT_TRUE(kittest::WaitFor([&] { return window.isNull(); }));
    EXPECT_EQ(view->GetToolWindow(IMAGE_TOOL_ILLUMINATION), nullptr);
}

// Two touching discs as the object table draws an object: 254 inside,
// 0 outside, one pixel of border.
CDIB TouchingDiscs()
{
    CDIB image;
    image.InitDIB(43, 23, 8);
    image.Clear(0);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 43; ++x) {
            // Squared distances to the centres (11, 11) and (31, 11), compared with 10 * 10 = 100.
            // The discs meet in one pixel at (21, 11), where both distances are exactly 100, and
            // they span columns 1 to 41 of the 43.
            const int d1 = (x - 11) * (x - 11) + (y - 11) * (y - 11);
            const int d2 = (x - 31) * (x - 31) + (y - 11) * (y - 11);
            if (d1 <= 100 || d2 <= 100)
                image.SetPixel(x, y, RGB(254, 254, 254));
        }
    return image;
}

// Copies the values row by row, so that two states of a picture can be compared after the dialog
// has changed its image in place.
std::vector<DWORD> Pixels(CDIB& image)
{
    std::vector<DWORD> pixels;
    for (DWORD y = 0; y < image.GetHeight(); ++y)
        for (DWORD x = 0; x < image.GetWidth(); ++x)
            pixels.push_back(image.GetPixel(int(x), int(y)));
    return pixels;
}

// The object table's object of two touching discs (radius 10, centres 18
// apart): its outline traced round the union.
CObjDataII* TouchingDiscsObject()
{
    const double pi = std::acos(-1.0);
    // Half the distance of the centres over the radius is 9 / 10, and its arc cosine is the angle
    // at which the circles cross. They meet at x = 29, about 4.4 above and below the centre line,
    // which leaves a neck nearly 9 pixels high.
    const double neck = std::acos(0.9);
    std::vector<CPoint> outline;
    // Walks an arc in 60 steps. The sine is subtracted because y grows downwards in the picture,
    // and neighbouring points that round to the same pixel are entered once.
    auto arc = [&outline](double cx, double from, double to) {
        for (int i = 0; i <= 60; ++i) {
            const double a = from + (to - from) * i / 60.0;
            const CPoint p(int(std::lround(cx + 10.0 * std::cos(a))), int(std::lround(20.0 - 10.0 * std::sin(a))));
            if (outline.empty() || outline.back() != p)
                outline.push_back(p);
        }
    };
    // The left arc leaves out the part inside the right disc and ends at the lower crossing. The
    // right arc starts there and returns to the upper crossing, so the two form one closed
    // outline.
    arc(20.0, neck, 2 * pi - neck);
    arc(38.0, pi + neck, 3 * pi - neck);
    // The right arc ends where the left one began, and the outline should not hold that point
    // twice.
    if (outline.front() == outline.back())
        outline.pop_back();
    auto* obj = new CObjDataII;
    obj->m_Polygon = CRPolygon(outline);
    CKontur8 contour(obj->m_Polygon);
    contour.MeasureChainCode();
    obj->SetFromContour(contour);
    return obj;
}

TEST(WatershedTest, StepAndPeakChangeThePictureTheObjectTableBuilds)
{
    CSetupDialogs dialogs;
    dialogs.Install(nullptr);
    CObjDataDoc table;
    table.AddObject(TouchingDiscsObject());
    table.SetCurrentIndex(0);
    int changes = 0;
    DWORD neck = 0;
    DWORD centre = 0;
    // The handler has to be registered before OnShowWatershed, which opens the dialog modally and
    // returns only when it is closed.
    kittest::OnModal([&](QWidget* modal) {
        auto* dlg = qobject_cast<CWatershedDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        ASSERT_GT(dlg->m_Image.GetWidth(), 30u);
        // Peak and Step in turn flood the discs level by level until the
        // picture no longer changes.
        std::vector<DWORD> before = Pixels(dlg->m_Image);
        for (int i = 0; i < 30; ++i) {
            // Even rounds press Peak and odd ones Step, so each button gets 15 clicks. Clicks
            // after the flooding is finished leave the picture alone and are not counted as
            // changes.
            FindControlAs<QPushButton>(dlg, i % 2 ? CWatershedDlg::IDC_STEP : CWatershedDlg::IDC_PEAK)->click();
            const std::vector<DWORD> after = Pixels(dlg->m_Image);
            changes += after != before ? 1 : 0;
            before = after;
        }
        const int midY = int(dlg->m_Image.GetHeight()) / 2;
        // The outline is symmetric, so the neck lies in the middle column. The left centre is 10
        // pixels in from the outline's edge, plus one of border, hence column 11. The picture is
        // grey, so the lowest byte holds the level.
        neck = dlg->m_Image.GetPixel(int(dlg->m_Image.GetWidth()) / 2, midY) & 0xFF;
        centre = dlg->m_Image.GetPixel(11, midY) & 0xFF;
        dlg->grab().save(testsupport::OutputFolder() + QStringLiteral("/watershed.png"));
        dlg->OnOK();
    });
    table.OnShowWatershed();
    dialogs.Uninstall(nullptr);
    // Both levels start at 0, so a handler that did not run would fail here and at the centre's
    // 255 below.
    EXPECT_GE(changes, 5);
    // The discs are flooded, the neck between them stays a separation line.
    EXPECT_EQ(centre, 255u);
    EXPECT_NE(neck, 255u);
}

TEST(WatershedTest, WithoutAPictureTheTestFileOfTheDataFolderIsRead)
{
    const QString path = GetSampleApp().GetDataFolder() + QStringLiteral("watershed_test.bmp");
    QFile::remove(path);
    {
        // The inner block destroys this dialog before the file is written. Without picture or
        // file, both buttons have to cope with an empty image and leave it empty.
        CWatershedDlg dlg;
        dlg.show();
        EXPECT_TRUE(dlg.m_Image.IsEmpty());
        FindControlAs<QPushButton>(&dlg, CWatershedDlg::IDC_STEP)->click();
        FindControlAs<QPushButton>(&dlg, CWatershedDlg::IDC_PEAK)->click();
        EXPECT_TRUE(dlg.m_Image.IsEmpty());
    }
    QDir().mkpath(GetSampleApp().GetDataFolder());
    CDIB discs = TouchingDiscs();
    ASSERT_TRUE(discs.Write(path));
    CWatershedDlg dlg;
    dlg.show();
    // 43 is the width that TouchingDiscs gives its picture, so the dialog has read the file just
    // written.
    EXPECT_EQ(dlg.m_Image.GetWidth(), 43u);
    QFile::remove(path);
}

} // namespace
