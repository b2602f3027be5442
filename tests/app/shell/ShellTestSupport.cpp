#include "tests/app/shell/ShellTestSupport.h"

#include "app/shell/CommandIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/util/FolderUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

IMPLEMENT_DYNCREATE(CShellTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestTrackingView, CView)
IMPLEMENT_DYNCREATE(CTestImageView, CView)
IMPLEMENT_DYNCREATE(CTestDatabaseDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestView, CView)

QStringList& ShellLog()
{
    static QStringList log;
    return log;
}

BOOL CShellTestDoc::OnOpenDocument(const QString& path)
{
    // Opens what exists, like an image document that reads any file.
    return QFileInfo::exists(path);
}

CTestTrackingView::CTestTrackingView()
{
    BeginCommandMap();
    OnCommandRange(ID_TRACKING_START, ID_TRACKS_PROPERTIES,
                   [](UINT id) { ShellLog() << QStringLiteral("tracking view:%1").arg(id); });
    OnUpdateCommandUI(ID_TRACKS_ALL, [](CCmdUI* ui) { ui->SetCheck(1); });
}

CTestOrvanApp::CTestOrvanApp()
{
    SetClassResolver([](const QString& name) -> const CRuntimeClass* {
        if (name == QLatin1String("CDIBDocEx") || name == QLatin1String("COrvanDoc") ||
            name == QLatin1String("CTrackingDoc"))
            return RUNTIME_CLASS(CShellTestDoc);
        if (name == QLatin1String("CDIBVwEx"))
            return RUNTIME_CLASS(CTestImageView);
        if (name == QLatin1String("COrvanView"))
            return RUNTIME_CLASS(CTestTrackingView);
        if (name == QLatin1String("CDBDocADO"))
            return RUNTIME_CLASS(CTestDatabaseDoc);
        if (name == QLatin1String("CDBTotalVw") || name == QLatin1String("CTrackingForm"))
            return RUNTIME_CLASS(CTestView);
        if (name == QLatin1String("CMDIChildWnd") || name == QLatin1String("CChildFrameTotal"))
            return RUNTIME_CLASS(CMDIChildWnd);
        if (name == QLatin1String("CChartDoc") || name == QLatin1String("CChartView") ||
            name == QLatin1String("CGridDoc2") || name == QLatin1String("CObjDataDoc") ||
            name == QLatin1String("CGridView2") || name == QLatin1String("CGridFrame"))
            return CRuntimeClass::FromName(name);
        return nullptr; // the rest of the template set's classes do not exist here
    });
    BeginCommandMap();
    OnCommand(ID_LIVE_VIDEO, [] { ShellLog() << QStringLiteral("app:live video"); });
}

QString ShellFixture::DataRoot()
{
    return GetTorvexDataFolder();
}

void ShellFixture::SetUp()
{
    QDir(DataRoot()).removeRecursively();
    ShellLog().clear();
    MessageBoxRecorder::Instance().Clear();
}

void ShellFixture::TearDown()
{
    if (m_app)
        Stop();
}

void ShellFixture::Start(IShellGrabber* grabber, IShellSegmentation* engine)
{
    m_app = std::make_unique<CTestOrvanApp>();
    m_app->SetGrabber(grabber ? grabber : &m_grabber);
    m_app->SetSegmentation(engine ? engine : &m_engine);
    ASSERT_TRUE(m_app->InitInstance());
}

void ShellFixture::Stop()
{
    if (Frame() && Frame()->isVisible())
        Frame()->close();
    m_app->ExitInstance();
    m_app.reset();
    FlushDeletes();
}

void ShellFixture::WriteIni(const QString& section, const QString& key, const QString& value)
{
    QDir().mkpath(DataRoot());
    ASSERT_TRUE(WritePrivateProfileString(section, key, value, IniPath()));
}

void ShellFixture::FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
