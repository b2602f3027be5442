#pragma once
// A grabber without a camera for the tracking tests: every Snapshot paints
// the next generated frame (white, with dark discs on known paths) into the
// target image and answers the frame's time; parameter 200 is the number of
// frames, 201 the frame shown, 202 the position in percent.

#include "capture/FGBoard.h"
#include "platform/image/DIB.h"

#include <cmath>
#include <functional>
#include <vector>

struct sDiscPath {
    double x0 = 0, y0 = 0; // centre on frame 0
    double vx = 0, vy = 0; // pixels per frame
    int radius = 6;
    double X(int frame) const { return x0 + vx * frame; }
    double Y(int frame) const { return y0 + vy * frame; }
};

class CStubGrabber : public FGBoard {
public:
    static constexpr COLORREF kDisc = 0x202020;

    CStubGrabber(int width, int height, std::vector<sDiscPath> discs, int frames = 1000, double fps = 25.0)
        : m_discs(std::move(discs)), m_nFrames(frames), m_dFps(fps)
    {
        m_image.InitDIB(width, height, 24);
        m_pDIB = &m_image;
        m_bInit = TRUE;
        Paint(0);
    }

    // Paints frame i of the discs into the target image.
    void Paint(int frame)
    {
        m_image.SetAllGray(255);
        for (const sDiscPath& d : m_discs) {
            const double cx = d.X(frame), cy = d.Y(frame);
            for (int y = int(cy) - d.radius - 1; y <= int(cy) + d.radius + 1; ++y)
                for (int x = int(cx) - d.radius - 1; x <= int(cx) + d.radius + 1; ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= double(d.radius) * d.radius)
                        m_image.SetPixel(x, y, kDisc);
        }
    }

    // Pixels are those of the target image.
    using Device::GetPixel;
    using Device::SetPixel;
    DWORD GetPixel(int x, int y) const override { return m_image.GetPixel(x, y); }
    void SetPixel(int x, int y, DWORD value) override { m_image.SetPixel(x, y, value); }
    BYTE* GetPixelAddr(int x, int y) override { return m_image.GetPixelAddr(x, y); }
    void ReadLine(int x, int y, int count, BYTE* buffer) const override { m_image.ReadLine(x, y, count, buffer); }
    void WriteLine(int x, int y, int count, const BYTE* buffer) override { m_image.WriteLine(x, y, count, buffer); }

    BOOL Init(CDIB*, QWidget*, const CRect&, int) override { return TRUE; }
    void Exit() override {}
    void SetWindowPosition(const CRect&) override {}
    QWidget* GetWnd() const override { return m_pWnd; }
    void ContFrGr() override {}
    // The next frame; its time in seconds (frame / fps).
    double Snapshot(short) override
    {
        const int frame = m_nNext < m_nFrames ? m_nNext : m_nFrames - 1;
        Paint(frame);
        m_nShown = frame;
        ++m_nNext;
        if (m_onSnapshot)
            m_onSnapshot(frame);
        return frame / m_dFps;
    }
    int CaptureSequence() override { return 0; }
    long GetParameter(long id) const override
    {
        if (id == 200)
            return m_nFrames;
        if (id == 201)
            return m_nShown;
        if (id == 202)
            return m_nFrames > 1 ? long(100.0 * m_nShown / (m_nFrames - 1)) : 100;
        return 0;
    }
    // Refused while m_bRefuseLock, as by a grabber busy writing its frame;
    // m_nLockDepth counts the locks not yet given back.
    BOOL LockImage(unsigned long) override
    {
        if (m_bRefuseLock)
            return FALSE;
        ++m_nLockDepth;
        return TRUE;
    }
    void UnlockImage() override { --m_nLockDepth; }
    BOOL WriteDIB(int) override { return TRUE; }
    unsigned int StartDlg(QWidget*) override { return 0; }
    double GetFramesPerSec(int) override { return m_dFps; }
    CDC* GetDC() override { return nullptr; }
    void ReleaseDC(CDC*) override {}

    CDIB m_image;
    std::vector<sDiscPath> m_discs;
    int m_nFrames;
    double m_dFps;
    int m_nNext = 0;
    int m_nShown = 0;
    QWidget* m_pWnd = nullptr;
    std::function<void(int)> m_onSnapshot;
    bool m_bRefuseLock = false;
    int m_nLockDepth = 0;
};
