/*
 * Builds a small running application before each framework test and takes it down afterwards.
 * SetUp starts from an empty command log, makes the application, hands it the frame and then the
 * template, and shows the frame. TearDown drops the application first and flushes the pending
 * deletions after that, so that what it posted for deletion is gone before the next test.
 */
#pragma once
// An application with a profile file of its own, an MDI main frame and the
// text-document template, for the framework tests.

#include "tests/platform/framework/FrameworkTestDocs.h"

#include "platform/framework/MDIChildWnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class FrameworkFixture : public testing::Test {
protected:
    void SetUp() override
    {
        CommandLog().clear();
        m_app = std::make_unique<CTestApp>();
        m_app->m_pszProfileName = m_dir.filePath(QStringLiteral("test.ini"));
        m_frame = new CTestFrame;
        m_app->SetMainFrame(m_frame);
        m_template = new CTestTemplate(QStringLiteral("\nText\nText\nText Files (*.txt)\n.txt;.text\n\n"));
        m_app->AddDocTemplate(m_template);
        m_frame->resize(800, 600);
        m_frame->show();
    }
    void TearDown() override
    {
        m_app.reset();
        FlushDeletes();
    }

    // Qt carries out deferred deletions from an event loop, and none runs here, so they are sent
    // by hand.
    static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    CTextDoc* NewDoc() { return static_cast<CTextDoc*>(m_template->OpenDocumentFile(QString())); }
    static CMDIChildWnd* FrameOf(CDocument* doc) { return doc->GetFirstView()->GetParentFrame(); }
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<CTestApp> m_app;
    CTestFrame* m_frame = nullptr;
    CTestTemplate* m_template = nullptr;
};
