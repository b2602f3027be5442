// The operator's road through the program on a video whose truth is known,
// walked as a user walks it: System > Options turns the window mode on,
// Video > Options makes the disc video the file source, Video > Init Video
// and Video > Snapshot show its first frame in an image window, Measure >
// Count lists the discs in an object table window, Measure > New makes a
// track file, Measure > Start runs it to the end of the video, and Measure >
// Tracks > Classify Tracks gives the tracks the WHO classes the track table
// shows. The tracks, their motion measures and their classes are held
// against the paths the discs were drawn on. Each step leaves a screenshot
// in the test-output folder, and a failure names its step.
#include "tests/app/shell/RoadFixture.h"
#include "tests/app/shell/TrackInvariants.h"

#include "app/shell/CommandIds.h"
#include "capture/FGDShow.h"
#include "capture/FGDlg.h"
#include "capture/FGParamId.h"
#include "data/windows/GridView2.h"
#include "image/windows/DIBDoc.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/dialogs/Select.h"
#include "samples/dialogs/SystemDlg.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/WhoThresholds.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

void ShootStep(QWidget* widget, const char* name)
{
    if (!widget)
        return;
    widget->repaint();
    const QString out = qEnvironmentVariable("TORVEX_TEST_OUTPUT", QStringLiteral("."));
    EXPECT_TRUE(widget->grab().toImage().save(out + QStringLiteral("/operator-road-%1.png").arg(QLatin1String(name))))
        << name;
}

// How far a tracked point lies from the nearest position the disc was drawn at.
double DistanceToDrawn(const sDiscPath& disc, int frames, double x, double y)
{
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k < frames; ++k)
        best = std::min(best, std::hypot(disc.X(k) - x, disc.Y(k) - y));
    return best;
}

// The index of the track that follows the disc for at least half the video
// with every point on a drawn position, or -1.
int FollowingTrack(COrvanDoc& doc, const sDiscPath& disc, int frames)
{
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CTrack* track = doc.GetTrack(i);
        bool onPath = track->GetPointCount() >= frames / 2;
        for (int p = 0; onPath && p < track->GetPointCount(); ++p)
            onPath = DistanceToDrawn(disc, frames, track->GetX(p), track->GetY(p)) <= 1.5;
        if (onPath)
            return i;
    }
    return -1;
}

// The WHO class letter the default scheme gives a path with these measures:
// fast straight progress is class a, no average-path speed is immotile (d).
QString ExpectedWhoLetter(const sDiscTruth& truth, const sWhoThresholds& t)
{
    if (truth.vsl >= t[sWhoThresholds::TrackClassSpeedVSLa])
        return QStringLiteral("a");
    if (truth.vap < t[sWhoThresholds::TrackClassSpeedMot])
        return QStringLiteral("d");
    return QStringLiteral("?");
}

class OperatorRoad : public ProgramRoadFixture {
protected:
    bool Enabled(UINT id)
    {
        Main()->UpdateCommandUI();
        return Main()->CommandAction(id)->isEnabled();
    }
};

} // namespace

TEST_F(OperatorRoad, TheOperatorsRoadCountsTracksAndClassifiesTheDiscsOfAKnownVideo)
{
    const sDiscVideo video = sDiscVideo::Standard();
    // Written beside the screenshots, where a user can open it in the program.
    const QString videoFile = qEnvironmentVariable("TORVEX_TEST_OUTPUT", m_dir.path()) +
                              QStringLiteral("/operator-road.avi");
    {
        SCOPED_TRACE("step 1: write the test video");
        ASSERT_TRUE(video.Write(videoFile));
    }
    {
        SCOPED_TRACE("step 2: System > Options, Window Mode on");
        AnswerNextDialog([](QWidget* dlg) {
            Click(dlg, CSystemDlg::IDC_WINDOW_MODE);
            Click(dlg, IDOK);
        });
        Main()->CommandAction(ID_SYSTEM_OPTIONS)->trigger();
        ASSERT_EQ(m_program->m_nWindowMode, 1);
    }

    auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
    CDIBDoc* videoDoc = nullptr;
    {
        SCOPED_TRACE("step 3: Video > Options, the video file as the source; Init Video and Snapshot");
        ASSERT_NE(grabber, nullptr);
        Main()->CommandAction(ID_VIDEO_OPTIONS)->trigger();
        CFGDlg* options = grabber->GetFGDlg();
        ASSERT_NE(options, nullptr);
        auto* source = FindControlAs<QComboBox>(options, CFGDlg::IDC_SOURCE);
        ASSERT_NE(source, nullptr);
        source->setCurrentIndex(source->findText(QStringLiteral("Video File")));
        CommonDialogRecorder::Instance().QueueFile(videoFile);
        Click(options, CFGDlg::IDC_BROWSE);
        ShootStep(options, "1-video-options");
        Click(options, IDOK);
        ASSERT_EQ(grabber->GetParameterString(FGPARAM_INPUT_VIDEO_FILE), videoFile);

        ASSERT_TRUE(Enabled(ID_INIT_VIDEO));
        Main()->CommandAction(ID_INIT_VIDEO)->trigger();
        videoDoc = m_program->GetVideoDocument();
        ASSERT_NE(videoDoc, nullptr) << "no video window";
        ASSERT_TRUE(grabber->IsPlayback());
        ASSERT_EQ(grabber->GetParameter(FGPARAM_FRAME_COUNT), video.frames);
        ASSERT_TRUE(Enabled(ID_SNAPSHOT));
        Main()->CommandAction(ID_SNAPSHOT)->trigger();
        ShootStep(videoDoc->GetFirstView(), "2-video");
    }
    {
        SCOPED_TRACE("step 4: Measure > Count in the video window (one table row per disc)");
        CMDIChildWnd* active = CountTheShownFrame(video);
        ASSERT_NE(active, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        ShootStep(active, "3-count-table");
        ShootStep(videoDoc->GetFirstView(), "4-counted-video");
    }

    COrvanDoc* doc = nullptr;
    {
        SCOPED_TRACE("step 5: Measure > New (Tracking), then Measure > Start to the end of the video");
        AnswerNextDialog([](QWidget* dlg) { Click(dlg, CSelect::IDC_TRACKING); });
        const QString trackFile = m_dir.filePath(QStringLiteral("road.fow"));
        CommonDialogRecorder::Instance().QueueFile(trackFile);
        Main()->CommandAction(ID_START_MEASUREMENT)->trigger();
        doc = dynamic_cast<COrvanDoc*>(m_program->m_pTrackingTemplate->GetFirstDocument());
        ASSERT_NE(doc, nullptr) << "no track file";
        EXPECT_EQ(doc->GetPathName(), trackFile);

        ASSERT_TRUE(Enabled(ID_TRACKING_START));
        Main()->CommandAction(ID_TRACKING_START)->trigger();
        EXPECT_FALSE(doc->m_bRun);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Tracking stopped!");
        ShootStep(Main(), "5-after-run");
    }
    {
        SCOPED_TRACE("step 6: Measure > Tracks > Classify Tracks, the classes in the track table");
        // The track window's commands are there for the user, also those
        // that were disabled while no track window was open.
        for (UINT id : {ID_TRACKS_CLASSIFY, ID_TRACKS_ALL, ID_VIEW_TABLE, ID_VIEW_CIRCULAR, ID_VIEW_SPEED})
            EXPECT_TRUE(Enabled(id)) << "command " << id;
        for (int i = 0; i < doc->GetObjectCount(); ++i)
            ASSERT_EQ(doc->GetTrack(i)->m_nWhoClass, 0) << "track " << i << " classified before the command";
        AnswerNextDialog([](QWidget* dlg) { Click(dlg, IDOK); });
        Main()->CommandAction(ID_TRACKS_CLASSIFY)->trigger();
        // The track window, its tracks now in their class colours.
        ASSERT_NE(m_program->GetTrackingView(), nullptr);
        ShootStep(m_program->GetTrackingView(), "6-tracks");
        Main()->CommandAction(ID_VIEW_TABLE)->trigger();
        CGridView2* view = TableViewOf(doc);
        ASSERT_NE(view, nullptr) << "no track table";
        const ShownTable shown(*view->GetList());
        ASSERT_GE(shown.Column(QStringLiteral("WHO Class")), 0);

        ExpectTracksKeepThePathInvariants(*doc, video, true);
        const sWhoThresholds thresholds;
        for (std::size_t d = 0; d < video.discs.size(); ++d) {
            const sDiscPath& disc = video.discs[d];
            SCOPED_TRACE(testing::Message() << "disc " << d << " from " << disc.x0 << "," << disc.y0);
            const int index = FollowingTrack(*doc, disc, video.frames);
            ASSERT_GE(index, 0) << "no track follows the disc";
            const CTrack* track = doc->GetTrack(index);

            const sDiscTruth truth = video.Truth(disc);
            // The program's speeds divide the path of n points by the time
            // of n - 2 frame intervals: up to 1/(n-2) above the drawn speed.
            // A still disc may jitter by a pixel in the compressed frames.
            const double timeBase = 1.0 / (track->GetPointCount() - 2) + 0.005;
            EXPECT_NEAR(track->m_dVCL, truth.vcl, std::max(truth.vcl * timeBase, 1.0)) << "VCL";
            EXPECT_NEAR(track->m_dVSL, truth.vsl, std::max(truth.vsl * timeBase, 1.0)) << "VSL";
            // The smoothed average path keeps a rest of the zig-zag's swing.
            EXPECT_NEAR(track->m_dVAP, truth.vap, truth.vap * (disc.IsZigZag() ? 0.10 : timeBase) + 1.0) << "VAP";
            EXPECT_NEAR(track->GetLinearity(), truth.lin, 0.03) << "LIN";
            // Whole-pixel swing about a smoothed average path: half a pixel.
            EXPECT_NEAR(track->m_dALH, truth.alh, 0.5) << "ALH";
            // Up to two crossings lost at the ends of the run, where the
            // smoothed average path is not yet formed.
            EXPECT_NEAR(track->m_dBCF, truth.bcf, 2000.0 / (40.0 * (track->GetPointCount() - 2)) + 0.01) << "BCF";
            // The table lists the visible tracks in their order.
            EXPECT_EQ(shown.Text(index, QStringLiteral("WHO Class")), ExpectedWhoLetter(truth, thresholds));
        }
        if (QWidget* frame = view->GetParentFrame()) {
            frame->resize(1100, frame->height()); // every column in the picture
            ShootStep(frame, "7-track-table");
        }
    }
}
