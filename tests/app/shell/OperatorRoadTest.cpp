// The operator's road through the program on a video whose truth is known:
// the capture library plays the generated disc video, its first frame is
// counted by the segmentation engine into an object table, Measure > Start runs
// a new track file to the end of the video, and the tracks, their motion
// measures and their WHO classes are held against the paths the discs were
// drawn on. Each step leaves a screenshot in the test-output folder, and a
// failure names its step.
#include "tools/discvideo/DiscVideo.h"
#include "tests/app/shell/ProgramTrackingFixture.h"

#include "analysis/ObjData.h"
#include "analysis/ObjDataDoc.h"
#include "app/shell/CommandIds.h"
#include "capture/FGParamId.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/Track.h"
#include "tracking/WhoThresholds.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// The track that follows the disc for at least half the video with every
// point on a drawn position, or null.
const CTrack* FollowingTrack(COrvanDoc& doc, const sDiscPath& disc, int frames)
{
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CTrack* track = doc.GetTrack(i);
        bool onPath = track->GetPointCount() >= frames / 2;
        for (int p = 0; onPath && p < track->GetPointCount(); ++p)
            onPath = DistanceToDrawn(disc, frames, track->GetX(p), track->GetY(p)) <= 1.5;
        if (onPath)
            return track;
    }
    return nullptr;
}

// The WHO class the default scheme gives a path with these measures: fast
// straight progress is class a (5), no average-path speed is immotile (1).
int ExpectedWhoClass(const sDiscTruth& truth, const sWhoThresholds& t)
{
    if (truth.vsl >= t[sWhoThresholds::TrackClassSpeedVSLa])
        return 5;
    if (truth.vap < t[sWhoThresholds::TrackClassSpeedMot])
        return 1;
    return 0;
}

} // namespace

TEST_F(ProgramTrackingFixture, TheOperatorsRoadTracksAndClassifiesTheDiscsOfAKnownVideo)
{
    const sDiscVideo video = sDiscVideo::Standard();
    // Written beside the screenshots, where a user can open it in the program.
    const QString videoFile = qEnvironmentVariable("TORVEX_TEST_OUTPUT", m_dir.path()) +
                              QStringLiteral("/operator-road.avi");
    {
        SCOPED_TRACE("step 1: write the test video");
        ASSERT_TRUE(video.Write(videoFile));
    }

    FGBoard* grabber = GetFG();
    {
        SCOPED_TRACE("step 2: open the video in the capture library");
        ASSERT_NE(grabber, nullptr);
        grabber->SetVideoSource(FG_SOURCE_VIDEO_FILE);
        grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, videoFile);
        m_image.InitDIB(video.width, video.height, 24);
        m_live.resize(video.width, video.height);
        ASSERT_TRUE(grabber->Init(&m_image, &m_live, CRect(0, 0, video.width, video.height), 0));
        ASSERT_TRUE(grabber->IsPlayback());
        ASSERT_EQ(grabber->GetParameter(FGPARAM_FRAME_COUNT), video.frames);
        m_bv.m_AOIDoc.SetImageSize(int(grabber->GetWidth()), int(grabber->GetHeight()), TRUE);
        grabber->SetMode(0);
        grabber->Snapshot(0);
        ShootStep(&m_live, "1-video");
    }
    {
        SCOPED_TRACE("step 3: count the first frame (one table row per disc)");
        CObjDataDoc table;
        EXPECT_EQ(m_bv.MeasureObjects(&m_image, m_bv.m_AOIDoc.GetActiveAOI(TRUE), &table, 0),
                  int(video.discs.size()));
        ASSERT_EQ(table.GetObjectCount(), int(video.discs.size()));
        // Each area within one ring of pixels about the drawn disc.
        const double ring = 2.0 * 3.14159265 * (video.radius + 1);
        for (int i = 0; i < table.GetObjectCount(); ++i)
            EXPECT_NEAR(double(table.GetObjectAt(i)->m_lArea), double(video.DiscArea()), ring) << "object " << i;
    }

    COrvanDoc* doc = nullptr;
    {
        SCOPED_TRACE("step 4: measure the field (Tracking > Start to the end of the video)");
        doc = dynamic_cast<COrvanDoc*>(m_program->m_pTrackingTemplate->OpenDocumentFile(QString()));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->DoSave(m_dir.filePath(QStringLiteral("road.fow"))));
        Main()->UpdateCommandUI();
        QAction* start = Main()->CommandAction(ID_TRACKING_START);
        ASSERT_TRUE(start->isEnabled());
        start->trigger();
        EXPECT_FALSE(doc->m_bRun);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Tracking stopped!");
        ShootStep(Main(), "2-after-run");
    }

    {
        SCOPED_TRACE("step 5: the tracks against the drawn paths");
        const sWhoThresholds thresholds;
        for (int i = 0; i < doc->GetObjectCount(); ++i)
            doc->GetTrack(i)->Evaluate(doc->m_nStopReactThres, 1.0f);
        doc->ClassifyTracks(thresholds);
        for (std::size_t d = 0; d < video.discs.size(); ++d) {
            const sDiscPath& disc = video.discs[d];
            SCOPED_TRACE(testing::Message() << "disc " << d << " from " << disc.x0 << "," << disc.y0);
            const CTrack* track = FollowingTrack(*doc, disc, video.frames);
            ASSERT_NE(track, nullptr) << "no track follows the disc";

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
            EXPECT_EQ(track->m_nWhoClass, ExpectedWhoClass(truth, thresholds));
        }
        ShootStep(m_program->GetTrackingView(), "3-tracks");
    }
}
