// The line-data measurement step with scripted frames, a recorded chart and
// the simulated device.

#include "analysis/engine/BV.h"
#include "analysis/linedata/engine/DeviceEvents.h"
#include "analysis/linedata/engine/LineDataStep.h"

#include "data/engine/DataItemAttrib.h"
#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <functional>
#include <vector>

namespace {

// Frames with a known green pattern per frame number; the snapshot copies
// the next frame into the grabber's image.
struct ScriptedGrabber : ILineDataGrabber {
    bool init = true;
    // Index of the next frame to deliver. It counts on without limit, and Snapshot wraps it to the
    // number of frames.
    int frame = 0;
    int snapshots = 0;
    int channel = 0;
    CDIB image;
    std::vector<cv::Mat> frames; // CV_8UC3, BGR

    BOOL IsInit() const override { return init; }
    // Live until a snapshot, live again with continuous grabbing.
    bool snap = false;
    // TRUE means the picture stands still. Snapshot sets the flag and ContFrGr clears it, so a
    // test can read from it whether a run put the video back as it was.
    BOOL IsSnap() const override { return snap; }
    int GetInpChannel() const override { return channel; }
    void SetInpChannel(int c) override { channel = c; }
    void SelectVideo(int) override {}
    double Snapshot(short) override
    {
        // The remainder repeats the list: with the fixture's four frames the fifth snapshot
        // delivers frame 0 again. The list must be filled before the first snapshot, since its
        // size is the divisor.
        const cv::Mat& m = frames[std::size_t(frame % int(frames.size()))];
        ++frame;
        ++snapshots;
        snap = true;
        image.InitDIB(m.cols, m.rows, 24);
        for (int y = 0; y < m.rows; ++y)
            for (int x = 0; x < m.cols; ++x) {
                const cv::Vec3b p = m.at<cv::Vec3b>(y, x);
                // OpenCV keeps the channels as blue, green, red, while the packed pixel has red in
                // the lowest byte. So p[2] goes to bits 0 to 7, green to 8 to 15 and blue to 16 to
                // 23.
                image.SetPixel(x, y, DWORD(p[2]) | DWORD(p[1]) << 8 | DWORD(p[0]) << 16);
            }
        return 1.0;
    }
    CDIB* GetImage() override { return &image; }
    void ContFrGr() override { snap = false; }
    void UpDateScreen() override {}
};

// Green depends on x, y and the frame number: at x = 10, y = 10 it is 80 in frame 0 and 97 in
// frame 1. From one frame to the next every green value moves by 17, or by -234 where it wraps at
// 251, so no pixel stays equal. Red is the same in all frames.
cv::Mat PatternFrame(int n)
{
    cv::Mat m(60, 90, CV_8UC3);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar((x * 7 + n) & 0xFF), uchar((x * 3 + y * 5 + 17 * n) % 251),
                                              uchar((y * 11) & 0xFF));
    return m;
}

struct RecordedCurves : ILineDataCurves {
    std::vector<std::vector<float>> curves;
    int plots = 0;
    std::function<void()> onAdd;
    void AddValue(int curve, float value) override
    {
        // Grows the list on demand, so its size tells the highest curve number used so far. A
        // value for curve 1 alone would leave curve 0 present but empty.
        if (curves.size() <= std::size_t(curve))
            curves.resize(std::size_t(curve) + 1);
        curves[std::size_t(curve)].push_back(value);
        // Called after the value is stored and still inside the step, which lets a test act in the
        // middle of a measurement.
        if (onAdd)
            onAdd();
    }
    void PlotNewSegment() override { ++plots; }
};

// A live image document without an image of its own.
struct NoLiveImage : ILineDataLive {
    CDIB* GetCurrentImage() override { return nullptr; }
    void InvalidateViews() override {}
    void Soften() override {}
    void Median() override {}
    bool GetWidthPoints(CPoint&, CPoint&) override { return false; }
    void SetWidthResult(const CPoint&, const CPoint&) override {}
};

// A live image with a bright vertical band (columns 40 .. 59) on a dark
// ground and the points the user clicked into it.
struct BandLiveImage : ILineDataLive {
    CDIB image;
    std::vector<CPoint> points;
    std::vector<std::pair<CPoint, CPoint>> results;
    BandLiveImage()
    {
        image.InitDIB(100, 20, 8);
        image.SetAllGray(20);
        for (int y = 0; y < 20; ++y)
            for (int x = 40; x < 60; ++x)
                image.SetPixel(x, y, 200 * 0x010101u);
    }
    CDIB* GetCurrentImage() override { return &image; }
    void InvalidateViews() override {}
    void Soften() override {}
    void Median() override {}
    bool GetWidthPoints(CPoint& p0, CPoint& p1) override
    {
        // With fewer than two clicks there is no line to measure on; the caller's points stay
        // untouched.
        if (points.size() < 2)
            return false;
        p0 = points[0];
        p1 = points[1];
        return true;
    }
    void SetWidthResult(const CPoint& a, const CPoint& b) override { results.emplace_back(a, b); }
};

struct EventList : ILineDataEvents {
    QStringList names;
    long ProcessEvent(const QString& name) override
    {
        names << name;
        return 1;
    }
};

// The title selects the measurement method. Items are named from AOI1 upwards but carry a region
// index from zero, so AOI1 measures region 0. The title has to be set after the items are removed,
// or it would be lost.
void SetGroup(CLineDataStep& step, const QString& title, int items)
{
    step.m_Group.RemoveAllItems(); // also clears the titles
    step.m_Group.m_strYTitle = title;
    for (int i = 0; i < items; ++i)
        step.m_Group.AddItem(CDataItemAttrib(QString("AOI%1").arg(i + 1), 0, 0, WORD(i), TRUE, 0));
}

} // namespace

struct LineDataStepFixture : ::testing::Test {
    CBV engine;
    ScriptedGrabber grabber;
    RecordedCurves curves;
    // Declared last and so destroyed first, before the engine, grabber and curves whose addresses
    // it was given.
    CLineDataStep step;

    void SetUp() override
    {
        for (int n = 0; n < 4; ++n)
            grabber.frames.push_back(PatternFrame(n));
        // The same size as PatternFrame delivers, so both regions lie completely inside each
        // frame.
        engine.m_AOIDoc.SetImageSize(90, 60, TRUE);
        ASSERT_TRUE(engine.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 50, 40))));
        ASSERT_TRUE(engine.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(55, 5, 85, 55))));
        step.SetEngine(&engine);
        step.SetGrabber(&grabber);
        step.SetCurves(&curves);
    }
};


TEST_F(LineDataStepFixture, MeanColorValuesEqualTheRegionMeansOfEachFrame)
{
    SetGroup(step, "MeanColor", 2);
    step.StartMeasurement();
    for (int i = 0; i < 3; ++i)
        step.MeasureStep();
    ASSERT_EQ(curves.curves.size(), 2u);
    // The fixture's regions again, but cv::Rect takes width and height where CRect takes right and
    // bottom: CRect(10, 10, 50, 40) becomes 40 wide and 30 high, CRect(55, 5, 85, 55) becomes 30
    // by 50.
    const cv::Rect regions[] = {cv::Rect(10, 10, 40, 30), cv::Rect(55, 5, 30, 50)};
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(curves.curves[std::size_t(c)].size(), 3u);
        for (int n = 0; n < 3; ++n) {
            // The expected mean is computed afresh from frame n, channel 1 being green. A skipped
            // or doubled snapshot would shift the values and show up here.
            const double green = cv::mean(PatternFrame(n)(regions[c]))[1];
            EXPECT_NEAR(curves.curves[std::size_t(c)][std::size_t(n)], green, 1e-3) << c << " " << n;
        }
    }
    EXPECT_EQ(grabber.snapshots, 3); // one snapshot per step for both items
    EXPECT_TRUE(step.m_bModified);
}

TEST_F(LineDataStepFixture, ItemsWithoutAValueRecordZeroNotThePreviousValue)
{
    // The fixture sets no live image and these methods find nothing to measure. Clearing the
    // curves for each title makes the comparison with a single zero exact.
    for (const char* title : {"Growth", "Width", "Curvature", "Match"}) {
        curves.curves.clear();
        SetGroup(step, title, 2);
        step.StartMeasurement();
        step.MeasureStep();
        ASSERT_EQ(curves.curves.size(), 2u) << title;
        EXPECT_EQ(curves.curves[0], std::vector<float>{0.0f}) << title;
        EXPECT_EQ(curves.curves[1], std::vector<float>{0.0f}) << title;
    }
}

TEST_F(LineDataStepFixture, WithoutVideoEveryItemRecordsZeroAndTheFieldStepItsTestSignal)
{
    grabber.init = false;
    SetGroup(step, "MeanColor", 2);
    step.StartMeasurement();
    step.MeasureStep();
    EXPECT_EQ(curves.curves[1], std::vector<float>{0.0f});
    EXPECT_EQ(grabber.snapshots, 0);

    curves.curves.clear();
    // The phase is reached through the class and not through a step, so earlier steps may have
    // moved it. Setting it to zero makes the two values below predictable.
    double& phase = CLineDataStep::TestSignalPhase();
    phase = 0.0;
    step.MeasureFields(2);
    // With sin(0.314) about 0.309 the two values are about 13.09 and 23.09. Both curves expect the
    // same pair, so the phase must advance once per call and not once per item.
    const float first = float(10.0 + 10.0 * std::sin(0.314));
    const float second = float(10.0 * std::sin(0.314) + 20.0);
    EXPECT_EQ(curves.curves[0], (std::vector<float>{first, second}));
    EXPECT_EQ(curves.curves[1], (std::vector<float>{first, second}));
}

TEST_F(LineDataStepFixture, CountedFieldRunAppendsTwoValuesPerFrameAndOneSingle)
{
    grabber.init = false;
    struct Case {
        const char* title;
        int count;
        std::size_t values;
    } cases[] = {{"MeanColor", 1500, 3001}, {"MeanColor", 3, 7}, {"AreaAOI", 3, 0}};
    for (const Case& c : cases) {
        curves.curves.clear();
        SetGroup(step, c.title, 2);
        step.RunCount(c.count, TRUE);
        // Without any recorded value the list has no curve 0, so its size may only be read after
        // this check.
        const std::size_t got = curves.curves.empty() ? 0 : curves.curves[0].size();
        EXPECT_EQ(got, c.values) << c.title << " " << c.count;
        EXPECT_FALSE(step.m_bRunning);
        EXPECT_TRUE(step.m_bModified);
    }
}

TEST_F(LineDataStepFixture, ACountedRunLeavesLiveVideoLiveAndAStillPictureStill)
{
    SetGroup(step, "MeanColor", 2);
    for (BOOL field : {FALSE, TRUE})
        for (bool live : {true, false}) {
            // The flag has the opposite sense of live. Each snapshot during the run sets it, so a
            // live start only passes if the run switches continuous grabbing on again, and a still
            // start only if it does not.
            grabber.snap = !live;
            step.RunCount(3, field);
            EXPECT_EQ(grabber.snap, !live) << (field ? "fields" : "frames") << (live ? ", live" : ", still");
        }
}

TEST_F(LineDataStepFixture, EscapeEndsACountedRunBeforeTheNextStep)
{
    SetGroup(step, "MeanColor", 1);
    int asked = 0;
    // The question comes before each step. The first four answers are false and let four steps
    // through; the fifth is true and ends the run with four values.
    step.SetBreakCheck([&] { return ++asked > 4; });
    step.RunCount(100, FALSE);
    EXPECT_EQ(curves.curves[0].size(), 4u);
    EXPECT_FALSE(step.m_bRunning);
    EXPECT_TRUE(step.m_bModified);

    // Without Escape: count + 1 steps.
    curves.curves.clear();
    step.SetBreakCheck({});
    step.RunCount(5, FALSE);
    EXPECT_EQ(curves.curves[0].size(), 6u);
}

TEST_F(LineDataStepFixture, NestedStepIsRefusedAndAStopDuringAStepTakesEffectAfterIt)
{
    SetGroup(step, "MeanColor", 2);
    step.StartMeasurement();
    bool stopAsked = false;
    // Runs inside AddValue, while the step is busy. If the nested MeasureStep were not refused, it
    // would add a value, call this function again and recurse without end.
    curves.onAdd = [&] {
        step.MeasureStep(); // a timer tick dispatched inside the step
        if (!stopAsked) {
            stopAsked = true;
            step.StopMeasurement();
            EXPECT_TRUE(step.m_bRunning); // not yet: the step is busy
        }
    };
    step.MeasureStep();
    // One value per curve shows both that the nested calls added nothing and that the stop, asked
    // for at the first item, did not cut off the second.
    EXPECT_EQ(curves.curves[0].size(), 1u);
    EXPECT_EQ(curves.curves[1].size(), 1u); // the step finished its items
    EXPECT_FALSE(step.m_bRunning);
    EXPECT_FALSE(step.m_bBusy);
    curves.onAdd = {};
    step.MeasureStep(); // stopped: nothing more
    EXPECT_EQ(curves.curves[0].size(), 1u);
}

// A step whose stop work notes how many values the run had by then.
struct StopCountingStep : CLineDataStep {
    // Must be set before the run, because OnStopped reads through it.
    const RecordedCurves* recorded = nullptr;
    std::vector<std::size_t> valuesAtStop;
    void OnStopped() override
    {
        valuesAtStop.push_back(recorded->curves.empty() ? 0 : recorded->curves[0].size());
    }
};

TEST_F(LineDataStepFixture, StopsDuringACountedRunEndItOnceAfterItsLastValue)
{
    for (BOOL field : {FALSE, TRUE}) {
        SCOPED_TRACE(field ? "fields" : "frames");
        StopCountingStep run;
        run.SetEngine(&engine);
        run.SetGrabber(&grabber);
        run.SetCurves(&curves);
        run.recorded = &curves;
        curves.curves.clear();
        SetGroup(run, "MeanColor", 1);
        // The user's Stop and then the sequence's, both while the run
        // dispatches messages between its steps.
        int turns = 0;
        // Two stops arrive in the third turn, in the middle of the run. Only one of them may lead
        // to OnStopped.
        run.SetProcessEvents([&] {
            if (++turns == 3) {
                run.StopMeasurement();
                run.StopMeasurement();
            }
        });
        run.RunCount(20, field);
        EXPECT_FALSE(run.m_bRunning);
        ASSERT_EQ(curves.curves.size(), 1u);
        // A full run of 20 would give 2 * 20 + 1 = 41 values with fields and 20 + 1 = 21 with
        // frames; fewer means that the stop cut it short.
        EXPECT_LT(curves.curves[0].size(), field ? 41u : 21u) << "the run went on";
        ASSERT_EQ(run.valuesAtStop.size(), 1u) << "stopped more than once";
        EXPECT_EQ(run.valuesAtStop[0], curves.curves[0].size()) << "a value came after the stop";
        run.StopMeasurement(); // after the run: nothing to stop
        EXPECT_EQ(run.valuesAtStop.size(), 1u);
    }
}

// In the first case 4 gives LowOn, the first 6 gives HighOn and then LowOff, the second 6 nothing,
// and the last 4 HighOff and then LowOn: the high limit is handled before the low one. Equal
// limits give no events at all. The third case shows that a value exactly on a limit, 10 or 0,
// counts as inside.
TEST(LineDataLimits, ThresholdEventsInTheirOrder)
{
    struct Case {
        double low, high;
        std::vector<float> values;
        QStringList events;
    } cases[] = {
        {5.0, 5.5, {4, 6, 6, 4}, {"LowOn", "HighOn", "LowOff", "HighOff", "LowOn"}},
        {5.0, 5.0, {4, 6, 6, 4}, {}},
        {0.0, 10.0, {11, 10, -1, 0}, {"HighOn", "HighOff", "LowOn", "LowOff"}},
    };
    for (const Case& c : cases) {
        // A new step for each case, since the on and off states carry over from one CheckLimits
        // call to the next.
        CLineDataStep step;
        EventList events;
        step.SetEvents(&events);
        step.m_dLowLimit = c.low;
        step.m_dHighLimit = c.high;
        for (float v : c.values)
            step.CheckLimits(v);
        EXPECT_EQ(events.names, c.events) << c.low << " " << c.high;
    }
}

TEST(LineDataLimits, SimulatedDeviceReceivesTheEventsByFullPath)
{
    CDeviceEventLibrary device;
    EXPECT_FALSE(device.Load(QStringLiteral("libtorvex_simdevice.so"))); // relative: refused
    CDeviceEventLibrary missing;
    EXPECT_FALSE(missing.Load(QDir::tempPath() + "/no-such-device.so"));
    EXPECT_EQ(missing.ProcessEvent("On1"), 0); // dropped silently

    ASSERT_TRUE(device.Load()) << qPrintable(CDeviceEventLibrary::LibraryFolder());
    const QString path = CDeviceEventLibrary::LibraryFolder() + CDeviceEventLibrary::DefaultFileName();
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process.
    // A handle therefore proves that Load worked, and the functions looked up below see the same
    // recorded events as the device.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto clear = reinterpret_cast<void (*)()>(dlsym(handle, "SimulatedDeviceClear"));
    auto recorded = reinterpret_cast<const char* (*)()>(dlsym(handle, "SimulatedDeviceEvents"));
    ASSERT_TRUE(clear && recorded);
    // The recording belongs to the library and not to this test, so it is emptied before the
    // events are sent.
    clear();

    CLineDataStep step;
    step.SetEvents(&device);
    step.m_dLowLimit = 5.0;
    step.m_dHighLimit = 5.5;
    for (float v : {4.0f, 6.0f, 6.0f, 4.0f})
        step.CheckLimits(v);
    EXPECT_EQ(QString::fromUtf8(recorded()), "LowOn\nHighOn\nLowOff\nHighOff\nLowOn\n");
    // Gives back the reference that dlopen took, even though it loaded nothing new.
    dlclose(handle);
}

TEST_F(LineDataStepFixture, FrameFilesAreNamedAfterTheChartFile)
{
    QTemporaryDir dir;
    NoLiveImage live;
    step.SetLive(&live);
    SetGroup(step, "MeanColor", 1);
    struct Case {
        QString path;
        BOOL avi;
        QStringList files;
        int listed;
    } cases[] = {
        {dir.filePath("run.cht"), TRUE, {dir.filePath("run~00000.bmp"), dir.filePath("run~00001.bmp")}, 2},
        {dir.filePath("plain"), FALSE, {dir.filePath("p~00000.bmp"), dir.filePath("p~00001.bmp")}, 0},
    };
    // The last four characters of the path are cut off, whatever they are: run.cht becomes run,
    // and plain becomes p. Numbering starts at 00000 in both cases, and the files are listed for
    // an AVI only when one is wanted.
    for (const Case& c : cases) {
        step.SetPath(c.path);
        step.m_bWriteAVI = c.avi;
        step.m_bWriteFile = TRUE;
        step.m_arrImageFiles.clear();
        step.StartMeasurement();
        step.MeasureStep();
        step.MeasureStep();
        for (const QString& f : c.files)
            EXPECT_TRUE(QFileInfo::exists(f)) << qPrintable(f);
        EXPECT_EQ(step.m_arrImageFiles.size(), c.listed);
        EXPECT_EQ(step.m_nImageCounter, 2);
    }
}

TEST_F(LineDataStepFixture, DifferenceFilterBlackensTheFirstFrameAndThenDiffers)
{
    NoLiveImage live;
    step.SetLive(&live);
    step.m_bImageFilter = TRUE;
    step.m_nImageFilterType = 2;
    SetGroup(step, "MeanColor", 1);
    step.StartMeasurement();
    step.MeasureStep();
    step.MeasureStep();
    ASSERT_EQ(curves.curves[0].size(), 2u);
    EXPECT_EQ(curves.curves[0][0], 0.0f); // black frame
    // Every green value differs between frames 0 and 1, so the mean of the difference cannot be
    // zero.
    EXPECT_GT(curves.curves[0][1], 0.0f); // frames 0 and 1 differ inside the region
    EXPECT_FALSE(step.m_RefImage.IsEmpty());
}

TEST_F(LineDataStepFixture, WidthIsTheDistanceBetweenTheEdgesOnTheClickedLine)
{
    // The edge search puts each end on the first gradient sample of the
    // smoothed border: 37 and 62 for the band 40 .. 59.
    const struct {
        std::vector<CPoint> points;
        float width;
        std::size_t results;
        const char* what;
    } cases[] = {
        {{CPoint(10, 10), CPoint(90, 10)}, 25.0f, 1, "across the band"},
        {{CPoint(10, 10)}, 0.0f, 0, "one point only"},
        {{CPoint(2, 10), CPoint(30, 10)}, 0.0f, 0, "no edge on the line"},
    };
    // Both ends are found on the clicked line and not in the items' regions, so both items record
    // the same width: 62 - 37 = 25. Each item also reports its result, which doubles the expected
    // count. The last line ends at column 30, well before the band, and gives zero.
    for (const auto& c : cases) {
        BandLiveImage live;
        live.points = c.points;
        step.SetLive(&live);
        curves.curves.clear();
        SetGroup(step, "Width", 2);
        step.StartMeasurement();
        step.MeasureStep();
        ASSERT_EQ(curves.curves.size(), 2u) << c.what;
        EXPECT_FLOAT_EQ(curves.curves[0][0], c.width) << c.what;
        EXPECT_FLOAT_EQ(curves.curves[1][0], c.width) << c.what;
        EXPECT_EQ(live.results.size(), 2 * c.results) << c.what;
        if (c.results)
            EXPECT_EQ(live.results[0], std::make_pair(CPoint(37, 10), CPoint(62, 10)));
    }
    // The live images were local to the loop and are gone, while the fixture's step lives on, so
    // it must not keep the address.
    step.SetLive(nullptr);
}

// The A/D source reads its samples through the bound function and appends
// them all; without a binding it only redraws.
struct ADStep : CLineDataStep {
    bool IsADSource() const override { return true; }
};

TEST(LineDataADStep, AppendsTheBoundSamplesPerItemOrOnlyRedraws)
{
    ADStep step;
    RecordedCurves curves;
    step.SetCurves(&curves);
    SetGroup(step, "Voltage", 2);
    step.m_nADGroupIndex = 3;
    step.StartMeasurement();
    step.MeasureStep();
    EXPECT_TRUE(curves.curves.empty());
    EXPECT_EQ(curves.plots, 1);

    std::vector<int> groups;
    // The samples are made from the region index, so item 0 gives 0 and 0.5 and item 1 gives 1 and
    // 1.5. A mix-up of items or curves would change the lists below.
    step.SetADRead([&](int group, const CDataItemAttrib& item) {
        groups.push_back(group);
        return std::vector<float>{float(item.m_nAOI), float(item.m_nAOI) + 0.5f};
    });
    step.MeasureStep();
    ASSERT_EQ(curves.curves.size(), 2u);
    EXPECT_EQ(curves.curves[0], (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(curves.curves[1], (std::vector<float>{1.0f, 1.5f}));
    // One read per item, each with the group index set on the step.
    EXPECT_EQ(groups, (std::vector<int>{3, 3}));
    EXPECT_FALSE(step.m_bBusy);

    step.StopMeasurement();
    step.MeasureStep(); // stopped: nothing
    EXPECT_EQ(curves.curves[0].size(), 2u);
}
