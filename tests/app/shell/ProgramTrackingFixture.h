#pragma once
// The program's application wired for tracking runs as its start does: the
// real document classes, the capture library's grabber and the
// segmentation engine, with the run services the tracking document calls.
#include "tests/app/shell/ShellTestSupport.h"

#include "analysis/engine/BV.h"
#include "app/shell/ShellGrabber.h"
#include "app/shell/ShellRunServices.h"
#include "app/shell/ShellSegmentation.h"
#include "capture/FGBoard.h"
#include "capture/Grabbix.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/RunServices.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// The program's application with its real document classes, the library's
// grabber and the segmentation engine, wired for tracking runs as the
// program's start does.
class ProgramTrackingFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        StartProgram();
    }
    void TearDown() override
    {
        StopProgram();
        ShellFixture::TearDown();
    }
    // Starts the program on the fixture's engine and grabber, as its start does.
    void StartProgram()
    {
        m_program = std::make_unique<COrvanApp>();
        m_program->SetSegmentation(&m_segmentation);
        m_program->SetLineDataEngine(&m_bv);
        m_program->SetGrabber(&m_shellGrabber);
        ASSERT_TRUE(m_program->InitInstance());
        ConnectRunServices(m_services, *m_program, m_bv);
        COrvanDoc::SetRunServices(&m_services);
    }
    // Closes the program as the user does; its data folder stays.
    void StopProgram()
    {
        if (FGBoard* grabber = GetFG(); grabber && grabber->IsInit())
            grabber->Exit();
        COrvanDoc::SetRunServices(nullptr);
        if (!m_program)
            return;
        if (CMainFrame* frame = m_program->GetMainFrameWnd(); frame && frame->isVisible())
            frame->close();
        m_program->ExitInstance();
        m_program.reset();
        FlushDeletes();
    }
    CMainFrame* Main() const { return m_program->GetMainFrameWnd(); }

    QTemporaryDir m_dir;
    // The grabber's target image and the live window it plays into; both
    // outlive the grabber's Exit.
    CDIB m_image;
    QWidget m_live;
    CBV m_bv;
    CShellSegmentation m_segmentation{m_bv};
    CShellGrabber m_shellGrabber;
    CRunServices m_services;
    std::unique_ptr<COrvanApp> m_program;
};

