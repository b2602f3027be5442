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

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The menu bar as the user reads it: the titles of the shown menus, and of
// the entries of the menu with that title once it opened (its entries then
// have their state), each without its '&' marks and key text. A submenu is
// named by its path: "File > Export".
QStringList ShownMenus(CMainFrame* frame);
QStringList ShownEntries(CMainFrame* frame, const QString& menu);
// The shown entry of that title in the shown menu of that title (after the
// menu opened); null when either is not shown.
QAction* MenuEntry(CMainFrame* frame, const QString& menu, const QString& entry);
// Chooses the entry as the user does: false, and nothing runs, when it is
// not shown or disabled.
bool ChooseMenuEntry(CMainFrame* frame, const QString& menu, const QString& entry);

// What the stand-ins and test views were asked to do, in order.
QStringList& ShellLog();

// A picture of dark discs (grey 40) of that radius at the centres on a light
// ground (grey 230), as cells look in transmitted light to the program's
// default threshold; written in the form the file name's suffix names.
bool WriteDiscPicture(const QString& path, QSize size, const std::vector<QPoint>& centres, double radius,
                      QImage::Format format = QImage::Format_Grayscale8);

class CFakeGrabber : public IShellGrabber {
public:
    QString GetParameterString(int id) const override
    {
        return id == 212 ? m_capture : id == 223 ? m_videoPath : id == 150 ? m_profile : QString();
    }
    void SetParameterString(int id, const QString& value) override
    {
        (id == 212 ? m_capture : id == 150 ? m_profile : m_videoPath) = value;
    }
    bool IsInit() const override { return m_init; }
    void StartDlg(QWidget* parent) override
    {
        ShellLog() << QStringLiteral("grabber:options %1").arg(parent ? parent->objectName() : QStringLiteral("none"));
    }
    void CaptureSequence() override { ShellLog() << QStringLiteral("grabber:record"); }
    bool IsSnapshotMode() const override { return m_snapshotMode; }
    bool IsPlayback() const override { return m_playback; }
    void Snapshot(int wait) override
    {
        ShellLog() << QStringLiteral("grabber:snapshot %1").arg(wait);
        m_snapshotMode = true;
    }
    QString m_capture;
    QString m_videoPath;
    QString m_profile;
    bool m_init = false;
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

// A document in the role of the image, tracking or form documents; it
// reports tracking Start (45010) and notes the files opened into it.
class CShellTestDoc : public CDocument {
    DECLARE_DYNCREATE(CShellTestDoc)

public:
    CShellTestDoc();
    BOOL OnOpenDocument(const QString& path) override;
    // The file names the test documents were asked to read, in order.
    static QStringList& Opened();
};

// The tracking form: reports the commands the application hands it.
class CTestTrackingForm : public CView, public ITrackingForm {
    Q_OBJECT
    DECLARE_DYNCREATE(CTestTrackingForm)

public:
    CTestTrackingForm();
    CView* GetTrackingView() override { return nullptr; }
    CView* GetImageView() override { return nullptr; }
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
    BOOL OnNewDocument() override { return s_bOpenFails ? FALSE : CDocument::OnNewDocument(); }
    CView* GetTotalView() override { return GetFirstView(); }
    CDocument* GetTotalVideoDoc() override { return m_pVideoDoc; }
    CCmdTarget* GetActiveForm() override { return nullptr; }
    CView* GetVideoView() override { return nullptr; }
    CCmdTarget* GetResultsForm() override { return nullptr; }
    CCmdTarget* GetResultsFormTrackingDocument() override { return nullptr; }
    CCmdTarget* GetLiveVideoObjectData() override { return nullptr; }
    int GetFormMode() const override { return m_formMode; }
    bool IsTrackingRunActive() const override { return m_trackingRun; }
    int m_formMode = 0;
    bool m_trackingRun = false;
    CDocument* m_pVideoDoc = nullptr;
    // The database cannot be opened.
    static inline bool s_bOpenFails = false;
};

// Any view; as the database's container view it reports Init Video.
class CTestView : public CView {
    Q_OBJECT
    DECLARE_DYNCREATE(CTestView)

public:
    CTestView();
};

// The application with the test classes in the roles of the program's
// document classes; it also takes command 40003 (continuous grabbing).
class CTestOrvanApp : public COrvanApp {
public:
    CTestOrvanApp();
    // The test class in the role of the named program class, or null.
    static const CRuntimeClass* TestClass(const QString& name);
};

class ShellFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the application; the INI file may be prepared before. A null
    // grabber or engine takes the stand-in m_grabber or m_engine.
    void Start(IShellGrabber* grabber = nullptr, IShellSegmentation* engine = nullptr);
    // Runs on the new application before InitInstance when set.
    std::function<void(CTestOrvanApp&)> m_prepare;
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
