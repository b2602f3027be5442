#include "image/windows/AVI.h"

#include "image/windows/AVIOptionsDlg.h"
#include "platform/archive/WholeFile.h"
#include "platform/image/DIB.h"
#include "platform/image/MatView.h"
#include "platform/msgbox/MessageBox.h"

#include <QFile>
#include <QFileDevice>

#include <opencv2/imgcodecs.hpp>

#include <cstring>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CAVI, CObject)

namespace {

constexpr DWORD kFramesPerSecond = 25;
constexpr DWORD kKeyFrame = 0x10;  // index flag of a key frame
constexpr DWORD kHasIndex = 0x10;  // main header flag: the file has idx1
constexpr int kMainHeaderSize = 56;
constexpr int kStreamHeaderSize = 56;

DWORD FourCC(const char* code)
{
    return DWORD(BYTE(code[0])) | DWORD(BYTE(code[1])) << 8 | DWORD(BYTE(code[2])) << 16 |
           DWORD(BYTE(code[3])) << 24;
}

// Little-endian byte buffer with patchable fields.
class RiffBuffer {
public:
    void Put32(DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(BYTE(v >> (8 * i)));
    }
    void Put16(WORD v)
    {
        m_bytes.push_back(BYTE(v));
        m_bytes.push_back(BYTE(v >> 8));
    }
    void PutFourCC(const char* code) { Put32(FourCC(code)); }
    void PutBytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void Patch32(std::size_t at, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + std::size_t(i)] = BYTE(v >> (8 * i));
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

struct IndexEntry {
    DWORD offset; // from the "movi" fourcc
    DWORD size;
};

// The file being made: headers written up front, sizes patched at the end.
// It is written beside the target and replaces it only when Finish wrote
// every byte; until then an earlier file stays as it was.
class AviFile {
public:
    explicit AviFile(const QString& path) : m_path(path) {}

    bool Open()
    {
        m_file = OpenWholeFile(m_path, &m_error);
        return m_file != nullptr;
    }

    // Writes RIFF, the header list and the start of the frame list.
    bool WriteHeaders(const std::vector<BYTE>& format, const BITMAPINFOHEADER& first, DWORD handler,
                      bool compressed)
    {
        m_chunkId = FourCC(compressed ? "00dc" : "00db");
        const DWORD width = DWORD(first.biWidth);
        const DWORD height = DWORD(first.biHeight < 0 ? -first.biHeight : first.biHeight);
        const DWORD suggested = first.biSizeImage;
        const DWORD strlSize = 4 + 8 + kStreamHeaderSize + 8 + DWORD(format.size()) + DWORD(format.size() & 1);
        const DWORD hdrlSize = 4 + 8 + kMainHeaderSize + 8 + strlSize;

        RiffBuffer b;
        b.PutFourCC("RIFF");
        b.Put32(0); // patched
        b.PutFourCC("AVI ");
        b.PutFourCC("LIST");
        b.Put32(hdrlSize);
        b.PutFourCC("hdrl");
        b.PutFourCC("avih");
        b.Put32(kMainHeaderSize);
        b.Put32(1000000 / kFramesPerSecond);
        b.Put32(suggested * kFramesPerSecond);
        b.Put32(0);
        b.Put32(kHasIndex);
        m_totalFramesAt = b.Size();
        b.Put32(0); // total frames, patched
        b.Put32(0);
        b.Put32(1); // streams
        b.Put32(suggested);
        b.Put32(width);
        b.Put32(height);
        for (int i = 0; i < 4; ++i)
            b.Put32(0);
        b.PutFourCC("LIST");
        b.Put32(strlSize);
        b.PutFourCC("strl");
        b.PutFourCC("strh");
        b.Put32(kStreamHeaderSize);
        b.PutFourCC("vids");
        b.Put32(handler);
        b.Put32(0);            // flags
        b.Put16(0);            // priority
        b.Put16(0);            // language
        b.Put32(0);            // initial frames
        b.Put32(1);            // scale
        b.Put32(kFramesPerSecond);
        b.Put32(0);            // start
        m_lengthAt = b.Size();
        b.Put32(0);            // length, patched
        b.Put32(suggested);
        b.Put32(0);            // quality
        b.Put32(0);            // sample size
        b.Put16(0);
        b.Put16(0);
        b.Put16(WORD(width));
        b.Put16(WORD(height));
        b.PutFourCC("strf");
        b.Put32(DWORD(format.size()));
        b.PutBytes(format.data(), format.size());
        if (format.size() & 1)
            b.PutBytes("", 1);
        b.PutFourCC("LIST");
        m_moviSizeAt = b.Size();
        b.Put32(0); // patched
        m_moviAt = b.Size();
        b.PutFourCC("movi");
        m_header = b;
        m_pos = b.Size();
        return Put(b.Bytes().data(), b.Size());
    }

    // Size of the file after one more frame of that size and the index.
    std::uint64_t SizeWith(std::size_t frameSize) const
    {
        const std::uint64_t frames = m_index.size() + 1;
        return std::uint64_t(m_pos) + 8 + frameSize + (frameSize & 1) + 8 + 16 * frames;
    }

    bool WriteFrame(const BYTE* data, std::size_t size)
    {
        RiffBuffer b;
        b.Put32(m_chunkId);
        b.Put32(DWORD(size));
        if (!Put(b.Bytes().data(), 8) || !Put(data, size) || ((size & 1) && !Put("", 1)))
            return false;
        m_index.push_back({DWORD(m_pos - m_moviAt), DWORD(size)});
        m_pos += 8 + size + (size & 1);
        return true;
    }

    // Appends the index, patches the sizes and puts the file in place. False
    // when some byte could not be written: the new file is then discarded.
    bool Finish()
    {
        RiffBuffer idx;
        idx.PutFourCC("idx1");
        idx.Put32(DWORD(16 * m_index.size()));
        for (const IndexEntry& e : m_index) {
            idx.Put32(m_chunkId);
            idx.Put32(kKeyFrame);
            idx.Put32(e.offset);
            idx.Put32(e.size);
        }
        Put(idx.Bytes().data(), idx.Size());
        const std::size_t end = m_pos + idx.Size();
        m_header.Patch32(4, DWORD(end - 8));
        m_header.Patch32(m_totalFramesAt, DWORD(m_index.size()));
        m_header.Patch32(m_lengthAt, DWORD(m_index.size()));
        m_header.Patch32(m_moviSizeAt, DWORD(m_pos - m_moviAt));
        if (!m_failed && !m_file->seek(0))
            Failed();
        Put(m_header.Bytes().data(), m_header.Size());
        if (m_failed) {
            DiscardWholeFile(*m_file);
            return false;
        }
        return CommitWholeFile(*m_file, &m_error);
    }

    // Why the file could not be made.
    const QString& Error() const { return m_error; }

private:
    bool Put(const void* data, std::size_t size)
    {
        if (m_failed || m_file->write(static_cast<const char*>(data), qint64(size)) != qint64(size))
            Failed();
        return !m_failed;
    }
    void Failed()
    {
        if (!m_failed)
            m_error = QStringLiteral("%1: %2").arg(m_path, m_file->errorString());
        m_failed = true;
    }

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
    QString m_error;
    bool m_failed = false;
    RiffBuffer m_header;
    std::vector<IndexEntry> m_index;
    std::size_t m_pos = 0;
    std::size_t m_moviAt = 0;
    std::size_t m_moviSizeAt = 0;
    std::size_t m_totalFramesAt = 0;
    std::size_t m_lengthAt = 0;
    DWORD m_chunkId = 0;
};

// The bitmap header plus colour table of an image.
std::vector<BYTE> StreamFormat(const CDIB& image)
{
    const BITMAPINFOHEADER* header = image.GetLPDIB();
    DWORD colours = header->biClrUsed;
    if (colours == 0 && header->biBitCount <= 8)
        colours = DWORD(1) << header->biBitCount;
    const std::size_t size = header->biSize + 4 * std::size_t(colours);
    const auto* p = reinterpret_cast<const BYTE*>(header);
    return std::vector<BYTE>(p, p + size);
}

bool SameLayout(const CDIB& a, const CDIB& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetBitCount() == b.GetBitCount();
}

bool CanOpen(const QString& path)
{
    QFile check(path);
    return check.open(QIODevice::ReadOnly);
}

// The frames, from the first image on, until the list ends, an image does
// not fit or cannot be read, the file would pass maxSize or a write fails
// (the file then knows it failed).
void WriteFrames(AviFile& file, const CDIB& first, const QStringList& imageFiles, bool mjpeg, int quality,
                 std::uint64_t maxSize)
{
    CDIB image(first);
    std::vector<uchar> jpeg;
    for (int i = 0; i < imageFiles.size(); ++i) {
        if (i > 0) {
            CDIB next;
            if (!CanOpen(imageFiles[i]) || !next.Read(imageFiles[i])) {
                AfxMessageBox(
                    QStringLiteral("Cannot read image %1: the video ends before it.").arg(imageFiles[i]));
                return;
            }
            if (!SameLayout(first, next)) {
                AfxMessageBox(QStringLiteral("Image %1 differs in size or format from the first image: the "
                                             "video ends before it.")
                                  .arg(imageFiles[i]));
                return;
            }
            image = next;
        }
        const BYTE* data = image.GetLPDIBBITS();
        std::size_t size = image.GetSize();
        if (mjpeg) {
            jpeg.clear();
            if (!cv::imencode(".jpg", CopyTopDown(image), jpeg, {cv::IMWRITE_JPEG_QUALITY, quality}))
                return;
            data = jpeg.data();
            size = jpeg.size();
        }
        if (file.SizeWith(size) > maxSize) {
            AfxMessageBox(QStringLiteral("The video file would grow beyond what an AVI file can hold: it ends "
                                         "before image %1.")
                              .arg(imageFiles[i]));
            return;
        }
        if (!file.WriteFrame(data, size))
            return;
    }
}

} // namespace

BOOL CAVI::AskCompression(int& compression, int& quality)
{
    CAVIOptionsDlg dlg;
    dlg.m_nCompression = compression;
    dlg.m_nQuality = quality;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    compression = dlg.m_nCompression;
    quality = dlg.m_nQuality;
    return TRUE;
}

void CAVI::WriteImageFiles(const QString& aviPath, const QStringList& imageFiles)
{
    if (imageFiles.isEmpty())
        return;
    CDIB first;
    if (!CanOpen(imageFiles[0]) || !first.Read(imageFiles[0])) {
        AfxMessageBox(QStringLiteral("Cannot read image %1: no video was written.").arg(imageFiles[0]));
        return;
    }
    AviFile file(aviPath);
    if (!file.Open())
        return;

    int compression = AVI_UNCOMPRESSED;
    int quality = 90;
    const bool chosen = AskCompression(compression, quality);
    const bool mjpeg = chosen && compression == AVI_MJPEG;
    std::vector<BYTE> format = StreamFormat(first);
    BITMAPINFOHEADER header = *first.GetLPDIB();
    if (mjpeg) {
        header.biCompression = FourCC("MJPG");
        header.biBitCount = 24;
        // Counted in 64 bits: a large 8-bit first image makes three times its
        // pixels more than an int holds; the header field holds at most 4 GB.
        header.biSizeImage =
            DWORD(std::min<quint64>(quint64(first.GetWidth()) * quint64(first.GetHeight()) * 3, 0xFFFFFFFFull));
        header.biClrUsed = 0;
        format.assign(reinterpret_cast<const BYTE*>(&header),
                      reinterpret_cast<const BYTE*>(&header) + sizeof(header));
    }
    // Cancel leaves a file without frames.
    if (file.WriteHeaders(format, header, mjpeg ? FourCC("MJPG") : 0, mjpeg) && chosen)
        WriteFrames(file, first, imageFiles, mjpeg, quality, MaxFileSize());
    if (!file.Finish())
        AfxMessageBox(QStringLiteral("The video file could not be written; an earlier file of that name was left "
                                     "as it was.\n%1")
                          .arg(file.Error()),
                      MB_ICONEXCLAMATION);
}
