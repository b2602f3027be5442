// Reading and writing image files through the OpenCV codecs. Files are read
// whole into memory and decoded there; images are encoded into memory and
// then written as a whole file (WriteWholeFile), so a failed write never
// touches an earlier file of the same name. A file whose declared image would take more than
// kMaxDecodedImageBytes is refused before any of its pixels are decoded.
#include "platform/image/ImageFile.h"

#include "platform/archive/WholeFile.h"
#include "platform/image/DIB.h"
#include "platform/image/MatView.h"
#include "platform/msgbox/MessageBox.h"

#include <QFile>
#include <QFileInfo>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Formats the program's file dialogs offer but no codec here reads.
bool IsRefusedSuffix(const QString& suffix)
{
    static const std::array<const char*, 5> refused{"pga", "pcx", "wmf", "jbg", "pgx"};
    for (const char* s : refused)
        if (suffix == QLatin1String(s))
            return true;
    return false;
}

// The codec extension for writing by file name; empty when none fits.
std::string EncoderFor(const QString& suffix)
{
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("dib"))
        return ".bmp";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpe"))
        return ".jpg";
    if (suffix == QLatin1String("png"))
        return ".png";
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return ".tif";
    if (suffix == QLatin1String("jp2"))
        return ".jp2";
    return {};
}

// JPEG quality when a .jpg file is written without one.
constexpr int kDefaultJpegQuality = 90;

// Decoded file content as a top-down 8-bit matrix of 1 or 3 channels.
bool NormaliseDecoded(cv::Mat& mat)
{
    if (mat.depth() == CV_16U)
        mat.convertTo(mat, CV_8U, 1.0 / 257.0);
    if (mat.depth() != CV_8U)
        return false;
    cv::Mat out;
    switch (mat.channels()) {
    case 1:
    case 3:
        return true;
    case 2: // grey with alpha: the grey
        cv::extractChannel(mat, out, 0);
        break;
    case 4: // colour with alpha: the colour
        cv::cvtColor(mat, out, cv::COLOR_BGRA2BGR);
        break;
    default:
        return false;
    }
    mat = out;
    return true;
}

// The image as the encoder takes it: top-down, 1 or 3 channels, 8-bit
// images through their colour table when it is not the grey ramp.
cv::Mat EncoderInput(const CDIB& image)
{
    cv::Mat mat = CopyTopDown(image);
    if (image.GetBitCount() == 32) {
        cv::Mat bgr;
        cv::cvtColor(mat, bgr, cv::COLOR_BGRA2BGR);
        return bgr;
    }
    if (image.GetBitCount() == 8) {
        const std::vector<RGBQUAD> table = image.CreateGDIPalette();
        bool grey = true;
        for (int i = 0; i < 256 && grey; ++i)
            grey = table[i].rgbRed == i && table[i].rgbGreen == i && table[i].rgbBlue == i;
        if (!grey) {
            cv::Mat lut(1, 256, CV_8UC3);
            for (int i = 0; i < 256; ++i)
                lut.at<cv::Vec3b>(0, i) = cv::Vec3b(table[i].rgbBlue, table[i].rgbGreen, table[i].rgbRed);
            cv::Mat bgr;
            cv::cvtColor(mat, bgr, cv::COLOR_GRAY2BGR);
            cv::LUT(bgr, lut, mat);
        }
    }
    return mat;
}

} // namespace

namespace {

// The most memory a decoded image may take (768 MiB hold a 16384 x 16384
// colour image). The decoders create the image matrix from the size the
// file's header declares before they read any pixel, so a damaged or hostile
// header of a few bytes could otherwise reserve gigabytes.
constexpr std::size_t kMaxDecodedImageBytes = std::size_t(1) << 30;

// Set while this thread decodes a file; the allocator below refuses large
// matrices only then.
thread_local bool t_decoding = false;
thread_local bool t_refusedTooLarge = false;

// OpenCV's default matrix allocator, limited while a file is decoded on the
// calling thread; at any other time it hands everything to OpenCV's own.
class DecodeLimitAllocator : public cv::MatAllocator {
public:
    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        if (t_decoding && !data) {
            std::size_t bytes = CV_ELEM_SIZE(type);
            bool tooLarge = false;
            for (int i = 0; i < dims && !tooLarge; ++i) {
                const std::size_t n = sizes[i] > 0 ? std::size_t(sizes[i]) : 0;
                tooLarge = n != 0 && bytes > kMaxDecodedImageBytes / n;
                bytes *= n;
            }
            if (tooLarge) {
                t_refusedTooLarge = true;
                CV_Error(cv::Error::StsNoMem, "the declared image size is above the program's limit");
            }
        }
        return cv::Mat::getStdAllocator()->allocate(dims, sizes, type, data, step, flags, usage);
    }
    bool allocate(cv::UMatData* data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return cv::Mat::getStdAllocator()->allocate(data, flags, usage);
    }
    void deallocate(cv::UMatData* data) const override { cv::Mat::getStdAllocator()->deallocate(data); }
};

// Decodes the bytes of an image file with the size limit in force. Empty on
// failure; tooLarge tells whether the limit refused the file.
cv::Mat DecodeLimited(const QByteArray& bytes, bool& tooLarge)
{
    // Installed once and kept for the life of the process: matrices made
    // meanwhile may be freed through it at any time.
    static const bool installed = [] {
        cv::Mat::setDefaultAllocator(new DecodeLimitAllocator);
        return true;
    }();
    (void)installed;

    struct Scope {
        Scope()
        {
            t_decoding = true;
            t_refusedTooLarge = false;
        }
        ~Scope() { t_decoding = false; }
    } scope;
    cv::Mat mat;
    try {
        const cv::Mat raw(1, int(bytes.size()), CV_8UC1, const_cast<char*>(bytes.constData()));
        if (!bytes.isEmpty())
            mat = cv::imdecode(raw, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception&) {
        mat.release();
    }
    tooLarge = t_refusedTooLarge;
    return tooLarge ? cv::Mat() : mat;
}

// Reads and decodes path into image; the image changes only on success.
bool ReadInto(CDIB& image, const QString& path, bool jpegOnly, QString& error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (IsRefusedSuffix(suffix)) {
        error = QStringLiteral("The image format %1 is not supported").arg(suffix.toUpper());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (jpegOnly && !bytes.startsWith("\xFF\xD8\xFF")) {
        error = QStringLiteral("Not a JPEG file: %1").arg(path);
        return false;
    }
    bool tooLarge = false;
    cv::Mat mat = DecodeLimited(bytes, tooLarge);
    if (tooLarge) {
        error = QStringLiteral("The image is too large: %1").arg(path);
        return false;
    }
    if (mat.empty() || mat.dims != 2) {
        error = QStringLiteral("Not a readable image file: %1").arg(path);
        return false;
    }
    if (!NormaliseDecoded(mat) || !CopyFromTopDown(mat, image)) {
        error = QStringLiteral("Unsupported pixel format in %1").arg(path);
        return false;
    }
    return true;
}

bool Encode(const CDIB& image, const std::string& ext, const std::vector<int>& params, QByteArray& out,
            QString& error)
{
    if (image.IsEmpty()) {
        error = QStringLiteral("The image is empty");
        return false;
    }
    if (!cv::haveImageWriter(ext)) {
        error = QStringLiteral("No writer for the image format %1").arg(QString::fromStdString(ext));
        return false;
    }
    std::vector<uchar> buffer;
    bool ok = false;
    try {
        ok = cv::imencode(ext, EncoderInput(image), buffer, params);
    } catch (const cv::Exception&) {
        ok = false;
    }
    if (!ok || buffer.empty()) {
        error = QStringLiteral("Cannot encode the image as %1").arg(QString::fromStdString(ext));
        return false;
    }
    out = QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
    return true;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    QString reason;
    if (WriteWholeFile(path, bytes, &reason))
        return true;
    error = QStringLiteral("Cannot write file: %1").arg(reason);
    return false;
}

} // namespace

BOOL CDIB::ReadFile(const QString& path, bool jpegOnly)
{
    QString error;
    if (!ReadInto(*this, path, jpegOnly, error)) {
        SetLastError(error);
        return FALSE;
    }
    SetLastError({});
    SetPathName(path);
    return TRUE;
}

BOOL CDIB::Read(const QString& path, QStatusBar*)
{
    return ReadFile(path, false);
}

BOOL CDIB::JPEG2DIB(const QString& path, QStatusBar*)
{
    return ReadFile(path, true);
}

BOOL CDIB::Write(const QString& path, QStatusBar*, int, int format)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const std::string ext = format == DIB_FORMAT_TIFF ? std::string(".tif") : EncoderFor(suffix);
    if (ext.empty()) {
        SetLastError(QStringLiteral("The image format %1 is not supported").arg(suffix.toUpper()));
        return FALSE;
    }
    std::vector<int> params;
    if (ext == ".jpg")
        params = {cv::IMWRITE_JPEG_QUALITY, kDefaultJpegQuality};
    QByteArray bytes;
    QString error;
    if (!Encode(*this, ext, params, bytes, error) || !WriteWhole(path, bytes, error)) {
        SetLastError(error);
        return FALSE;
    }
    SetLastError({});
    return TRUE;
}

BOOL CDIB::SaveJPEG(const QString& path, int quality, QStatusBar*)
{
    QByteArray bytes;
    QString error;
    const std::vector<int> params{cv::IMWRITE_JPEG_QUALITY, std::clamp(quality, 1, 100)};
    if (!Encode(*this, ".jpg", params, bytes, error) || !WriteWhole(path, bytes, error)) {
        SetLastError(error);
        return FALSE;
    }
    SetLastError({});
    return TRUE;
}

bool LoadImageOrReport(CDIB& image, const QString& path, QStatusBar* status)
{
    if (image.Read(path, status))
        return true;
    ShowMessageBox(QStringLiteral("Couldn't load Image: %1").arg(path), {}, MB_ICONINFORMATION);
    return false;
}

bool SaveImageOrReport(CDIB& image, const QString& path, QStatusBar* status)
{
    const int format = path.toUpper().endsWith(QLatin1String("TIF")) ? DIB_FORMAT_TIFF : DIB_FORMAT_DEFAULT;
    if (image.Write(path, status, 0, format))
        return true;
    ShowMessageBox(QStringLiteral("Couldn't save DIB ") + image.GetLastError(), {}, MB_ICONINFORMATION);
    return false;
}
