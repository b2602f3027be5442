#pragma once
// CDIBExt: a working image of 16-bit values (held in 32 bits while frames
// are summed, so long integrations stay exact), used to accumulate frames
// (image integration) and as the work image of pixel-state algorithms.
// Values are stored row by row from the top, channels interleaved:
// value index of (x, y) = (y * width + x) * channels.

#include "platform/types/WinTypes.h"

#include <vector>

class CDIB;

class CDIBExt {
public:
    // Image-integration write-back modes.
    enum : int { WRITEBACK_AVERAGE = 0, WRITEBACK_SUM = 1 };

    CDIBExt() = default;
    CDIBExt(const CDIBExt&) = default;
    CDIBExt& operator=(const CDIBExt&) = default;
    ~CDIBExt() = default;

    // Creates the working image, all values 0. The third argument is the
    // depth either in bytes per pixel (1, 3, 4) or in bits (8, 24, 32).
    // Non-zero on success; on failure the working image is left as it was.
    BOOL InitDIB(int width, int height, int depth);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetChannels() const { return m_channels; }
    // Number of images added since InitDIB.
    int GetCount() const { return m_count; }

    // Index of the first value of pixel (x, y).
    int Offset(int x, int y) const { return (y * m_width + x) * m_channels; }
    // The value at Offset(x, y) (the first channel), at most 65535; 0
    // outside the image.
    WORD GetPix(int x, int y) const;
    // Sets the value at Offset(x, y); nothing outside the image.
    void SetPix(int x, int y, WORD value);

    // Adds image byte by byte; it must have this size and bytes per pixel.
    // Sums are exact up to 16843009 images. Non-zero on success.
    BOOL Add(const CDIB& image);
    // Writes the values back into image: WRITEBACK_AVERAGE divides by the
    // number of added images (rounded; values set by hand count as one
    // image), WRITEBACK_SUM writes the sums; both stop at 255. A one-channel
    // working image fills every colour byte of a colour image; an image of
    // another size or depth is re-created first. Non-zero on success.
    BOOL WriteBack(CDIB& image, int mode = WRITEBACK_AVERAGE) const;

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    std::vector<DWORD> m_values;
    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    int m_count = 0;
};
