#pragma once
// A grabber playing a video file the test made (source 0), with the
// parent and main window recording what reaches them.

#include "capture/VideoFileDlg.h"
#include "tests/capture/GrabberFixture.h"
#include "tests/capture/VideoFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

class VideoFileFixture : public GrabberFixture {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString MakeFile(const QString& name, videotest::Kind kind, int frames, double fps = 25.0)
    {
        const QString path = Path(name);
        EXPECT_TRUE(videotest::MakeVideo(path, kind, frames, fps));
        return path;
    }
    // Initialises the grabber with the file as source 0.
    bool InitWithFile(const QString& path)
    {
        m_grabber->SetVideoSource(FG_SOURCE_VIDEO_FILE);
        m_grabber->m_strInputFile = path;
        return Init();
    }
    int Shown(videotest::Kind kind) { return videotest::FrameShown(m_image, kind); }
    int CountToParent(WPARAM code) const
    {
        int n = 0;
        for (const auto& m : m_parent.received)
            n += m.message == CFGDShow::m_msgGrabbixToApp && m.wParam == code ? 1 : 0;
        return n;
    }
    // Runs the event loop until done() or the timeout.
    static bool WaitFor(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QThread::msleep(2);
        }
        return true;
    }

    QTemporaryDir m_dir;
};
