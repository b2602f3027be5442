#include "image/windows/DIBDocEx.h"

#include "analysis/engine/Classes.h"
#include "analysis/engine/ObjDataBase.h"
#include "analysis/engine/SegThres.h"
#include "analysis/engine/VectorNormal.h"
#include "analysis/engine/WorkingThreshold.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/CountTable.h"
#include "image/windows/FilterSettingsDlg.h"
#include "image/engine/ImageFilterSettings.h"
#include "image/engine/SegmentationEngine.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/image/DIB.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/util/CaptureCursor.h"

#include <QCoreApplication>

#include <limits>

IMPLEMENT_DYNCREATE(CDIBDocEx, CDIBDoc)

namespace {
ICountTable* g_pCountTable = nullptr;

int ReadAppInt(const char* section, const char* key, int def)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(QLatin1String(section), QLatin1String(key), def) : def;
}

void WriteAppInt(const char* section, const char* key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(QLatin1String(section), QLatin1String(key), value);
}
} // namespace

ICountTable* GetCountTable() { return g_pCountTable; }
void SetCountTable(ICountTable* table) { g_pCountTable = table; }

CDIBDocEx::CDIBDocEx()
{
    sImageFilterSettings& s = ImageFilterSettings();
    s.iterations = ReadAppInt("ImageFilter", "Iterations", s.iterations);
    s.kernelWidth = ReadAppInt("ImageFilter", "KernelWidth", s.kernelWidth);
    m_nLoadFilterIndex = ReadAppInt("Load", "FileLoadFilterIndex", 1);
    BindCommands();
}

CDIBDocEx::~CDIBDocEx()
{
    const sImageFilterSettings& s = ImageFilterSettings();
    WriteAppInt("ImageFilter", "Iterations", s.iterations);
    WriteAppInt("ImageFilter", "KernelWidth", s.kernelWidth);
    WriteAppInt("Load", "FileLoadFilterIndex", m_nLoadFilterIndex);
}

ISegmentationEngine* CDIBDocEx::GetBV() const { return GetSegmentationEngine(); }

void CDIBDocEx::BindCommands()
{
    BeginCommandMap();
    const auto engineOnly = [this](CCmdUI* ui) { ui->Enable(GetBV() != nullptr); };
    OnCommand(ID_DIB_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_DIB_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    OnCommand(ID_DIB_LOAD, [this] {
        OnFileLoad(1);
        UpdateViews();
    });
    OnCommand(ID_DIB_SOFTEN, [this] { OnSoften(); });
    OnCommand(ID_DIB_SHARPEN, [this] { OnSharpen(); });
    OnCommand(ID_DIB_MEDIAN, [this] { OnMedian(); });
    OnCommand(ID_DIB_DILATE, [this] { OnDilate(); });
    OnCommand(ID_DIB_ERODE, [this] { OnErode(); });
    OnCommand(ID_DIB_INVERSE, [this] { OnInverse(); });
    OnUpdateCommandUI(ID_DIB_INVERSE, engineOnly);
    OnCommand(ID_DIB_DEINTERLACE, [this] { OnDeinterlace(); });
    OnUpdateCommandUI(ID_DIB_DEINTERLACE, engineOnly);
    OnCommand(ID_DIB_HEADS, [this] { OnExtractHeads(); });
    OnUpdateCommandUI(ID_DIB_HEADS, engineOnly);
    OnCommand(ID_DIB_FILTER_SETTINGS, [this] { OnFilterSettings(); });
    OnCommand(ID_DIB_HISTOGRAM, [this] { ShowColorHistogram(1); });
    OnCommand(ID_DIB_DELETE_AOI, [this] { OnDeleteAOI(); });
    OnUpdateCommandUI(ID_DIB_DELETE_AOI, [this](CCmdUI* ui) { ui->Enable(GetAOIDoc()->GetAOICount() > 0); });
    OnCommand(ID_DIB_COUNT, [this] { Count(); });
    OnUpdateCommandUI(ID_DIB_COUNT, [this](CCmdUI* ui) { ui->Enable(GetBV() != nullptr && GetCountTable()); });
    OnCommand(ID_DIB_RUN_MACRO, [this] {
        static const UINT runMacro = RegisterWindowMessage(QStringLiteral("Message RunMacro "));
        const CCaptureCursor wait;
        if (AfxGetMainWnd())
            SendMessageToMainWindow(runMacro, 0, LPARAM(this));
    });
}

template <class Fn>
void CDIBDocEx::Filter(Fn fn)
{
    if (!GetCurrentImage())
        return;
    SaveUndo(FALSE);
    fn();
    UpdateViews();
}

void CDIBDocEx::OnSoften() { Filter([this] { Soften(); }); }
void CDIBDocEx::OnSharpen() { Filter([this] { Sharpen(); }); }
void CDIBDocEx::OnMedian() { Filter([this] { Median(); }); }
void CDIBDocEx::OnDilate() { Filter([this] { Dilate(); }); }
void CDIBDocEx::OnErode() { Filter([this] { Erode(); }); }
void CDIBDocEx::OnExtractHeads()
{
    if (GetBV())
        Filter([this] { ExtractHeads(); });
}

void CDIBDocEx::OnInverse()
{
    ISegmentationEngine* engine = GetBV();
    if (!engine)
        return;
    Filter([&] {
        const CImageAOI region = GetAOIDoc()->GetActiveAOIFor(GetCurrentImage());
        engine->InvertAOI(GetCurrentImage(), region.Get());
    });
}

void CDIBDocEx::OnDeinterlace()
{
    ISegmentationEngine* engine = GetBV();
    if (!engine || !GetCurrentImage())
        return;
    const CImageAOI region = GetAOIDoc()->GetActiveAOIFor(GetCurrentImage());
    engine->DeinterlaceAOI(GetCurrentImage(), region.Get());
    UpdateViews();
}

void CDIBDocEx::OnFilterSettings()
{
    sImageFilterSettings& s = ImageFilterSettings();
    CFilterSettingsDlg dlg;
    dlg.m_nIterations = s.iterations;
    dlg.m_nKernelWidth = s.kernelWidth;
    dlg.m_dCannyThreshold1 = s.cannyThreshold1;
    dlg.m_dCannyThreshold2 = s.cannyThreshold2;
    if (dlg.DoModal() != IDOK)
        return;
    s.iterations = dlg.m_nIterations;
    s.kernelWidth = dlg.m_nKernelWidth;
    s.cannyThreshold1 = dlg.m_dCannyThreshold1;
    s.cannyThreshold2 = dlg.m_dCannyThreshold2;
}

void CDIBDocEx::OnDeleteAOI()
{
    CAOIDoc* aois = GetAOIDoc();
    if (aois->GetActiveIndex() >= 0)
        aois->RemoveAOI(aois->GetActiveIndex());
    UpdateViews();
}

BOOL CDIBDocEx::Count()
{
    ISegmentationEngine* engine = GetBV();
    ICountTable* tables = GetCountTable();
    if (!engine || !tables || !GetCurrentImage())
        return FALSE;
    // The active region as this image has it, whatever image another
    // window shows.
    if (m_bVideoDoc && engine->HasTypeFlag(SEG_TYPEFLAG_TWO_SNAPSHOTS)) {
        if (!Snapshot(1))
            return FALSE;
        const CImageAOI first = GetAOIDoc()->GetActiveAOIFor(GetCurrentImage());
        engine->EscapeMarkColor(GetCurrentImage(), first.Get());
        if (engine->IsFieldMode())
            engine->DeinterlaceAOI(GetCurrentImage(), nullptr);
        engine->SegmentObjects(GetCurrentImage(), nullptr);
        if (!Snapshot(1))
            return FALSE;
    }
    CDIB* image = GetCurrentImage();
    const CImageAOI counted = GetAOIDoc()->GetActiveAOIFor(image);
    CAOI* region = counted.Get();
    engine->EscapeMarkColor(image, region);
    if (engine->IsFieldMode())
        engine->DeinterlaceAOI(image, nullptr);
    if (ReadAppInt("Tracking", "Smooth", 0) == 1 && !m_bSmoothed)
        Soften();
    m_bSmoothed = TRUE;
    // The automatic threshold finds the count's band in the whole of this
    // image (not the frame another window may have left), and the
    // operator's band comes back after the count.
    CAOI2 wholeImage(CRect(0, 0, int(image->GetWidth()), int(image->GetHeight())));
    const CWorkingThreshold band(&engine->GetSegThres(), ReadAppInt("Tracking", "AutoThreshold", 0) == 1, image,
                                 &wholeImage);
    if (m_pObjDataDoc && !tables->IsOpen(m_pObjDataDoc))
        m_pObjDataDoc = nullptr;
    const bool created = m_pObjDataDoc == nullptr;
    if (created) {
        m_pObjDataDoc = tables->CreateTable(engine, m_pLiveView != nullptr);
        if (!m_pObjDataDoc)
            return FALSE;
        m_nMouseMode = DIBDOC_MOUSE_EDIT_OBJECTS;
    }
    tables->EmptyTable(m_pObjDataDoc);
    engine->MeasureObjects(image, region, m_pObjDataDoc, 1);
    StampCount();
    UpdateViews();
    tables->SetCountMode(m_pObjDataDoc);
    if (engine->IsClassificationOn())
        if (CClasses* classes = engine->GetClassPrototypes())
            for (CObjDataBase* object : tables->MeasuredObjects(m_pObjDataDoc))
                ClassifyObjectByFeatures(*classes, *object);
    tables->ShowTable(m_pObjDataDoc, created);
    return TRUE;
}

void ClassifyObjectByFeatures(const CClasses& classes, CObjDataBase& object)
{
    const CVectorNormal* winner = nullptr;
    double best = std::numeric_limits<double>::max();
    for (int p = 0; p < classes.GetSize(); ++p) {
        const CVectorNormal& prototype = classes[p];
        double sum = 0.0;
        int compared = 0;
        bool rejected = false;
        for (int f = 0; f < prototype.GetFeatureCount() && !rejected; ++f) {
            const DWORD id = DWORD(prototype.m_FeatureVector[f].m_nType);
            if (!object.HasFeature(id))
                continue;
            const double d = prototype.GetNormDistance(object.GetFeatureValue(id), f);
            if (d >= 1.0)
                rejected = true;
            sum += d;
            ++compared;
        }
        if (rejected || compared == 0)
            continue;
        const double score = sum / compared;
        if (score <= best) {
            best = score;
            winner = &prototype;
        }
    }
    if (winner) {
        object.m_dClass = WORD(winner->m_nClass);
        object.m_strClassName = winner->m_strName;
        object.m_ClassColor = winner->m_Color;
    } else {
        object.m_dClass = 0;
        object.m_strClassName = QStringLiteral("NC");
        object.m_ClassColor = 255;
    }
}

qlonglong CDIBDocEx::ImageId(const CDIB* image) const
{
    for (int i = 0; i < GetImageCount(); ++i)
        if (GetImage(i) == image)
            return qlonglong(i) + 1;
    return 0;
}

// ---- automation ----

qlonglong CDIBDocAutomation::GetBild() const { return m_pDoc->ImageId(m_pDoc->GetCurrentImage()); }
void CDIBDocAutomation::Measure() { m_pDoc->Count(); }
void CDIBDocAutomation::Count() { m_pDoc->Count(); }
void CDIBDocAutomation::Snapshot() { m_pDoc->Snapshot(1); }
void CDIBDocAutomation::Erode()
{
    m_pDoc->OnErode();
    QCoreApplication::processEvents();
}
void CDIBDocAutomation::ShowWindow()
{
    CView* view = m_pDoc->GetFirstView();
    CDIB* image = m_pDoc->GetCurrentImage();
    if (!view || !image)
        return;
    QWidget* frame = view->GetParentFrame() ? static_cast<QWidget*>(view->GetParentFrame()) : view;
    frame->setGeometry(0, 0, int(image->GetWidth()), int(image->GetHeight()));
    frame->show();
}

const std::vector<CDIBDocAutomation::DispatchId>& CDIBDocAutomation::DispatchIds()
{
    static const std::vector<DispatchId> ids = {{1, "Bild"},       {2, "Measure"},  {3, "Count"},  {4, "ShowWindow"},
                                                {5, "Mirror"},     {6, "Snapshot"}, {7, "Erode"}};
    return ids;
}
