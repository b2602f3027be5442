// Capture settings: "grabbix.xml", the "grabbix.ini" fallback, selecting and
// storing profiles.
#include "tests/capture/GrabberFixture.h"

#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The element names of one settings block in file order. The lists are compared as a whole, so a
// missing, extra or moved element fails the test.
const QStringList kSettingsKeys = {
    "VideoSource",    "VideoFileInput",   "VideoFileOutput", "CaptureTime",        "CapWidth",
    "CapHeight",      "CapBitcount",      "CapFrameRate",    "CapCompression",     "CapPlayback",
    "CapIndexFilename", "CapFileSize",    "CapInterval",     "CapCompressorIndex", "CapIndex",
    "CapFileOverwrite", "CameraZoom",     "IndexWDMDevice"};

// Collects the tag names of the direct children in document order. Deeper elements are left out,
// and a repeated name appears as often as it occurs.
QStringList ChildNames(const QDomElement& element)
{
    QStringList names;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    return names;
}

} // namespace

// Gives each test an empty folder of its own, which is deleted with the fixture.
class CaptureProfiles : public GrabberFixture {
protected:
    // Ends in a slash because file names are appended to it directly.
    QString Folder() const { return m_dir.path() + QStringLiteral("/"); }
    QTemporaryDir m_dir;
};

TEST_F(CaptureProfiles, ProfileFileHasTheLayoutOfTheStore)
{
    m_grabber->SetIniFolder(Folder());
    m_grabber->SetParameterString(FGPARAM_PROFILE_FOLDER, Folder());
    // Set before the profile is stored, so that the value is in the settings when the file is
    // written.
    m_grabber->SetParameter(FGPARAM_CAPTURE_TIME, 1234);
    ASSERT_TRUE(m_grabber->SetProfile(QStringLiteral("Lab")));

    QFile file(Folder() + QStringLiteral("grabbix.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&file));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("Grabbix_Profiles"));
    EXPECT_EQ(ChildNames(root),
              (QStringList{"CurrentProfileName", "CFGSettings", "ProfileNames", "SettingsArray"}));
    EXPECT_EQ(root.firstChildElement("CurrentProfileName").text(), QStringLiteral("Lab"));
    const QDomElement current = root.firstChildElement("CFGSettings");
    EXPECT_EQ(ChildNames(current), kSettingsKeys);
    EXPECT_EQ(current.firstChildElement("CaptureTime").text(), QStringLiteral("1234"));
    EXPECT_EQ(current.firstChildElement("VideoSource").text(), QStringLiteral("1"));
    // The stored copy of the profile must have the same elements in the same order as the current
    // settings.
    const QDomElement stored = root.firstChildElement("SettingsArray").firstChildElement("CFGSettings");
    EXPECT_EQ(ChildNames(stored), kSettingsKeys);
}

TEST_F(CaptureProfiles, TheFolderIsReadAtOnceBeforeInit)
{
    {
        // A second grabber writes the file and is gone before m_grabber reads it, so the values
        // can only come from the file.
        CFGDShow writer;
        writer.SetIniFolder(Folder());
        writer.SetParameterString(FGPARAM_PROFILE_FOLDER, Folder());
        writer.SetVideoSource(3);
        writer.SetParameter(FGPARAM_CAPTURE_TIME, 777);
        // Puts an unusable rate into the file; the reader below has to replace it.
        writer.GetPlayCap().m_dFrameRate = 0.0;
        ASSERT_TRUE(writer.SetProfile(QStringLiteral("Cam")));
    }
    // Setting the folder is what reads the file. No Init follows, so the values below must be
    // there when this call returns.
    m_grabber->SetParameterString(FGPARAM_PROFILE_FOLDER, Folder());
    EXPECT_EQ(m_grabber->GetVideoSource(), 3);
    EXPECT_EQ(m_grabber->GetParameter(FGPARAM_CAPTURE_TIME), 777);
    EXPECT_EQ(m_grabber->GetPlayCap().m_dFrameRate, 15.0); // 0 or less reads as 15
    EXPECT_EQ(m_grabber->GetParameterString(FGPARAM_PROFILE_NAME), QStringLiteral("Cam"));
}

TEST_F(CaptureProfiles, WithoutProfileFileTheIniIsReadAndBadFrameRatesBecome15)
{
    // A rate must be a number above 0 to be taken over: "29.970000" is kept, while zero, a
    // negative number and text all give 15.
    const struct {
        const char* text;
        double expected;
    } cases[] = {{"0", 15.0}, {"-3.5", 15.0}, {"29.970000", 29.97}, {"abc", 15.0}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString ini = dir.path() + QStringLiteral("/grabbix.ini");
        // Only two keys are written. The folder holds no grabbix.xml, which is what sends the
        // grabber to the ini.
        WritePrivateProfileString("PlayCap", "FrameRate", QLatin1String(c.text), ini);
        WritePrivateProfileString("Capture", "Time", "900", ini);
        CFGDShow grabber;
        grabber.SetIniFolder(dir.path() + QStringLiteral("/"));
        grabber.SetParameterString(FGPARAM_PROFILE_FOLDER, dir.path() + QStringLiteral("/"));
        EXPECT_DOUBLE_EQ(grabber.GetPlayCap().m_dFrameRate, c.expected) << c.text;
        EXPECT_EQ(grabber.GetParameter(FGPARAM_CAPTURE_TIME), 900);
        EXPECT_EQ(grabber.GetProfiles().Current().CaptureTime, 900u); // became the current settings
        EXPECT_EQ(grabber.GetVideoSource(), 1);                     // missing keys change nothing
    }
}

TEST_F(CaptureProfiles, NoFolderWritesNothingAndUnknownProfilesAreRefused)
{
    // With no folder set the write fails quietly, without a box for the user.
    EXPECT_FALSE(m_grabber->WriteProfile());
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    m_grabber->SetParameterString(FGPARAM_PROFILE_FOLDER, Folder());
    ASSERT_TRUE(m_grabber->SetProfile(QStringLiteral("A")));
    EXPECT_FALSE(m_grabber->SelectProfile(QStringLiteral("nope")));
    // The refused name leaves the profile that was current in place.
    EXPECT_EQ(m_grabber->GetParameterString(FGPARAM_PROFILE_NAME), QStringLiteral("A"));
}

TEST_F(CaptureProfiles, SelectingAProfileOfAnotherFormatRebuildsTheCamera)
{
    // The simulated camera starts with 32 x 24 at 24 bits, which "Small" then stores.
    UseSource({32, 24, 24, 0.0});
    m_grabber->SetParameterString(FGPARAM_PROFILE_FOLDER, Folder());
    ASSERT_TRUE(Init());
    ASSERT_TRUE(m_grabber->SetProfile(QStringLiteral("Small")));
    // Changes the settings alone and stores them directly in the profiles, past the grabber. The
    // live path still runs at width 32, so "Wide" is a profile of another format that has not been
    // applied yet.
    m_grabber->GetProfiles().Current().CapWidth = 64;
    m_grabber->GetProfiles().SetProfile(QStringLiteral("Wide"));
    // Back to the stored "Small": same format, nothing rebuilt.
    m_parent.received.clear();
    // The width goes from the edited 64 back to 32, which the camera is already running at, so the
    // parent hears nothing.
    ASSERT_TRUE(m_grabber->SelectProfile(QStringLiteral("Small")));
    EXPECT_TRUE(m_parent.received.empty());
    ASSERT_TRUE(m_grabber->SelectProfile(QStringLiteral("Wide")));
    // Width 64 differs from the running 32 and forces the rebuild. The parent gets code 2 for the
    // format first and code 3 for the camera settings after it; the size is asserted because both
    // entries are indexed below.
    ASSERT_GE(m_parent.received.size(), 2u);
    EXPECT_EQ(m_parent.received[0].wParam, 2u);
    EXPECT_EQ(m_parent.received[1].wParam, 3u);
}
