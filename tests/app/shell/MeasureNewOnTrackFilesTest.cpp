// Measure > New with track files open, as a user meets it: two track files
// opened with File > Open while a video plays in the grabber, each window in
// turn made the active one, New chosen from the menu and its question
// answered. New acts on the active window's track file only, its question
// names that file, and a file changes only when the user answered Yes to
// the question naming it (No keeps its tracks and adds the run's behind
// them). A track file open behind another window is never touched.
#include "tests/app/shell/RoadFixture.h"

#include "app/shell/CommandIds.h"
#include "capture/FGParamId.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackElement.h"

#include <QFile>
#include <QImage>

#include <vector>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first point of every track of a track file, as the program reads it.
std::vector<QPoint> FirstPoints(const QString& path)
{
    COrvanDoc doc;
    std::vector<QPoint> points;
    if (!doc.OnOpenDocument(path))
        return points;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        points.emplace_back(int(doc.GetTrack(i)->GetX(0)), int(doc.GetTrack(i)->GetY(0)));
    return points;
}

// A track file of straight tracks, one starting at each of the points.
void WriteTrackFile(const QString& path, const std::vector<QPoint>& starts)
{
    COrvanDoc doc;
    doc.OnNewDocument();
    constexpr int kPoints = 10;
    for (const QPoint& start : starts) {
        CTrack* track = doc.AddNewTrack();
        track->SetSize(kPoints, 0);
        for (int i = 0; i < kPoints; ++i) {
            C3DTrackElement2009 e;
            const DWORD time = i == 0 ? DWORD(kPoints) : DWORD(40 * i);
            e.Set(time, WORD(start.x() + 2 * i), WORD(start.y()), 0, 100, 40, 0.0f, 0, 0);
            track->AddPoint(e, WORD(i));
        }
        track->Evaluate(doc.m_nStopReactThres, 1.0f);
    }
    doc.m_nFrameCounter = kPoints;
    ASSERT_TRUE(doc.OnSaveDocument(path));
}

class MeasureNewOnTrackFiles : public ProgramRoadFixture {
protected:
    // The disc video plays in the library's grabber, so that a Start that
    // reaches a track file really runs and writes it.
    void PlayVideo()
    {
        const sDiscVideo video = sDiscVideo::Standard();
        const QString file = m_dir.filePath(QStringLiteral("discs.avi"));
        ASSERT_TRUE(video.Write(file));
        FGBoard* grabber = GetFG();
        ASSERT_NE(grabber, nullptr);
        grabber->SetVideoSource(FG_SOURCE_VIDEO_FILE);
        grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, file);
        m_image.InitDIB(DWORD(video.width), DWORD(video.height), 24);
        m_live.resize(video.width, video.height);
        ASSERT_TRUE(grabber->Init(&m_image, &m_live, CRect(0, 0, video.width, video.height), 0));
        m_bv.m_AOIDoc.SetImageSize(video.width, video.height, TRUE);
        grabber->SetMode(0);
        grabber->Snapshot(0);
    }
    // File > Open of the file: the window it opens, now the active one.
    CMDIChildWnd* Open(const QString& path)
    {
        CommonDialogRecorder::Instance().QueueFile(path);
        Main()->CommandAction(ID_FILE_OPEN)->trigger();
        return Main()->MDIGetActive();
    }
    // Measure > New with the window active; the answer (0: the user presses
    // Enter) goes to the first question. The questions asked, in order.
    std::vector<MessageBoxRequest> NewFrom(CMDIChildWnd* frame, int answer)
    {
        // A run that reaches a file runs the video to its end: the next
        // one starts from the first frame again.
        EXPECT_TRUE(RewindInThePlayer());
        Main()->MDIActivate(frame);
        MessageBoxRecorder::Instance().Clear();
        if (answer != 0)
            MessageBoxRecorder::Instance().QueueAnswer(answer);
        Main()->UpdateCommandUI();
        QAction* action = Main()->CommandAction(ID_START_MEASUREMENT);
        EXPECT_TRUE(action->isEnabled()) << "Measure > New is disabled";
        action->trigger();
        return MessageBoxRecorder::Instance().Requests();
    }
};

TEST_F(MeasureNewOnTrackFiles, NewActsOnTheActiveTrackFileOnlyAndChangesItOnlyAfterAYesNamingIt)
{
    PlayVideo();
    ASSERT_FALSE(HasFatalFailure());
    const QString a = m_dir.filePath(QStringLiteral("a.fow"));
    const QString b = m_dir.filePath(QStringLiteral("b.fow"));
    const std::vector<QPoint> startsA = {{20, 30}, {40, 90}};
    const std::vector<QPoint> startsB = {{100, 50}, {150, 60}, {200, 70}};
    WriteTrackFile(a, startsA);
    WriteTrackFile(b, startsB);
    ASSERT_FALSE(HasFatalFailure());
    CMDIChildWnd* frameA = Open(a);
    CMDIChildWnd* frameB = Open(b);
    ASSERT_NE(frameA, nullptr);
    ASSERT_NE(frameB, nullptr);
    ASSERT_NE(frameA, frameB);
    ASSERT_EQ(frameA->GetActiveDocument()->GetPathName(), a);
    ASSERT_EQ(frameB->GetActiveDocument()->GetPathName(), b);
    QByteArray bytesA = Bytes(a);
    QByteArray bytesB = Bytes(b);

    // The question New asks names the active window's file, not the other.
    const auto asksAbout = [](const std::vector<MessageBoxRequest>& asked, const QString& file, const QString& other) {
        if (asked.empty())
            return testing::AssertionFailure() << "no question";
        const QString text = asked.front().text;
        if (!text.contains(QLatin1String("Overwrite previous measurement?")) || !text.contains(file) ||
            text.contains(other))
            return testing::AssertionFailure() << text.toStdString();
        return testing::AssertionSuccess();
    };

    {
        SCOPED_TRACE("A active, Cancel: neither file changes");
        const auto asked = NewFrom(frameA, IDCANCEL);
        EXPECT_TRUE(asksAbout(asked, a, b));
        EXPECT_EQ(Bytes(a), bytesA);
        EXPECT_EQ(Bytes(b), bytesB);
    }
    {
        SCOPED_TRACE("B active, Enter: the default is No, B keeps its tracks, A is untouched");
        const auto asked = NewFrom(frameB, 0);
        ASSERT_TRUE(asksAbout(asked, b, a));
        EXPECT_EQ(MessageBoxDefaultAnswer(asked.front().type), IDNO);
        EXPECT_EQ(Bytes(a), bytesA);
        const std::vector<QPoint> nowB = FirstPoints(b);
        ASSERT_GE(nowB.size(), startsB.size());
        EXPECT_EQ(std::vector<QPoint>(nowB.begin(), nowB.begin() + std::ptrdiff_t(startsB.size())), startsB);
        bytesB = Bytes(b);
    }
    {
        SCOPED_TRACE("A active, Yes: A alone is written anew");
        const auto asked = NewFrom(frameA, IDYES);
        EXPECT_TRUE(asksAbout(asked, a, b));
        EXPECT_NE(Bytes(a), bytesA);
        EXPECT_EQ(Bytes(b), bytesB);
        bytesA = Bytes(a);
    }
    {
        SCOPED_TRACE("an image window active: New asks about no track file and touches none");
        const QString picture = m_dir.filePath(QStringLiteral("field.bmp"));
        QImage field(64, 48, QImage::Format_RGB888);
        field.fill(Qt::gray);
        ASSERT_TRUE(field.save(picture));
        CMDIChildWnd* image = Open(picture);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image, frameA);
        ASSERT_NE(image, frameB);
        // Without the window mode New asks for the tracking form's file.
        CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
        const auto asked = NewFrom(image, 0);
        EXPECT_TRUE(asked.empty()) << asked.front().text.toStdString();
        EXPECT_EQ(Bytes(a), bytesA);
        EXPECT_EQ(Bytes(b), bytesB);
    }
}

} // namespace
