#pragma once
// The capture library's own grabber fed by its test-pattern camera, for the
// tests of the windows that show live video: the camera source lists the
// simulated camera, every live source it opens draws the test pattern in
// the given format, and each frame carries its number in its top row.
#include "capture/FGDShow.h"
#include "capture/SimulatedDeviceLayer.h"
#include "capture/TestPatternSource.h"
#include "platform/image/DIB.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

inline void UseTestPatternCamera(CFGDShow& grabber, const LiveFormat& format)
{
    grabber.GetPlayCap().SetDeviceLayer(std::make_shared<CSimulatedDeviceLayer>(
        std::vector<SimulatedDevice>{CSimulatedDeviceLayer::TestPatternCamera()}));
    grabber.SetSourceFactory(
        [format](const LiveFormat&, int, std::shared_ptr<CCaptureClock> clock) -> std::unique_ptr<LiveSource> {
            return std::make_unique<CTestPatternSource>(format, clock);
        });
    grabber.GetPlayCap().m_nWidth = format.width;
    grabber.GetPlayCap().m_nHeight = format.height;
    grabber.GetPlayCap().m_nBitCount = WORD(format.bitCount);
    grabber.GetPlayCap().m_dFrameRate = format.frameRate;
}

// The number of the test-pattern frame the image holds (its top row; the
// image is stored bottom-up).
inline long TopRowNumber(const CDIB& image)
{
    const BYTE* top = image.GetLPDIBBITS() + std::size_t(image.GetStorageWidth()) * (image.GetHeight() - 1);
    return CTestPatternSource::ReadFrameNumber(top, int(image.GetBitCount()));
}

// Runs the event loop until done() holds or five seconds have passed.
inline bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
