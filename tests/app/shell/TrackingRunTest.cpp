// A contour tracking run in the program, as a user makes it: the capture
// library plays a video of moving discs, a new track file comes from the
// tracking template, Tracking > Start runs to the end of the video, and the
// track view shows the discs' tracks afterwards.
#include "tests/app/shell/ProgramTrackingFixture.h"
#include "tests/app/shell/TrackInvariants.h"

#include "analysis/engine/BV.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ShellGrabber.h"
#include "app/shell/ShellSegmentation.h"
#include "capture/FGBoard.h"
#include "capture/FGParamId.h"
#include "capture/Grabbix.h"
#include "platform/framework/FrameWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/RunServices.h"
#include "tracking/tracks/Track.h"
#include "image/engine/AOI.h"
#include "image/engine/Net.h"
#include "tracking/tracks/FolParams.h"
#include "tools/discvideo/DiscVideo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A disc on a straight path, in pixels per frame.
struct sMovingDisc {
    double x0, y0, vx, vy;
};

constexpr int kDiscRadius = 8;
constexpr int kVideoFrames = 40;
const sMovingDisc kDiscs[] = {{40, 60, 2, 0}, {60, 170, 2, -1}, {250, 120, -2, 1}};

// Dark discs on a light ground, as cells look in transmitted light.
bool MakeDiscVideo(const QString& path)
{
    const cv::Size size(320, 240);
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25.0,
                           size);
    if (!writer.isOpened())
        return false;
    for (int k = 0; k < kVideoFrames; ++k) {
        cv::Mat frame(size, CV_8UC3, cv::Scalar::all(230));
        for (const sMovingDisc& d : kDiscs)
            cv::circle(frame, cv::Point(int(std::lround(d.x0 + d.vx * k)), int(std::lround(d.y0 + d.vy * k))),
                       kDiscRadius, cv::Scalar::all(40), cv::FILLED, cv::LINE_8);
        writer.write(frame);
    }
    return true;
}

double DistanceToPath(const sMovingDisc& d, double x, double y)
{
    return std::abs((x - d.x0) * d.vy - (y - d.y0) * d.vx) / std::hypot(d.vx, d.vy);
}

quint16 CountInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.read(68);
    return bytes.size() < 68 ? 0 : quint16(quint8(bytes[66]) | (quint8(bytes[67]) << 8));
}

} // namespace

TEST_F(ProgramTrackingFixture, StartFromTheMenuTracksTheDiscsOfAPlayedVideoToItsEnd)
{
    const QString video = m_dir.filePath(QStringLiteral("discs.avi"));
    ASSERT_TRUE(MakeDiscVideo(video));

    // The library's grabber plays the file into its image inside a live window.
    FGBoard* grabber = GetFG();
    ASSERT_NE(grabber, nullptr);
    grabber->SetVideoSource(FG_SOURCE_VIDEO_FILE);
    grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, video);
    m_image.InitDIB(320, 240, 24);
    m_live.resize(320, 240);
    ASSERT_TRUE(grabber->Init(&m_image, &m_live, CRect(0, 0, 320, 240), 0));
    ASSERT_TRUE(grabber->IsPlayback());
    ASSERT_EQ(grabber->GetParameter(FGPARAM_FRAME_COUNT), kVideoFrames);
    // As the video window does when it opens on a file: the regions learn
    // the image size and the first frame is shown.
    m_bv.m_AOIDoc.SetImageSize(int(grabber->GetWidth()), int(grabber->GetHeight()), TRUE);
    grabber->SetMode(0);
    grabber->Snapshot(0);

    // A new track file from the tracking template, saved under its name.
    CDocument* created = m_program->m_pTrackingTemplate->OpenDocumentFile(QString());
    auto* doc = dynamic_cast<COrvanDoc*>(created);
    ASSERT_NE(doc, nullptr);
    const QString trackFile = m_dir.filePath(QStringLiteral("discs.fow"));
    ASSERT_TRUE(doc->DoSave(trackFile));
    ASSERT_EQ(doc->GetPathName(), trackFile);

    // Tracking > Start; the run ends by itself at the end of the video.
    Main()->UpdateCommandUI();
    QAction* start = Main()->CommandAction(ID_TRACKING_START);
    ASSERT_TRUE(start->isEnabled());
    start->trigger();

    EXPECT_FALSE(doc->m_bRun);
    EXPECT_FALSE(Main()->m_bMeasurementRunning);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Tracking stopped!");
    // Every disc was followed for most of the video on its own path, and
    // the file holds what the document shows.
    ASSERT_GE(doc->GetObjectCount(), int(std::size(kDiscs)));
    for (const sMovingDisc& disc : kDiscs) {
        bool followed = false;
        for (int i = 0; i < doc->GetObjectCount() && !followed; ++i) {
            const CTrack* track = doc->GetTrack(i);
            bool onPath = track->GetPointCount() >= kVideoFrames / 2;
            for (int p = 0; onPath && p < track->GetPointCount(); ++p)
                onPath = DistanceToPath(disc, track->GetX(p), track->GetY(p)) <= 1.0;
            followed = onPath;
        }
        EXPECT_TRUE(followed) << disc.x0 << "," << disc.y0;
    }
    EXPECT_EQ(CountInFile(trackFile), doc->GetObjectCount());

    // What the user sees afterwards: the track view with the tracks.
    CView* view = m_program->GetTrackingView();
    ASSERT_NE(view, nullptr);
    view->repaint();
    const QImage shot = view->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString out = qEnvironmentVariable("TORVEX_TEST_OUTPUT", QStringLiteral("."));
    EXPECT_TRUE(shot.save(out + QStringLiteral("/tracking-run-track-view.png")));
}

// Small discs that never move lie between the sample points of the entry
// net (20 pixels apart on a 768 x 576 frame): the run takes them, and the
// moving ones, from the objects of its first frame, so every disc is
// followed from the first processed frame on.
TEST_F(ProgramTrackingFixture, EveryStillAndMovingDiscIsFollowedFromTheFirstFrame)
{
    sDiscVideo video;
    video.width = 768;
    video.height = 576;
    video.frames = 20;
    video.radius = 5;
    // Still discs half-way between the sample points of the entry net that
    // the run lays over the frame's region (as it lays it: the settings'
    // number of points, step 2).
    m_bv.m_AOIDoc.SetImageSize(video.width, video.height, TRUE);
    CAOI* region = m_bv.m_AOIDoc.GetActiveAOI(TRUE);
    ASSERT_NE(region, nullptr);
    const CRect bounds = region->GetRect();
    CNet net;
    net.Create(&bounds, m_services.m_pFolParams->FolParamAnzNet, 2);
    ASSERT_GE(net.GetSize(), 2);
    const int spacing = net.m_points[1].x - net.m_points[0].x;
    ASSERT_GE(spacing, 4 * video.radius);
    const CPoint origin = net.m_points[0];
    for (const int row : {3, 9, 21})
        for (const int col : {5, 11, 17, 23, 29})
            video.discs.push_back({double(origin.x + col * spacing + spacing / 2),
                                   double(origin.y + row * spacing + spacing / 2), 0, 0, 0, 0});
    video.discs.push_back({100, 520, 3, 0, 0, 0});
    video.discs.push_back({680, 320, -3, 0, 0, 0});
    video.discs.push_back({60, 140, 0, 3, 0, 0});
    video.discs.push_back({300, 260, 4, 3, 0, 0});
    const QString file = m_dir.filePath(QStringLiteral("still-and-moving.avi"));
    ASSERT_TRUE(video.Write(file));

    FGBoard* grabber = GetFG();
    ASSERT_NE(grabber, nullptr);
    grabber->SetVideoSource(FG_SOURCE_VIDEO_FILE);
    grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, file);
    m_image.InitDIB(video.width, video.height, 24);
    m_live.resize(video.width, video.height);
    ASSERT_TRUE(grabber->Init(&m_image, &m_live, CRect(0, 0, video.width, video.height), 0));
    ASSERT_EQ(grabber->GetParameter(FGPARAM_FRAME_COUNT), video.frames);
    m_bv.m_AOIDoc.SetImageSize(video.width, video.height, TRUE);
    grabber->SetMode(0);
    grabber->Snapshot(0); // the video window shows frame 0; the run goes on from frame 1

    auto* doc = dynamic_cast<COrvanDoc*>(m_program->m_pTrackingTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->DoSave(m_dir.filePath(QStringLiteral("still-and-moving.fow"))));
    // Tracking > Contour Tracking, then Tracking > Start.
    Main()->UpdateCommandUI();
    QAction* contour = Main()->CommandAction(ID_TRACKING_CONTOUR);
    ASSERT_NE(contour, nullptr);
    ASSERT_TRUE(contour->isEnabled());
    contour->trigger();
    ASSERT_EQ(doc->m_nTrackingMode, 0);
    Main()->UpdateCommandUI();
    QAction* start = Main()->CommandAction(ID_TRACKING_START);
    ASSERT_TRUE(start->isEnabled());
    start->trigger();
    ASSERT_FALSE(doc->m_bRun);
    ExpectTracksKeepThePathInvariants(*doc, video, false);

    // Every track that began on the run's first frame has its second point
    // at the same, earliest time, and its first point on its disc's place
    // in one and the same frame of the video.
    ASSERT_GT(doc->GetObjectCount(), 0);
    DWORD secondPoint = ~DWORD(0);
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        if (doc->GetTrack(i)->GetPointCount() >= 2)
            secondPoint = std::min(secondPoint, doc->GetTrack(i)->GetElement(1).m_Time);
    EXPECT_LE(secondPoint, DWORD(2 * std::lround(1000.0 / video.fps)));
    std::set<int> startFrames; // of the moving discs
    for (const sDiscPath& disc : video.discs) {
        int startFrame = -1;
        for (int i = 0; i < doc->GetObjectCount() && startFrame < 0; ++i) {
            const CTrack* track = doc->GetTrack(i);
            if (track->GetPointCount() < 3 || track->GetElement(1).m_Time != secondPoint)
                continue;
            for (int k = 0; k < video.frames && startFrame < 0; ++k)
                if (std::hypot(track->GetX(0) - disc.X(k), track->GetY(0) - disc.Y(k)) <= 1.5)
                    startFrame = k;
        }
        EXPECT_GE(startFrame, 0) << (disc.IsStill() ? "still" : "moving") << " disc at " << disc.x0 << ","
                                 << disc.y0;
        if (!disc.IsStill() && startFrame >= 0)
            startFrames.insert(startFrame);
    }
    EXPECT_EQ(startFrames.size(), 1u);
}
