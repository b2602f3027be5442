/*
 * Exercises the profile store of CBV: named copies of the working settings are saved, selected,
 * deleted, written to bv.xml and read back. Saving and selecting move data between the working
 * settings and the array behind the name-to-index map, while loading replaces both from the folder
 * given to SetProfileFile, which therefore comes before LoadSettings. The tests that use files
 * start from an emptied folder of their own. Two pieces of state outlive a single CBV and are
 * reset by hand: the message box recorder and the program-wide calibration in CBaseObj.
 */
#include "analysis/engine/BV.h"
#include "data/engine/BaseObj.h"

#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Gives a test an empty folder under the test home. The returned path ends in a slash because
// callers append "bv.xml" directly and hand the same string to SetProfileFile.
QString FreshFolder(const char* name)
{
    QDir dir(testsupport::HomeFolder() + QLatin1Char('/') + QLatin1String(name));
    // Without this a bv.xml left by an earlier run, or by the previous case of a loop, would still
    // be there.
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path() + QLatin1Char('/');
}

// Uses m_crUpper as a marker that tells one profile from another after a later selection.
// SaveProfile also makes the saved name the current one, which the test on broken files relies on.
void SaveWithUpper(CBV& bv, const QString& name, DWORD upper)
{
    bv.Settings().m_SegThres.m_crUpper = upper;
    bv.SaveProfile(name);
}

// Two profiles as a hand-written file holds them.
const char* kTwoProfiles = R"(<?xml version="1.0" encoding="UTF-8"?>
<BV_Profiles>
<CurrentProfileName>B</CurrentProfileName>
<CBVSettings>
<SegThres><CSegThres><ColorMin>200</ColorMin><ColorMax>20</ColorMax></CSegThres></SegThres>
<FormThres><CFormThres><Type>12</Type></CFormThres><CClassVector><MinArea>4.000000</MinArea></CClassVector></FormThres>
<ObjectFilter><CObjectFilter><Smoothing>1</Smoothing><m_arrayFilter><int>3</int><int>4</int></m_arrayFilter></CObjectFilter></ObjectFilter>
</CBVSettings>
<ProfileNames><key>A</key><value>0</value><key>B</key><value>1</value></ProfileNames>
<SettingsArray>
<CBVSettings><SegThres><CSegThres><ColorMin>100</ColorMin></CSegThres></SegThres></CBVSettings>
<CBVSettings><SegThres><CSegThres><ColorMin>200</ColorMin></CSegThres></SegThres><ObjectFilter><CObjectFilter><m_arrayFilter><int>7</int></m_arrayFilter></CObjectFilter></ObjectFilter></CBVSettings>
</SettingsArray>
</BV_Profiles>
)";

} // namespace

// Names map to positions in m_SettingsArray, so removing an entry has to lower the index of each
// profile behind it. Here A, B and C start at 0, 1 and 2; after A is deleted B is at 0 and C at 1.
TEST(BVProfilesTest, SaveSelectAndDeleteKeepIndicesInStep)
{
    CBV bv;
    SaveWithUpper(bv, QStringLiteral("A"), 1);
    SaveWithUpper(bv, QStringLiteral("B"), 2);
    SaveWithUpper(bv, QStringLiteral("C"), 3);
    SaveWithUpper(bv, QStringLiteral("A"), 11); // overwrites in place
    int index = -1;
    ASSERT_TRUE(bv.m_Profiles.Lookup(QStringLiteral("A"), index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(bv.m_Profiles.m_SettingsArray.GetSize(), 3);

    bv.DeleteProfile(QStringLiteral("A"));
    bv.m_Profiles.Lookup(QStringLiteral("B"), index);
    EXPECT_EQ(index, 0);
    bv.m_Profiles.Lookup(QStringLiteral("C"), index);
    EXPECT_EQ(index, 1);
    // Selecting checks more than the map: the marker values 2 and 3 show that the lowered indices
    // also point at the right settings.
    ASSERT_TRUE(bv.SelectProfile(QStringLiteral("B")));
    EXPECT_EQ(bv.Settings().m_SegThres.m_crUpper, 2u);
    ASSERT_TRUE(bv.SelectProfile(QStringLiteral("C")));
    EXPECT_EQ(bv.Settings().m_SegThres.m_crUpper, 3u);

    // An unknown name returns false and leaves both the working settings and the current name as C
    // left them.
    EXPECT_FALSE(bv.SelectProfile(QStringLiteral("nobody")));
    EXPECT_EQ(bv.Settings().m_SegThres.m_crUpper, 3u);
    EXPECT_EQ(bv.m_Profiles.m_strCurrentProfileName, QStringLiteral("C"));
    // C is the current profile at this point, so deleting it has to clear the current name too;
    // otherwise the name would point to a profile that is gone.
    bv.DeleteProfile(QStringLiteral("C"));
    EXPECT_TRUE(bv.m_Profiles.m_strCurrentProfileName.isEmpty());
}

// Assigning settings copies the inputs of the perspective, its corners and real size, but not the
// matrix computed from them. Code that needs the matrix on the copy has to call Compute there.
TEST(BVProfilesTest, CopyTakesCornersButNoMatrixAndKeepsFilterList)
{
    CBVSettings a;
    a.m_Perspective.m_FR = CPoint(100, 0);
    a.m_Perspective.m_BL = CPoint(0, 100);
    a.m_Perspective.m_BR = CPoint(100, 100);
    a.m_Perspective.m_Width = 10.0;
    a.m_Perspective.m_Height = 10.0;
    ASSERT_TRUE(a.m_Perspective.Compute());
    a.m_ObjectFilter.m_arrayFilter = {5, 6};
    a.m_FormThres.m_dwModel = 3;
    a.m_Calibration.Factor = 2.5;
    CBVSettings b;
    // With default corners and size Compute fails, so b holds no matrix of its own before the
    // assignment.
    ASSERT_TRUE(b.m_Perspective.Compute() == FALSE);
    b = a;
    EXPECT_FALSE(b.m_Perspective.IsComputed());
    EXPECT_EQ(b.m_Perspective.m_BR, CPoint(100, 100));
    EXPECT_EQ(b.m_Perspective.m_Width, 10.0);
    EXPECT_EQ(b.m_ObjectFilter.m_arrayFilter, (std::vector<int>{5, 6}));
    EXPECT_EQ(b.m_FormThres.m_dwModel, 3u);
    EXPECT_EQ(b.m_Calibration.Factor, 2.5);
}

// The working settings have their own CBVSettings block in the file, apart from the profile array.
// The two differ on purpose for B: filter list 3, 4 in the block and 7 in the array, which shows
// which of them each member was read from.
TEST(BVProfilesTest, HandWrittenFileReadsAndWritesBackUnchanged)
{
    const QString folder = FreshFolder("bvfixture");
    QFile f(folder + QStringLiteral("bv.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kTwoProfiles);
    f.close();

    CBV bv;
    bv.SetProfileFile(folder);
    bv.LoadSettings();
    EXPECT_EQ(bv.m_Profiles.m_strCurrentProfileName, QStringLiteral("B"));
    // ColorMin fills m_crUpper, and MinArea in the class vector ends up as the lower area bound of
    // m_Filter0.
    EXPECT_EQ(bv.Settings().m_SegThres.m_crUpper, 200u);
    EXPECT_EQ(bv.Settings().m_FormThres.m_dwType, 12u);
    EXPECT_EQ(bv.Settings().m_FormThres.m_Filter0.m_Min.m_fArea, 4.0f);
    EXPECT_EQ(bv.Settings().m_ObjectFilter.m_arrayFilter, (std::vector<int>{3, 4}));
    EXPECT_EQ(bv.m_Profiles.m_SettingsArray[1].m_ObjectFilter.m_arrayFilter, (std::vector<int>{7}));
    // Selecting A and then B replaces the working settings with the array entries, so from here on
    // B's filter list is 7, no longer 3, 4.
    ASSERT_TRUE(bv.SelectProfile(QStringLiteral("A")));
    EXPECT_EQ(bv.Settings().m_SegThres.m_crUpper, 100u);
    ASSERT_TRUE(bv.SelectProfile(QStringLiteral("B")));

    // Written and read again: the same profiles, indices and settings.
    ASSERT_TRUE(bv.SaveSettings());
    CBV again;
    again.SetProfileFile(folder);
    again.LoadSettings();
    // The bytes compared below come from this save and the one made by the third store, so the
    // check is that load followed by save reproduces a saved file exactly. The hand-written text
    // itself is not compared.
    ASSERT_TRUE(again.SaveSettings());
    QFile first(folder + QStringLiteral("bv.xml"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray written = first.readAll();
    first.close();
    CBV third;
    third.SetProfileFile(folder);
    third.LoadSettings();
    EXPECT_EQ(third.m_Profiles.m_ProfileNames, bv.m_Profiles.m_ProfileNames);
    EXPECT_EQ(third.m_Profiles.m_SettingsArray[1].m_ObjectFilter.m_arrayFilter, (std::vector<int>{7}));
    EXPECT_FALSE(third.Settings().m_FormThres.Differs(bv.Settings().m_FormThres));
    third.SaveSettings();
    QFile second(folder + QStringLiteral("bv.xml"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), written);
}

// A load is all or nothing: when the file can't be used, one message naming it appears and the
// profiles already in memory stay, including the current name.
TEST(BVProfilesTest, BrokenFilesLeaveTheStoreAndReportTheFile)
{
    struct Case {
        const char* name;
        QByteArray text;
    };
    // The cases fail at different stages: an element of the wrong class inside the array, a name
    // whose index 3 lies past an empty array, and XML that breaks off. All of them mention Z, so
    // finding Z afterwards would mean that part of a bad file got through.
    const Case cases[] = {
        {"other class", "<BV_Profiles><SettingsArray><CCalibration/></SettingsArray>"
                        "<ProfileNames><key>Z</key><value>0</value></ProfileNames></BV_Profiles>"},
        {"index past array", "<BV_Profiles><ProfileNames><key>Z</key><value>3</value></ProfileNames>"
                             "<SettingsArray/></BV_Profiles>"},
        {"not well formed", "<BV_Profiles><CurrentProfileName>Z"},
    };
    for (const Case& c : cases) {
        const QString folder = FreshFolder("bvbroken");
        QFile f(folder + QStringLiteral("bv.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        CBV bv;
        // Keep exists in memory alone, as no SaveSettings follows; it is what the failed load must
        // not touch.
        SaveWithUpper(bv, QStringLiteral("Keep"), 9);
        bv.SetProfileFile(folder);
        MessageBoxRecorder& recorder = MessageBoxRecorder::Instance();
        // The recorder is one shared instance, so messages of earlier cases have to go before the
        // count of exactly one means anything.
        recorder.Clear();
        bv.LoadSettings();
        EXPECT_EQ(recorder.Count(), 1) << c.name;
        EXPECT_TRUE(recorder.LastText().contains(QStringLiteral("bv.xml"))) << c.name;
        int index = -1;
        EXPECT_TRUE(bv.m_Profiles.Lookup(QStringLiteral("Keep"), index)) << c.name;
        EXPECT_FALSE(bv.m_Profiles.Lookup(QStringLiteral("Z"), index)) << c.name;
        EXPECT_EQ(bv.m_Profiles.m_strCurrentProfileName, QStringLiteral("Keep")) << c.name;
    }
}

TEST(BVProfilesTest, CalibrationEditSetsModifiedOnlyWhenConfirmedWithChanges)
{
    // Stands in for the calibration dialog. It writes its factor into the argument even when it
    // reports a cancel, so the test can see whether a cancelled edit leaks into the settings.
    struct Editor : ICalibrationEditor {
        bool ok = false;
        double factor = 1.0;
        int width = 0;
        bool Edit(CCalibration& c, int w, int, int) override
        {
            width = w;
            c.Factor = factor;
            return ok;
        }
    } editor;
    CBV bv;
    bv.EditCalibration(640, 480, 10); // no dialog yet: nothing happens
    EXPECT_FALSE(bv.m_bModified);
    // The editor is passed by address and its fields are changed between the calls, so it has to
    // live as long as bv may call it.
    bv.SetCalibrationEditor(&editor);
    // Cancelled edit: the editor has been called, as the recorded width shows, and wrote 3.0, yet
    // the settings keep 1.0 and stay unmodified.
    editor.factor = 3.0;
    bv.EditCalibration(640, 480, 10);
    EXPECT_EQ(editor.width, 640);
    EXPECT_FALSE(bv.m_bModified);
    EXPECT_EQ(bv.Settings().m_Calibration.Factor, 1.0);
    // Confirmed but with the factor already in force, 1.0, so there is nothing to mark as
    // modified.
    editor.ok = true;
    editor.factor = 1.0;
    bv.EditCalibration(640, 480, 10);
    EXPECT_FALSE(bv.m_bModified);
    editor.factor = 3.0;
    bv.EditCalibration(640, 480, 10);
    EXPECT_TRUE(bv.m_bModified);
    EXPECT_EQ(bv.Settings().m_Calibration.Factor, 3.0);
}

// Tracks and objects read from files before the first measurement are in the
// current profile's units: loading, choosing a profile and editing the
// calibration make its calibration the program-wide one.
TEST(BVProfilesTest, TheCurrentProfilesCalibrationIsTheProgramWideOneFromTheStart)
{
    // Confirms each edit with 0.25, a factor that neither profile uses.
    struct Editor : ICalibrationEditor {
        bool Edit(CCalibration& c, int, int, int) override
        {
            c.Factor = 0.25;
            return true;
        }
    } editor;
    const QString folder = FreshFolder("bvcalibration");
    {
        // Fine is saved last and is therefore the current profile in the file, so a later load is
        // expected to give 0.5.
        CBV bv;
        bv.SetProfileFile(folder);
        bv.Settings().m_Calibration.Factor = 2.0;
        bv.SaveProfile(QStringLiteral("Coarse"));
        bv.Settings().m_Calibration.Factor = 0.5;
        bv.SaveProfile(QStringLiteral("Fine"));
        ASSERT_TRUE(bv.SaveSettings());
    }
    // The static may still hold a factor from the store above or from another test. The reset
    // makes sure that the 0.5 checked below comes from LoadSettings.
    CBaseObj::m_Calibration = CCalibration();
    CBV bv;
    bv.SetProfileFile(folder);
    bv.LoadSettings();
    EXPECT_EQ(CBaseObj::m_Calibration.Factor, 0.5) << "loaded";
    ASSERT_TRUE(bv.SelectProfile(QStringLiteral("Coarse")));
    EXPECT_EQ(CBaseObj::m_Calibration.Factor, 2.0) << "chosen";
    bv.SetCalibrationEditor(&editor);
    bv.EditCalibration(640, 480, 10);
    EXPECT_EQ(CBaseObj::m_Calibration.Factor, 0.25) << "edited";
    // Puts the static back so that later tests in the same process don't measure with 0.25.
    CBaseObj::m_Calibration = CCalibration();
}
