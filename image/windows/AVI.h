#pragma once
// CAVI: turns a list of image files of one size and format into the single
// video stream of an AVI file (RIFF), 25 frames per second, every frame a
// key frame, with the index. The stream format is the first image's bitmap
// header plus its colour table; uncompressed frames are the stored DIB pixels
// (rows bottom-up, padded to 4 bytes). The compression-options dialog offers
// uncompressed frames and Motion JPEG.
//
// The writer stops with a message at the first image whose size or depth
// differs from the first, at an image that cannot be read, and before the
// file would outgrow its 32-bit RIFF sizes; what was written stays a valid
// file. Cancel in the options dialog leaves a file without frames. A first
// image that cannot be read writes nothing.
//
// The file is made beside the target and replaces it only once every byte
// of it was written: a write error (a full disk) discards it with a message
// and leaves an earlier file of that name as it was.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QString>
#include <QStringList>

class CAVI : public CObject {
    DECLARE_DYNAMIC(CAVI)
public:
    // Frame encodings of the options dialog.
    enum : int { AVI_UNCOMPRESSED = 0, AVI_MJPEG = 1 };

    CAVI() = default;
    ~CAVI() override = default;

    void WriteImageFiles(const QString& aviPath, const QStringList& imageFiles);

    // Largest file the 32-bit RIFF sizes describe.
    static constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFFull;

protected:
    // The compression-options dialog; FALSE on Cancel.
    virtual BOOL AskCompression(int& compression, int& quality);
    // Upper limit of the file size (tests lower it).
    virtual std::uint64_t MaxFileSize() const { return kMaxFileSize; }
};
