/*
 * Backs a table of measured objects with the edits and views that image windows ask for. Most
 * edits work on the current row or on the contour cut that HitTestObject last stored, change the
 * polygon first, refill the measured values from it and then notify the views. Loading and saving
 * share Serialize, and a failed load leaves a flag that the following SetPathName consumes.
 * Histogram and curvature open chart documents through the template given to SetCountValues, while
 * the watershed command builds a mask image for an installed dialog. The classifier and dialog
 * callbacks are shared by all documents of the process.
 */
#include "analysis/windows/ObjDataDoc.h"

#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/Kontur8.h"
#include "analysis/engine/KonturSegment.h"
#include "analysis/engine/BV.h"
#include "controls/host/DZRChart.h"
#include "data/engine/Curvature32.h"
#include "analysis/engine/ObjDataII.h"
#include "analysis/engine/ObjectIds.h"
#include "data/windows/ChartDoc.h"
#include "controls/host/DZRHist.h"
#include "image/engine/AOI4.h"
#include "image/engine/LineRaster.h"
#include "platform/archive/ArchiveException.h"
#include "platform/archive/FileException.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/OpenFailure.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/IniFile.h"
#include "platform/strings/StringTable.h"
#include "platform/variant/SafeArray.h"
#include "platform/xml/XMLArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <climits>
#include <memory>

IMPLEMENT_DYNCREATE(CObjDataDoc, CGridDoc2)

namespace {

constexpr UINT kShowHistogramCommand = 32847;
constexpr UINT kShowWatershedCommand = 33048;

// The function-local static is constructed on first use, so a callback can be installed during
// static initialisation of another source file. It starts empty, and calling an empty
// std::function throws, hence the test before each call.
std::function<void(CEllipsenObj&, CBV*)>& EllipseClassifier()
{
    static std::function<void(CEllipsenObj&, CBV*)> classifier;
    return classifier;
}

std::function<void(CDIB&)>& WatershedDialog()
{
    static std::function<void(CDIB&)> dialog;
    return dialog;
}

// The wait cursor while a file is read or written.
class ObjDataWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // provides it on early returns and exceptions too; copying is deleted because a copy would
    // restore twice.
    ObjDataWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ObjDataWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    ObjDataWaitCursor(const ObjDataWaitCursor&) = delete;
    ObjDataWaitCursor& operator=(const ObjDataWaitCursor&) = delete;
};

// Traces the polygon again and refills the object from that contour. The
// object keeps the polygon itself, because the retraced contour carries no
// cut marks and joining across a cut needs them.
void RefillFromPolygon(CObjData& obj, const CRPolygon& polygon)
{
    CKontur8 contour(polygon);
    contour.MeasureChainCode();
    obj.SetFromContour(contour);
    obj.m_Polygon.Copy(polygon);
}

} // namespace

// The colours follow the order the drawing code expects: contour red, holes green, centroid blue,
// tips cyan, nodes magenta.
CObjDataDoc::CObjDataDoc()
    : m_Colors{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 255, 255), RGB(255, 0, 255)}
{
    // Needs the member initialisers to have run, because the mask already held is the fallback for
    // a missing key. The default 71 is 64 + 4 + 2 + 1: tips, holes, contour and centroid.
    LoadDrawSettings();
    BeginCommandMap();
    OnCommand(kShowHistogramCommand, [this] { OnShowHistogram(); });
    OnCommand(kShowWatershedCommand, [this] { OnShowWatershed(); });
}

CObjDataDoc::~CObjDataDoc()
{
    // The mask in use when a document closes becomes the start value of the next one, including a
    // mask that came from a loaded file. Colours are not stored.
    SaveDrawSettings();
    CGridDoc2::DeleteContents();
    m_ClickPoints.clear();
}

void CObjDataDoc::SetEllipseClassifier(std::function<void(CEllipsenObj&, CBV*)> classifier)
{
    EllipseClassifier() = std::move(classifier);
}

void CObjDataDoc::SetWatershedDialog(std::function<void(CDIB&)> dialog)
{
    WatershedDialog() = std::move(dialog);
}

void CObjDataDoc::LoadDrawSettings()
{
    CIniFile ini;
    ini.Load(GetConfigPath());
    m_dwWhatToDraw = DWORD(ini.GetInt(QStringLiteral("SegObj"), QStringLiteral("ObjDraw"), int(m_dwWhatToDraw)));
}

void CObjDataDoc::SaveDrawSettings()
{
    CIniFile ini;
    // Loading before setting the key keeps the other entries of the shared configuration file when
    // it is written back.
    ini.Load(GetConfigPath());
    ini.SetString(QStringLiteral("SegObj"), QStringLiteral("ObjDraw"), QString::number(m_dwWhatToDraw));
    // The folder may not exist yet on a first run, and saving a file does not create it.
    QDir().mkpath(QFileInfo(GetConfigPath()).absolutePath());
    ini.Save(GetConfigPath());
}

// Serves both directions, with the archive deciding whether the mask is read or written. An
// archive that is not XML, or one without the node, ends the call quietly and leaves the mask and
// rows as they are.
void CObjDataDoc::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CObjDataDoc"));
    if (!node)
        return;
    node->DataNodeDword(QStringLiteral("WhatToDraw"), m_dwWhatToDraw);
    CGridDoc2::Serialize(ar);
    node->Close();
}

void CObjDataDoc::FailOpen(const QString& path, const std::exception& error)
{
    // Rows read before the error are dropped, so a half-loaded table is not shown as if it were
    // complete.
    CGridDoc2::DeleteContents();
    m_bOpenFailed = true;
    const QString reason = OpenFailureReason(error);
    ReportOpenFailure(reason, QStringLiteral("Failed to open document: %1\n%2").arg(path, reason), MB_ICONEXCLAMATION);
}

BOOL CObjDataDoc::OnOpenDocument(const QString& path)
{
    ObjDataWaitCursor wait;
    // Clears what an earlier failed open may have left, otherwise SetPathName would refuse the
    // name of a file that loads well.
    m_bOpenFailed = false;
    try {
        CXMLArchive ar(path, CArchive::load);
        Serialize(ar);
        // Closed inside the try block so that an error raised while finishing the archive reaches
        // the handlers below.
        ar.Close();
    } catch (const CFileException& e) {
        FailOpen(path, e);
    } catch (const CArchiveException& e) {
        FailOpen(path, e);
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CObjDataDoc::SetPathName(const QString& path, BOOL addToMRU)
{
    // After a failed open the framework would name the window after the
    // damaged file; it stays untitled instead.
    if (m_bOpenFailed) {
        // The flag works once: the name given by a later Save As must go through to the base
        // class.
        m_bOpenFailed = false;
        ClearPathName();
        return;
    }
    CGridDoc2::SetPathName(path, addToMRU);
}

BOOL CObjDataDoc::OnSaveDocument(const QString& path)
{
    ObjDataWaitCursor wait;
    try {
        CXMLArchive ar(path, CArchive::store);
        Serialize(ar);
        ar.Close();
    } catch (const CFileException& e) {
        ReportSaveLoadException(path, e, true);
        // Returning before SetModifiedFlag keeps the document marked as changed, so the unsaved
        // edits are still known.
        return FALSE;
    } catch (const CArchiveException& e) {
        ReportSaveLoadException(path, e, true);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CObjDataDoc::GetDrawSettings(DWORD& mask, std::vector<COLORREF>& colours) const
{
    mask = m_dwWhatToDraw;
    colours = m_Colors;
    return TRUE;
}

void CObjDataDoc::SetDrawSettings(DWORD mask, const std::vector<COLORREF>& colours)
{
    m_dwWhatToDraw = mask;
    if (!colours.empty())
        m_Colors = colours;
}

// Returns a prototype row for the column layout only. Both prototypes are static, shared by all
// documents and stay owned here, so the caller must not delete them. A nonzero table mode has no
// such row, and every row kind other than the ellipse kind gets the measured layout.
const CBaseObj* CObjDataDoc::EmptyTableRow() const
{
    if (m_nTableMode != 0)
        return nullptr;
    static const CEllipsenObj ellipse;
    static const std::unique_ptr<CObjDataII> measured = [] {
        auto row = std::make_unique<CObjDataII>();
        row->SetTypeBits(ObjectColumnMask::PosX | ObjectColumnMask::PosY | ObjectColumnMask::Area |
                             ObjectColumnMask::Form | ObjectColumnMask::Border,
                         1);
        return row;
    }();
    if (m_nRowKind == ObjectKind::EllipsenObj)
        return &ellipse;
    return measured.get();
}

// The pointers are borrowed: the document does not delete them. Until this call they may be null,
// which the histogram command and CurrentCurvature allow for.
void CObjDataDoc::SetCountValues(CDocTemplate* chartTemplate, CDocTemplate* objDataTemplate, CBV* engine)
{
    m_pChartTemplate = chartTemplate;
    m_pObjDataTemplate = objDataTemplate;
    m_pEngine = engine;
}

void CObjDataDoc::DataChanged()
{
    BroadcastDataChanged();
    UpdateAllViews(nullptr);
}

// The common entry check for edits on segmented objects: an empty table, another row kind, no
// selection or a row of another type all give null.
CObjData* CObjDataDoc::CurrentSegmented()
{
    if (GetObjectCount() == 0 || m_nRowKind != ObjectKind::ObjData)
        return nullptr;
    const int current = GetCurrentIndex();
    if (current < 0)
        return nullptr;
    return dynamic_cast<CObjData*>(GetObject(current));
}

// Segmented objects are only marked hidden and can be shown again. Hiding an ellipse deletes its
// row, so showing can do no more than report the rectangle of the current ellipse.
BOOL CObjDataDoc::HideOrShowCurrent(CRect& rect, bool hide)
{
    if (GetObjectCount() == 0)
        return FALSE;
    const int current = GetCurrentIndex();
    if (current >= 0) {
        CBaseObj* obj = GetObject(current);
        if (m_nRowKind == ObjectKind::EllipsenObj) {
            if (auto* ellipse = dynamic_cast<CEllipsenObj*>(obj)) {
                // Copied before the delete below, after which the ellipse must not be touched; the
                // caller still needs the area to repaint.
                rect = ellipse->m_Rect;
                if (hide)
                    DeleteObject(current);
            }
        } else if (m_nRowKind == ObjectKind::ObjData) {
            if (auto* segmented = dynamic_cast<CObjData*>(obj)) {
                rect = segmented->m_Rect;
                if (hide)
                    HideObject(current);
                else
                    ShowObject(current);
            }
        }
    }
    DataChanged();
    return TRUE;
}

BOOL CObjDataDoc::HideCurrentObject(CRect& rect)
{
    return HideOrShowCurrent(rect, true);
}

BOOL CObjDataDoc::ShowCurrentObject(CRect& rect)
{
    return HideOrShowCurrent(rect, false);
}

// Among segmented objects whose rectangle holds the point, the nearest centroid wins. For a click
// at (10, 10), centroids at (13, 14) and (10, 12) give squared distances 25 and 4, so the second
// is chosen. On a tie the lower index stays, because the comparison is strict.
int CObjDataDoc::FindObjectAt(int x, int y, CRect* rect)
{
    int best = -1;
    long long bestDistance = INT_MAX;
    const CPoint point(x, y);
    for (int i = 0; i < GetObjectCount(); ++i) {
        CBaseObj* obj = GetObject(i);
        if (obj->m_ID == ObjectKind::ObjData) {
            auto* segmented = dynamic_cast<CObjData*>(obj);
            if (!segmented || !segmented->m_Rect.PtInRect(point))
                continue;
            const CPoint c = segmented->GetCentroid();
            // Widened before squaring: an offset of 50000 pixels squares to 2500000000, which no
            // longer fits a 32-bit int.
            const long long dx = c.x - x;
            const long long dy = c.y - y;
            const long long d = dx * dx + dy * dy;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
                if (rect)
                    *rect = segmented->m_Rect;
            }
        } else if (obj->m_ID == ObjectKind::EllipsenObj) {
            // Ellipses are not ranked by distance; the last one whose rectangle holds the point is
            // taken, and rect is left as it was.
            auto* ellipse = dynamic_cast<CEllipsenObj*>(obj);
            if (ellipse && ellipse->m_Rect.PtInRect(point))
                best = i;
        }
    }
    return best;
}

// Stores the cut that MergeObjectAt later uses. An index out of range, such as the -1 of
// FindObjectAt, clears it. Only a change of object is broadcast: moving to another cut of the same
// object updates the two points silently.
void CObjDataDoc::HitTestObject(int x, int y, int index)
{
    const int before = m_nCutObject;
    m_nCutObject = -1;
    auto* segmented = index >= 0 && index < GetObjectCount() ? dynamic_cast<CObjData*>(GetObject(index)) : nullptr;
    CPoint p1;
    CPoint p2;
    if (segmented && !segmented->m_Polygon.IsEmpty() && segmented->m_Polygon.GetCutAt(x, y, p1, p2)) {
        m_ptCutStart = p1;
        m_ptCutEnd = p2;
        m_nCutObject = index;
    } else {
        m_ptCutStart = CPoint(0, 0);
        m_ptCutEnd = CPoint(0, 0);
    }
    if (m_nCutObject != before) {
        static const UINT gridSelected = RegisterWindowMessage(LoadStringResource(IDS_GRIDSELECTED));
        SendMessageToDescendants(AfxGetMainWnd(), gridSelected, WPARAM(index), reinterpret_cast<LPARAM>(this));
    }
}

// The exclusion compares addresses, so the caller has to pass the polygon inside the object and
// not a copy of it. Both directions are tested because the two sides of a cut may hold its ends in
// opposite order.
int CObjDataDoc::FindObjectWithCut(const CPoint& start, const CPoint& end, const CRPolygon* excluded)
{
    for (int i = 0; i < GetObjectCount(); ++i) {
        CBaseObj* obj = GetObject(i);
        if (obj->m_ID != ObjectKind::ObjData)
            continue;
        auto* segmented = dynamic_cast<CObjData*>(obj);
        if (!segmented || &segmented->m_Polygon == excluded)
            continue;
        const CRPolygon& polygon = segmented->m_Polygon;
        if (polygon.HasCut(start.x, start.y, end.x, end.y) || polygon.HasCut(end.x, end.y, start.x, start.y))
            return i;
    }
    return -1;
}

// Only the first and last points of the drawn line count. FindCommonSection turns them into two
// contour indices, and the cut runs straight between those contour points, whatever path the mouse
// took. SplitOffByCut shortens the object's polygon in place and returns the other part, which
// becomes a new row.
BOOL CObjDataDoc::CutCurrentObject(const std::vector<CPoint>& line)
{
    CObjData* obj = CurrentSegmented();
    if (!obj || line.empty() || obj->m_Polygon.IsEmpty())
        return FALSE;
    CRPointArray ends;
    ends.Add(line.front());
    ends.Add(line.back());
    int i1 = 0;
    int i2 = 0;
    if (!obj->m_Polygon.FindCommonSection(ends, i1, i2))
        return FALSE;
    // The indices can come in either order; 40 and 12 become a = 12 and b = 40, so the cut always
    // runs from the lower contour index to the higher.
    const int a = std::min(i1, i2);
    const int b = std::max(i1, i2);
    const CPoint pa = obj->m_Polygon.GetPoint(a);
    const CPoint pb = obj->m_Polygon.GetPoint(b);
    CLineRaster raster;
    raster.Create(pa.x, pa.y, pb.x, pb.y);
    std::unique_ptr<CRPolygon> part = obj->m_Polygon.SplitOffByCut(raster.GetPoints());
    if (!part)
        return FALSE;
    // A copy is needed because refilling rewrites the object, including the polygon that would
    // otherwise be its own source.
    const CRPolygon remaining = obj->m_Polygon;
    RefillFromPolygon(*obj, remaining);
    auto added = std::make_unique<CObjDataII>();
    RefillFromPolygon(*added, *part);
    // The new part takes over the type bits of the object it was cut from, so both rows carry the
    // same set of columns.
    added->SetTypeBits(obj->m_Type, 1);
    AddObject(added.release());
    DataChanged();
    return TRUE;
}

// Relies on a preceding HitTestObject for the cut object and its end points. The index is checked
// again here because rows may have been removed since.
BOOL CObjDataDoc::MergeObjectAt()
{
    if (GetObjectCount() == 0 || m_nRowKind != ObjectKind::ObjData)
        return FALSE;
    auto* cutObject = m_nCutObject >= 0 && m_nCutObject < GetObjectCount()
                          ? dynamic_cast<CObjData*>(GetObject(m_nCutObject))
                          : nullptr;
    if (cutObject) {
        const int other = FindObjectWithCut(m_ptCutStart, m_ptCutEnd, &cutObject->m_Polygon);
        if (other >= 0) {
            auto* otherObject = dynamic_cast<CObjData*>(GetObject(other));
            try {
                cutObject->m_Polygon.MergeAtCut(otherObject->m_Polygon, m_ptCutStart, m_ptCutEnd);
            } catch (const std::exception&) {
                // A cut the other side does not carry joins nothing.
            }
            // Copied for the same reason as in CutCurrentObject: the refill must not read from the
            // polygon it replaces.
            const CRPolygon joined = cutObject->m_Polygon;
            RefillFromPolygon(*cutObject, joined);
            DeleteObject(other);
            // Deleting a row moves the later ones up. With the cut object at 5 and the partner at
            // 2, the cut object is now at 4.
            if (other < m_nCutObject)
                --m_nCutObject;
            m_ptCutStart = CPoint(0, 0);
            m_ptCutEnd = CPoint(0, 0);
        }
    }
    DataChanged();
    return TRUE;
}

// In an ellipse table the clicks collect in m_ClickPoints across calls: the first three return
// FALSE, the fourth builds the ellipse and returns TRUE. In a table of segmented objects one click
// adds a nominal object at once.
BOOL CObjDataDoc::AddObjectAtPoint(int x, int y, CSegObj* segmentation)
{
    (void)segmentation;
    if (m_nRowKind == ObjectKind::EllipsenObj) {
        m_ClickPoints.emplace_back(x, y);
        if (m_ClickPoints.size() < 4)
            return FALSE;
        auto ellipse = std::make_unique<CEllipsenObj>();
        for (const CPoint& p : m_ClickPoints)
            ellipse->AddPoint(p.x, p.y);
        // Without an installed classifier the ellipse is added unclassified. The engine pointer is
        // passed on as it is, null before SetCountValues.
        if (EllipseClassifier())
            EllipseClassifier()(*ellipse, m_pEngine);
        AddObject(ellipse.release());
        m_ClickPoints.clear();
        UpdateAllViews(nullptr);
        BroadcastDataChanged();
        return TRUE;
    }
    if (m_nRowKind == ObjectKind::ObjData) {
        auto obj = std::make_unique<CObjDataII>();
        obj->m_lArea = 100;
        obj->m_FF = 1.0f;
        obj->SetCentroid(x, y);
        // The rectangle spans 10 by 10 around the click, in line with the nominal area of 100; x =
        // 50 gives 45 to 55.
        obj->SetRect(CRect(x - 5, y - 5, x + 5, y + 5));
        auto member = std::make_unique<CObjData>();
        member->m_lArea = 10;
        member->m_FF = 1.0f;
        member->SetCentroid(x, y);
        obj->AddMember(member.release());
        AddObject(obj.release());
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr);
    }
    return TRUE;
}

void CObjDataDoc::OnShowHistogram()
{
    if (GetObjectCount() == 0 || !m_pChartTemplate)
        return;
    // The first row decides for the whole table: if it is not a segmented object, the same command
    // shows the curvature instead.
    if (GetObject(0)->m_ID != ObjectKind::ObjData) {
        OnShowCurvature();
        return;
    }
    auto* chart = dynamic_cast<CChartDoc*>(m_pChartTemplate->CreateNewDocument());
    if (!chart)
        return;
    // FALSE goes with the histogram control fetched below, TRUE in OnShowCurvature with the chart
    // control. It is set before the frame is created.
    chart->m_bChart = FALSE;
    CSafeArray areas(VT_R4, DWORD(GetObjectCount()));
    for (int i = 0; i < GetObjectCount(); ++i) {
        auto* obj = dynamic_cast<CObjDataBase*>(GetObject(i));
        // A row that is not a measured object counts as area 0, so the array keeps one element per
        // row.
        areas.PutElement({LONG(i)}, CVariant(float(obj ? obj->GetArea() : 0.0)));
    }
    CMDIChildWnd* frame = m_pChartTemplate->CreateNewFrame(chart);
    if (!frame) {
        // No frame has taken the document over, so it has to be deleted here.
        delete chart;
        return;
    }
    chart->SetTitle(QStringLiteral("Histogramm"));
    m_pChartTemplate->InitialUpdateFrame(frame, chart);
    if (_DZRHist* hist = chart->GetHistCtrl()) {
        hist->SetXTitle(QStringLiteral("Area Distribution"));
        hist->SetData(CVariant(areas), 0);
        hist->SetBars(20);
    }
}

std::vector<float> CObjDataDoc::CurrentCurvature() const
{
    // A current index left behind the end is pulled back to the last row: 7 in a table of 5
    // becomes 4. An empty table gives -1 and so an empty result.
    const int current = std::min(m_nCurrent, GetObjectCount() - 1);
    if (current < 0 || current >= GetObjectCount())
        return {};
    const CBaseObj* obj = GetObject(current);
    if (const auto* segment = dynamic_cast<const CKonturSegment*>(obj)) {
        // A contour segment already carries its series, so it is copied and not computed again.
        // The max keeps a negative size from turning into a huge unsigned one.
        std::vector<float> values(std::size_t(std::max(segment->m_Curvature.GetSize(), 0)));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = float(segment->m_Curvature.GetY(int(i)));
        return values;
    }
    const auto* object = dynamic_cast<const CObjData*>(obj);
    // The cast also accepts derived types, whatever kind they carry, so the kind is tested as
    // well.
    if (!object || object->m_ID != ObjectKind::ObjData)
        return {};
    // Along the first hole when the object has one, else along its outline.
    const CChain8& chain = object->m_HoleChains.empty() ? object->m_Chain : *object->m_HoleChains.front();
    if (chain.GetSize() == 0)
        return {};
    const CRPolygon contour{ChainCodeView(chain)};
    if (contour.GetSize() == 0)
        return {};
    // A table without an engine falls back to the default filter's fit width, so its curvature can
    // still be computed.
    const int width = m_pEngine ? m_pEngine->Settings().m_ObjectFilter.m_nContourFeatureFit : CObjectFilter().m_nContourFeatureFit;
    CCurvature32 curvature;
    curvature.Calculate(contour, width);
    std::vector<float> values(std::size_t(std::max(curvature.GetSize(), 0)));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = float(curvature.GetY(int(i)));
    return values;
}

// Expects the chart template to be set, which OnShowHistogram tests before coming here.
void CObjDataDoc::OnShowCurvature()
{
    const std::vector<float> values = CurrentCurvature();
    // This also protects the axis range below: size() - 1 on an empty vector would wrap to a huge
    // unsigned value.
    if (values.empty())
        return;
    auto* chart = dynamic_cast<CChartDoc*>(m_pChartTemplate->CreateNewDocument());
    if (!chart)
        return;
    chart->m_bChart = TRUE;
    CMDIChildWnd* frame = m_pChartTemplate->CreateNewFrame(chart);
    if (!frame) {
        delete chart;
        return;
    }
    m_pChartTemplate->InitialUpdateFrame(frame, chart);
    _DZRChart* ctrl = chart->GetChartCtrl();
    if (!ctrl)
        return;
    ctrl->Setxmin(0.0);
    // Values sit at their index, so 200 of them span 0 to 199.
    ctrl->Setxmax(double(values.size() - 1));
    ctrl->SetXType(0);
    ctrl->Setymin(0.0);
    ctrl->Setymax(6.28);
    ctrl->SetXTitle(QStringLiteral("Curvature"));
    ctrl->SetYTitle(QStringLiteral("Intensity"));
    ctrl->AddCurve(QStringLiteral("--y--"), 0x0000FF);
    CSafeArray array(VT_R4, DWORD(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        array.PutElement({LONG(i)}, CVariant(values[i]));
    ctrl->AddData(CVariant(array), 0);
    chart->UpdateAllViews(nullptr);
}

// Builds an 8-bit mask of the current object: background 0, body 254, larger holes 0 again. The
// order matters, since the outline fill covers the holes and they must be cleared afterwards.
void CObjDataDoc::OnShowWatershed()
{
    CObjData* obj = nullptr;
    if (GetObjectCount() > 0 && GetCurrentIndex() >= 0)
        obj = dynamic_cast<CObjData*>(GetObject(GetCurrentIndex()));
    if (obj && obj->m_ID != ObjectKind::ObjData)
        obj = nullptr;
    if (!obj || obj->m_Chain.GetSize() == 0) {
        AfxMessageBox(QStringLiteral("No Konturinformation"));
        return;
    }
    const CRect box = obj->m_Rect;
    CDIB image;
    // The 3 extra pixels leave an empty border. A box from 10 to 20 gives a width of 13; drawn at
    // offset 1, its coordinates land on 1 to 11, and columns 0 and 12 stay background.
    if (!image.InitDIB(box.right - box.left + 3, box.bottom - box.top + 3, 8))
        return;
    image.Clear(0);
    CAOI4 outline;
    if (outline.SetPolygon(CRPolygon(ChainCodeView(obj->m_Chain))))
        outline.DrawMask(&image, 1, 1, RGB(254, 254, 254));
    for (const auto& hole : obj->m_HoleChains) {
        const CRPolygon polygon{ChainCodeView(*hole)};
        // Holes with ten contour points or fewer are not cut out and stay part of the body.
        if (polygon.GetSize() <= 10)
            continue;
        CAOI4 holeRegion;
        if (holeRegion.SetPolygon(polygon)) {
            const CBoundingRect& holeBox = polygon.GetBoundingRect();
            // Places the hole relative to the object's box plus the border: a hole starting at 14
            // in a box starting at 10 is drawn from column 5.
            holeRegion.DrawMask(&image, 1 + holeBox.left - box.left, 1 + holeBox.top - box.top, 0);
        }
    }
    // The image is local, so the dialog may use the reference only during the call.
    if (WatershedDialog())
        WatershedDialog()(image);
}
