#pragma once
// CDIB: the one image class of the system. It keeps a device-independent
// bitmap in one block: the 40-byte header, the colour table of 8-bit images
// (a grey ramp) and the pixels. Rows are stored bottom-up, each padded to a
// multiple of 4 bytes; colour pixels are blue, green, red (and a fourth byte
// kept 0 in 32-bit images). Pixel (x, y) with y = 0 at the top lives at
//   bits + storage width * (height - 1 - y) + x * bytes per pixel.
//
// Files go through ImageFile (OpenCV codecs), painting and clipboard data
// through ImageView (a QImage over the same pixels), OpenCV code through
// MatView. None of those headers is needed to use a CDIB.

#include "platform/image/BitmapInfo.h"
#include "platform/image/Device.h"

#include <QString>

#include <vector>

class QImage;
class QPainter;
class QStatusBar;

// Format codes of CDIB::Write.
enum : int {
    DIB_FORMAT_DEFAULT = 0, // chosen by the file name's extension
    DIB_FORMAT_TIFF = 5,    // TIFF whatever the extension
};

class CDIB : public Device {
public:
    // An empty image (width and height 0).
    CDIB();
    // Deep copies of size, depth, pixels and path.
    CDIB(const CDIB& other);
    CDIB& operator=(const CDIB& other);
    virtual ~CDIB();

    // (Re)creates the image with this size and depth (8, 24 or 32 bits);
    // pixels 0, 8-bit images with the grey ramp. Non-zero on success; on
    // failure (bad size or depth) the image is left as it was.
    BOOL InitDIB(int width, int height, int bits);
    // Frees the pixels: the image becomes empty.
    void Destroy();
    // Sets every byte of the pixel rows to value.
    void Clear(BYTE value = 0);
    // Every pixel becomes that grey (colour images: grey in each colour byte).
    void SetAllGray(BYTE grey);
    // Turns the rows upside down. Non-zero on success (an empty image fails).
    BOOL Flip();

    // Device
    DWORD GetWidth() const override { return DWORD(m_width); }
    DWORD GetHeight() const override { return DWORD(m_height); }
    DWORD GetBitCount() const override { return DWORD(m_bpp); }
    DWORD GetBytes() const override { return DWORD(m_bpp / 8); }
    DWORD GetSize() const override { return DWORD(m_stride) * DWORD(m_height); }
    CDIB* GetDIB() override { return this; }
    using Device::GetPixel;
    using Device::SetPixel;
    DWORD GetPixel(int x, int y) const override;
    void SetPixel(int x, int y, DWORD value) override;
    BYTE* GetPixelAddr(int x, int y) override;
    // What SetPixel writes at a pixel's address in an image of that many
    // bytes per pixel: the green byte of an 8-bit pixel, blue, green, red
    // (and a fourth byte 0) of a colour one. For loops that paint many
    // pixels through their addresses.
    static void StorePixel(BYTE* p, int bytes, DWORD value)
    {
        if (bytes == 1) {
            p[0] = BYTE(value >> 8);
            return;
        }
        p[0] = BYTE(value >> 16);
        p[1] = BYTE(value >> 8);
        p[2] = BYTE(value);
        if (bytes == 4)
            p[3] = 0;
    }
    void ReadLine(int x, int y, int count, BYTE* buffer) const override;
    void WriteLine(int x, int y, int count, const BYTE* buffer) override;

    // Layout
    DWORD GetStorageWidth() const { return DWORD(m_stride); }
    DWORD GetEffWidth() const { return DWORD(m_stride); }
    DWORD GetYRes() const { return DWORD(m_height); }
    WORD GetBpp() const { return WORD(m_bpp); }
    bool IsEmpty() const { return m_dib.empty(); }
    // Header with the colour table behind it; nullptr for an empty image.
    BITMAPINFOHEADER* GetLPDIB();
    const BITMAPINFOHEADER* GetLPDIB() const;
    // The first stored (bottom) row; nullptr for an empty image.
    BYTE* GetLPDIBBITS();
    const BYTE* GetLPDIBBITS() const;
    // The colour table of an 8-bit image (256 entries); empty otherwise.
    std::vector<RGBQUAD> CreateGDIPalette() const;

    // Copies the rectangle (right and bottom exclusive) into dest, which is
    // re-created with the rectangle's size and this depth; parts of the
    // rectangle outside the image are 0. Non-zero on success.
    BOOL CopyDIB(const CRect& rect, CDIB* dest) const;
    // Pastes source with its top-left corner at (x, y), clipped to this
    // image; a source of another depth goes through the pixel values.
    // Non-zero when some pixel was pasted.
    BOOL InsertDIB(int x, int y, const CDIB* source);

    // Files (ImageFile.cpp). A failure returns 0, leaves the image as it
    // was and puts the reason into GetLastError(). The status bar is
    // accepted from the callers and left alone. A file whose declared image
    // would take more than 1 GiB is refused before its pixels are decoded.
    BOOL Read(const QString& path, QStatusBar* status = nullptr);
    // Reads a file that must hold a JPEG.
    BOOL JPEG2DIB(const QString& path, QStatusBar* status = nullptr);
    // Writes by format code (DIB_FORMAT_DEFAULT: by the extension bmp, jpg,
    // png, tif, jp2; DIB_FORMAT_TIFF). The file is replaced only when the
    // whole image was written; reserved is not used.
    virtual BOOL Write(const QString& path, QStatusBar* status = nullptr, int reserved = 0,
                       int format = DIB_FORMAT_DEFAULT);
    // Writes a JPEG file with quality 1..100.
    BOOL SaveJPEG(const QString& path, int quality = 90, QStatusBar* status = nullptr);
    QString GetLastError() const { return m_lastError; }
    QString GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path) { m_pathName = path; }

    // Bitmaps and clipboard data (ImageView.cpp). A top-down QImage goes in
    // as a 24-bit image (8-bit when it is grey) and comes out as a deep copy.
    BOOL DDBToDIB(const QImage& bitmap);
    BOOL CreateFromHANDLE(const QImage& dib);
    BOOL ReplaceHDIB(const QImage& dib);
    QImage CopyHDIB() const;

    // Painting (ImageView.cpp): 1:1 at the origin, or scaled into target.
    void PaintDIB(QPainter& dc) const;
    void StretchDIB(QPainter& dc, const CRect& target) const;

    // Takes over the pixels (not the path) of other, which becomes empty.
    void TakePixels(CDIB& other);

protected:
    void SetLastError(const QString& text) { m_lastError = text; }

private:
    BOOL ReadFile(const QString& path, bool jpegOnly);
    BYTE* Row(int y) { return GetLPDIBBITS() + std::size_t(m_stride) * std::size_t(m_height - 1 - y); }
    const BYTE* Row(int y) const
    {
        return GetLPDIBBITS() + std::size_t(m_stride) * std::size_t(m_height - 1 - y);
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    std::size_t BitsOffset() const;

    std::vector<BYTE> m_dib; // header, colour table, pixels
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    int m_stride = 0;
    QString m_pathName;
    QString m_lastError;
};
