/*
 * Finds out which codecs of a fixed table work here and serves them by index. The first access to
 * List probes each candidate with a tiny file; later accesses share that one vector, which a
 * CTestCompressorEntry changes in place.
 */
#include "capture/Compressors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <mutex>

namespace {

// Row order fixes the indices that settings store, so a row added in the middle moves the ones
// after it.
const CCompressor kCandidates[] = {
    {QStringLiteral("MJPG"), QStringLiteral("Motion JPEG")},
    {QStringLiteral("XVID"), QStringLiteral("MPEG-4 Part 2 (XVID)")},
    {QStringLiteral("MP4V"), QStringLiteral("MPEG-4 Part 2")},
    {QStringLiteral("H264"), QStringLiteral("H.264")},
    {QStringLiteral("FFV1"), QStringLiteral("FFV1 lossless")},
    {QStringLiteral("HFYU"), QStringLiteral("HuffYUV lossless")},
    {QStringLiteral("I420"), QStringLiteral("Uncompressed YUV 4:2:0")},
};

bool Probe(const CCompressor& compressor, const QString& folder)
{
    const int fourcc = CompressorFourCC(compressor);
    if (!fourcc)
        return false;
    const std::string path = QDir(folder).filePath(compressor.fourcc + QStringLiteral(".avi")).toStdString();
    constexpr int kFrames = 3;
    try {
        cv::VideoWriter writer(path, cv::CAP_FFMPEG, fourcc, 25.0, cv::Size(64, 48));
        if (!writer.isOpened())
            return false;
        // Frames are black, grey 40 and grey 80; the codec passes if exactly three can be read
        // back.
        for (int i = 0; i < kFrames; ++i)
            writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(40 * i)));
        // Closes the file before reading, since an AVI is complete only once its writer has
        // finished.
        writer.release();
        cv::VideoCapture capture(path, cv::CAP_FFMPEG);
        cv::Mat frame;
        int read = 0;
        while (capture.read(frame))
            ++read;
        return read == kFrames;
    } catch (const cv::Exception&) {
        return false;
    }
}

std::vector<CCompressor>& List()
{
    static std::vector<CCompressor> list;
    static std::once_flag probed;
    // Concurrent first callers wait here until the list is filled; the folder and its files go
    // when the lambda ends.
    std::call_once(probed, [] {
        QTemporaryDir folder;
        for (const CCompressor& candidate : kCandidates) {
            if (folder.isValid() && Probe(candidate, folder.path()))
                list.push_back(candidate);
        }
    });
    return list;
}

} // namespace

const std::vector<CCompressor>& GetCompressorList()
{
    return List();
}

bool GetCompressor(int index, CCompressor& compressor)
{
    const auto& list = List();
    if (index < 0 || index >= int(list.size()))
        return false;
    compressor = list[size_t(index)];
    return true;
}

int CompressorFourCC(const CCompressor& compressor)
{
    const QByteArray code = compressor.fourcc.toLatin1();
    if (code.size() != 4)
        return 0;
    return cv::VideoWriter::fourcc(code[0], code[1], code[2], code[3]);
}

CTestCompressorEntry::CTestCompressorEntry(const CCompressor& compressor, int index)
{
    auto& list = List();
    // With three entries, -1 becomes 3, the end; 3 itself is valid for insertion.
    if (index < 0 || index > int(list.size()))
        index = int(list.size());
    list.insert(list.begin() + index, compressor);
    m_nIndex = index;
}

CTestCompressorEntry::~CTestCompressorEntry()
{
    auto& list = List();
    // Removes by position, so overlapping entries must go in reverse order of creation.
    if (m_nIndex < int(list.size()))
        list.erase(list.begin() + m_nIndex);
}
