#pragma once
// The application object of the program: owns the segmentation engine's
// seam, the WHO thresholds, the settings profiles, the folders of the data
// folder, the tracking settings kept in the INI file and the document
// templates. InitInstance prepares the data folder and "orvan32.ini",
// registers the templates, loads the profiles, creates the main frame and
// shows it where the user left it; ExitInstance saves the profiles and the
// settings keys.

#include "app/profiles/OrvanProfiles.h"
#include "app/shell/SRC.h"
#include "app/shell/ShellLiveImage.h"
#include "app/shell/ShellSampleApp.h"
#include "image/engine/AOIDoc.h"
#include "platform/framework/ShellSeams.h"
#include "platform/framework/WinApp.h"
#include "tracking/tracks/WhoThresholds.h"

#include <QString>

#include <memory>
#include <optional>

class CBV;
class CDIBDoc;
class CMainFrame;
class CCmdUI;
class CDocTemplate;
class CMultiDocTemplate;
class CDIBMultiDocTemplate;
class CView;

class ICountTable;
class CShellTrackingHost;

class COrvanApp : public CWinApp {
    DECLARE_DYNAMIC(COrvanApp)

public:
    COrvanApp();
    ~COrvanApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Routes an image file to the database container view while a database
    // document is open; reports a file that cannot be opened.
    CDocument* OpenDocumentFile(const QString& path) override;

    // Folders, each ending in '/' (the data root always does; the others
    // when not empty).
    QString GetAppDataFolder() const { return m_strAppDataFolder; }
    QString GetTrackFolder() const;
    QString GetImageFolder() const;
    QString GetDataFolder() const;

    // Finders; null when nothing fits.
    IDatabaseDocument* GetDatabaseDocument() const;
    CView* GetTrackingForm() const;
    CView* GetImageView() const;
    CView* GetTrackingView() const;
    CView* GetActiveDataView() const;
    // The document of the active window when it is a track file of the
    // tracking template (whichever of its views is active).
    CDocument* GetActiveTrackingDocument() const;
    CMainFrame* GetMainFrameWnd() const;
    // The one image document live video runs into: the first flagged
    // document of the image template; else the database's live-video
    // document, or without a database the document of GetImageView, when
    // that one is flagged.
    CDIBDoc* GetVideoDocument() const;
    // The first document of the template whose video flag is set.
    static CDIBDoc* FirstVideoDocument(const CDocTemplate* imageTemplate);

    // Commands of the application (Video menu, Measure > New, File > Open
    // Database, System > Options, Help > About) and their update handlers.
    void OnInitVideo();
    void OnUpdateInitVideo(CCmdUI* pCmdUI);
    void OnVideoOptions();
    void OnSnapshot();
    void OnUpdateSnapshot(CCmdUI* pCmdUI);
    void OnLiveVideo();
    void OnUpdateLiveVideo(CCmdUI* pCmdUI);
    void OnRecordVideo();
    void OnUpdateRecordVideo(CCmdUI* pCmdUI);
    void OnOpenDatabase();
    void OnUpdateOpenDatabase(CCmdUI* pCmdUI);
    void OnStartMeasurement();
    void OnSystemOptions();
    void OnAppAbout();

    // Seams to later subsystems; null restores the default that does nothing.
    // They stay the caller's.
    void SetSegmentation(IShellSegmentation* engine);
    void SetGrabber(IShellGrabber* grabber);
    IShellSegmentation& GetSegmentation() const { return *m_pBV; }
    // The application's one set of regions of interest. It belongs to the
    // segmentation engine; until the engine offers its own region file, the
    // application keeps this one and hands it to the profile operations.
    CAOIDoc& GetAOIDoc() { return m_AOIDoc; }
    IShellGrabber& GetGrabber() const { return *m_pGrabber; }
    // The engine every opened line-data document measures with.
    void SetLineDataEngine(CBV* engine) { m_pLineDataEngine = engine; }
    // How template classes are found (tests give their own classes).
    void SetClassResolver(CTemplateClassResolver resolve) { m_resolveClass = std::move(resolve); }

    // Start-up rules as pure functions.
    // The capture file keeps its name (default "torvexcapture.avi") and moves
    // into the videos folder.
    static QString CaptureFileInVideoFolder(const QString& captureFile, const QString& videoFolder);
    // The video path with "[commonappdatafolder]" (any case) replaced by the
    // data root, the rest as it was written; nothing when the path holds no
    // placeholder.
    static std::optional<QString> ResolveVideoPath(const QString& videoPath, const QString& dataRoot);
    // The form parameters' "Type" word at start: only bits 0xF and 0x40000 stay.
    static DWORD StartupFormType(DWORD type);
    // Position mode from the tracking block: 1 sets "Type2" bit 0x1, 2 and 3
    // set "Type" bit 0x00200000; both bits are cleared first.
    static void ApplyPositionMode(int posCalc, DWORD& type, DWORD& type2);

    sWhoThresholds m_WhoThresholds;
    QString m_strTrackFolder;
    QString m_strImageFolder;
    QString m_strDataFolder;
    int m_nWhoScheme = 0;
    // Raised when the following options changed the following settings.
    BOOL m_bSettingsChanged = FALSE;
    int m_nPlaybackMode = 0;
    int m_nWindowMode = 0;
    int m_bAutoThreshold = 1;
    int m_bSmooth = 1;
    QString m_strAppDataFolder;
    COrvanProfiles m_Profiles;
    CMultiDocTemplate* m_pTrackingTemplate = nullptr;
    CDIBMultiDocTemplate* m_pImageTemplate = nullptr;
    CMultiDocTemplate* m_pTrackingFormTemplate = nullptr;
    CMultiDocTemplate* m_pDatabaseTemplate = nullptr;
    CSRC m_SRC;

protected:
    // The main frame to create; tests may give a derived one.
    virtual CMainFrame* CreateMainFrame();

private:
    void BuildCommandMap();
    // Measure > New without a method selection: the tracking form's new
    // track file.
    void StartTrackingForm();
    // Measure > New after the method selection: 5 tracking, 1 measurement.
    void StartNewFile(int method);
    void CreateAppTemplates();
    // The folder (given with or without its trailing '/') exists afterwards,
    // with any missing parent; failures are left to later file operations.
    static void MakeFolder(const QString& folder);
    void MakeFolders();
    // Registers the spreadsheet stand-in and writes the shipped export
    // macro when "script/export.txt" is missing.
    void PrepareMacros();
    void ReadSettingsKeys();
    void WriteSettingsKeys();
    CMultiDocTemplate* MakeTemplate(UINT id, const QString& docString, const char* doc, const char* frame,
                                    const char* view, bool imageTemplate);

    IShellSegmentation* m_pBV;
    CAOIDoc m_AOIDoc;
    IShellGrabber* m_pGrabber;
    CBV* m_pLineDataEngine = nullptr;
    CTemplateClassResolver m_resolveClass;
    // What the sample database asks of the application; installed while the
    // application runs.
    CShellSampleApp m_SampleApp{*this};
    // The live image of line-data measurements: the video document.
    CShellLiveImage m_LiveImage;
    // The count of the image windows fills tables of the object-data template.
    std::unique_ptr<ICountTable> m_pCountTable;
    // What the tracking windows ask of the application.
    std::unique_ptr<CShellTrackingHost> m_pTrackingHost;
};

// The program's application object (null outside its life or when the
// application is of another class).
COrvanApp* GetOrvanApp();
