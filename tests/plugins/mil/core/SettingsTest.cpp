/*
 * Checks how the board's settings travel between Mil.ini, the profile file KalvoMIL.xml and the
 * running board. Tests put a file in place before Init, which reads it, and look at the files
 * again after Exit or a profile change. Profiles are stored under a key joining profile name,
 * board and channel, so switching the channel also switches the profile.
 */
#include "tests/plugins/mil/core/MilFixture.h"

#include "platform/profile/PrivateProfile.h"

#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <clocale>

using namespace miltest;
using mil::CMilSimulator;

namespace {

void WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    // A fatal assertion needs a void function and leaves only this helper; the calling test goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

class MilSettingsTest : public MilTest {
protected:
    QString Folder() const { return GetTorvexDataFolder(); }
    QString Ini() const { return Folder() + "Mil.ini"; }
    QString Xml() const { return Folder() + "KalvoMIL.xml"; }
};

TEST_F(MilSettingsTest, MilIniIsReadWithItsRulesAndWrittenBack)
{
    // Section and key names are deliberately in mixed case, because the lookup has to ignore it.
    WriteText(Ini(), "[mil]\nfilename=/data/run.avi\nvcr=0\nDOUBLEBUFFER=1\nShowInfo=0\nShowError=0\n"
                     "Flush=1\nDelay=250\nScale=0.75\nChannel=2\n"
                     "[MIL_METEOR_II]\ncameraformat=M_PAL\n");
    ASSERT_TRUE(board->Init(window.get()));
    EXPECT_EQ(board->m_strCaptureFile, "/data/run.avi");
    EXPECT_EQ(board->m_nVCR, 0);
    EXPECT_EQ(board->m_nDoubleBuffer, 1);
    EXPECT_EQ(board->m_nShowError, 0);
    EXPECT_EQ(board->m_nFlush, 1);
    EXPECT_EQ(board->m_nDelay, 250);
    EXPECT_DOUBLE_EQ(board->m_dScale, 0.75);
    EXPECT_EQ(board->GetInpChannel(), 2);
    EXPECT_EQ(board->GetCameraFormat(), "M_PAL");
    EXPECT_EQ(board->GetWidth(), 48); // 64 x 0.75
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), (std::pair<int, long>(21, 2)));
    EXPECT_TRUE(HasCall("dig", "control", mil::DigVcr, mil::Default));

    // The change lives only in memory until Exit writes it back, with six decimals. The camera
    // format goes to the section of the board type, the channel to the general one.
    board->m_dScale = 0.5;
    board->Exit();
    EXPECT_EQ(GetPrivateProfileString("MIL", "Scale", {}, Ini()), "0.500000");
    EXPECT_EQ(GetPrivateProfileString("MIL_METEOR_II", "CameraFormat", {}, Ini()), "M_PAL");
    EXPECT_EQ(GetPrivateProfileString("MIL", "Channel", {}, Ini()), "2");
}

TEST_F(MilSettingsTest, ZoomOutOfRangeBecomesOneAndSeveralDigitizersDropDoubleBuffering)
{
    // Pairs of stored and effective zoom. Values from -16 to 16 are kept except 0; 0, 17 and -17
    // fall back to 1.
    const std::pair<int, int> cases[] = {{0, 1}, {-4, -4}, {16, 16}, {17, 1}, {-17, 1}, {-16, -16}};
    for (const auto& [stored, zoom] : cases) {
        SCOPED_TRACE(stored);
        mil::MilConfig config = SmallBoard();
        // With two digitizers the stored DoubleBuffer=1 must be read as 0.
        config.digitizers = 2;
        Start(config);
        WriteText(Ini(), QString("[MIL]\nZoom=%1\nDoubleBuffer=1\n").arg(stored));
        ASSERT_TRUE(board->Init(window.get()));
        EXPECT_EQ(board->GetZoom(), zoom);
        EXPECT_EQ(board->m_nDoubleBuffer, 0);
    }
}

TEST_F(MilSettingsTest, ScaleIsWrittenWithAPointInAnyLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string returned by the
    // first.
    const std::string saved = previous ? previous : "C";
    // The German C locale may not be installed. The test then still runs with the German QLocale,
    // and the failure text tells which case applied.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German));
    WriteText(Ini(), "[MIL]\nScale=0.75\n");
    ASSERT_TRUE(board->Init(window.get()));
    EXPECT_DOUBLE_EQ(board->m_dScale, 0.75);
    board->Exit();
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.c_str());
    // A locale-dependent conversion would have written "0,750000".
    EXPECT_EQ(GetPrivateProfileString("MIL", "Scale", {}, Ini()), "0.750000") << "German C locale: " << german;
}

TEST_F(MilSettingsTest, ProfileFileIsReadAndTheProfileNameTakenFromItsKey)
{
    {
        CProfileStore<CMilSettings> store;
        store.m_strRootName = "KalvoMIL_Profiles";
        store.m_strFilePath = Xml();
        // SetProfile is called while Gain is 10, and Gain then changes to 99 without another call.
        // The board must answer 99, the value in force when the file was written.
        store.Gain = 10;
        store.Offset = 20;
        store.SetProfile("Std_Matrox_MeteorII Standard Channel0");
        store.Gain = 99;
        ASSERT_TRUE(store.ReadWrite(CArchive::store));
    }
    ASSERT_TRUE(board->Init(window.get()));
    // Only the part of the key before the board name and channel is the profile name.
    EXPECT_EQ(board->GetProfileName(), "Std");
    EXPECT_EQ(board->GetParameter(101), 99); // the settings in force
    EXPECT_TRUE(board->SelectProfile("Std"));  // current already: nothing else
    EXPECT_EQ(board->GetParameter(101), 99);
}

TEST_F(MilSettingsTest, ProfilesAreKeptPerBoardAndChannel)
{
    ASSERT_TRUE(board->Init(window.get()));
    // An empty profile name touches no profile.
    board->SetInpChannel(1);
    EXPECT_FALSE(QFileInfo::exists(Xml()));

    // False means that no such profile existed; it is created all the same, and the file with it.
    EXPECT_FALSE(board->SelectProfile("Std"));
    EXPECT_TRUE(QFileInfo::exists(Xml()));
    EXPECT_EQ(board->Profiles().m_strCurrentProfileName, "Std_Matrox_MeteorII Standard Channel1");

    board->SetParameter(100, 300); // the low byte: 44
    EXPECT_EQ(board->GetParameter(100), 44);
    board->SetInpChannel(2);       // stores channel 1, creates channel 2
    EXPECT_EQ(board->Profiles().m_strCurrentProfileName, "Std_Matrox_MeteorII Standard Channel2");
    board->SetParameter(100, 90);
    // Setting the parameter earlier may already have sent 44 to the digitizer. With the calls
    // cleared, the one found below must come from switching back to channel 1.
    CMilSimulator::Instance().ClearCalls();
    board->SetInpChannel(1);
    EXPECT_EQ(board->GetParameter(100), 44);
    EXPECT_TRUE(HasCall("dig", "reference", mil::RefBrightness, 44));

    // A separate store reads the file from disk, so the check does not lean on the board's memory.
    // The 90 set on channel 2 was saved when that channel was left.
    CProfileStore<CMilSettings> saved;
    saved.m_strRootName = "KalvoMIL_Profiles";
    saved.m_strFilePath = Xml();
    ASSERT_TRUE(saved.ReadWrite(CArchive::load));
    int index = -1;
    ASSERT_TRUE(saved.Lookup("Std_Matrox_MeteorII Standard Channel2", index));
    EXPECT_EQ(saved.m_SettingsArray[index].Offset, 90);
}

TEST_F(MilSettingsTest, UnwritableProfileFileIsReported)
{
    ASSERT_TRUE(board->Init(window.get()));
    // A plain file standing where the folder should be makes creating KalvoMIL.xml fail even for a
    // privileged user, whom a read-only folder would not stop.
    const QString blocked = Folder() + "blocked";
    WriteText(blocked, "a file, not a folder");
    board->SetProfileDirectory(blocked + "/");
    board->StoreProfile("Std");
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Could not save profile file KalvoMIL.xml");
    board.reset();
    QFile::remove(blocked);
}

} // namespace
