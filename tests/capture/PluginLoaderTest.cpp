// Grabber plug-ins loaded from a temporary library folder: binding and
// refusal, the order of the first calls, format changes, status texts from
// a plug-in's thread, the pitched frame memory of source 2, and unloading
// while the plug-in's thread posts frames.
#include "capture/FGFrameBufferMIL.h"
#include "capture/GrabberPlugin.h"
#include "tests/capture/GrabberFixture.h"
#include "platform/messages/MessageMap.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Whether the process still maps a file of that path.
bool IsMapped(const QString& path)
{
    // Linux lists the files mapped into the process here, so a loaded library shows up by its path
    // until it is unloaded. An unreadable list counts as not mapped.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(path.toLocal8Bit());
}

// The callback is a plain function pointer that cannot capture anything, so the count is a global.
// A test that uses it has to reset it first.
int g_frames = 0;
int CountFrame(unsigned code, long, long, long)
{
    g_frames += code == 100;
    return 0;
}

class PluginLoader : public GrabberFixture {
protected:
    void SetUp() override
    {
        GrabberFixture::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        CPluginLibrary::SetPluginFolder(m_folder.path());
    }
    void TearDown() override
    {
        // The base ends first, while the plug-in folder is still set. The folder setting is static
        // and would outlast the test, and m_folder deletes its directory once the fixture is
        // destroyed.
        GrabberFixture::TearDown();
        CPluginLibrary::SetPluginFolder(QString());
    }
    // Puts the built plug-in into the folder as the file of source.
    QString Install(const char* built, int source)
    {
        // The path depends on the folder given to SetPluginFolder, so this works only after SetUp.
        // QFile::copy refuses to overwrite, hence the remove before it; that remove may fail when
        // there is no file yet.
        const QString path = CPluginLibrary::PluginPathFor(source);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QString::fromLocal8Bit(built), path));
        return path;
    }
    bool InitSource(int source)
    {
        m_grabber->SetVideoSource(source);
        return Init();
    }
    double PluginParameter(long id) { return double(m_grabber->GetParameter(id)); }
    int Count(const std::vector<ReceivedMessage>& list, UINT message, WPARAM code)
    {
        // Both the message id and its code have to match. Callers clear the list before the action
        // they test, so that comparing with 1 also catches a notice sent twice.
        int n = 0;
        for (const ReceivedMessage& m : list)
            n += m.message == message && m.wParam == code;
        return n;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(PluginLoader, PluginFilesComeFromOneTableInTheLibraryFolder)
{
    const QString folder = m_folder.path() + QLatin1Char('/');
    EXPECT_EQ(CPluginLibrary::PluginPathFor(FG_SOURCE_MIL), folder + QStringLiteral("libkalvomil.so"));
    EXPECT_EQ(CPluginLibrary::PluginPathFor(FG_SOURCE_CANON_POWERSHOT), folder + QStringLiteral("libkalvovideocapo.so"));
    EXPECT_EQ(CPluginLibrary::PluginPathFor(FG_SOURCE_CANON_EOS), folder + QStringLiteral("libkalvocanoneos.so"));
    EXPECT_EQ(CPluginLibrary::PluginPathFor(FG_SOURCE_PROSILICA), folder + QStringLiteral("libkalvopvgige.so"));
    EXPECT_TRUE(CPluginLibrary::PluginPathFor(FG_SOURCE_WDM).isEmpty());
    CPluginLibrary library;
    EXPECT_FALSE(library.Load(QStringLiteral("libkalvomil.so"))); // never by bare name
}

TEST_F(PluginLoader, AMissingFileGivesBothMessagesAndFalse)
{
    const QString path = CPluginLibrary::PluginPathFor(FG_SOURCE_PROSILICA);
    EXPECT_FALSE(InitSource(FG_SOURCE_PROSILICA));
    const auto& requests = MessageBoxRecorder::Instance().Requests();
    // A missing file is reported twice, first by the load with the system's error text and then by
    // the binding that found no functions. The order is part of the check.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].text.startsWith(QStringLiteral("LoadLibrary with %1 failed!\r\nError #").arg(path)));
    EXPECT_TRUE(requests[0].text.contains(QStringLiteral("No such file")));
    EXPECT_EQ(requests[1].text, path + QStringLiteral(" - Functions not found!"));
    EXPECT_FALSE(m_grabber->IsPluginLoaded());
}

TEST_F(PluginLoader, APluginWithoutExitIsRefusedAndUnmapped)
{
    const QString path = Install(TEST_GRABBER_NOEXIT, FG_SOURCE_CANON_EOS);
    EXPECT_FALSE(InitSource(FG_SOURCE_CANON_EOS));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), path + QStringLiteral(" - Functions not found!"));
    EXPECT_FALSE(m_grabber->IsPluginLoaded());
    // The library could be loaded and was refused only for its missing function, so the refusal
    // has to unload it again as well.
    EXPECT_FALSE(IsMapped(path));
}

TEST_F(PluginLoader, AStalePluginIsRefusedBeforeAnyCall)
{
    const QString path = Install(TEST_GRABBER_STALE, FG_SOURCE_MIL);
    EXPECT_FALSE(InitSource(FG_SOURCE_MIL));
    // A stale version ends with a single message; the missing functions text of the other refusals
    // must not follow it.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(path + QStringLiteral(" - Plug-in version 2")));
    EXPECT_FALSE(IsMapped(path));
}

TEST_F(PluginLoader, APluginWhoseInitFailsIsEndedAndSnapshotsGiveZero)
{
    Install(TEST_GRABBER_FULL, FG_SOURCE_MIL);
    // The flag is set before any plug-in is loaded, so the grabber has to keep it and hand it over
    // ahead of the plug-in's Init.
    m_grabber->SetParameter(FGPARAM_PLUGIN_FLAG, 1); // this plug-in then refuses Init
    EXPECT_FALSE(InitSource(FG_SOURCE_MIL));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0); // the plug-in reports its own failure
    // After the failed Init the function pointer is null, and both snapshot calls below have to
    // return zero instead of calling through it.
    EXPECT_EQ(m_grabber->m_pfnSnapshot, nullptr);
    EXPECT_EQ(m_grabber->SnapshotGrabber(0), 0);
    EXPECT_EQ(m_grabber->Snapshot(0), 0.0);
}

TEST_F(PluginLoader, TheProfileFolderCrossesAsATextValueAndTheImageTakesThePluginsSize)
{
    const QString folder = m_folder.path() + QStringLiteral("/profiles/");
    // Only the address of these bytes crosses to the plug-in, so the array has to stay alive and
    // unchanged as long as the plug-in may read it. The path has to be built and encoded in full
    // before its address is taken.
    QByteArray text = folder.toUtf8();
    m_grabber->SetParameter(FGPARAM_PROFILE_FOLDER, long(reinterpret_cast<std::intptr_t>(text.constData())));
    Install(TEST_GRABBER_FULL, FG_SOURCE_CANON_POWERSHOT);
    ASSERT_TRUE(InitSource(FG_SOURCE_CANON_POWERSHOT));
    EXPECT_EQ(QString::fromUtf8(PluginValueToText(m_grabber->m_pfnGetParameter(9003))), folder);
    EXPECT_EQ(m_image.GetWidth(), 64u);
    EXPECT_EQ(m_image.GetHeight(), 48u);
    EXPECT_EQ(m_grabber->GetInfo(), QStringLiteral("Test grabber 64x48x24"));
    EXPECT_NEAR(m_grabber->GetFramesPerSec(0), 29.97, 0.001);
    // The device dialog of sources 3 and 4 is the plug-in's.
    m_grabber->SetParameter(FGPARAM_DEVICE_DIALOG, 0);
    EXPECT_EQ(m_grabber->StartDlg(nullptr), 0u);
    // The device dialog was asked for twice, by the parameter and by StartDlg, and the value read
    // is 2. The recording test makes the same parameter call on source 5 and reads 0.
    EXPECT_EQ(m_grabber->m_pfnGetParameter(9002), 2.0);
    // The round trip of a text value is exact.
    const char* address = text.constData();
    // On const char pointers EXPECT_EQ compares addresses, not characters, so this proves that the
    // pointer survives its trip through a double bit for bit.
    EXPECT_EQ(PluginValueToText(PluginTextToValue(address)), address);
    EXPECT_EQ(PluginValueToText(0.0), nullptr);
}

TEST_F(PluginLoader, APluginWithoutGetParameterRunsAtTwentyFiveFramesPerSecond)
{
    Install(TEST_GRABBER_NOPARAM, FG_SOURCE_PROSILICA);
    ASSERT_TRUE(InitSource(FG_SOURCE_PROSILICA));
    EXPECT_EQ(m_grabber->GetFramesPerSec(0), 25.0);
}

TEST_F(PluginLoader, FormatChangesAreCheckedAgainstTheImage)
{
    Install(TEST_GRABBER_FULL, FG_SOURCE_CANON_EOS);
    ASSERT_TRUE(InitSource(FG_SOURCE_CANON_EOS));
    // Each format is compared with the image the row before left, so the order matters. From 64
    // wide at 24 bits, format 0 changes nothing and gives 4, while format 1 widens the image to 80
    // and gives 5. Format 2 changes it during continuous grabbing and gives 6; asked for again it
    // changes nothing, so 4 returns.
    struct {
        int format;
        bool grabbing;
        WPARAM expected;
        unsigned width, bits;
    } cases[] = {{0, false, 4, 64, 24}, {1, false, 5, 80, 24}, {2, true, 6, 64, 8}, {2, false, 4, 64, 8}};
    for (const auto& c : cases) {
        if (c.grabbing)
            m_grabber->ContFrGr();
        // Cleared after grabbing has started and before the format is set, so that only notices
        // from this change are counted.
        m_parent.received.clear();
        m_grabber->SetParameter(FGPARAM_CAMERA_FORMAT, c.format);
        ASSERT_TRUE(kittest::WaitFor([&] {
            return Count(m_parent.received, CFGDShow::m_msgGrabbixToApp, c.expected) == 1;
        })) << c.format;
        EXPECT_EQ(m_image.GetWidth(), c.width);
        EXPECT_EQ(m_image.GetBitCount(), c.bits);
        if (c.grabbing)
            m_grabber->Snapshot(1); // back to single frames
    }
    EXPECT_EQ(m_grabber->GetInfo(), QStringLiteral("Test grabber 64x48x8"));
}

TEST_F(PluginLoader, AStatusTextArrivesIntactThoughThePluginReusedItsBuffer)
{
    Install(TEST_GRABBER_FULL, FG_SOURCE_MIL);
    ASSERT_TRUE(InitSource(FG_SOURCE_MIL));
    // Init has already taken frame 1, so this snapshot is frame 2, the number expected in the
    // status text below.
    m_grabber->Snapshot(0);
    m_main.received.clear();
    m_grabber->SetParameter(9001, 0);
    // The text comes from the plug-in's thread through the message queue, so it arrives only while
    // events are handled. By then the plug-in has reused its buffer, and only a copy made in time
    // still reads correctly.
    ASSERT_TRUE(kittest::WaitFor([&] { return Count(m_main.received, CFGDShow::m_msgGrabbixToApp, 1) == 1; }));
    for (const ReceivedMessage& m : m_main.received) {
        if (m.wParam == 1)
            EXPECT_EQ(m.text, QStringLiteral("Frame 2 grabbed"));
    }
}

TEST_F(PluginLoader, SourceTwoAddressesThePluginsFrameMemoryWithItsPitch)
{
    Install(TEST_GRABBER_FULL, FG_SOURCE_MIL);
    ASSERT_TRUE(InitSource(FG_SOURCE_MIL)); // one snapshot: frame 1
    // The points include both ends of the first row and the last pixel of the frame. An address
    // computed without the pitch would still be right in row 0 but wrong further down.
    const struct {
        int x, y;
    } points[] = {{0, 0}, {63, 0}, {5, 7}, {63, 47}};
    for (long frame : {1L, 2L}) {
        for (const auto& p : points) {
            // The expected colour depends on column, row and frame, so a wrong row or an old
            // buffer shows. Point (5, 7) of frame 1 has blue 6, green 7 and red 1, which packs to
            // 0x060701 with red in the lowest byte.
            const DWORD blue = DWORD((p.x + frame) & 0xFF), green = DWORD(p.y), red = DWORD(frame);
            EXPECT_EQ(m_grabber->GetPixel(p.x, p.y), red | green << 8 | blue << 16) << frame << " " << p.x << "," << p.y;
        }
        // Rows are 64 + 8 pixels apart.
        EXPECT_EQ(m_grabber->GetPixelAddr(0, 1) - m_grabber->GetPixelAddr(0, 0), 72 * 3);
        m_grabber->Snapshot(1); // the plug-in switches buffers; the base follows
    }
    // A 24-bit value written reads back unchanged.
    m_grabber->SetPixel(3, 4, 0x00123456);
    EXPECT_EQ(m_grabber->GetPixel(3, 4), 0x00123456u);
    // Column 64 lies in the 8 pixels of padding that end each row. The memory exists, so the limit
    // has to be the image width and not the pitch.
    EXPECT_EQ(m_grabber->GetPixel(64, 0), 0u); // outside the frame
}

TEST_F(PluginLoader, TheSequenceRecordingWritesTheCaptureFile)
{
    Install(TEST_GRABBER_FULL, FG_SOURCE_PROSILICA);
    ASSERT_TRUE(InitSource(FG_SOURCE_PROSILICA));
    m_grabber->m_strCaptureFile = m_folder.path() + QStringLiteral("/run.avi");
    m_grabber->m_nCaptureTime = 2000;
    EXPECT_EQ(m_grabber->CaptureSequenceGrabber(), 1);
    QFile file(m_grabber->m_strCaptureFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The plug-in runs at 29.97 frames per second, so 2000 ms hold 59.94 frames, and the fraction
    // is dropped.
    EXPECT_EQ(file.readAll(), QByteArray("frames=59\n"));
    // Source 5 has no settings dialog of its plug-in.
    m_grabber->SetParameter(FGPARAM_DEVICE_DIALOG, 0);
    EXPECT_EQ(m_grabber->m_pfnGetParameter(9002), 0.0);
}

TEST_F(PluginLoader, WhileThePluginRecordsItsLibraryStaysLoaded)
{
    const QString recording = Install(TEST_GRABBER_FULL, FG_SOURCE_PROSILICA);
    const QString other = Install(TEST_GRABBER_NOPARAM, FG_SOURCE_CANON_POWERSHOT);
    ASSERT_TRUE(InitSource(FG_SOURCE_PROSILICA));
    m_grabber->m_strCaptureFile = m_folder.path() + QStringLiteral("/run.avi");
    m_grabber->m_nCaptureTime = 1000;
    // The checks in the handler run only if the message arrives. Without this flag the test would
    // pass when it never does.
    bool reached = false;
    // The recording pumps events: what the user asks meanwhile arrives here.
    BindMessage(m_grabber->GetWnd(), RegisterWindowMessage(QStringLiteral("TEST_PLUGIN_RECORDING")),
                [&](WPARAM, LPARAM) {
                    reached = true;
                    EXPECT_TRUE(m_grabber->IsPluginCallRunning());
                    // The plug-in's recording call is still on the stack here. Changing the source
                    // or starting another plug-in now would unload code that has yet to return, so
                    // both are refused.
                    EXPECT_FALSE(m_grabber->SetVideoSource(FG_SOURCE_CANON_POWERSHOT));
                    EXPECT_FALSE(m_grabber->InitGrabber(FG_SOURCE_CANON_POWERSHOT));
                    m_grabber->FreeGrabber(); // the plug-in's Exit ends its recording
                    // FreeGrabber may end the recording but not unmap the library, because the
                    // plug-in's function has not returned. The other plug-in must not have been
                    // loaded by the refused calls either.
                    EXPECT_TRUE(IsMapped(recording));
                    EXPECT_FALSE(IsMapped(other));
                    return LRESULT(0);
                });
    // The call returns into the plug-in's code, which is still there.
    EXPECT_EQ(m_grabber->CaptureSequenceGrabber(), 1);
    ASSERT_TRUE(reached);
    EXPECT_FALSE(m_grabber->IsPluginCallRunning());
    QFile file(m_grabber->m_strCaptureFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("frames=29\n"));
    // Afterwards the source changes again.
    EXPECT_TRUE(m_grabber->InitGrabber(FG_SOURCE_CANON_POWERSHOT));
    // The library kept during the recording is released only now, when another plug-in takes its
    // place.
    EXPECT_FALSE(IsMapped(recording));
    EXPECT_TRUE(IsMapped(other));
}

TEST_F(PluginLoader, ExitWhileThePluginsThreadPostsFramesEndsItBeforeUnloading)
{
    const QString path = Install(TEST_GRABBER_FULL, FG_SOURCE_CANON_POWERSHOT);
    ASSERT_TRUE(InitSource(FG_SOURCE_CANON_POWERSHOT));
    g_frames = 0;
    m_grabber->SetCallBack(CountFrame, nullptr);
    m_grabber->ContFrGr();
    ASSERT_TRUE(kittest::WaitFor([] { return g_frames >= 5; }));
    // Exit and destruction are separate steps: the thread has to be finished before the library
    // goes, or it would be running in unmapped code.
    m_grabber->Exit(); // joins the plug-in's thread
    EXPECT_TRUE(IsMapped(path));
    m_grabber.reset(); // unloads it
    EXPECT_FALSE(IsMapped(path));
    kittest::Pump(50); // frame notices still queued reach no code of the plug-in
    // The fixture's TearDown still follows, so the member is given a grabber again.
    m_grabber = std::make_unique<CFGDShow>();
}

TEST_F(PluginLoader, LoadingAnotherPluginEndsTheBoundOneFirst)
{
    const QString first = Install(TEST_GRABBER_FULL, FG_SOURCE_CANON_POWERSHOT);
    const QString second = Install(TEST_GRABBER_NOPARAM, FG_SOURCE_PROSILICA);
    ASSERT_TRUE(InitSource(FG_SOURCE_CANON_POWERSHOT));
    // With the thread running, unloading without the first plug-in's Exit would pull the code from
    // under it.
    m_grabber->ContFrGr(); // its thread runs
    // A second load while the first is bound: the first's Exit runs first.
    ASSERT_TRUE(m_grabber->InitGrabber(FG_SOURCE_PROSILICA));
    EXPECT_FALSE(IsMapped(first));
    EXPECT_TRUE(IsMapped(second));
    kittest::Pump(50);
}
