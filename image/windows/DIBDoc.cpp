/*
 * Holds a list of images with one of them current, fills it from files, acquired pictures or the
 * frame grabber, and runs filters, threshold masks and analyses on the current one. Loading,
 * acquiring and grabbing also pass the image size to the region document, which limits the
 * analyses to an area. Undo copies are whole images; the automatic threshold search uses them to
 * get a fresh picture for each run. Work that may outlive the document, such as timers, chart
 * signals and event processing, holds a copy of the shared alive flag and tests it before touching
 * a member.
 */
#include "image/windows/DIBDoc.h"

#include "analysis/engine/SegThres.h"
#include "capture/FGParamId.h"
#include "capture/Grabbix.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOI3.h"
#include "image/engine/LineRaster.h"
#include "controls/host/DZRChart.h"
#include "data/windows/ChartDoc.h"
#include "data/engine/DataFilter.h"
#include "data/windows/HistDlg.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/OpenFailure.h"
#include "platform/variant/SafeArray.h"
#include "platform/variant/Variant.h"
#include "image/engine/AOIDoc.h"
#include "image/engine/ImageFilterSettings.h"
#include "image/engine/ImageFilters.h"
#include "image/engine/SegThresTests.h"
#include "image/engine/SegmentationEngine.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/image/DIB.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cfloat>
#include <cmath>
#include <limits>

IMPLEMENT_DYNAMIC(CDIBDoc, CDocument)

namespace {

// The region document shared by the image documents when no engine was
// handed over (tests, or the program before object analysis is there).
CAOIDoc& FallbackAOIDoc()
{
    // One static instance serves all image documents that find no engine region document, so a
    // region or image size set through one of them shows in the others.
    static CAOIDoc doc;
    return doc;
}

void ShowStatus(const QString& text)
{
    if (CWinApp* app = AfxGetApp())
        if (CMDIFrameWnd* frame = app->GetMainFrame())
            frame->SetMessageText(text);
}

// Runs fn with the image filter settings replaced by (kernel, iterations),
// putting the stored settings back afterwards.
template <class Fn>
void WithMorphologySettings(int kernel, int iterations, Fn fn)
{
    sImageFilterSettings& s = ImageFilterSettings();
    // The settings are one shared object that the filters read, so they are swapped for the
    // duration of fn. The whole structure is copied back, which also drops whatever fn itself
    // changed in it.
    const sImageFilterSettings saved = s;
    s.kernelWidth = kernel;
    s.iterations = iterations;
    fn();
    s = saved;
}

} // namespace

CDIBDoc::CDIBDoc() = default;

CDIBDoc::~CDIBDoc()
{
    *m_pAlive = false;
    // The message carries the address of this document and is sent before FreeImages, while the
    // images are still held.
    static const UINT deleteMsg = RegisterWindowMessage(QStringLiteral("DELETE_DOCUMENT"));
    if (AfxGetMainWnd())
        SendMessageToMainWindow(deleteMsg, 0, LPARAM(this));
    FreeImages();
}

// ---- files and images ----

BOOL CDIBDoc::OnOpenDocument(const QString& path)
{
    Undo(2);
    CDIB* target = nullptr;
    std::unique_ptr<CDIB> created;
    // Three cases choose the image to read into. A video document with more than one image reuses
    // the last one, a document that is not appending overwrites its current image, and otherwise a
    // new image is made. The new one joins the list only after Read succeeded, so a failure adds
    // no empty entry.
    if (m_bVideoDoc && m_Images.size() > 1)
        target = m_Images.back().get();
    else if (!m_bAppend && GetCurrentImage())
        target = GetCurrentImage();
    else {
        created = std::make_unique<CDIB>();
        target = created.get();
    }
    // A read failure leaves the target as it was, so the earlier image stays.
    const BOOL ok = target->Read(path);
    SetModifiedFlag(FALSE);
    if (!ok) {
        const QString reason = target->GetLastError().isEmpty() ? QStringLiteral("The file is not an image it can read.")
                                                                : target->GetLastError();
        ReportOpenFailure(reason, QStringLiteral("Couldn't load Image: %1").arg(path), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (!m_bVideoDoc)
        SetPathName(path, TRUE);
    if (created)
        AddImage(std::move(created));
    // AddImage made a new image current, so this is the size of the picture just loaded. Snapshot
    // later compares against the two stored numbers to notice a change of size.
    const CSize size = GetImageSize();
    m_nImageWidth = size.cx;
    m_nImageHeight = size.cy;
    GetAOIDoc()->SetImageSize(size.cx, size.cy, TRUE);
    return TRUE;
}

BOOL CDIBDoc::OnSaveDocument(const QString& path)
{
    CDIB* image = GetCurrentImage();
    if (!image)
        return FALSE;
    // No probe that opens the target first: CDIB::Write replaces the file
    // only once the whole image was written, so a failing save keeps it.
    const int format = path.toUpper().endsWith(QLatin1String("TIF")) ? DIB_FORMAT_TIFF : DIB_FORMAT_DEFAULT;
    const BOOL ok = image->Write(path, nullptr, 0, format);
    SetModifiedFlag(FALSE);
    if (!ok) {
        ShowMessageBox(QStringLiteral("Couldn't save DIB ") + image->GetLastError(), {}, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    return TRUE;
}

void CDIBDoc::OnCloseDocument() { CDocument::OnCloseDocument(); }

BOOL CDIBDoc::OnFileLoad(int append)
{
    CFileDialog dlg(true, QStringLiteral("bmp"), {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    QStringLiteral("Image Files|*.bmp;*.jpg;*.jp2;*.tif;*.png;*.pga;*.pcx;*.wmf;*.jbg;*.pgx||"));
    dlg.m_ofn.lpstrTitle = QStringLiteral("Load");
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // Only the value 1 forces appending, and only for this one load; the document's own setting is
    // put back afterwards. Any other argument leaves that setting in charge.
    const BOOL savedAppend = m_bAppend;
    if (append == 1)
        m_bAppend = TRUE;
    OnOpenDocument(dlg.GetPathName());
    m_bAppend = savedAppend;
    m_bSmoothed = FALSE;
    ++m_nPictures;
    return TRUE;
}

void CDIBDoc::OnFileSave()
{
    CFileDialog dlg(false, QStringLiteral("bmp"), {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    QStringLiteral("Bitmap Files (*.bmp) |*.bmp||"));
    dlg.m_ofn.lpstrTitle = QStringLiteral("Speichern");
    if (dlg.DoModal() == IDOK)
        OnSaveDocument(dlg.GetPathName());
}

void CDIBDoc::OnFileSaveAs()
{
    CFileDialog dlg(false, QStringLiteral("bmp"), {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    QStringLiteral("Bitmap Files (*.bmp) |*.bmp|Tagged Image Format (*.tif) |*.tif|JPEG Files "
                                   "(*.jpg) |*.jpg|JPEG2000 Files (*.jp2) |*.jp2||"));
    dlg.m_ofn.lpstrTitle = QStringLiteral("Speichern unter");
    if (dlg.DoModal() == IDOK)
        OnSaveDocument(dlg.GetPathName());
}

BOOL CDIBDoc::AcquireTWAIN(const QImage& dib)
{
    // The choice is like that in OnOpenDocument, except that the append setting is not consulted:
    // an existing current image is replaced, and a new one is made only for an empty document.
    CDIB* target = nullptr;
    std::unique_ptr<CDIB> created;
    if (m_bVideoDoc && m_Images.size() > 1)
        target = m_Images.back().get();
    else if (GetCurrentImage())
        target = GetCurrentImage();
    else {
        created = std::make_unique<CDIB>();
        target = created.get();
    }
    if (!target->CreateFromHANDLE(dib))
        return FALSE;
    if (created)
        AddImage(std::move(created));
    const CSize size = GetImageSize();
    GetAOIDoc()->SetImageSize(size.cx, size.cy, TRUE);
    SetPathName(QStringLiteral("Image from TWAIN"), FALSE);
    ++m_nPictures;
    UpdateAllViews(nullptr);
    m_bSmoothed = FALSE;
    return TRUE;
}

int CDIBDoc::GetCurrentIndex()
{
    // The index is repaired on reading, so code that removes images need not adjust it. The upper
    // bound comes first: an empty list gives -1, which the second test turns into 0. That 0 is no
    // valid position, which is why GetCurrentImage tests for an empty list beforehand.
    if (m_nCurrent > int(m_Images.size()) - 1)
        m_nCurrent = int(m_Images.size()) - 1;
    if (m_nCurrent < 0)
        m_nCurrent = 0;
    return m_nCurrent;
}

CDIB* CDIBDoc::GetCurrentImage()
{
    if (m_Images.empty())
        return nullptr;
    return m_Images[std::size_t(GetCurrentIndex())].get();
}

void CDIBDoc::AddImage(std::unique_ptr<CDIB> image)
{
    m_Images.push_back(std::move(image));
    m_nCurrent = int(m_Images.size()) - 1;
}

CSize CDIBDoc::GetImageSize()
{
    CDIB* image = GetCurrentImage();
    return image ? CSize(int(image->GetWidth()), int(image->GetHeight())) : CSize(0, 0);
}

void CDIBDoc::DeleteImage(int i)
{
    if (m_Images.size() <= 1) {
        ShowMessageBox(QStringLiteral("You cannot delete the last image"));
        return;
    }
    if (i < 0 || i >= int(m_Images.size()))
        return;
    // The current index stays as it is and GetCurrentIndex pulls it back later. With three images
    // and index 2 current, deleting the last one makes index 1 current.
    m_Images.erase(m_Images.begin() + i);
}

void CDIBDoc::FreeImages()
{
    if (m_pObjDataDoc && m_pLiveView)
        CloseObjDataDoc();
    m_pObjDataDoc = nullptr;
    m_Images.clear();
    Undo(2);
    m_bAppend = FALSE;
    m_nMouseMode = DIBDOC_MOUSE_NORMAL;
}

void CDIBDoc::CloseObjDataDoc() {}

// ---- undo ----

void CDIBDoc::SaveUndo(BOOL force)
{
    // Without force, a copy is taken only when none is stored, so a series of edits keeps the
    // picture from before its first step. With force, each call stacks another full copy of the
    // image.
    CDIB* image = GetCurrentImage();
    if (!image)
        return;
    if (force || m_Undo.empty())
        m_Undo.push_back(std::make_unique<CDIB>(*image));
}

void CDIBDoc::Undo(int mode)
{
    if (m_Undo.empty())
        return;
    // Mode 0 restores the newest copy and drops it, mode 1 restores it but keeps it for another
    // restore, and mode 2 discards all copies without touching the image. Other values do nothing.
    switch (mode) {
    case 0:
        if (CDIB* image = GetCurrentImage())
            *image = *m_Undo.back();
        m_Undo.pop_back();
        break;
    case 1:
        if (CDIB* image = GetCurrentImage())
            *image = *m_Undo.back();
        break;
    case 2:
        m_Undo.clear();
        break;
    default:
        break;
    }
}

// ---- views ----

void CDIBDoc::UpdateViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // With a live view set, only that view is refreshed, and the sender and hints are not passed
    // on.
    if (!m_pLiveView) {
        UpdateAllViews(sender, hint, hintObject);
        return;
    }
    m_pLiveView->OnUpdate(nullptr, 0, nullptr);
    m_pLiveView->update();
}

void CDIBDoc::InvalidateViews(BOOL full)
{
    if (full) {
        UpdateViews();
        return;
    }
    if (CView* first = GetFirstView())
        first->update();
    if (m_pLiveView)
        m_pLiveView->update();
}

void CDIBDoc::DetachView(CView* view) { RemoveView(view); }

// The result is never null: without an engine, or with an engine that has no region document, the
// shared fallback is returned. Callers therefore use it unchecked.
CAOIDoc* CDIBDoc::GetAOIDoc() const
{
    if (ISegmentationEngine* engine = GetBV())
        if (CAOIDoc* doc = engine->GetAOIDoc())
            return doc;
    return &FallbackAOIDoc();
}

// ---- live video ----

FGBoard* CDIBDoc::Grabber() const { return m_bVideoDoc ? GetFG() : nullptr; }

BOOL CDIBDoc::InitVideoImage()
{
    if (m_Images.empty())
        AddImage(std::make_unique<CDIB>());
    m_bVideoDoc = TRUE;
    // The picture gets a real size at once because Snapshot closes a document whose image has a
    // width or height of 0.
    m_Images[0]->InitDIB(640, 480, 24);
    m_nCurrent = 0;
    return TRUE;
}

CSize CDIBDoc::GetVideoSize()
{
    // The grabber is asked only while the size is unchecked; after that the image's own size is
    // the answer. Code that compares the two sizes must do so with m_bSizeChecked still FALSE.
    if (FGBoard* fg = Grabber(); fg && !m_bSizeChecked)
        return {int(fg->GetParameter(FGPARAM_GRAB_WIDTH)), int(fg->GetParameter(FGPARAM_GRAB_HEIGHT))};
    return GetImageSize();
}

// Takes one still picture into the first image. Without a grabber there is nothing to do and the
// result is TRUE. After FALSE the document is either about to close or already destroyed, so a
// caller must not go on using it without checking.
BOOL CDIBDoc::Snapshot(int pump)
{
    FGBoard* fg = Grabber();
    if (!fg)
        return TRUE;
    BOOL redraw = GetCurrentIndex() > 0;
    // Removal runs from the back and stops at one image, since DeleteImage refuses the last one
    // with a message box.
    while (m_Images.size() > 1)
        DeleteImage(int(m_Images.size()) - 1);
    Undo(2);
    if (!m_bSizeChecked) {
        // This comparison has to precede setting the flag, because afterwards GetVideoSize returns
        // the image size and the two would always agree.
        if (GetVideoSize() != GetImageSize())
            redraw = TRUE;
        m_bSizeChecked = TRUE;
    }
    CDIB* image = GetCurrentImage();
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) {
        // The callers go on using the document: close it afterwards.
        CloseLater();
        return FALSE;
    }
    fg->SetMode(0);
    fg->Snapshot(0);
    ++m_nPictures;
    const CSize size = GetImageSize();
    if (size.cx != m_nImageWidth || size.cy != m_nImageHeight) {
        GetAOIDoc()->SetImageSize(size.cx, size.cy, TRUE);
        UpdateViews();
        m_nImageWidth = size.cx;
        m_nImageHeight = size.cy;
    }
    if (!fg->GetCallBack() && pump == 1) {
        InvalidateViews(redraw);
        // Other commands may run here, closing this document among them.
        const std::shared_ptr<bool> alive = m_pAlive;
        QCoreApplication::processEvents();
        // The local copy of the flag outlives the document. If it reads false, no member may be
        // touched any more, not even m_bSmoothed below.
        if (!*alive)
            return FALSE;
    }
    m_bSmoothed = FALSE;
    return TRUE;
}

void CDIBDoc::FreezeVideo()
{
    if (FGBoard* fg = Grabber(); fg && !fg->IsSnap())
        Snapshot(1);
}

void CDIBDoc::ContinuousGrab()
{
    FGBoard* fg = Grabber();
    if (!fg)
        return;
    if (m_bSizeChecked) {
        // Clearing the flag first makes GetVideoSize ask the grabber again, so the next line
        // compares the live size with the image.
        m_bSizeChecked = FALSE;
        if (GetVideoSize() != GetImageSize())
            UpdateViews();
    }
    ++m_nPictures;
    fg->ContFrGr();
}

qint64 CDIBDoc::GetPictureStamp() const
{
    // A still video file shows the frame at the grabber's frame position,
    // which the player moves without a snapshot.
    long position = -1;
    if (FGBoard* fg = Grabber(); fg && fg->IsPlayback() && fg->IsSnap())
        position = fg->GetParameter(FGPARAM_FRAME_POSITION);
    // The picture count fills the upper 32 bits and the position the lower 32, so a change in
    // either gives a new stamp. Count 3 at position 7 gives 3 * 4294967296 + 7 = 12884901895; with
    // no position, -1 fills the lower half with ones.
    return (qint64(m_nPictures) << 32) | quint32(position);
}

void CDIBDoc::CloseLater()
{
    // The timer fires once control is back in the event loop. The lambda owns a share of the flag,
    // so if the document is destroyed before that, it does nothing.
    QTimer::singleShot(0, [this, alive = m_pAlive]() {
        if (*alive)
            OnCloseDocument();
    });
}

// ---- filters ----

void CDIBDoc::Soften()
{
    ShowStatus(QStringLiteral("Smooth Filter running"));
    SmoothImage(GetCurrentImage(), SMOOTH_GAUSSIAN);
    ShowStatus(QString()); // the filter has run: the pane is idle again
}

void CDIBDoc::Median() { SmoothImage(GetCurrentImage(), SMOOTH_MEDIAN); }

void CDIBDoc::Sharpen() { LaplaceImage(GetCurrentImage()); }

// The operator depends on the threshold mode: in mode 1 this dilates, in the other modes it runs
// the erode operator, and Erode mirrors it. A missing engine counts as mode 0.
void CDIBDoc::Dilate() { MorphologyImage(GetCurrentImage(), ThresholdMode() == 1 ? MORPH_OP_DILATE : MORPH_OP_ERODE); }

void CDIBDoc::Erode() { MorphologyImage(GetCurrentImage(), ThresholdMode() == 1 ? MORPH_OP_ERODE : MORPH_OP_DILATE); }

int CDIBDoc::ThresholdMode() const
{
    ISegmentationEngine* engine = GetBV();
    return engine ? engine->GetThresholdMode() : 0;
}

void CDIBDoc::ExtractHeads()
{
    ISegmentationEngine* engine = GetBV();
    CDIB* image = GetCurrentImage();
    if (!engine || !image)
        return;
    // The filters below overwrite the image, so the copy keeps the original colours for the loop
    // at the end. That loop puts a pixel's original colour back where both the filtered and the
    // original value lie in the threshold range; elsewhere the filtered value stays.
    const CDIB copy(*image);
    int first = MORPH_OP_OPEN;
    int second = MORPH_OP_CLOSE;
    if (engine->GetThresholdMode() == 1)
        std::swap(first, second);
    // The first pass uses a fixed kernel of 3 and one iteration, the second the stored settings.
    // The two operators swap places in threshold mode 1.
    WithMorphologySettings(3, 1, [&] { MorphologyImage(image, first); });
    MorphologyImage(image, second);
    const int w = int(image->GetWidth());
    const int h = int(image->GetHeight());
    const ISegThresTests* tests = &engine->GetSegThres();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DWORD original = copy.GetPixel(x, y);
            if (tests->IsInRange(image->GetPixel(x, y)) && tests->IsInRange(original))
                image->SetPixel(x, y, original);
        }
}

// ---- work image ----

void CDIBDoc::CreateWorkImage()
{
    // An existing mask is kept even if the image size has changed since. BuildThresholdMask
    // therefore covers only the area that both images share.
    if (m_pWorkImage)
        return;
    const CSize size = GetImageSize();
    m_pWorkImage = std::make_unique<CDIB>();
    m_pWorkImage->InitDIB(size.cx, size.cy, 8);
}

void CDIBDoc::DeleteWorkImage() { m_pWorkImage.reset(); }

void CDIBDoc::BuildThresholdMask(const ISegThresTests& threshold)
{
    CDIB* image = GetCurrentImage();
    CDIB* work = m_pWorkImage.get();
    if (image && work)
        BuildThresholdMask(*image, *work, threshold);
}

// Writes an 8-bit mask in which 0 marks pixels inside the threshold and 255 those outside. If the
// threshold can state its limits, lookup tables do the test; otherwise IsInRange is asked for each
// pixel, which is slower but handles tests that are not plain limits.
void CDIBDoc::BuildThresholdMask(const CDIB& source, CDIB& mask, const ISegThresTests& threshold)
{
    const CDIB* image = &source;
    CDIB* work = &mask;
    const int w = std::min(int(image->GetWidth()), int(work->GetWidth()));
    const int h = std::min(int(image->GetHeight()), int(work->GetHeight()));
    const int bpp = int(image->GetBitCount()) / 8;
    if (w <= 0 || h <= 0 || bpp < 1)
        return;
    const std::size_t srcStride = image->GetStorageWidth();
    const std::size_t dstStride = work->GetStorageWidth();
    const BYTE* src = image->GetLPDIBBITS();
    BYTE* dst = work->GetLPDIBBITS();
    // Both images keep their rows bottom-up in the same order, so row r of
    // one lies over row r of the other.
    sSegThresLimits limits;
    if (threshold.GetLimits(limits)) {
        // The inline test per channel as three tables: one lookup per byte.
        const bool outside = limits.mode == 3;
        // Mode 3 is computed as mode 2 with the results swapped. The swap must apply to the whole
        // pixel and not to each channel, because one channel out of range is enough to put the
        // pixel outside.
        const int mode = outside ? 2 : limits.mode;
        BYTE table[3][256];
        for (int ch = 0; ch < 3; ++ch) // blue, green, red bytes
            for (int v = 0; v < 256; ++v) {
                // The pixel bytes run blue, green, red, while a COLORREF has red in its lowest
                // byte. The shifts are thus 16, 8 and 0: a limit of 0x102030 gives blue 0x10,
                // green 0x20 and red 0x30.
                const int shift = 16 - 8 * ch;
                table[ch][v] = SegThresChannelInRange(mode, v, int((limits.lower >> shift) & 0xFF),
                                                      int((limits.upper >> shift) & 0xFF))
                                   ? 1
                                   : 0;
            }
        const BYTE fail = outside ? 0 : 255;
        const BYTE pass = outside ? 255 : 0;
        for (int r = 0; r < h; ++r) {
            const BYTE* s = src + srcStride * std::size_t(r);
            BYTE* d = dst + dstStride * std::size_t(r);
            // A one-byte pixel is taken as a grey value and must pass the limits of all three
            // channels.
            if (bpp == 1) {
                for (int x = 0; x < w; ++x)
                    d[x] = (table[0][s[x]] & table[1][s[x]] & table[2][s[x]]) ? pass : fail;
                continue;
            }
            for (int x = 0; x < w; ++x, s += bpp)
                d[x] = (table[0][s[0]] & table[1][s[1]] & table[2][s[2]]) ? pass : fail;
        }
        return;
    }
    for (int r = 0; r < h; ++r) {
        const BYTE* s = src + srcStride * std::size_t(r);
        BYTE* d = dst + dstStride * std::size_t(r);
        for (int x = 0; x < w; ++x, s += bpp) {
            const COLORREF c = bpp == 1 ? COLORREF(s[0]) * 0x010101u : RGB(s[2], s[1], s[0]);
            d[x] = threshold.IsInRange(c) ? 0 : 255;
        }
    }
}

// ---- analyses ----

namespace {
CDocTemplate* g_pProfileChartTemplate = nullptr;
} // namespace

void SetProfileChartTemplate(CDocTemplate* chartTemplate) { g_pProfileChartTemplate = chartTemplate; }
CDocTemplate* GetProfileChartTemplate() { return g_pProfileChartTemplate; }

void CDIBDoc::ShowColorHistogram(int show)
{
    CDIB* image = GetCurrentImage();
    // This object must stay in scope as long as region is used, since region is obtained from it.
    const CImageAOI histogram = GetAOIDoc()->GetActiveAOIFor(image);
    CAOI* region = histogram.Get();
    if (!show || !image || !region)
        return;
    CDataFilter red(CDataArray::Long), green(CDataArray::Long), blue(CDataArray::Long);
    for (CDataFilter* series : {&red, &green, &blue})
        series->SetSize(256, 0);
    region->GetColorHistograms(image, &red, &green, &blue);
    CHistDlg dlg(AfxGetMainWnd());
    // The dialog gets pointers to local series, which works because DoModal returns before they go
    // out of scope.
    dlg.m_Series = {&red, &green, &blue};
    dlg.DoModal();
}

void CDIBDoc::ShowProfile(int create)
{
    // With create 0 only a chart that is already open is refreshed; otherwise one is made when
    // needed.
    if (!create && !m_pProfileChart)
        return;
    CDIB* image = GetCurrentImage();
    if (!image)
        return;
    std::vector<float> r, g, b;
    // With add set, the values go onto the existing sums, so the vectors must already hold n
    // entries; the limit on count keeps a longer line from writing past them. Without it, the
    // values are appended.
    const auto readLine = [&](const CPoint& p0, const CPoint& p1, std::size_t n, bool add) {
        CLineRaster line;
        line.Create(p0.x, p0.y, p1.x, p1.y);
        const std::size_t count = std::min<std::size_t>(n, std::size_t(line.GetCount()));
        for (std::size_t i = 0; i < count; ++i) {
            const CPoint& p = line[int(i)];
            const DWORD v = image->GetPixel(p.x, p.y);
            const float values[3] = {float(v & 0xFF), float((v >> 8) & 0xFF), float((v >> 16) & 0xFF)};
            if (add) {
                r[i] += values[0];
                g[i] += values[1];
                b[i] += values[2];
            } else {
                r.push_back(values[0]);
                g.push_back(values[1]);
                b.push_back(values[2]);
            }
        }
    };
    if (m_Points.GetSize() > 1) {
        readLine(m_Points[0], m_Points[1], std::numeric_limits<std::size_t>::max(), false);
    } else {
        auto* parallelogram = dynamic_cast<CAOI3*>(GetAOIDoc()->GetActiveAOI(TRUE));
        if (!parallelogram) {
            ShowMessageBox(QStringLiteral("No Parallelogram AOI active"), {}, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        CPoint a, c;
        // The first scan line fixes the length of the profile. All lines are then summed by
        // position and divided by their number: three lines with 10, 11 and 11 at one position
        // give 32 / 3 = 10.
        const int lines = parallelogram->GetScanLine(0, a, c);
        CLineRaster first;
        first.Create(a.x, a.y, c.x, c.y);
        const std::size_t n = std::size_t(first.GetCount());
        r.assign(n, 0.0f);
        g.assign(n, 0.0f);
        b.assign(n, 0.0f);
        for (int i = 0; i < lines; ++i) {
            parallelogram->GetScanLine(i, a, c);
            readLine(a, c, n, true);
        }
        // The sums are divided as integers, as the profile always was.
        for (std::vector<float>* sums : {&r, &g, &b})
            for (float& v : *sums)
                v = float(int(v) / std::max(lines, 1));
    }
    const int n = int(r.size());
    bool fresh = false;
    if (!m_pProfileChart) {
        CDocTemplate* chartTemplate = GetProfileChartTemplate();
        auto* chart = chartTemplate ? dynamic_cast<CChartDoc*>(chartTemplate->CreateNewDocument()) : nullptr;
        if (!chart)
            return;
        CMDIChildWnd* frame = chartTemplate->CreateNewFrame(chart);
        if (!frame) {
            chart->OnCloseDocument();
            return;
        }
        chartTemplate->InitialUpdateFrame(frame, chart, TRUE);
        m_pProfileChart = chart;
        // The chart may close before this document does.
        QObject::connect(frame, &QObject::destroyed, [this, alive = m_pAlive, chart] {
            // The flag is tested first because the document may be gone when the frame is
            // destroyed. Comparing the pointer keeps an old chart's signal from clearing a newer
            // one.
            if (*alive && m_pProfileChart == chart)
                m_pProfileChart = nullptr;
        });
        fresh = true;
    }
    _DZRChart* ctrl = m_pProfileChart->GetChartCtrl();
    if (!ctrl)
        return;
    const auto toVariant = [](const std::vector<float>& values) {
        CSafeArray array(VT_R4, DWORD(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            array.PutElement({LONG(i)}, CVariant(values[i]));
        return CVariant(array);
    };
    if (fresh) {
        // Axes, titles and curves are set only for a new chart. The positions count from 0, so 200
        // pixels give an axis from 0 to 199. The curves are added in the order red, green, blue,
        // which the item numbers 0 to 2 below depend on.
        ctrl->Setxmin(0.0);
        ctrl->Setxmax(double(n - 1));
        ctrl->SetXType(0);
        ctrl->Setymin(0.0);
        ctrl->Setymax(255.0);
        ctrl->SetXTitle(QStringLiteral("Position"));
        ctrl->SetYTitle(QStringLiteral("Color"));
        ctrl->AddCurve(QStringLiteral("Red"), 0x0000FF);
        ctrl->AddCurve(QStringLiteral("Green"), 0x00FF00);
        ctrl->AddCurve(QStringLiteral("Blue"), 0xFF0000);
    } else {
        for (short item = 0; item < 3; ++item)
            ctrl->AddData(toVariant({}), item);
    }
    ctrl->AddData(toVariant(r), 0);
    ctrl->AddData(toVariant(g), 1);
    ctrl->AddData(toVariant(b), 2);
    m_pProfileChart->UpdateAllViews(nullptr);
}

CImageAOI CDIBDoc::AutoThresholdRegion()
{
    // The active region as this image has it, whatever frame another window
    // left.
    CImageAOI active = GetAOIDoc()->GetActiveAOIFor(GetCurrentImage(), FALSE);
    const CSize size = GetImageSize();
    // The limit of 480000 pixels is 800 * 600. A 1600 x 1200 image without an active region gets
    // the box 400,300 to 1200,900. One of 2000 x 400 also exceeds the limit; its box would run
    // from -100 to 500 vertically and is clipped to 0 to 400.
    if (active || qint64(size.cx) * size.cy <= 480000)
        return active;
    // The centred 800 x 600 rectangle, clipped to images smaller than it.
    CRect box((size.cx - 800) / 2, (size.cy - 600) / 2, 0, 0);
    box.right = box.left + 800;
    box.bottom = box.top + 600;
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, int(size.cx));
    box.bottom = std::min(box.bottom, int(size.cy));
    return CImageAOI(std::make_unique<CAOI2>(box));
}

// Searches for limits whose segmented objects have a mean area closest to 0.7 times the engine's
// mean area. Each run shifts the limits, segments the image and rates the result; the best limits
// end up in the engine and are returned. The image itself is restored.
sSegThresLimits CDIBDoc::AutoThresholdByArea()
{
    ISegmentationEngine* engine = GetBV();
    CDIB* image = GetCurrentImage();
    sSegThresLimits resultLimits;
    if (!engine || !image) {
        if (engine)
            engine->GetSegThres().GetLimits(resultLimits);
        return resultLimits;
    }
    CSegThres& thres = engine->GetSegThres();
    CSegThres result(thres);
    double areaLower = 0.0;
    double areaUpper = 0.0;
    double areaMean = 0.0;
    engine->GetAreaLimits(areaLower, areaUpper, areaMean);
    // This comes before SaveUndo, so whatever it does to the image is part of the saved copy and
    // survives the restores.
    if (engine->IsFieldMode())
        engine->DeinterlaceAOI(image, nullptr);
    SaveUndo(TRUE);
    double best = DBL_MAX;
    // The copy is taken before SetStartLimits. If ShiftLimits refuses the very first step, the
    // limits found on entry go back unchanged.
    result.Copy(thres);
    engine->SetStartLimits();
    CImageAOI searched = AutoThresholdRegion();
    CAOI* region = searched.Get();
    static const int steps[4][2] = {{5, 0}, {0, -5}, {-5, 5}, {5, -5}};
    // The mode indexes the step table, so it is clamped to its four rows.
    const int mode = std::clamp(int(thres.m_wMode), 0, 3);
    int misses = 0;
    for (int run = 0;; ++run) {
        engine->EscapeMarkColor(image, region);
        if (!engine->ShiftLimits(steps[mode][0], steps[mode][1]))
            break;
        engine->SegmentObjects(image, region);
        double sum = 0.0;
        int n = 0;
        for (double area : engine->GetSegmentedAreas())
            if (area >= areaLower && area <= areaUpper) {
                sum += area;
                ++n;
            }
        const double mean = n > 0 ? sum / n : 0.0;
        // With a mean area of 100 the target is 70, so a run averaging 60 differs by 10. A run
        // without fitting objects has mean 0 and differs by the full 70.
        const double diff = std::fabs(mean - 0.7 * areaMean);
        if (best > diff) {
            best = diff;
            result.Copy(thres);
        }
        // A run counts as a miss when its difference is more than twice the best so far. With a
        // best of 10, anything above 20 is a miss. The third miss ends the search; misses add up
        // over the whole search and need not be consecutive.
        if (2.0 * best < diff && ++misses >= 3)
            break;
        ShowStatus(QString::asprintf("Run:%d RGB:%d %d %d - RGB: %d %d %d - Area (Avg) %.2lf", run,
                                     GetRValue(result.m_crLower), GetGValue(result.m_crLower),
                                     GetBValue(result.m_crLower), GetRValue(result.m_crUpper),
                                     GetGValue(result.m_crUpper), GetBValue(result.m_crUpper), mean));
        // Each run must start from the unmarked picture, so the copy is restored but kept. The
        // loop can also end before this line, and the Undo(0) below then restores the image and
        // drops the copy.
        Undo(1);
    }
    searched = CImageAOI();
    engine->ClearSegmentedObjects();
    Undo(0);
    thres.Copy(result);
    thres.GetLimits(resultLimits);
    return resultLimits;
}
