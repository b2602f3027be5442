#pragma once
// CVideoArea: the small video area of a dialog in which a player shows its
// frames. SetFrame may be called from the player's thread; the area repaints
// on the user-interface thread, the frame fitted into it.

#include <QImage>
#include <QWidget>

#include <mutex>

namespace cv {
class Mat;
}

class CVideoArea : public QWidget {
    Q_OBJECT
public:
    explicit CVideoArea(QWidget* parent = nullptr);
    // Any thread: keeps a copy of the BGR frame.
    void SetFrame(const cv::Mat& frame);
    void Clear();
    QImage GetFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::mutex m_mutex;
    QImage m_frame;
};
