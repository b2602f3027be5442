#pragma once
// The picture the live window shows while frames do not go into the target
// image (preview): the frame thread puts each frame here and the window
// paints the latest one. Any thread.

#include "capture/LiveSource.h"

#include <QImage>

#include <mutex>

class QPainter;
class QRect;

class CLivePreview {
public:
    // Keeps a copy of the frame (frame thread).
    void Put(const LiveFrame& frame);
    // Paints the latest frame into target (user-interface thread); false
    // when there is none yet.
    bool Paint(QPainter& painter, const QRect& target) const;
    void Clear();
    bool IsEmpty() const;
    // Copy of the latest frame (top-down); null when there is none.
    QImage Latest() const;

private:
    mutable std::mutex m_mutex;
    QImage m_image;
};
