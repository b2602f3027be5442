#pragma once
// Stand-ins for the subsystems behind the shell's seams, test documents and
// views in the roles of the image, tracking and database classes, and a
// fixture that starts the application on a fresh data folder.

#include "app/shell/MainFrame.h"
#include "app/shell/OrvanApp.h"
#include "platform/framework/ShellSeams.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/Document.h"
#include "platform/framework/View.h"

#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// What the stand-ins and test views were asked to do, in order.
QStringList& ShellLog();

class CFakeGrabber : public IShellGrabber {
public:
    QString GetParameterString(int id) const override { return id == 212 ? m_capture : id == 223 ? m_videoPath : QString(); }
    void SetParameterString(int id, const QString& value) override { (id == 212 ? m_capture : m_videoPath) = value; }
    bool IsSnapshotMode() const override { return m_snapshotMode; }
    bool IsPlayback() const override { return m_playback; }
    void Snapshot(int wait) override
    {
        ShellLog() << QStringLiteral("grabber:snapshot %1").arg(wait);
        m_snapshotMode = true;
    }
    QString m_capture;
    QString m_videoPath;
    bool m_snapshotMode = true;
    bool m_playback = false;
};

class CFakeSegmentation : public IShellSegmentation {
public:
    DWORD GetFormType() const override { return m_type; }
    void SetFormType(DWORD type) override { m_type = type; }
    DWORD GetFormType2() const override { return m_type2; }
    void SetFormType2(DWORD type2) override { m_type2 = type2; }
    void SetFormParameterAndModel(double parameter, double model) override { m_parameter = parameter + model; }
    void RemoveAllRegionsAndClasses() override { ShellLog() << QStringLiteral("engine:remove all"); }
    DWORD m_type = 0xFFFFFFFF;
    DWORD m_type2 = 0xFFFFFFFF;
    double m_parameter = 5;
};

// A document in the role of the image, tracking or form documents.
class CShellTestDoc : public CDocument {
    DECLARE_DYNCREATE(CShellTestDoc)

public:
    BOOL OnOpenDocument(const QString& path) override;
};

// A view that takes the tracking commands and reports them.
class CTestTrackingView : public CView, public ITrackingView {
    Q_OBJECT
    DECLARE_DYNCREATE(CTestTrackingView)

public:
    CTestTrackingView();
};

class CTestImageView : public CView, public IImageView {
    Q_OBJECT
    DECLARE_DYNCREATE(CTestImageView)
};

// The database document with its container view (any view of its own).
class CTestDatabaseDoc : public CDocument, public IDatabaseDocument {
    DECLARE_DYNCREATE(CTestDatabaseDoc)

public:
    CView* GetTotalView() override { return GetFirstView(); }
    bool LoadImageFileInTotalView(const QString& path) override
    {
        ShellLog() << QStringLiteral("db:load ") + QFileInfo(path).fileName();
        return true;
    }
    CCmdTarget* GetActiveForm() override { return nullptr; }
    CView* GetVideoView() override { return nullptr; }
    CCmdTarget* GetResultsForm() override { return nullptr; }
    CCmdTarget* GetResultsFormTrackingDocument() override { return nullptr; }
    CCmdTarget* GetLiveVideoObjectData() override { return nullptr; }
    int GetFormMode() const override { return m_formMode; }
    bool IsTrackingRunActive() const override { return m_trackingRun; }
    int m_formMode = 0;
    bool m_trackingRun = false;
};

class CTestView : public CView {
    Q_OBJECT
    DECLARE_DYNCREATE(CTestView)
};

// The application with the test classes in the roles of the program's
// document classes; it also takes command 40003 (continuous grabbing).
class CTestOrvanApp : public COrvanApp {
public:
    CTestOrvanApp();
};

class ShellFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the application; the INI file may be prepared before. A null
    // grabber or engine takes the stand-in m_grabber or m_engine.
    void Start(IShellGrabber* grabber = nullptr, IShellSegmentation* engine = nullptr);
    // Ends it as closing the program does (close, ExitInstance, delete).
    void Stop();
    static QString DataRoot();
    static QString IniPath() { return DataRoot() + QStringLiteral("orvan32.ini"); }
    void WriteIni(const QString& section, const QString& key, const QString& value);
    static void FlushDeletes();
    CMainFrame* Frame() const { return m_app->GetMainFrameWnd(); }

    CFakeGrabber m_grabber;
    CFakeSegmentation m_engine;
    std::unique_ptr<CTestOrvanApp> m_app;
};
