// CDIBVwEx as the host of the threshold and class-learning dialogs.

#include "image/windows/DIBVwEx.h"

#include "analysis/engine/SegThres.h"
#include "capture/FGBoard.h"
#include "capture/FGParamId.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/DIBDoc.h"
#include "platform/image/DIB.h"

#include <cstring>

namespace {

// An 8-bit mask image (rows bottom-up) as a top-down grey image, and back.
QImage MaskToImage(const CDIB& mask)
{
    const int w = int(mask.GetWidth());
    const int h = int(mask.GetHeight());
    QImage image(w, h, QImage::Format_Grayscale8);
    const BYTE* bits = mask.GetLPDIBBITS();
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), bits + std::size_t(mask.GetStorageWidth()) * std::size_t(h - 1 - y),
                    std::size_t(w));
    return image;
}

void ImageToMask(const QImage& image, CDIB& mask)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = std::min(grey.width(), int(mask.GetWidth()));
    const int h = std::min(grey.height(), int(mask.GetHeight()));
    BYTE* bits = mask.GetLPDIBBITS();
    const int rows = int(mask.GetHeight());
    for (int y = 0; y < h; ++y)
        std::memcpy(bits + std::size_t(mask.GetStorageWidth()) * std::size_t(rows - 1 - y), grey.constScanLine(y),
                    std::size_t(w));
}

} // namespace

Device* CDIBVwEx::GetCurrentImage()
{
    CDIBDoc* doc = GetDocument();
    if (!doc || doc->GetImageCount() == 0)
        return nullptr;
    // The current index is clamped to the last image.
    return doc->GetCurrentImage();
}

CImageAOI CDIBVwEx::GetThresholdRegion()
{
    CDIBDoc* doc = GetDocument();
    return doc ? doc->GetAOIDoc()->GetActiveAOIFor(doc->GetCurrentImage()) : CImageAOI();
}

bool CDIBVwEx::HasLiveLink()
{
    CDIBDoc* doc = GetDocument();
    return doc && doc->Grabber() != nullptr;
}

BOOL CDIBVwEx::Snapshot(int pump)
{
    CDIBDoc* doc = GetDocument();
    return doc ? doc->Snapshot(pump) : FALSE;
}

void CDIBVwEx::CreateWorkImage()
{
    if (CDIBDoc* doc = GetDocument())
        doc->CreateWorkImage();
}

void CDIBVwEx::DeleteWorkImage()
{
    if (CDIBDoc* doc = GetDocument())
        doc->DeleteWorkImage();
    update();
}

void CDIBVwEx::ThresholdPreview(const CSegThres& threshold)
{
    if (CDIBDoc* doc = GetDocument())
        doc->ThresholdPreview(threshold);
    update();
}

bool CDIBVwEx::SnapshotPreview(const CSegThres& threshold, QImage& mask)
{
    // Worker thread: the grabber writes the image under its lock, so the
    // preview reads it under the same lock into a mask of its own.
    CDIBDoc* doc = GetDocument();
    FGBoard* fg = doc ? doc->Grabber() : nullptr;
    if (!fg || doc->GetImageCount() == 0)
        return false;
    // Only a grabber already standing in snap mode 0 (the dialog opens with
    // a snapshot) snaps without showing or hiding its live window, which is
    // a widget of the user-interface thread.
    if (!fg->IsSnap() || fg->GetSnapType() != 0)
        return false;
    fg->Snapshot(0);
    if (!fg->LockImage(5))
        return false;
    const CDIB* image = doc->GetImage(0);
    CDIB buffer;
    const bool ok = image && image->GetWidth() > 0 && buffer.InitDIB(int(image->GetWidth()), int(image->GetHeight()), 8);
    if (ok)
        CDIBDoc::BuildThresholdMask(*image, buffer, threshold);
    fg->UnlockImage();
    if (ok)
        mask = MaskToImage(buffer);
    return ok;
}

void CDIBVwEx::ShowPreviewMask(const QImage& mask)
{
    CDIBDoc* doc = GetDocument();
    if (!doc)
        return;
    // A mask arriving after the preview ended shows nothing.
    if (CDIB* work = doc->GetWorkImage())
        ImageToMask(mask, *work);
    update();
}

void CDIBVwEx::SetThresholdMode(BOOL on)
{
    CDIBView::SetThresholdMode(on);
    m_LearnedPixels.clear();
    update();
}

int CDIBVwEx::GetInputChannel()
{
    CDIBDoc* doc = GetDocument();
    FGBoard* fg = doc ? doc->Grabber() : nullptr;
    return fg ? int(fg->GetInpChannel()) : 0;
}

void CDIBVwEx::SetSnapshotSound(bool on)
{
    CDIBDoc* doc = GetDocument();
    if (FGBoard* fg = doc ? doc->Grabber() : nullptr)
        fg->SetParameter(FGPARAM_SNAPSHOT_SOUND, on ? 1 : 0);
}

void CDIBVwEx::OnLearnCommand(UINT id) { OnCmdMsg(id, CN_COMMAND, nullptr); }

void CDIBVwEx::ShowHelp(UINT context)
{
    // The program's help has no pages yet.
    (void)context;
}
