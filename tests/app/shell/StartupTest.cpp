// Start-up and exit of the application: data folder tree, INI keys, grabber
// file names, form parameter bits.
#include "tests/app/shell/ShellTestSupport.h"

#include "platform/kit/SplashScreen.h"
#include "app/shell/StartScreen.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFileInfo>

namespace {

// Writes no INI entry before the start, so the folders and values checked here are the defaults.
TEST_F(ShellFixture, FirstStartMakesTheDataTreeAndShowsTheMaximisedFrame)
{
    Start();
    const QString root = DataRoot();
    EXPECT_EQ(m_app->GetAppDataFolder(), root);
    EXPECT_TRUE(root.endsWith(QStringLiteral("/Kalvosys/Torvex/")));
    for (const char* folder : {"fow", "images", "videos"})
        EXPECT_TRUE(QFileInfo(root + QLatin1String(folder)).isDir()) << folder;
    // "Data" holds only the shipped report template until the database is made.
    EXPECT_EQ(QDir(root + QStringLiteral("Data")).entryList(QDir::Files), QStringList{QStringLiteral("englisch.html")});
    EXPECT_EQ(m_app->GetDataFolder(), root + QStringLiteral("Data/"));
    EXPECT_EQ(m_app->GetTrackFolder(), root + QStringLiteral("fow/"));
    EXPECT_EQ(m_app->m_pszProfileName, IniPath());
    // No "orvan.xml": no profile selected, no message.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // The lines below call through the frame, so a missing one has to end the test here.
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(Frame()->isMaximized());
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Torvex - Tracking"));

    // The grabber records into the videos folder; form parameters are reset.
    EXPECT_EQ(m_grabber.m_capture, root + QStringLiteral("videos/torvexcapture.avi"));
    EXPECT_EQ(m_engine.m_type, 0x0004000Fu);
    EXPECT_EQ(m_engine.m_type2, 0xFFFFFFFEu);
    EXPECT_EQ(m_engine.m_parameter, 0.0);

    Stop();
    EXPECT_TRUE(QFileInfo::exists(IniPath()));
    EXPECT_TRUE(ShellLog().contains(QStringLiteral("engine:remove all")));
}

// Takes the settings through a whole round: INI to members at the start, members to INI at exit,
// and back at a second start.
TEST_F(ShellFixture, SettingsKeysAreReadAtStartAndWrittenAtExit)
{
    const QString custom = DataRoot() + QStringLiteral("tracks/deep");
    WriteIni(QStringLiteral("PathName"), QStringLiteral("FOW"), custom); // no trailing '/'
    WriteIni(QStringLiteral("TrackClassification"), QStringLiteral("Type"), QStringLiteral("3"));
    // Section and key are in lower case here and are read back below as "Tracking" and
    // "WindowMode", so their lookup has to ignore case.
    WriteIni(QStringLiteral("tracking"), QStringLiteral("windowmode"), QStringLiteral("1"));
    WriteIni(QStringLiteral("Tracking"), QStringLiteral("Smooth"), QStringLiteral("0"));
    Start();
    EXPECT_TRUE(QFileInfo(custom).isDir());
    EXPECT_EQ(m_app->m_strTrackFolder, custom + QLatin1Char('/'));
    EXPECT_EQ(m_app->m_nWhoScheme, 0) << "scheme 3 is read as 0";
    EXPECT_EQ(m_app->m_nWindowMode, 1);
    EXPECT_EQ(m_app->m_bSmooth, 0);
    // This key was not written above, so 1 is the default.
    EXPECT_EQ(m_app->m_bAutoThreshold, 1);

    // Changed only in memory, so finding 7 and 2 in the INI file below proves that the exit writes
    // the members.
    m_app->m_nWhoScheme = 7;
    m_app->m_nPlaybackMode = 2;
    Stop();
    const auto ini = [](const char* section, const char* key) {
        // The default "?" tells a key that was never written from one with an empty value.
        return GetPrivateProfileString(QLatin1String(section), QLatin1String(key), QStringLiteral("?"), IniPath());
    };
    EXPECT_EQ(ini("PathName", "fow"), custom + QLatin1Char('/'));
    EXPECT_EQ(ini("PathName", "images"), DataRoot() + QStringLiteral("images/"));
    EXPECT_EQ(ini("TrackClassification", "Type"), QStringLiteral("7"));
    EXPECT_EQ(ini("Tracking", "PlaybackMode"), QStringLiteral("2"));
    EXPECT_EQ(ini("Tracking", "WindowMode"), QStringLiteral("1"));
    EXPECT_EQ(ini("Tracking", "AutoThreshold"), QStringLiteral("1"));

    Start(); // 7 stays 7
    EXPECT_EQ(m_app->m_nWhoScheme, 7);
}

TEST(StartupRules, CaptureFileMovesIntoTheVideoFolder)
{
    const QString videos = QStringLiteral("/data/Kalvosys/Torvex/videos/");
    // Without a configured capture file the default name is used; otherwise only the folder
    // changes, and the name keeps its blank and the case of its suffix.
    EXPECT_EQ(COrvanApp::CaptureFileInVideoFolder(QString(), videos), videos + QStringLiteral("torvexcapture.avi"));
    EXPECT_EQ(COrvanApp::CaptureFileInVideoFolder(QStringLiteral("/mnt/other/run 5.AVI"), videos),
              videos + QStringLiteral("run 5.AVI"));
}

TEST(StartupRules, VideoPathPlaceholderIsFoundInAnyCase)
{
    const QString root = QStringLiteral("/home/u/.local/share/Kalvosys/Torvex/");
    // The rest of the path keeps its case: "Clips" and "clips" are two folders.
    const struct {
        const char* path;
        QString resolved;
    } cases[] = {
        {"[CommonAppDataFolder]Clips/Run1", root + QStringLiteral("Clips/Run1")},
        {"[COMMONAPPDATAFOLDER]Clips/A.avi", root + QStringLiteral("Clips/A.avi")},
        {"[commonappdatafolder]videos", root + QStringLiteral("videos")},
    };
    // A path that is not resolved becomes an empty string here, so the case fails with a readable
    // difference instead of reading an empty optional.
    for (const auto& c : cases)
        EXPECT_EQ(COrvanApp::ResolveVideoPath(QString::fromLatin1(c.path), root).value_or(QString()).toStdString(),
                  c.resolved.toStdString())
            << c.path;
    // A path without the placeholder gives no value at all, not the path unchanged.
    EXPECT_FALSE(COrvanApp::ResolveVideoPath(QStringLiteral("/Videos/A.avi"), root).has_value());
}

TEST(StartupRules, PositionModeSetsOneFlagBit)
{
    // Mode 1 keeps bit 0 of the second type, modes 2 and 3 keep 0x00200000 of the first, and modes
    // 0 and 4 keep neither.
    const struct {
        int posCalc;
        DWORD type;
        DWORD type2;
    } cases[] = {{0, 0x1, 0x2}, {1, 0x1, 0x3}, {2, 0x00200001, 0x2}, {3, 0x00200001, 0x2}, {4, 0x1, 0x2}};
    for (const auto& c : cases) {
        // Both flags are set before each call, so the table also checks the clearing: mode 2 turns
        // 0x3 into 0x2. Bit 0 of the first type and bit 1 of the second belong to other settings
        // and must survive.
        DWORD type = 0x00200001, type2 = 0x3;
        COrvanApp::ApplyPositionMode(c.posCalc, type, type2);
        EXPECT_EQ(type, c.type) << c.posCalc;
        EXPECT_EQ(type2, c.type2) << c.posCalc;
    }
    EXPECT_EQ(COrvanApp::StartupFormType(0xFFFFFFFF), 0x0004000Fu);
}

} // namespace

TEST_F(ShellFixture, MainFrameCreationShowsTheStartScreen)
{
    // The starter has to be in place before the start, because creating the main frame runs it.
    CMainFrame::SetSplashStarter([](CMainFrame* frame) { StartStartScreen(frame); });
    Start();
    // The starter is static and would outlive this test, so it is taken out again for the frames
    // of later tests.
    CMainFrame::SetSplashStarter({});
    CSplashScreen* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<CSplashScreen*>(w); s && s->isVisible())
            shown = s;
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->grab().isNull());
    // Closed early, the start screen takes itself away with its owner object.
    QPointer<CSplashScreen> screen(shown);
    shown->DestroyWindow();
    // The second round reaches deletions that are queued only while the first one runs.
    FlushDeletes();
    FlushDeletes();
    EXPECT_TRUE(screen.isNull());
    Stop();
}
