#pragma once
// A live video source: a camera or the built-in test pattern. Started, it
// runs a frame thread of its own that hands every frame to a sink; stopped,
// that thread has ended. The frame thread never touches widgets.

#include "platform/types/WinTypes.h"

#include <QString>

#include <cstddef>
#include <functional>

// Format of a live source.
struct LiveFormat {
    int width = 320;
    int height = 240;
    int bitCount = 24;     // 8, 24 or 32
    double frameRate = 15; // frames per second; 0 or less: as fast as possible
};

// One frame, rows top-down, colour pixels blue, green, red (and a fourth
// byte in 32-bit frames). Valid only during the sink call.
struct LiveFrame {
    const BYTE* data = nullptr;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::size_t stride = 0; // bytes from one row to the next
    long number = 0;        // frame number since the start, gaps included
    double time = 0.0;      // seconds on the source's clock
    std::size_t RowBytes() const { return std::size_t(width) * std::size_t(bitCount / 8); }
};

// Called on the frame thread.
using LiveFrameSink = std::function<void(const LiveFrame&)>;

class LiveSource {
public:
    // Stops the frame thread.
    virtual ~LiveSource() = default;
    // The device's name as the user sees it.
    virtual QString GetName() const = 0;
    virtual LiveFormat GetFormat() const = 0;
    // Starts the frame thread; false when the source cannot deliver. A
    // running source keeps running (and its sink).
    virtual bool Start(LiveFrameSink sink) = 0;
    // Ends the frame thread and waits for it; the sink is not called after.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};
