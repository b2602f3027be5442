// The plug-in library as the capture library sees it: loaded by full path
// through the loader, driven only through its exports, on the simulated
// board in deterministic mode.
#include "tests/plugins/mil/core/MilFixture.h"

#include "capture/FGBoard.h"
#include "capture/FGParamId.h"
#include "capture/FrameReader.h"
#include "capture/GrabberPlugin.h"
#include "capture/PluginLibrary.h"
#include "platform/profile/PrivateProfile.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <opencv2/core.hpp>

using namespace miltest;
using mil::CMilSimulator;

namespace {

// Loads the library and resolves its exports for each test, but leaves init to the test body. That
// lets a test set the profile folder, replace the simulated configuration or query the unopened
// board first.
class PluginExportsTest : public MilTest {
protected:
    void SetUp() override
    {
        MilTest::SetUp();
        // A fatal failure here skips the test body, yet TearDown still runs, so the function
        // pointers below start as null and may still be null then.
        ASSERT_TRUE(plugin.Load(CPluginLibrary::PluginPathFor(FG_SOURCE_MIL))) << plugin.ErrorText().toStdString();
        init = plugin.Function<PluginInitFn>(kPluginInit.elf);
        exitFn = plugin.Function<PluginExitFn>(kPluginExit.elf);
        snapshot = plugin.Function<PluginSnapshotFn>(kPluginSnapshot.elf);
        getParameter = plugin.Function<PluginGetParameterFn>(kPluginGetParameter.elf);
        setParameter = plugin.Function<PluginSetParameterFn>(kPluginSetParameter.elf);
        getPixelAddr = plugin.Function<PluginGetPixelAddrFn>(kPluginGetPixelAddr.elf);
        getInfo = plugin.Function<PluginGetInfoFn>(kPluginGetInfo.elf);
        ASSERT_TRUE(init && exitFn && snapshot && getParameter && setParameter && getPixelAddr && getInfo);
    }

    void TearDown() override
    {
        // Exit has to run while the library is still mapped, because the pointer dangles after
        // Unload. A test may already have called exitFn itself, so the export must accept being
        // called twice.
        if (exitFn)
            exitFn();
        plugin.Unload();
        MilTest::TearDown();
    }

    // The text crosses as an address packed into the numeric parameter. When the argument is a
    // temporary, as with the profile folder, that address is good only until the calling statement
    // ends.
    void SetText(int id, const QByteArray& text) { setParameter(id, PluginTextToValue(text.constData())); }

    CPluginLibrary plugin;
    PluginInitFn init = nullptr;
    PluginExitFn exitFn = nullptr;
    PluginSnapshotFn snapshot = nullptr;
    PluginGetParameterFn getParameter = nullptr;
    PluginSetParameterFn setParameter = nullptr;
    PluginGetPixelAddrFn getPixelAddr = nullptr;
    PluginGetInfoFn getInfo = nullptr;
};

TEST_F(PluginExportsTest, AnswersTheContractVersionAndItsOwnVersion)
{
    const auto version = plugin.Function<PluginContractVersionFn>(kPluginContractVersionExport);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), kPluginContractVersion);
    using VersionFn = const char* (*)();
    const auto fgVersion = plugin.Function<VersionFn>("FGPlugin_GetFGVersion");
    ASSERT_NE(fgVersion, nullptr);
    EXPECT_STREQ(fgVersion(), "KalvoMIL 1.00c");
    // The core linked into the plug-in stays private to it.
    EXPECT_EQ(plugin.Symbol("_ZN6CFGMIL5BoardEv"), nullptr);
}

TEST_F(PluginExportsTest, OpensTheBoardAndTakesASnapshotOfTheCurrentFrame)
{
    QTemporaryDir folder;
    // The folder comes without its '/': the profile file still lands inside it.
    SetText(FGPARAM_PROFILE_FOLDER, QFile::encodeName(folder.path()));
    ASSERT_EQ(init(window.get()), 1);
    EXPECT_EQ(getParameter(110), 64.0);
    EXPECT_EQ(getParameter(111), 48.0);
    EXPECT_EQ(getParameter(112), 8.0);
    EXPECT_STREQ(getInfo(), "M_DEFAULT");

    CDIB image;
    ASSERT_EQ(snapshot(&image), 1);
    EXPECT_EQ(image.GetWidth(), 64);
    EXPECT_EQ(image.GetHeight(), 48);
    // The frame number read back from the pixels must equal the simulator's delivery count, so an
    // older frame left in the buffer would fail. The next check rules out both sides being zero.
    EXPECT_EQ(FrameOf(image), CMilSimulator::Instance().FramesDelivered());
    EXPECT_GT(FrameOf(image), 0);

    SetText(FGPARAM_STORE_PROFILE, "Bright");
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("KalvoMIL.xml")));
    // This is the name a plain concatenation without the separator would give: for a folder
    // /tmp/abc, the file /tmp/abcKalvoMIL.xml beside it.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "KalvoMIL.xml"));

    exitFn();
    EXPECT_EQ(snapshot(&image), 0);
    EXPECT_EQ(CMilSimulator::Instance().LiveObjects(), 0);
}

TEST_F(PluginExportsTest, AnswersTheSizeParametersItselfAndTheRestThroughTheBoard)
{
    mil::MilConfig config = SmallBoard();
    // Every selectable format and the camera file format get the same size, so the expected
    // numbers hold whichever one init picks.
    for (auto& [name, format] : config.formats)
        format = mil::MilFormat{640, 480, 1, 8, 25.0};
    config.cameraFileFormat = mil::MilFormat{640, 480, 1, 8, 25.0};
    struct Case {
        int zoom;
        double width, height;
    };
    // A positive zoom multiplies and a negative one divides: -2 turns 640 x 480 into 320 x 240,
    // and 3 turns it into 1920 x 1440.
    for (const Case& c : {Case{1, 640, 480}, Case{-2, 320, 240}, Case{3, 1920, 1440}}) {
        // The board of the previous pass must be closed before the simulator is reset beneath it.
        // The zoom is written after that exit, since closing a board writes settings back to
        // Mil.ini, and before init, which reads them.
        exitFn();
        CMilSimulator::Instance().Reset(config, true);
        WritePrivateProfileInt("MIL", "Zoom", c.zoom, GetTorvexDataFolder() + "Mil.ini");
        ASSERT_EQ(init(window.get()), 1);
        EXPECT_EQ(getParameter(110), 640.0);
        EXPECT_EQ(getParameter(111), 480.0);
        // Parameter 113 is the row pitch, which may exceed the width through padding, so only a
        // lower bound is checked.
        EXPECT_GE(getParameter(113), 640.0);
        EXPECT_EQ(getParameter(114), 1.0);
        // Only 115 and 116 follow the zoom; 110 and 111 keep the unzoomed 640 x 480 in all three
        // cases.
        EXPECT_EQ(getParameter(115), c.width) << c.zoom;
        EXPECT_EQ(getParameter(116), c.height) << c.zoom;
    }
    // The board of the last pass, with zoom 3, is still open here; 25.0 is the rate given to the
    // formats above.
    EXPECT_EQ(getParameter(120), 25.0);
    EXPECT_EQ(getParameter(207), 0.0);
    EXPECT_EQ(getParameter(4352), 2.0); // "M_DEFAULT" in the format list
    EXPECT_EQ(getParameter(9999), 0.0);

    // The fraction is cut and the low byte kept: 300.9 becomes 300, and 300 - 256 = 44. Rounding
    // to 301 would give 45.
    setParameter(100, 300.9);
    EXPECT_EQ(getParameter(100), 44.0);
}

TEST_F(PluginExportsTest, ProfileNamesCrossAsFullWidthAddresses)
{
    ASSERT_EQ(init(window.get()), 1);
    // A text placed above 4 GiB would be lost if its address were cut to 32 bits.
    const QByteArray name("Night shift");
    SetText(FGPARAM_PROFILE_NAME, name);
    const char* answer = PluginValueToText(getParameter(FGPARAM_PROFILE_NAME));
    ASSERT_NE(answer, nullptr);
    // This compares characters, while the EXPECT_EQ below compares the pointers themselves, so a
    // new copy of the same text would fail there.
    EXPECT_STREQ(answer, "Night shift");
    // The same address while the name stays.
    EXPECT_EQ(PluginValueToText(getParameter(FGPARAM_PROFILE_NAME)), answer);
}

TEST_F(PluginExportsTest, PixelAddressesStayInsideTheGrabBuffer)
{
    EXPECT_EQ(getPixelAddr(0, 0), nullptr); // no grab buffer yet
    ASSERT_EQ(init(window.get()), 1);
    const auto* base = getPixelAddr(0, 0);
    ASSERT_NE(base, nullptr);
    const int pitch = int(getParameter(113));
    // With one byte per pixel the address is base + y * pitch + x. Using the width in place of the
    // pitch would go wrong as soon as rows are padded.
    EXPECT_EQ(getPixelAddr(5, 2), base + 2 * pitch + 5);
    // Rows run from 0 to 47, so 48 is the first one outside.
    EXPECT_EQ(getPixelAddr(0, 48), nullptr);
    // The column is tested at the pitch, the first byte that would belong to the next row.
    EXPECT_EQ(getPixelAddr(unsigned(pitch), 0), nullptr);
}

TEST_F(PluginExportsTest, CaptureSequenceRecordsTheFramesOfTheGivenTimeAtTheMeasuredRate)
{
    const auto capture = plugin.Function<PluginCaptureSequenceFn>(kPluginCaptureSequence.elf);
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(init(window.get()), 1);
    QTemporaryDir folder;
    const QByteArray file = QFile::encodeName(folder.filePath("two-seconds.avi"));
    QTimer timer; // the board delivers one frame per turn of the recording's wait
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [] { CMilSimulator::Instance().Step(1); });
    timer.start();
    // 25 frames per second for 2000 ms.
    ASSERT_EQ(capture(file.constData(), 2000), 1);
    timer.stop();
    CFrameReader reader;
    ASSERT_TRUE(reader.Open(QString::fromLocal8Bit(file)));
    long frames = 0;
    cv::Mat frame;
    // Frames are counted by decoding until Read fails, so the result does not depend on a count
    // stored in the file.
    while (reader.Read(frame))
        ++frames;
    // 2000 ms at 25 frames per second is 50 frames.
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(reader.GetWidth(), 64);
    EXPECT_EQ(reader.GetHeight(), 48);
}

} // namespace
