#include "app/shell/OrvanApp.h"
#include "analysis/linedata/windows/LineDataDevices.h"
#include "analysis/linedata/windows/LineDataDoc.h"
#include "analysis/linedata/windows/SeqControl.h"

#include "platform/excel/ExcelApplication.h"
#include "script/ScriptBackend.h"

#include "app/shell/CommandIds.h"
#include "app/shell/DIBMultiDocTemplate.h"
#include "app/shell/ShellTrackingHost.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ShellGrabber.h"
#include "controls/host/ControlLibraries.h"
#include "data/windows/DataWindows.h"
#include "data/windows/GridView2.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/DIBVwEx.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "image/windows/ImageWindows.h"
#include "image/windows/ObjDataCountTable.h"
#include "platform/archive/WholeFile.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/OpenFailure.h"
#include "platform/framework/View.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/util/CaptureCursor.h"
#include "platform/util/FolderUtils.h"
#include "platform/util/PathUtils.h"
#include "samples/database/DBDocADO.h"
#include "samples/forms/DBResults.h"
#include "samples/windows/OrphanTrackFiles.h"
#include "samples/windows/OverviewTable.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/TrackDocTemplate.h"
#include "tracking/forms/TrackingForm.h"
#include "tracking/forms/TrackingForm3.h"
#include "samples/reports/ReportTemplate.h"

#include <QDir>
#include <QFileInfo>

IMPLEMENT_DYNAMIC(COrvanApp, CWinApp)

namespace {

IShellSegmentation g_noSegmentation;
IShellGrabber g_noGrabber;

const QString kImageDocString = QStringLiteral(
    "\n\nDIBDocEx Document\nImage Files\n.bmp;.jpg;.jp2;.tif;.png;.pga;.pcx;.wmf;.jbg;.pgx\nDIBDocEx.Document\nDIBDocEx "
    "Document");
const QString kTrackingDocString =
    QStringLiteral("\nTorvex\nOrvan Document\nTrack Files (*.fow)\n.fow\nOrvan.Document\nOrvan Document");
const QString kDatabaseDocString =
    QStringLiteral("\nDatabase\nTorvex Document\nDataBase Files (*.mdb)\n.mdb\nTorvex.Document\nTorvex Document");
const QString kTrackingFormDocString =
    QStringLiteral("\nTracking\nTorvex Tracking\nTracking Files (*.fow)\n.fow\nTorvex.Document\nTorvex Document");

const QString kPathSection = QStringLiteral("PathName");
const QString kTrackingSection = QStringLiteral("Tracking");
const QString kClassificationSection = QStringLiteral("TrackClassification");

// The view's frame's active view when it is of the wanted kind.
template <class Kind>
CView* ActiveViewOf(const CWinApp& app)
{
    CMDIFrameWnd* frame = app.GetMainFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    return dynamic_cast<Kind*>(view) ? view : nullptr;
}

} // namespace

COrvanApp* GetOrvanApp()
{
    return dynamic_cast<COrvanApp*>(AfxGetApp());
}

COrvanApp::COrvanApp()
    : CWinApp(QString()), m_pBV(&g_noSegmentation), m_pGrabber(&g_noGrabber),
      m_resolveClass(RegisteredClassResolver())
{
    BuildCommandMap();
}

COrvanApp::~COrvanApp()
{
    if (&GetSampleApp() == &m_SampleApp)
        SetSampleApp(nullptr);
    if (GetCountTable() == m_pCountTable.get())
        SetCountTable(nullptr);
    if (GetProfileChartTemplate() == m_SRC.GetTemplate(4))
        SetProfileChartTemplate(nullptr);
    CLineDataDevices::Uninstall();
    CDBResults::CommandHooks() = {};
    COrvanDoc::SetWhoThresholdsSource({});
    if (&TrackingHost() == m_pTrackingHost.get())
        SetTrackingHost(nullptr);
    // The templates kept aside belong to the application.
    delete m_pDatabaseTemplate;
    delete m_pTrackingFormTemplate;
}

void COrvanApp::SetSegmentation(IShellSegmentation* engine)
{
    m_pBV = engine ? engine : &g_noSegmentation;
}

void COrvanApp::SetGrabber(IShellGrabber* grabber)
{
    m_pGrabber = grabber ? grabber : &g_noGrabber;
}

QString COrvanApp::GetTrackFolder() const
{
    return AddTrailingBackslash(m_strTrackFolder);
}

QString COrvanApp::GetImageFolder() const
{
    return AddTrailingBackslash(m_strImageFolder);
}

QString COrvanApp::GetDataFolder() const
{
    return AddTrailingBackslash(m_strDataFolder);
}

CMainFrame* COrvanApp::GetMainFrameWnd() const
{
    return dynamic_cast<CMainFrame*>(GetMainFrame());
}

IDatabaseDocument* COrvanApp::GetDatabaseDocument() const
{
    if (!m_pDatabaseTemplate)
        return nullptr;
    return dynamic_cast<IDatabaseDocument*>(m_pDatabaseTemplate->GetFirstDocument());
}

CView* COrvanApp::GetTrackingForm() const
{
    if (!m_pTrackingFormTemplate)
        return nullptr;
    CDocument* doc = m_pTrackingFormTemplate->GetFirstDocument();
    CView* view = doc ? doc->GetFirstView() : nullptr;
    return dynamic_cast<ITrackingForm*>(view) ? view : nullptr;
}

CView* COrvanApp::GetImageView() const
{
    // The program's image windows, or a view that stands in for them.
    if (CView* view = ActiveViewOf<CDIBVwEx>(*this))
        return view;
    if (CView* view = ActiveViewOf<IImageView>(*this))
        return view;
    if (IDatabaseDocument* db = GetDatabaseDocument())
        return db->GetVideoView();
    auto* form = dynamic_cast<ITrackingForm*>(GetTrackingForm());
    return form ? form->GetImageView() : nullptr;
}

CView* COrvanApp::GetTrackingView() const
{
    if (CView* view = ActiveViewOf<ITrackingView>(*this))
        return view;
    auto* form = dynamic_cast<ITrackingForm*>(GetTrackingForm());
    return form ? form->GetTrackingView() : nullptr;
}

CView* COrvanApp::GetActiveDataView() const
{
    if (CView* view = ActiveViewOf<CGridView2>(*this))
        return view;
    if (CView* view = ActiveViewOf<IDataView>(*this))
        return view;
    return ActiveViewOf<ITrackingView>(*this);
}

CDocument* COrvanApp::GetActiveTrackingDocument() const
{
    CMDIFrameWnd* frame = GetMainFrame();
    CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
    return doc && m_pTrackingTemplate && doc->GetDocTemplate() == m_pTrackingTemplate ? doc : nullptr;
}

CMultiDocTemplate* COrvanApp::MakeTemplate(UINT id, const QString& docString, const char* doc, const char* frame,
                                           const char* view, bool imageTemplate)
{
    const CRuntimeClass* docClass = m_resolveClass(QString::fromLatin1(doc));
    const CRuntimeClass* frameClass = m_resolveClass(QString::fromLatin1(frame));
    const CRuntimeClass* viewClass = m_resolveClass(QString::fromLatin1(view));
    // A template waits for its document and view classes.
    if (!docClass || !frameClass || !viewClass)
        return nullptr;
    if (imageTemplate)
        return new CDIBMultiDocTemplate(id, docString, docClass, frameClass, viewClass);
    // Track files tell the user why they could not be opened.
    if (id == IDR_TRACKING_TEMPLATE)
        return new CTrackDocTemplate(id, docString, docClass, frameClass, viewClass);
    return new CMultiDocTemplate(id, docString, docClass, frameClass, viewClass);
}

void COrvanApp::CreateAppTemplates()
{
    m_pImageTemplate = static_cast<CDIBMultiDocTemplate*>(
        MakeTemplate(IDR_IMAGE_TEMPLATE, kImageDocString, "CDIBDocEx", "CMDIChildWnd", "CDIBVwEx", true));
    AddDocTemplate(m_pImageTemplate);
    COrvanDoc::SetWhoThresholdsSource([this]() -> const sWhoThresholds& { return m_WhoThresholds; });
    m_pTrackingTemplate =
        MakeTemplate(IDR_TRACKING_TEMPLATE, kTrackingDocString, "COrvanDoc", "CMDIChildWnd", "COrvanView", false);
    AddDocTemplate(m_pTrackingTemplate);
    m_pDatabaseTemplate = MakeTemplate(IDR_DATABASE_TEMPLATE, kDatabaseDocString, "CDBDocADO", "CChildFrameTotal",
                                       "CDBTotalVw", false);
    m_pTrackingFormTemplate = MakeTemplate(IDR_TRACKINGFORM_TEMPLATE, kTrackingFormDocString, "CTrackingDoc",
                                           "CMDIChildWnd", "CTrackingForm", false);
    m_SRC.CreateTemplates(m_resolveClass);
    // The tracking windows open their tables and charts from these templates.
    m_pTrackingHost = std::make_unique<CShellTrackingHost>(*this);
    SetTrackingHost(m_pTrackingHost.get());
}

CMainFrame* COrvanApp::CreateMainFrame()
{
    auto* frame = new CMainFrame;
    // Measure > New, "Measurement sequence": the sequence window over the
    // application's templates and the line-data engine, writing its charts
    // into the data folder.
    frame->SetSequenceControlFactory([this](CMainFrame* main) -> QWidget* {
        if (!m_SRC.GetTemplate(3) || !m_pLineDataEngine)
            return nullptr;
        auto* window = new CSeqControl(main);
        window->Init(m_SRC.GetTemplate(3), m_SRC.GetTemplate(0), m_pImageTemplate, m_pLineDataEngine);
        window->SetDataFolder(GetDataFolder());
        window->Create(main);
        return window;
    });
    return frame;
}

BOOL COrvanApp::InitInstance()
{
    // Data root and the one INI file in it.
    const QString common = GetCommonAppDataFolder();
    QString root = common.isEmpty() ? QString() : common + QStringLiteral("/Kalvosys/Torvex");
    if (!root.isEmpty())
        QDir().mkpath(root);
    m_strAppDataFolder = AddTrailingBackslash(root);
    m_pszProfileName = m_strAppDataFolder + QStringLiteral("orvan32.ini");

    LoadStdProfileSettings(4);
    // The database document reaches the application through its interface;
    // its class is known by name once the sample library is loaded.
    SetSampleApp(&m_SampleApp);
    (void)RUNTIME_CLASS(CDBDocADO);
    (void)RUNTIME_CLASS(CDBResults);
    // The results form's overview table and track-file clean-up.
    CDBResults::CommandHooks().showTable = [this](CDBResults& form) {
        if (CDBDocADO* db = form.GetDBDocument())
            ShowOverviewTable(*db, m_SRC.GetTemplate(0));
    };
    CDBResults::CommandHooks().cleanDatabase = [this](CDBResults& form) {
        CDBDocADO* db = form.GetDBDocument();
        if (db && !IsCleaningTrackFiles())
            CleanOrphanTrackFiles(*db, GetTrackFolder(), &form);
    };
    CDBResults::CommandHooks().busy = [] { return IsCleaningTrackFiles(); };
    // The tracking forms are known by name once their library is loaded.
    (void)RUNTIME_CLASS(CTrackingForm);
    (void)RUNTIME_CLASS(CTrackingForm3);
    // Both controls and the chart windows are registered before the
    // templates are made and the first window opens.
    LoadControlLibraries();
    RegisterDataWindows();
    RegisterImageWindows();
    CreateAppTemplates();
    m_pCountTable = std::make_unique<CObjDataCountTable>(m_SRC.GetTemplate(1), m_SRC.GetTemplate(2),
                                                         m_SRC.GetTemplate(4), m_SRC.GetTemplate(0));
    SetCountTable(m_pCountTable.get());
    SetProfileChartTemplate(m_SRC.GetTemplate(4));
    // Line-data measurements take their frames from the capture library's
    // grabber and their live image from the video document.
    if (auto* grabber = dynamic_cast<CShellGrabber*>(m_pGrabber))
        CLineDataDevices::Install(grabber->GetBoard());
    CLineDataDoc::Host().liveImage = [this](CDocTemplate*) { return m_LiveImage.For(*this); };

    // Profiles of "orvan.xml"; a current profile that cannot be selected is
    // made again from the settings in force.
    m_Profiles.SetSegmentation(m_pBV->GetProfiles());
    m_Profiles.SetClassesFile(m_pBV->GetClassesFile());
    IRegionFile* regions = m_pBV->GetRegionFile();
    m_Profiles.SetRegionFile(regions ? regions : &m_AOIDoc);
    m_Profiles.SetGrabber(m_pGrabber->GetProfiles());
    m_Profiles.LoadProfiles(m_strAppDataFolder);
    const QString current = m_Profiles.m_Profiles.m_strCurrentProfileName;
    if (!current.isEmpty() && !m_Profiles.SelectProfile(current, TRUE))
        m_Profiles.SaveProfile(current);

    CMainFrame* frame = CreateMainFrame();
    SetMainFrame(frame);
    frame->SetFrameTitle(QStringLiteral("Torvex - Tracking"));
    if (!frame->LoadFrame(IDR_MAINFRAME))
        return FALSE;

    // The command line is read, but nothing named on it is opened.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    frame->m_PersistentFrame.Init(frame, QStringLiteral("MainFrame"));
    frame->m_PersistentFrame.LoadFrameState(TRUE);

    m_pBV->SetFormType(StartupFormType(m_pBV->GetFormType()));
    m_pBV->SetFormParameterAndModel(0.0, 0.0);

    MakeFolders();
    PrepareMacros();

    const QString videoFolder = m_strAppDataFolder + QStringLiteral("videos/");
    m_pGrabber->SetParameterString(
        FG_PARAM_CAPTURE_FILE,
        CaptureFileInVideoFolder(m_pGrabber->GetParameterString(FG_PARAM_CAPTURE_FILE), videoFolder));

    ReadSettingsKeys();

    if (const auto path = ResolveVideoPath(m_pGrabber->GetParameterString(FG_PARAM_VIDEO_PATH), m_strAppDataFolder))
        m_pGrabber->SetParameterString(FG_PARAM_VIDEO_PATH, *path);

    DWORD type = m_pBV->GetFormType();
    DWORD type2 = m_pBV->GetFormType2();
    ApplyPositionMode(m_Profiles.m_Profiles.m_FolParams.FolParamPosCalc, type, type2);
    m_pBV->SetFormType(type);
    m_pBV->SetFormType2(type2);
    return TRUE;
}

void COrvanApp::PrepareMacros()
{
    // Macros create the spreadsheet stand-in; its files go to the data
    // folder.
    CExcelApplication::SetDataFolder(GetDataFolder());
    RegisterScriptObject(QStringLiteral("Excel.Application"), [] { return new CExcelApplication; });
    // The macro the user saved last time.
    if (CMainFrame* frame = GetMainFrameWnd())
        frame->LoadMacro(m_strAppDataFolder);
    // The shipped export macro, unless the user has one of their own.
    const QString script = m_strAppDataFolder + QStringLiteral("script");
    QDir().mkpath(script);
    const QString path = script + QStringLiteral("/export.txt");
    if (QFileInfo::exists(path))
        return;
    // Written as a whole: a start on a full disk leaves no cut macro that
    // would stand in for the shipped one from then on.
    WriteWholeFile(path, QByteArray(CMainFrame::kExportMacro));
}

void COrvanApp::MakeFolder(const QString& folder)
{
    const QString path = RemoveTrailingBackslash(folder);
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        QDir().mkpath(path);
}

void COrvanApp::MakeFolders()
{
    // "Data" is only named here; it is made where it is first used.
    m_strDataFolder = m_strAppDataFolder + QStringLiteral("Data");
    m_strTrackFolder = GetProfileString(kPathSection, QStringLiteral("fow"), m_strAppDataFolder + QStringLiteral("fow"));
    m_strImageFolder =
        GetProfileString(kPathSection, QStringLiteral("images"), m_strAppDataFolder + QStringLiteral("images"));
    for (QString* folder : {&m_strTrackFolder, &m_strImageFolder}) {
        if (folder->isEmpty())
            continue;
        MakeFolder(*folder);
        *folder = AddTrailingBackslash(*folder);
    }
    MakeFolder(m_strAppDataFolder + QStringLiteral("videos"));
    // Every file dialog starts in the folder its files belong in, as the
    // folders stand when it opens (Measure > New moves the track folder).
    SetFileDialogFolders([this](FileKind kind) {
        switch (kind) {
        case FileKind::Track: return GetTrackFolder();
        case FileKind::Image: return GetImageFolder();
        case FileKind::Video: return m_strAppDataFolder + QStringLiteral("videos/");
        default: MakeFolder(m_strDataFolder); return GetDataFolder();
        }
    });
    // The shipped report template, unless the operator keeps one there.
    EnsureReportTemplate(m_strDataFolder);
}

void COrvanApp::ReadSettingsKeys()
{
    m_nWhoScheme = GetProfileInt(kClassificationSection, QStringLiteral("Type"), m_nWhoScheme);
    if (m_nWhoScheme == 3)
        m_nWhoScheme = 0;
    m_nPlaybackMode = GetProfileInt(kTrackingSection, QStringLiteral("PlaybackMode"), m_nPlaybackMode);
    m_nWindowMode = GetProfileInt(kTrackingSection, QStringLiteral("WindowMode"), m_nWindowMode);
    m_bAutoThreshold = GetProfileInt(kTrackingSection, QStringLiteral("AutoThreshold"), m_bAutoThreshold);
    m_bSmooth = GetProfileInt(kTrackingSection, QStringLiteral("Smooth"), m_bSmooth);
}

void COrvanApp::WriteSettingsKeys()
{
    WriteProfileString(kPathSection, QStringLiteral("FOW"), m_strTrackFolder);
    WriteProfileString(kPathSection, QStringLiteral("Images"), m_strImageFolder);
    WriteProfileInt(kClassificationSection, QStringLiteral("Type"), m_nWhoScheme);
    WriteProfileInt(kTrackingSection, QStringLiteral("PlaybackMode"), m_nPlaybackMode);
    WriteProfileInt(kTrackingSection, QStringLiteral("WindowMode"), m_nWindowMode);
    WriteProfileInt(kTrackingSection, QStringLiteral("AutoThreshold"), m_bAutoThreshold);
    WriteProfileInt(kTrackingSection, QStringLiteral("Smooth"), m_bSmooth);
}

int COrvanApp::ExitInstance()
{
    SetFileDialogFolders(nullptr);
    m_Profiles.SaveProfilesOnExit();
    m_pBV->RemoveAllRegionsAndClasses();
    WriteSettingsKeys();
    m_Profiles.m_Profiles.RemoveAllProfiles();
    delete m_pDatabaseTemplate;
    m_pDatabaseTemplate = nullptr;
    delete m_pTrackingFormTemplate;
    m_pTrackingFormTemplate = nullptr;
    return CWinApp::ExitInstance();
}

CDocument* COrvanApp::OpenDocumentFile(const QString& path)
{
    const CCaptureCursor wait;
    // An image opens in a window of its own whatever window is active: the
    // database window's pane keeps its live video.
    // A file that cannot be opened gives one message, naming the file and the
    // reason: what the document and its windows say about it is kept until
    // the open ends, and whatever it throws stops here.
    COpenFailureScope failures;
    CDocument* doc = nullptr;
    try {
        doc = CWinApp::OpenDocumentFile(path);
        // An opened chart file is configurable again.
        if (auto* lineData = dynamic_cast<CLineDataDoc*>(doc))
            lineData->SetSource(1, m_pLineDataEngine, m_SRC.GetTemplate(0), m_pImageTemplate);
    } catch (const std::exception& e) {
        failures.Add(OpenFailureReason(e));
    }
    // A document that opened only in part (an empty window for a file it
    // could not read) closes: nothing stays open of a file that failed.
    if (doc && failures.Failed()) {
        doc->OnCloseDocument();
        doc = nullptr;
    }
    if (!doc) {
        RemoveFromRecentFileList(path);
        QString text = LoadStringResource(IDS_CANNOT_OPEN_FILE) + QLatin1Char('\n') + path;
        if (failures.Failed())
            text += QLatin1Char('\n') + failures.Reason();
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return nullptr;
    }
    return doc;
}

QString COrvanApp::CaptureFileInVideoFolder(const QString& captureFile, const QString& videoFolder)
{
    QString name = GetPathParts(captureFile, FALSE, FALSE, TRUE, TRUE);
    if (name.isEmpty())
        name = QStringLiteral("torvexcapture.avi");
    return AddTrailingBackslash(videoFolder) + name;
}

std::optional<QString> COrvanApp::ResolveVideoPath(const QString& videoPath, const QString& dataRoot)
{
    // Found in any case; the rest of the path keeps the user's case, which
    // names another folder on a case-sensitive file system.
    static const QString placeholder = QStringLiteral("[commonappdatafolder]");
    if (!videoPath.contains(placeholder, Qt::CaseInsensitive))
        return std::nullopt;
    QString path = videoPath;
    return path.replace(placeholder, dataRoot, Qt::CaseInsensitive);
}

DWORD COrvanApp::StartupFormType(DWORD type)
{
    return type & (0x0000000Fu | 0x00040000u);
}

void COrvanApp::ApplyPositionMode(int posCalc, DWORD& type, DWORD& type2)
{
    type2 &= ~0x1u;
    type &= ~0x00200000u;
    if (posCalc == 1)
        type2 |= 0x1u;
    else if (posCalc == 2 || posCalc == 3)
        type |= 0x00200000u;
}
