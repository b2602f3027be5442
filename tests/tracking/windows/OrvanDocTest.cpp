// The tracking document: its defaults and settings, opening and saving track
// files, the run flag against closing and editing, and the track editing
// commands driven through the command route with their dialogs answered.
#include "tests/tracking/TrackFixture.h"
#include "tests/tracking/TrackFileBytes.h"

#include "platform/archive/Archive.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/IniFile.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "tracking/windows/TrackDocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "tracking/tracks/TrackFile.h"
#include "tracking/windows/TrackProp.h"
#include "tracking/windows/TrackThresholds5.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Drives the tracking document the way its windows do, but without a user. A test adds tracks from
// Line, sends numbered commands through ExecuteCommand or asks for their state through Enabled,
// and checks tracks, flags, files and recorded message boxes. Modal dialogs are answered by a zero
// timer queued before the command, since the command does not return until its dialog has closed.
// SetUp must give the application its profile file before a document is made, because documents
// read their settings when constructed and write them when destroyed.
class OrvanDocTest : public TrackTest {
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        m_app = std::make_unique<CWinApp>(QStringLiteral("test"));
        // The settings go into the temporary directory, so one test does not see what another has
        // stored.
        m_app->m_pszProfileName = m_dir.filePath(QStringLiteral("orvan32.ini"));
        // The recorder is a single shared instance; messages left by an earlier test would spoil
        // the checks of count and last text.
        MessageBoxRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        m_app.reset();
        TrackTest::TearDown();
    }

    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // A straight track of n points from (x, y), dx pixels per 40 ms frame,
    // starting at frame `start`, evaluated.
    static CTrack* Line(int x, int y, int n, int dx, int start = 0)
    {
        // The lambdas capture by reference, which is enough because Path has turned them into
        // plain points before Line returns.
        auto track = MakeTrack(Path(n, [&](int i) { return x + dx * i; }, [&](int) { return y; }));
        // Shift the times so that pieces can follow each other.
        for (int i = 1; i < n; ++i)
            track->GetElement(i).m_Time += DWORD(40 * start);
        track->Evaluate(2, 1.0f);
        // Ownership passes to the caller; the tests hand the pointer straight to AddObject.
        return track.release();
    }

    static bool Enabled(COrvanDoc& doc, UINT id)
    {
        CCmdUI ui(id);
        doc.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        // A command whose state nobody set counts as enabled, so true alone does not show that the
        // document handled it.
        return ui.Enabled().value_or(true);
    }

    QTemporaryDir m_dir;
    // Declared after m_dir and therefore destroyed before it, even when TearDown was not reached.
    std::unique_ptr<CWinApp> m_app;
};

// Types text into the edit of a modal dialog.
void Retype(QWidget* dlg, int id, const QString& text)
{
    auto* edit = FindControlAs<QLineEdit>(dlg, UINT(id));
    // A failed ASSERT leaves only this function; the lambda that called it goes on and can still
    // close the dialog.
    ASSERT_NE(edit, nullptr) << id;
    // With the old text selected, the typed text replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST_F(OrvanDocTest, HitTrackFindsTheNearestFirstPointWithinTen)
{
    COrvanDoc doc;
    doc.AddObject(Line(100, 100, 3, 5));
    EXPECT_EQ(doc.HitTrack(100, 110), -1) << "city-block distance 10 is outside";
    EXPECT_EQ(doc.HitTrack(100, 100), 0);
    doc.AddObject(Line(105, 100, 3, 5));
    const struct {
        int x, y, hit;
    } cases[] = {{103, 100, 1}, {102, 100, 0}, {102, 101, 0}, {105, 109, 1}, {200, 200, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(doc.HitTrack(c.x, c.y), c.hit) << c.x << "," << c.y;
    // Equal distances: the earlier track.
    doc.AddObject(Line(105, 100, 3, 5));
    EXPECT_EQ(doc.HitTrack(106, 100), 1);
}

TEST_F(OrvanDocTest, ConstructorAndNewGiveAReadableHeader)
{
    COrvanDoc plain;
    EXPECT_EQ(plain.m_nVersion, -41);
    EXPECT_EQ(plain.m_nWidth, 384);
    EXPECT_EQ(plain.m_nHeight, 288);
    EXPECT_EQ(plain.m_nTableMode, 3);
    EXPECT_EQ(plain.m_strTitle, QStringLiteral("Tracking Info"));

    COrvanDoc fresh;
    ASSERT_TRUE(fresh.OnNewDocument());
    EXPECT_EQ(fresh.m_nVersion, -41);
    EXPECT_EQ(fresh.m_nWidth, 640);
    EXPECT_EQ(fresh.m_nHeight, 480);

    // A document made without New, as the sample database makes them,
    // saves a file that reads back.
    plain.AddObject(Line(10, 20, 6, 3));
    ASSERT_TRUE(plain.OnSaveDocument(PathOf("plain.fow")));
    COrvanDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(PathOf("plain.fow"))) << reread.GetLastError().toStdString();
    EXPECT_EQ(reread.GetObjectCount(), 1);
    EXPECT_EQ(reread.m_nWidth, 384);
    // Six points in consecutive frames 0 to 5 make a counter of 6.
    EXPECT_EQ(reread.m_nFrameCounter, 6);
}

// A file of an old layout stores no frame interval: opened in a new window
// it keeps the new document's 40 ms, whatever file was opened before, and
// saving it stores 40 ms.
TEST_F(OrvanDocTest, OldFileOpenedAfterAThirtyFramesFileKeepsTheNewDocumentsInterval)
{
    {
        COrvanDoc thirty;
        ASSERT_TRUE(thirty.OnNewDocument());
        thirty.m_nFrameInterval = 33;
        thirty.AddObject(Line(10, 20, 6, 3));
        ASSERT_TRUE(thirty.OnSaveDocument(PathOf("thirty.fow")));
    }
    QFile old(PathOf("old.fow"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // One track with an old version number. The first record carries the number of points, 3,
    // where the others carry a time.
    Bytes b = FileHead(-21, 1);
    Record(b, -21, 3, 10, 20);
    Record(b, -21, 1000, 12, 20);
    Record(b, -21, 1080, 14, 20);
    old.write(b.data());
    old.close();

    COrvanDoc first;
    ASSERT_TRUE(first.OnOpenDocument(PathOf("thirty.fow"))) << first.GetLastError().toStdString();
    EXPECT_EQ(first.m_nFrameInterval, 33);

    COrvanDoc second;
    // New comes before Open here, as in a new window; it is what supplies the 40 ms that the old
    // file lacks.
    ASSERT_TRUE(second.OnNewDocument());
    ASSERT_TRUE(second.OnOpenDocument(PathOf("old.fow"))) << second.GetLastError().toStdString();
    EXPECT_EQ(second.m_nFrameInterval, 40);
    // The interval is also kept in the shared context, where the 33 of the document opened before
    // must not linger.
    EXPECT_EQ(TrackContext().nFrameInterval, 40u);
    ASSERT_EQ(second.GetObjectCount(), 1);
    // The second point is frame 1, and the 80 ms to the third make two frames of 40 ms, hence
    // frame 3.
    EXPECT_EQ(second.GetTrack(0)->GetFrame(2), 3);
    EXPECT_DOUBLE_EQ(second.GetTrack(0)->m_dVCL, 4.0 * 1000.0 / 80.0);

    ASSERT_TRUE(second.OnSaveDocument(PathOf("old-saved.fow")));
    QFile saved(PathOf("old-saved.fow"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The interval is stored low byte first: 28 00 is 0x0028 = 40.
    EXPECT_EQ(saved.readAll().mid(83, 2), QByteArray::fromHex("2800")); // 40 ms

    // The 30 frames/s file itself still reads with its own 33 ms.
    COrvanDoc again;
    ASSERT_TRUE(again.OnNewDocument());
    ASSERT_TRUE(again.OnOpenDocument(PathOf("thirty.fow")));
    EXPECT_EQ(again.m_nFrameInterval, 33);
}

TEST_F(OrvanDocTest, SettingsSurviveDestroyAndCreateInTheirTextForms)
{
    {
        // The inner block ends the life of this document, and with it the settings are written,
        // before the next one reads them.
        COrvanDoc doc;
        doc.m_Limits.dVCLHyper = 37.5;
        doc.m_Limits.dVSLTrans = 0.1;
        doc.m_Limits.nLinearityTrans = 44;
        doc.m_wMinDist = 9;
        doc.m_nTrackingMode = 3;
        doc.m_bManualMode = TRUE;
        doc.m_nChartSwitch = 0;
        doc.m_wNotifyStop = 17;
    }
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("Tracking:"), QStringLiteral("VCLHyper:")),
              QStringLiteral("37.500000"));
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("Tracking:"), QStringLiteral("VSLTrans:")),
              QStringLiteral("0.100000"));
    COrvanDoc doc;
    EXPECT_EQ(doc.m_Limits.dVCLHyper, 37.5);
    // 37.5 is exact in a float and comes back unchanged, but 0.1 is not, so the expected value has
    // to take the same way through float.
    EXPECT_EQ(doc.m_Limits.dVSLTrans, double(0.1f)) << "read back through a float";
    EXPECT_EQ(doc.m_Limits.nLinearityTrans, 44);
    EXPECT_EQ(doc.m_Limits.dVSLHyper, 35.0);
    EXPECT_EQ(doc.m_wMinDist, 9);
    EXPECT_EQ(doc.m_nTrackingMode, 3);
    EXPECT_EQ(doc.m_bManualMode, TRUE);
    EXPECT_EQ(doc.m_nChartSwitch, 0);
    EXPECT_EQ(doc.m_wNotifyStop, 17);
}

TEST_F(OrvanDocTest, AFailedOpenLeavesTheDocumentAsItWas)
{
    COrvanDoc source;
    source.OnNewDocument();
    source.AddObject(Line(10, 20, 6, 3));
    ASSERT_TRUE(source.OnSaveDocument(PathOf("bad.fow")));
    QFile file(PathOf("bad.fow"));
    // ReadWrite keeps the existing content, so only the two version bytes at offset 64 change and
    // the rest stays a valid file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(64);
    // The length is passed because the literal holds a zero byte, at which a plain string would
    // end.
    file.write("\x07\x00", 2); // version 7 is no track file version
    file.close();

    COrvanDoc doc;
    doc.AddObject(Line(1, 2, 4, 1));
    doc.AddObject(Line(5, 6, 4, 1));
    // A width that neither the constructor (384) nor the saved file (640) has, so a partly applied
    // header would show.
    doc.m_nWidth = 500;
    EXPECT_FALSE(doc.OnOpenDocument(PathOf("bad.fow")));
    EXPECT_FALSE(doc.GetLastError().isEmpty());
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << "opening is silent";
    EXPECT_EQ(doc.GetObjectCount(), 2);
    EXPECT_EQ(doc.m_nWidth, 500);
    EXPECT_FALSE(doc.OnOpenDocument(PathOf("missing.fow")));
    EXPECT_EQ(doc.GetObjectCount(), 2);
}

TEST_F(OrvanDocTest, AFailedSaveReportsAndKeepsTheOldFile)
{
    COrvanDoc doc;
    doc.AddObject(Line(10, 20, 6, 3));
    ASSERT_TRUE(doc.OnSaveDocument(PathOf("kept.fow")));
    QFile old(PathOf("kept.fow"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The bytes are kept for a full comparison after the refused save, which would also notice a
    // file that was opened and cut short.
    const QByteArray before = old.readAll();
    old.close();
    // More tracks than a file can count: refused before the old file is touched.
    for (int i = 0; i < 70000; ++i)
        doc.AddObject(Line(10, 20, 2, 3));
    EXPECT_FALSE(doc.OnSaveDocument(PathOf("kept.fow")));
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(QStringLiteral("Failed to save document")))
        << MessageBoxRecorder::Instance().LastText().toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
}

TEST_F(OrvanDocTest, RunFlagStopsTheFirstCloseAndDisablesEditingAndSaving)
{
    COrvanDoc doc;
    doc.AddObject(Line(1, 2, 4, 1));
    // Two tracks are needed, since delete is disabled for a single one and the last check expects
    // it to be enabled again.
    doc.AddObject(Line(5, 6, 4, 1));
    // Two states are involved: BeginRun and EndRun mark a run as being on the stack, while m_bRun
    // tells it to go on. The first close clears m_bRun; closing stays refused until EndRun.
    doc.BeginRun();
    doc.m_bRun = TRUE;
    for (UINT id : {UINT(ID_FILE_SAVE), UINT(ID_FILE_SAVE_AS), 45034u, 45036u, 45037u, 45038u, 45039u})
        EXPECT_FALSE(Enabled(doc, id)) << id;
    EXPECT_TRUE(Enabled(doc, 45012)) << "modes stay free; a run reads the mode once";
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    EXPECT_FALSE(doc.m_bRun);
    EXPECT_FALSE(doc.CanCloseFrame(nullptr)) << "refused until the run has returned";
    doc.EndRun();
    EXPECT_FALSE(doc.IsRunOnStack());
    EXPECT_TRUE(Enabled(doc, 45034));
}

TEST_F(OrvanDocTest, ShowTableIsEnabledByTheDocumentEvenDuringARun)
{
    // Answered here, so the frame does not fall back on the image view,
    // which has no track table.
    COrvanDoc doc;
    for (BOOL run : {FALSE, TRUE}) {
        doc.m_bRun = run;
        CCmdUI ui(45064);
        EXPECT_TRUE(doc.OnCmdMsg(45064, CN_UPDATE_COMMAND_UI, &ui)) << run;
        // The optional is compared directly, without the helper, because a state that was never
        // set must fail here.
        EXPECT_EQ(ui.Enabled(), std::optional<bool>(true)) << run;
    }
    // The loop ends with the flag TRUE; it is cleared before the document goes out of scope.
    doc.m_bRun = FALSE;
}

TEST_F(OrvanDocTest, DeleteDeleteUndoRestoresOnlyTheSecond)
{
    COrvanDoc doc;
    CTrack* a = Line(10, 10, 4, 1);
    CTrack* b = Line(20, 20, 4, 1);
    CTrack* c = Line(30, 30, 4, 1);
    doc.AddObject(a);
    doc.AddObject(b);
    doc.AddObject(c);
    EXPECT_FALSE(Enabled(doc, 45035));
    // Delete hides the current track and keeps it for one undo. The next delete removes the hidden
    // one for good and hides its neighbour, so only b can come back.
    doc.ExecuteCommand(45034);
    EXPECT_EQ(doc.GetVisibleCount(), 2);
    EXPECT_TRUE(doc.IsModified());
    doc.ExecuteCommand(45034);
    // Two objects remain, b hidden and c visible. The pointer a is not used from here on.
    ASSERT_EQ(doc.GetObjectCount(), 2) << "the first deleted track is gone for good";
    EXPECT_EQ(doc.GetObject(0), b);
    EXPECT_TRUE(b->m_bHidden);
    EXPECT_TRUE(Enabled(doc, 45035));
    doc.ExecuteCommand(45035);
    EXPECT_EQ(doc.GetVisibleCount(), 2);
    EXPECT_EQ(doc.GetObject(1), c);

    // A single track cannot be deleted.
    COrvanDoc one;
    one.AddObject(Line(1, 1, 4, 1));
    EXPECT_FALSE(Enabled(one, 45034));
}

TEST_F(OrvanDocTest, BrowsingSwitchesToTrackOneAndRebuildsTheStatistics)
{
    COrvanDoc doc;
    doc.AddObject(Line(10, 10, 20, 4));
    doc.AddObject(Line(10, 50, 20, 4));
    doc.UpdateStatistics();
    const int all = doc.m_SpeedData.GetSize();
    EXPECT_GT(all, 0);
    EXPECT_FALSE(Enabled(doc, 45032));
    doc.ExecuteCommand(45031);
    EXPECT_EQ(doc.GetMode(), 1);
    EXPECT_EQ(doc.GetCurrentIndex(), 0);
    // Both tracks have the same length and step, so each gives half of the speeds; a table that
    // was not rebuilt would still have the full size.
    EXPECT_EQ(doc.m_SpeedData.GetSize(), all / 2);
    EXPECT_TRUE(Enabled(doc, 45032));
    // At the first track there is nothing to go back to, and after one step forward the last track
    // has no next.
    EXPECT_FALSE(Enabled(doc, 45033));
    doc.ExecuteCommand(45032);
    EXPECT_EQ(doc.GetCurrentIndex(), 1);
    EXPECT_FALSE(Enabled(doc, 45032));
    // The same command that started browsing ends it, and the statistics cover all tracks again.
    doc.ExecuteCommand(45031);
    EXPECT_EQ(doc.GetMode(), 0);
    EXPECT_EQ(doc.m_SpeedData.GetSize(), all);
}

TEST_F(OrvanDocTest, ThreeChainedPiecesMergeIntoOneEvaluatedTrack)
{
    COrvanDoc doc;
    // Pieces of one object, 5 pixels per frame, each starting one frame after
    // the last ends; given out of order.
    doc.AddObject(Line(150, 100, 5, 5, 10));
    doc.AddObject(Line(100, 100, 5, 5, 0));
    doc.AddObject(Line(125, 100, 5, 5, 5));
    doc.ExecuteCommand(45037);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("2 Merge Operations"));
    ASSERT_EQ(doc.GetObjectCount(), 1);
    const CTrack* merged = doc.GetTrack(0);
    EXPECT_EQ(merged->GetPointCount(), 15);
    EXPECT_EQ(merged->GetElement(0).m_X, 100);
    // Fifteen points have 14 steps of 5 pixels. The three pieces alone have only 60, so the two
    // joints must be included.
    EXPECT_NEAR(merged->m_dDistance, 70.0, 1e-9) << "evaluated over the joined path";
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(OrvanDocTest, PropertiesWithHalfScaleHalveXAndTheWidth)
{
    COrvanDoc doc;
    doc.OnNewDocument();
    doc.AddObject(Line(101, 7, 5, 9));
    const double vcl = doc.GetTrack(0)->m_dVCL;
    // The timer has to be queued first: ExecuteCommand blocks in the dialog, whose own event loop
    // then runs the lambda.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(FindControlAs<QLineEdit>(dlg, CTrackProp::IDC_SCALE)->text(), QStringLiteral("1"));
        Retype(dlg, CTrackProp::IDC_SCALE, QStringLiteral("0.5"));
        Retype(dlg, CTrackProp::IDC_MIN_SEGMENT, QStringLiteral("12"));
        QTest::mouseClick(FindControl(dlg, IDOK), Qt::LeftButton);
    });
    doc.ExecuteCommand(45039);
    EXPECT_EQ(doc.m_nWidth, 320);
    EXPECT_EQ(doc.m_nHeight, 480);
    EXPECT_EQ(doc.m_wMinDist, 12);
    const CTrack* track = doc.GetTrack(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(track->GetElement(i).m_X, (101 + 9 * i) / 2) << i;
    // The points have moved but Evaluate has not run again, so the speed still belongs to the
    // unscaled path.
    EXPECT_DOUBLE_EQ(track->m_dVCL, vcl) << "measures from before the scaling";
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(OrvanDocTest, ByFrameReadingStaysOffForLongFirstTracks)
{
    COrvanDoc doc;
    // 2500 points at one place: the length of the track is what matters, not its movement.
    doc.AddObject(Line(0, 7, 2500, 0));
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        // The click asks for reading by frame, yet the switch must still be off after OK.
        QTest::mouseClick(FindControl(dlg, CTrackProp::IDC_INTERPOLATION), Qt::LeftButton);
        QTest::mouseClick(FindControl(dlg, IDOK), Qt::LeftButton);
    });
    doc.ExecuteCommand(45039);
    EXPECT_FALSE(TrackContext().bByFrame);
    EXPECT_FALSE(doc.IsModified()) << "scale 1.0 changes no point";
}

TEST_F(OrvanDocTest, FilteringHidesSlowAndShortTracksAndSavingDropsThem)
{
    COrvanDoc doc;
    doc.OnNewDocument();
    doc.AddObject(Line(10, 10, 20, 5));  // fast and long
    doc.AddObject(Line(10, 40, 20, 0));  // still
    // Two steps of 4 pixels fall short of the distance limit of 10, although 8 pixels in 40 ms are
    // 200 per second. So this track is hidden for its length, not its speed.
    doc.AddObject(Line(10, 80, 3, 4));   // short: 8 pixels
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(FindControlAs<QLineEdit>(dlg, CTrackThresholds5::IDC_SPEED)->text(), QStringLiteral("10"));
        EXPECT_EQ(FindControlAs<QLineEdit>(dlg, CTrackThresholds5::IDC_DISTANCE)->text(), QStringLiteral("10"));
        QTest::mouseClick(FindControl(dlg, IDOK), Qt::LeftButton);
    });
    doc.ExecuteCommand(45038);
    // Filtering only hides; the hidden tracks stay in the document until it is saved.
    EXPECT_EQ(doc.GetVisibleCount(), 1);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.OnSaveDocument(PathOf("filtered.fow")));
    EXPECT_EQ(doc.GetObjectCount(), 1) << "hidden tracks are removed for good";
    COrvanDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(PathOf("filtered.fow")));
    EXPECT_EQ(reread.GetObjectCount(), 1);

    // Cancel changes nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    reread.ExecuteCommand(45038);
    EXPECT_FALSE(reread.IsModified());
}

TEST_F(OrvanDocTest, ClassifyTakesTheEditedLimitsAndMarksHyperactivation)
{
    COrvanDoc doc;
    doc.AddObject(Line(10, 10, 20, 5));
    const double vcl = doc.GetTrack(0)->m_dVCL;
    // The constructor fills the limits from the profile; plain defaults make the fields that are
    // not retyped below known.
    doc.m_Limits = sHyperLimits{};
    QTimer::singleShot(0, [vcl] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        // A straight track: linearity 100 %, VSL = VCL.
        Retype(dlg, 2224, QString::number(vcl - 1.0));  // VCL trans >
        Retype(dlg, 2234, QString::number(vcl + 1.0));  // VSL trans <
        Retype(dlg, 2230, QStringLiteral("101"));       // linearity trans <
        QTest::mouseClick(FindControl(dlg, IDOK), Qt::LeftButton);
    });
    doc.ExecuteCommand(45036);
    EXPECT_EQ(doc.m_Limits.nLinearityTrans, 101);
    // The value 2 is the one the track table shows as Transitional.
    EXPECT_EQ(doc.GetTrack(0)->m_nHyper, 2);
    EXPECT_NE(doc.GetTrack(0)->m_nWhoClass, 0) << "classified by the scheme";
}

TEST_F(OrvanDocTest, TheTemplateOpensTrackFilesAndNamesTheFileWhenItCannot)
{
    auto* main = new CMDIFrameWnd;
    // The template makes frames and views, so the main window must exist before a file is opened.
    m_app->SetMainFrame(main);
    main->resize(800, 600);
    main->show();
    auto* docTemplate = new CTrackDocTemplate(
        2, QStringLiteral("\nTorvex\nOrvan Document\nTrack Files (*.fow)\n.fow\nOrvan.Document\nOrvan Document"),
        RUNTIME_CLASS(COrvanDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(COrvanView));
    m_app->AddDocTemplate(docTemplate);
    {
        COrvanDoc source;
        source.AddObject(Line(10, 20, 6, 3));
        ASSERT_TRUE(source.OnSaveDocument(PathOf("good.fow")));
    }
    QFile bad(PathOf("bad.fow"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(70, '\x07'));
    bad.close();

    EXPECT_EQ(docTemplate->OpenDocumentFile(PathOf("bad.fow")), nullptr);
    // The document itself fails silently when opened directly; through the template the user gets
    // a message that begins with the path.
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(PathOf("bad.fow") + QLatin1Char('\n')))
        << MessageBoxRecorder::Instance().LastText().toStdString();
    // The document made for the failed attempt must not stay in the list of the template.
    EXPECT_TRUE(docTemplate->GetDocuments().empty());

    auto* doc = dynamic_cast<COrvanDoc*>(docTemplate->OpenDocumentFile(PathOf("good.fow")));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetObjectCount(), 1);
    EXPECT_NE(dynamic_cast<ITrackingView*>(doc->GetFirstView()), nullptr);

    // Closing while a run is on the stack: the first close stops the run,
    // the window closes once the run has returned.
    CMDIChildWnd* frame = doc->GetFirstView()->GetParentFrame();
    // A QPointer turns null when its object is destroyed, so the window can be checked after it
    // may have been deleted.
    QPointer<CMDIChildWnd> alive(frame);
    doc->BeginRun();
    doc->m_bRun = TRUE;
    frame->close();
    EXPECT_FALSE(doc->m_bRun);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(frame->isVisible());
    frame->close();
    EXPECT_TRUE(frame->isVisible()) << "refused until the run returns";
    doc->EndRun();
    // Deferred deletes wait for an event loop, which the test does not run, so they are delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome is accepted: the window is gone, or it still exists but is hidden.
    EXPECT_TRUE(!alive || !alive->isVisible());
    delete main;
}

TEST_F(OrvanDocTest, TheImageViewSeesVisibleTracksInPixelsAndClassColour)
{
    COrvanDoc doc;
    doc.AddObject(Line(10, 20, 3, 5));
    doc.AddObject(Line(50, 60, 2, 4));
    doc.GetTrack(1)->m_bHidden = TRUE;
    // Access goes through the interface that the image view uses, with the same indices as in the
    // document. Hidden tracks are therefore still counted, and each must be asked whether it is
    // visible.
    const IImageTrackSource& source = doc;
    ASSERT_EQ(source.GetTrackCount(), 2);
    EXPECT_TRUE(source.IsTrackVisible(0));
    EXPECT_FALSE(source.IsTrackVisible(1));
    EXPECT_FALSE(source.IsTrackVisible(2)) << "no such track";
    ASSERT_EQ(source.GetTrackPointCount(0), 3);
    EXPECT_EQ(source.GetTrackPoint(0, 0), CPoint(10, 20));
    EXPECT_EQ(source.GetTrackPoint(0, 2), CPoint(20, 20));
    // Points run from 0 to 2; a larger index gives the origin instead of an exception.
    EXPECT_EQ(source.GetTrackPoint(0, 3), CPoint(0, 0)) << "past the last point";
    EXPECT_EQ(source.GetTrackClassColor(0), doc.GetTrack(0)->GetClassColor());
}
