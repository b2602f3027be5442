// The profile store over an XML file, with the application's settings.
#include "app/profiles/ProfileSettings.h"
#include "platform/profiles/ProfileStore.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/app/profiles/ProfileFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace profiletest;

namespace {

// Exercises the profile store on a real XML file in a temporary folder. The store carries one set
// of settings in force as its own members, plus an array of stored sets that a map reaches from
// name to index; the tests check that the two stay in step. One function both reads and writes,
// depending on the archive flag it is given. The root name and the path must be set first, which
// the fixture does. Failures show as a FALSE result and, when a path is set, as a message box.
class ProfileStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("orvan.xml"));
        m_store.m_strRootName = QStringLiteral("ORVAN_Profiles");
        m_store.m_strFilePath = m_path;
    }

    // Builds a file with "Alpha" at 0 and "Beta" at 1, where "Beta" is current and the settings in
    // force equal its stored ones. "Alpha" gets a threshold and a minimum distance of its own, so
    // a switch can be seen in the values. The elements must stand in the order in which the store
    // writes them, because one test compares the bytes.
    QByteArray HandWritten() const
    {
        return "<ORVAN_Profiles><CurrentProfileName>Beta</CurrentProfileName>" +
               SettingsXml(QStringLiteral("Beta"), QStringLiteral("Cam 1 "), QStringLiteral("Beta.AOI"),
                           QStringLiteral("Beta.classes")) +
               "<ProfileNames><key>Alpha</key><value>0</value><key>Beta</key><value>1</value></ProfileNames>"
               "<SettingsArray>" +
               SettingsXml(QStringLiteral("Alpha"), QStringLiteral("Cam 0"), QStringLiteral("Alpha.AOI"),
                           QStringLiteral("Alpha.classes"), "9.000000", "4.5") +
               SettingsXml(QStringLiteral("Beta"), QStringLiteral("Cam 1 "), QStringLiteral("Beta.AOI"),
                           QStringLiteral("Beta.classes")) +
               "</SettingsArray></ORVAN_Profiles>";
    }

    MessageBoxRecorder& Boxes() { return MessageBoxRecorder::Instance(); }

    QTemporaryDir m_dir;
    QString m_path;
    CProfileStore<CProfileSettings> m_store;
};

} // namespace

TEST_F(ProfileStoreTest, HandWrittenFileIsReadAndWrittenBackUnchanged)
{
    // A trailing space is kept in the file by a marker after it. The replacement touches both
    // places where the name occurs, the settings in force and the stored "Beta", and reading takes
    // the marker off again.
    const QByteArray file = HandWritten().replace("Cam 1 <", "Cam 1 _TRSP#@<");
    ASSERT_TRUE(WriteFile(m_path, file));
    ASSERT_TRUE(m_store.ReadWrite(CArchive::load));
    EXPECT_EQ(m_store.m_strCurrentProfileName, QStringLiteral("Beta"));
    EXPECT_EQ(m_store.m_strFGProfile, QStringLiteral("Cam 1 "));
    EXPECT_EQ(m_store.m_nRunTime, 8000);
    ASSERT_EQ(m_store.m_SettingsArray.GetSize(), 2);
    EXPECT_EQ(m_store.m_SettingsArray[0].m_strClassesProfile, QStringLiteral("Alpha.classes"));

    // With the old file gone, the bytes compared below can come only from the store's own writing.
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(m_store.ReadWrite(CArchive::store));
    EXPECT_EQ(ReadFile(m_path).toStdString(), file.toStdString());
    EXPECT_EQ(Boxes().Count(), 0);
}

TEST_F(ProfileStoreTest, SelectingAStoredProfileBringsItsValuesIntoForce)
{
    ASSERT_TRUE(WriteFile(m_path, HandWritten()));
    ASSERT_TRUE(m_store.ReadWrite(CArchive::load));
    // Loading left the values of "Beta" in force. The selection copies the stored set of "Alpha"
    // over them, which brings in 9.0 and 4.5.
    ASSERT_TRUE(m_store.SelectProfile(QStringLiteral("Alpha")));
    EXPECT_EQ(m_store.m_strCurrentProfileName, QStringLiteral("Alpha"));
    EXPECT_EQ(m_store.m_WhoThresholds[sWhoThresholds::TrackClassSpeedProg], 9.0f);
    EXPECT_EQ(m_store.m_FolLkPyrParams.dMinDistance, 4.5);
    EXPECT_EQ(m_store.m_strBVProfile, QStringLiteral("Alpha"));

    // An unknown name must leave the current one alone, so a failed switch does not lose track of
    // the profile in use.
    EXPECT_FALSE(m_store.SelectProfile(QStringLiteral("Gamma")));
    EXPECT_EQ(m_store.m_strCurrentProfileName, QStringLiteral("Alpha"));
}

TEST_F(ProfileStoreTest, MissingAccelReadsDefaultInAStoredProfileAndKeepsTheValueInForce)
{
    const QByteArray file = "<ORVAN_Profiles><CurrentProfileName>A</CurrentProfileName>" +
                            SettingsXml("A", "", "", "", "5.000000", "3", "") +
                            "<ProfileNames><key>A</key><value>0</value></ProfileNames><SettingsArray>" +
                            SettingsXml("A", "", "", "", "5.000000", "3", "") + "</SettingsArray></ORVAN_Profiles>";
    ASSERT_TRUE(WriteFile(m_path, file));
    // This value is set before the load. The file gives no acceleration in either place, so the
    // settings in force keep their 7, while the stored set starts out as a new object and shows
    // the default of 10.
    m_store.m_FolParams.FolParamAccel = 7.0f;
    ASSERT_TRUE(m_store.ReadWrite(CArchive::load));
    EXPECT_EQ(m_store.m_FolParams.FolParamAccel, 7.0f);
    EXPECT_EQ(m_store.m_SettingsArray[0].m_FolParams.FolParamAccel, 10.0f);
}

TEST_F(ProfileStoreTest, SetLookupAndRemoveKeepTheMapAndTheArrayInStep)
{
    m_store.m_strBVProfile = QStringLiteral("first");
    m_store.SetProfile(QStringLiteral("A"));
    m_store.m_strBVProfile = QStringLiteral("second");
    m_store.SetProfile(QStringLiteral("A")); // overwrites in place
    m_store.m_strBVProfile = QStringLiteral("b");
    m_store.SetProfile(QStringLiteral("B"));

    // Neither a valid index here nor the -1 for a missing name, so the checks below prove that the
    // lookup wrote its result.
    int index = 99;
    ASSERT_TRUE(m_store.Lookup(QStringLiteral("A"), index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(m_store.m_SettingsArray[0].m_strBVProfile, QStringLiteral("second"));
    ASSERT_TRUE(m_store.Lookup(QStringLiteral("B"), index));
    EXPECT_EQ(index, 1);
    // A failed lookup does not leave the previous 1 in place; it resets the index to -1.
    EXPECT_FALSE(m_store.Lookup(QStringLiteral("C"), index));
    EXPECT_EQ(index, -1);
    // Setting a profile also makes it the current one, so the last name set is in force.
    EXPECT_EQ(m_store.m_strCurrentProfileName, QStringLiteral("B"));

    // "B" moves from 1 to 0 along with its settings. It was the current profile and stays so,
    // because another one was removed.
    m_store.RemoveProfile(QStringLiteral("A"));
    ASSERT_EQ(m_store.m_SettingsArray.GetSize(), 1);
    ASSERT_TRUE(m_store.Lookup(QStringLiteral("B"), index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(m_store.m_SettingsArray[0].m_strBVProfile, QStringLiteral("b"));
    EXPECT_EQ(m_store.m_strCurrentProfileName, QStringLiteral("B"));

    // Removing the current profile clears the current name, so it cannot refer to an entry that is
    // gone.
    m_store.RemoveProfile(QStringLiteral("B"));
    EXPECT_TRUE(m_store.m_strCurrentProfileName.isEmpty());
    EXPECT_TRUE(m_store.m_ProfileNames.isEmpty());
}

TEST_F(ProfileStoreTest, FailedLoadsAreReportedAndKeepTheProfilesInForce)
{
    struct Case {
        const char* what;
        QByteArray content; // empty: no file
    };
    // The last row is well-formed and has the right root, but its map points to 3 while the array
    // has one element, where 0 is the only valid index. It must be refused as a whole, although
    // its settings could be read.
    const Case cases[] = {
        {"missing file", {}},
        {"not well-formed", "<ORVAN_Profiles><CurrentProfileName>X</ORVAN_Profiles>"},
        {"no root", "<Other/>"},
        {"index past the array", "<ORVAN_Profiles><CurrentProfileName>X</CurrentProfileName>" + SettingsXml("X", "", "", "") +
                                     "<ProfileNames><key>X</key><value>3</value></ProfileNames><SettingsArray>" +
                                     SettingsXml("X", "", "", "", "1.000000") + "</SettingsArray></ORVAN_Profiles>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProfileStore<CProfileSettings> store;
        store.m_strRootName = m_store.m_strRootName;
        store.m_strFilePath = m_path;
        // Gives the store values and a profile that differ from those in the files, so anything
        // taken over from a failed load would show.
        store.m_strBVProfile = QStringLiteral("in force");
        store.m_nRunTime = 1234;
        store.SetProfile(QStringLiteral("Kept"));
        // Removes what the row before left behind and gives the row without content its missing
        // file.
        QFile::remove(m_path);
        if (!c.content.isEmpty()) {
            ASSERT_TRUE(WriteFile(m_path, c.content));
        }
        Boxes().Clear();

        EXPECT_FALSE(store.ReadWrite(CArchive::load));
        ASSERT_EQ(Boxes().Count(), 1);
        EXPECT_TRUE(Boxes().LastText().startsWith(QStringLiteral("Failed to open document: ") + m_path));
        EXPECT_EQ(store.m_strCurrentProfileName, QStringLiteral("Kept"));
        EXPECT_EQ(store.m_strBVProfile, QStringLiteral("in force"));
        EXPECT_EQ(store.m_nRunTime, 1234); // not taken from the file's run time
        EXPECT_EQ(store.m_ProfileNames, (QMap<QString, int>{{QStringLiteral("Kept"), 0}}));
        EXPECT_EQ(store.m_SettingsArray.GetSize(), 1);
    }
}

TEST_F(ProfileStoreTest, FailedSaveIsReportedAndEmptyNamesDoNothing)
{
    m_store.m_strFilePath = m_dir.filePath(QStringLiteral("missing-folder/orvan.xml"));
    EXPECT_FALSE(m_store.ReadWrite(CArchive::store));
    EXPECT_TRUE(Boxes().LastText().startsWith(QStringLiteral("Failed to save document: ")));

    Boxes().Clear();
    // Without a path there is nothing to open, so both directions return FALSE and, unlike the
    // failure above, show no message.
    m_store.m_strFilePath.clear();
    EXPECT_FALSE(m_store.ReadWrite(CArchive::store));
    EXPECT_FALSE(m_store.ReadWrite(CArchive::load));
    EXPECT_EQ(Boxes().Count(), 0);
}
