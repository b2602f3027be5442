#pragma once
// IThresholdHost: what the threshold dialog needs of the image view that
// opens it, its document and the grabber behind it. The view implements it;
// tests script it.
//
// Threads: every call is made on the user-interface thread, except
// SnapshotPreview, which the "Pseudo Live" worker makes from its own thread.
// SnapshotPreview takes the snapshot and computes the black-and-white
// preview under the image lock (the capture library writes the same image)
// into the caller's mask; the mask reaches the work image only through
// ShowPreviewMask, on the user-interface thread.

#include "image/engine/ImageAOI.h"
#include "platform/types/WinTypes.h"

#include <QImage>

class CAOI;
class CSegThres;
class Device;
class QWidget;

class IThresholdHost {
public:
    virtual ~IThresholdHost() = default;

    // The owner view: it receives 1029 when the dialog closes and is
    // repainted after the preview changed. Null: nobody is told.
    virtual QWidget* GetOwnerView() = 0;
    // The image the automatic threshold reads: the current image, the last
    // one when the current index is past the end; null when there is none.
    virtual Device* GetCurrentImage() = 0;
    // The active region of interest as the current image has it, or the
    // whole-image region; asking changes no region.
    virtual CImageAOI GetThresholdRegion() = 0;

    // The document is linked to live video.
    virtual bool HasLiveLink() = 0;
    virtual BOOL Snapshot(int pump) = 0;

    virtual void CreateWorkImage() = 0;
    virtual void DeleteWorkImage() = 0;
    // Work image := 0 where the current pixel passes the threshold, else 255.
    virtual void ThresholdPreview(const CSegThres& threshold) = 0;
    // Any thread: snapshot, then the preview of the new frame into mask
    // (8-bit, 0 / 255), both under the image lock. False when no frame came.
    virtual bool SnapshotPreview(const CSegThres& threshold, QImage& mask) = 0;
    // User-interface thread: the work image takes the mask.
    virtual void ShowPreviewMask(const QImage& mask) = 0;
    virtual void InvalidateView() = 0;

    // The view's threshold mouse mode (pixels dragged over go to LearnPixel).
    virtual void SetThresholdMode(BOOL on) = 0;

    // The grabber's input channel (0 without a grabber) and its snapshot
    // sound (parameter 118; nothing without a grabber).
    virtual int GetInputChannel() = 0;
    virtual void SetSnapshotSound(bool on) = 0;
};
