// The application's profile operations with recording stand-ins for the
// segmentation engine, the grabber and the classes and region files.
#include "app/profiles/OrvanProfiles.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/app/profiles/ProfileFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace profiletest;

namespace {

// Runs the profile operations against fakes that write each call as one line of text into a shared
// log, so a test can compare the order of calls across all the parts. The fixture hooks the fakes
// up, loads from an empty temporary folder and then clears the log, which leaves a test with just
// the calls it causes. Outcomes are checked in up to three places: the call log, the "orvan.xml"
// that a separate store reads back, and the recorded message boxes. Public members of the fakes
// decide what they answer, so a test can make one part fail while the others go on working.
struct Log {
    QStringList calls;
    void Add(const QString& s) { calls << s; }
};

class FakeSegmentation : public ISegmentationProfiles {
public:
    explicit FakeSegmentation(Log& log) : m_log(log) {}
    void SetProfileFile(const QString& folder) override { m_log.Add("bv folder " + folder); }
    void LoadSettings() override { m_log.Add("bv load"); }
    BOOL SaveSettings() override { m_log.Add("bv write"); return TRUE; }
    // The call is logged before the scripted answer is given, so a refused selection shows up in
    // the log as well.
    BOOL SelectProfile(const QString& name) override { m_log.Add("bv select " + name); return m_select; }
    BOOL SaveProfile(const QString& name) override { m_log.Add("bv save " + name); return TRUE; }
    void DeleteProfile(const QString& name) override { m_log.Add("bv delete " + name); }
    bool IsSettingsChanged() const override { return m_changed; }
    BOOL m_select = TRUE;
    bool m_changed = false;

private:
    Log& m_log;
};

// Reading the current name is not logged, so the expected call lists hold just the folder, select
// and store calls.
class FakeGrabber : public IGrabberProfiles {
public:
    explicit FakeGrabber(Log& log) : m_log(log) {}
    void SetProfileFolder(const QString& folder) override { m_log.Add("fg folder " + folder); }
    void SelectProfile(const QString& name) override { m_log.Add("fg select " + name); }
    QString GetCurrentProfileName() const override { return m_current; }
    BOOL StoreProfile(const QString& name) override { m_log.Add("fg store " + name); return TRUE; }
    // Selecting a profile does not change this name. A test can therefore play a grabber that
    // stays on another profile after being asked to switch.
    QString m_current = QStringLiteral("Cam");

private:
    Log& m_log;
};

// One object plays both the classes file and the region file. The prefixes "classes" and "aoi"
// tell in the log which of the two interfaces was called.
class FakeFiles : public IClassesFile, public IRegionFile {
public:
    explicit FakeFiles(Log& log) : m_log(log) {}
    BOOL LoadFile(const QString& path) override { m_log.Add("classes load " + path); return m_loadClasses; }
    // The error text is filled in only on a failure and only when the caller passed a place for
    // it. It begins with the path, so a test can check that the message names the file that
    // failed.
    BOOL SaveFile(const QString& path, QString* error) override
    {
        m_log.Add("classes save " + path);
        if (!m_saveClasses && error)
            *error = path + QStringLiteral(": No space left on device");
        return m_saveClasses;
    }
    BOOL LoadAOIFile(const QString& path) override { m_log.Add("aoi load " + path); return TRUE; }
    BOOL SaveAOIFile(const QString& path, QString*) override { m_log.Add("aoi save " + path); return TRUE; }
    BOOL m_loadClasses = TRUE;
    BOOL m_saveClasses = TRUE;

private:
    Log& m_log;
};

class ProfileOperationsTest : public testing::Test {
protected:
    // The parts are handed over before loading, because loading passes the folder on to them. The
    // root ends with a slash since file names are appended to it directly. Clearing the log last
    // drops the calls made by this load.
    void SetUp() override
    {
        m_root = m_dir.path() + QLatin1Char('/');
        m_profiles.SetSegmentation(&m_bv);
        m_profiles.SetGrabber(&m_fg);
        m_profiles.SetClassesFile(&m_files);
        m_profiles.SetRegionFile(&m_files);
        m_profiles.LoadProfiles(m_root);
        m_log.calls.clear();
    }

    // Gives the position of a profile in the settings array, or -1 when the name is not stored.
    int IndexOf(const QString& name)
    {
        int index = -1;
        m_profiles.m_Profiles.Lookup(name, index);
        return index;
    }

    // The profiles that "orvan.xml" holds, read by a store of its own.
    CProfileStore<CProfileSettings> ReadBack()
    {
        CProfileStore<CProfileSettings> store;
        // The root name and the path must be set before reading: a file with a different root
        // element is refused.
        store.m_strRootName = QStringLiteral("ORVAN_Profiles");
        store.m_strFilePath = m_root + QStringLiteral("orvan.xml");
        EXPECT_TRUE(store.ReadWrite(CArchive::load));
        return store;
    }

    MessageBoxRecorder& Boxes() { return MessageBoxRecorder::Instance(); }

    QTemporaryDir m_dir;
    QString m_root;
    // The order of these members matters. The fakes keep a reference to the log, so it comes
    // before them, and the profiles object keeps pointers to the fakes, so it comes last and is
    // destroyed first.
    Log m_log;
    FakeSegmentation m_bv{m_log};
    FakeGrabber m_fg{m_log};
    FakeFiles m_files{m_log};
    COrvanProfiles m_profiles;
};

} // namespace

TEST_F(ProfileOperationsTest, LoadingWithoutAFileKeepsDefaultsSilently)
{
    // A second object is used because the fixture's own has already loaded and its calls were
    // cleared. It gets no classes or region file, as loading makes no calls to them.
    COrvanProfiles profiles;
    profiles.SetSegmentation(&m_bv);
    profiles.SetGrabber(&m_fg);
    profiles.LoadProfiles(m_root);
    // Both parts learn the folder before the segmentation loads its settings from there.
    EXPECT_EQ(m_log.calls, (QStringList{"bv folder " + m_root, "fg folder " + m_root, "bv load"}));
    EXPECT_EQ(Boxes().Count(), 0);
    EXPECT_EQ(profiles.m_Profiles.m_FolParams.FolParamAnzNet, 1000);
    EXPECT_EQ(profiles.m_Profiles.m_strFilePath, m_root + QStringLiteral("orvan.xml"));
}

TEST_F(ProfileOperationsTest, SaveStoresEveryPartUnderTheNameAndWritesTheFile)
{
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("A")));
    // The grabber is stored twice: first under the new name "A", and at the end under "Cam", the
    // name it reports as its current one.
    EXPECT_EQ(m_log.calls, (QStringList{"fg store A", "bv save A", "classes save " + m_root + "A.classes",
                                        "aoi save " + m_root + "A.AOI", "fg store Cam"}));

    CProfileStore<CProfileSettings> stored = ReadBack();
    EXPECT_EQ(stored.m_strCurrentProfileName, QStringLiteral("A"));
    ASSERT_EQ(stored.m_SettingsArray.GetSize(), 1);
    const CProfileSettings& a = stored.m_SettingsArray[0];
    // The grabber entry holds the name that was current in the grabber, "Cam", and not the "A" it
    // was also stored under. The classes and region entries are bare file names without the
    // folder, which is put in front again on selection.
    EXPECT_EQ(a.m_strFGProfile, QStringLiteral("Cam"));
    EXPECT_EQ(a.m_strBVProfile, QStringLiteral("A"));
    EXPECT_EQ(a.m_strClassesProfile, QStringLiteral("A.classes"));
    EXPECT_EQ(a.m_strROIProfile, QStringLiteral("A.AOI"));
}

TEST_F(ProfileOperationsTest, SaveTwiceThenAnotherThenDeleteRenumbers)
{
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("A")));
    // Saving under a known name must overwrite its entry. If it were appended, "B" would land at 2
    // instead of 1.
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("A")));
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("B")));
    EXPECT_EQ(IndexOf(QStringLiteral("A")), 0);
    EXPECT_EQ(IndexOf(QStringLiteral("B")), 1);

    // "A" held 0 and "B" held 1. Removing the first array element shifts "B" down, so its number
    // in the map has to drop to 0 too, or it would point past the end of the array.
    m_profiles.DeleteProfile(QStringLiteral("A"));
    EXPECT_EQ(IndexOf(QStringLiteral("A")), -1);
    EXPECT_EQ(IndexOf(QStringLiteral("B")), 0);
    EXPECT_EQ(m_profiles.m_Profiles.m_SettingsArray[0].m_strBVProfile, QStringLiteral("B"));
    EXPECT_TRUE(m_log.calls.contains(QStringLiteral("bv delete A")));
    // Deleting writes nothing; the files of A stay.
    EXPECT_EQ(ReadBack().m_ProfileNames.size(), 2);
}

TEST_F(ProfileOperationsTest, DeletingTheCurrentProfileSavesTheSettingsAsOrvanAtExit)
{
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("A")));
    m_profiles.DeleteProfile(QStringLiteral("A"));
    EXPECT_TRUE(m_profiles.m_Profiles.m_strCurrentProfileName.isEmpty());
    // From here on the log holds just what the exit does.
    m_log.calls.clear();

    ASSERT_TRUE(m_profiles.SaveProfilesOnExit());
    // Deleting the current profile left no current name, so the exit falls back to the name
    // "ORVAN".
    EXPECT_TRUE(m_log.calls.contains(QStringLiteral("bv save ORVAN")));
    // The last two calls come after the profile has been saved: the segmentation writes its
    // settings and the grabber is stored under its own current name.
    EXPECT_EQ(m_log.calls.mid(m_log.calls.size() - 2), (QStringList{"bv write", "fg store Cam"}));
    const CProfileStore<CProfileSettings> stored = ReadBack();
    EXPECT_EQ(stored.m_strCurrentProfileName, QStringLiteral("ORVAN"));
    // The file still held "A" from the first save. Writing at exit replaces it with the profiles
    // now in memory, which leaves "ORVAN" alone at 0.
    EXPECT_EQ(stored.m_ProfileNames, (QMap<QString, int>{{QStringLiteral("ORVAN"), 0}}));
}

TEST_F(ProfileOperationsTest, DeletingOrvanAlsoDropsStandard)
{
    // The three get the numbers 0, 1 and 2. Deleting the middle one takes "Standard" with it, so
    // "Other" has to move from 2 to 0.
    for (const char* name : {"Standard", "ORVAN", "Other"})
        ASSERT_TRUE(m_profiles.SaveProfile(QString::fromLatin1(name)));
    m_profiles.DeleteProfile(QStringLiteral("ORVAN"));
    EXPECT_EQ(m_profiles.m_Profiles.m_ProfileNames, (QMap<QString, int>{{QStringLiteral("Other"), 0}}));
    ASSERT_EQ(m_profiles.m_Profiles.m_SettingsArray.GetSize(), 1);
    EXPECT_EQ(m_profiles.m_Profiles.m_SettingsArray[0].m_strBVProfile, QStringLiteral("Other"));
}

TEST_F(ProfileOperationsTest, SelectBringsInEveryPartOfTheProfile)
{
    m_fg.m_current = QStringLiteral("Cam 2");
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("A")));
    m_fg.m_current = QStringLiteral("Other cam"); // the grabber has no profile "Cam 2" any more
    m_log.calls.clear();

    ASSERT_TRUE(m_profiles.SelectProfile(QStringLiteral("A"), FALSE));
    // The fake goes on reporting "Other cam" after the select call, so the grabber is then told to
    // store its settings under "Cam 2". The segmentation, the classes and the regions follow in
    // that order.
    EXPECT_EQ(m_log.calls, (QStringList{"fg select Cam 2", "fg store Cam 2", "bv select A",
                                        "classes load " + m_root + "A.classes", "aoi load " + m_root + "A.AOI"}));
    EXPECT_EQ(Boxes().Count(), 0);
}

TEST_F(ProfileOperationsTest, SelectFailuresGiveTheirMessagesUnlessQuiet)
{
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("A")));

    EXPECT_FALSE(m_profiles.SelectProfile(QStringLiteral("Nope"), TRUE));
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Profile Nope not found")); // also when quiet

    struct Case {
        BOOL bvSelects;
        BOOL classesLoad;
        const char* message;
    };
    // Each row makes one part fail and leaves the other working, so the message can be traced to
    // that part. The quiet call comes first, because its check needs a count of no boxes at all.
    // Quiet drops the message but not the FALSE result.
    for (const Case& c : {Case{FALSE, TRUE, "BV profile A not found"}, Case{TRUE, FALSE, "Classes profile A.classes not found"}}) {
        m_bv.m_select = c.bvSelects;
        m_files.m_loadClasses = c.classesLoad;
        Boxes().Clear();
        EXPECT_FALSE(m_profiles.SelectProfile(QStringLiteral("A"), TRUE));
        EXPECT_EQ(Boxes().Count(), 0);
        EXPECT_FALSE(m_profiles.SelectProfile(QStringLiteral("A"), FALSE));
        EXPECT_EQ(Boxes().LastText(), QString::fromLatin1(c.message));
    }
}

TEST_F(ProfileOperationsTest, ChangedSettingsAreSavedUnderTheCurrentNameWhenTheUserAgrees)
{
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("A")));
    ASSERT_TRUE(m_profiles.SaveProfile(QStringLiteral("B")));
    // The flag stays set for the whole test, so each selection below finds changed settings,
    // including the one that goes back to "B".
    m_bv.m_changed = true;

    struct Case {
        BOOL quiet;
        int answer; // 0: no question expected
        bool saved;
    };
    // The rows are: answering No switches without saving, answering Yes saves and switches, and
    // quiet saves without asking. The selection itself succeeds in all three.
    for (const Case& c : {Case{FALSE, IDNO, false}, Case{FALSE, IDYES, true}, Case{TRUE, 0, true}}) {
        m_log.calls.clear();
        Boxes().Clear();
        if (c.answer)
            Boxes().QueueAnswer(c.answer);
        EXPECT_TRUE(m_profiles.SelectProfile(QStringLiteral("A"), c.quiet));
        if (c.answer) {
            ASSERT_EQ(Boxes().Count(), 1);
            EXPECT_EQ(Boxes().Requests()[0].text, QStringLiteral("Save settings ?"));
            // The mask keeps just the bits that choose the buttons, so an icon or other flag in
            // the type would not upset the comparison.
            EXPECT_EQ(Boxes().Requests()[0].type & MB_TYPEMASK, unsigned(MB_YESNO));
        } else {
            EXPECT_EQ(Boxes().Count(), 0);
        }
        // The profile in force before the switch is the one saved.
        EXPECT_EQ(m_log.calls.filter(QStringLiteral("bv save ")),
                  c.saved ? QStringList{QStringLiteral("bv save B")} : QStringList{});
        // Being quiet, this asks no question, and the calls it logs are wiped at the top of the
        // next round.
        m_profiles.SelectProfile(QStringLiteral("B"), TRUE); // B is current again
    }
}

TEST_F(ProfileOperationsTest, NamesThatWouldLeaveTheDataFolderAreRefused)
{
    // The name becomes part of file names such as "A.classes" in the data folder, so separators,
    // two dots in a row, a leading dot, control characters and an empty name are refused.
    for (const char* bad : {"../x", "a/b", "a\\b", ".hidden", "a..b", "tab\there", ""}) {
        SCOPED_TRACE(bad);
        m_log.calls.clear();
        Boxes().Clear();
        EXPECT_FALSE(m_profiles.SaveProfile(QString::fromLatin1(bad)));
        // The refusal comes before the first part is called, so no part is left holding a
        // half-saved profile.
        EXPECT_TRUE(m_log.calls.isEmpty());
        ASSERT_EQ(Boxes().Count(), 1);
        EXPECT_TRUE(Boxes().LastText().contains(QStringLiteral("cannot be used")));
    }
    EXPECT_FALSE(QFile::exists(m_root + QStringLiteral("orvan.xml")));

    // A stored file name from a hand-edited file is refused as well.
    const QByteArray file = "<ORVAN_Profiles><CurrentProfileName></CurrentProfileName>" + SettingsXml("", "", "", "") +
                            "<ProfileNames><key>Evil</key><value>0</value></ProfileNames><SettingsArray>" +
                            SettingsXml("Evil", "", "Evil.AOI", "../../outside.classes") +
                            "</SettingsArray></ORVAN_Profiles>";
    ASSERT_TRUE(WriteFile(m_root + QStringLiteral("orvan.xml"), file));
    // Loading accepts the entry; the file name is checked when the profile is selected.
    m_profiles.LoadProfiles(m_root);
    m_log.calls.clear();
    Boxes().Clear();
    // Quiet is asked for, yet the check below expects a message, so this refusal is shown in
    // either mode.
    EXPECT_FALSE(m_profiles.SelectProfile(QStringLiteral("Evil"), TRUE));
    // Other parts may have been called by then. What counts is that the path outside the folder
    // never reached the classes file.
    EXPECT_TRUE(m_log.calls.filter(QStringLiteral("classes load")).isEmpty());
    EXPECT_TRUE(Boxes().LastText().contains(QStringLiteral("../../outside.classes")));
}

TEST_F(ProfileOperationsTest, AFailedWriteMakesSaveFailWithAMessage)
{
    // The other parts go on succeeding, so the failed result comes from this one file.
    m_files.m_saveClasses = FALSE;
    EXPECT_FALSE(m_profiles.SaveProfile(QStringLiteral("A")));
    ASSERT_EQ(Boxes().Count(), 1);
    EXPECT_TRUE(Boxes().LastText().contains(m_root + QStringLiteral("A.classes: No space left on device")))
        << Boxes().LastText().toStdString();
    // The files after it are saved all the same.
    EXPECT_TRUE(m_log.calls.contains("aoi save " + m_root + QStringLiteral("A.AOI")));

    m_files.m_saveClasses = TRUE;
    Boxes().Clear();
    // Now the parts all succeed and just the XML file fails, because its folder does not exist.
    // The save must report FALSE for this case as well.
    m_profiles.m_Profiles.m_strFilePath = m_root + QStringLiteral("no-folder/orvan.xml");
    EXPECT_FALSE(m_profiles.SaveProfile(QStringLiteral("A")));
    EXPECT_TRUE(Boxes().LastText().startsWith(QStringLiteral("Failed to save document: ")));
}
