#include "capture/SafeVideoWriter.h"

#include "capture/AviFrameCount.h"
#include "platform/archive/WholeFile.h"

#include <QFile>
#include <QFileDevice>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Why the file at path ends before the end its container declares: the
// missing bytes are written once more, and the system's answer is the
// reason (a full disk, a size limit). The file is discarded afterwards.
QString ShortfallReason(const QString& path, qint64 onDisk, qint64 declared)
{
    if (onDisk > declared)
        return QStringLiteral("the file holds %1 bytes where its contents end after %2").arg(onDisk).arg(declared);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const std::vector<char> missing(size_t(std::min<qint64>(declared - onDisk, 65536)), 0);
    const ssize_t written = ::write(fd, missing.data(), missing.size());
    const int code = errno;
    ::close(fd);
    if (written < 0 || size_t(written) < missing.size())
        return QString::fromLocal8Bit(std::strerror(written < 0 ? code : ENOSPC));
    return QStringLiteral("only %1 of its %2 bytes were written").arg(onDisk).arg(declared);
}

qint64 SizeOnDisk(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

} // namespace

CSafeVideoWriter::CSafeVideoWriter() = default;

CSafeVideoWriter::~CSafeVideoWriter()
{
    Discard();
}

CSafeVideoWriter::Result CSafeVideoWriter::Open(const QString& target, int fourcc, double framesPerSec, int width, int height,
                                               bool isColor)
{
    Discard();
    m_strError.clear();
    // The temporary beside the target (so the rename stays on one file
    // system) ends in the target's extension, which picks the container.
    m_pFile = OpenWholeFile(target, &m_strError);
    if (!m_pFile)
        return Result::CannotCreate;
    m_strTemporary = WholeFileTemporary(*m_pFile);
    m_strTarget = target;
    m_nWidth = width;
    m_nHeight = height;
    m_nWritten = 0;
    try {
        m_pWriter = std::make_unique<cv::VideoWriter>(m_strTemporary.toStdString(), cv::CAP_FFMPEG, fourcc,
                                                      framesPerSec > 0 ? framesPerSec : 25.0,
                                                      cv::Size(width, height), isColor);
    } catch (const cv::Exception&) {
        m_pWriter.reset();
    }
    if (!m_pWriter || !m_pWriter->isOpened()) {
        Discard();
        return Result::NoEncoder;
    }
    return Result::Ok;
}

void CSafeVideoWriter::Write(const cv::Mat& frame)
{
    if (!m_pWriter)
        return;
    if (frame.cols == m_nWidth && frame.rows == m_nHeight) {
        m_pWriter->write(frame);
    } else {
        cv::Mat scaled;
        cv::resize(frame, scaled, cv::Size(m_nWidth, m_nHeight));
        m_pWriter->write(scaled);
    }
    ++m_nWritten;
}

CSafeVideoWriter::Result CSafeVideoWriter::Commit()
{
    if (!m_pWriter) {
        Discard();
        return Result::NoEncoder;
    }
    m_pWriter->release();
    m_pWriter.reset();
    const auto incomplete = [this](const QString& reason) {
        m_strError = QStringLiteral("%1: %2").arg(m_strTarget, reason);
        Discard();
        return Result::Incomplete;
    };
    // The whole file: an AVI reaches the end its RIFF sizes declare, which
    // the encoder writes last.
    const qint64 declared = AviDeclaredEnd(m_strTemporary);
    const qint64 onDisk = SizeOnDisk(m_strTemporary);
    if (declared >= 0 && declared != onDisk)
        return incomplete(ShortfallReason(m_strTemporary, onDisk, declared));
    // Every frame: an AVI is checked by its chunks; any other container is
    // read back.
    long readable = CountAviFrames(m_strTemporary);
    if (readable < 0) {
        readable = 0;
        try {
            cv::VideoCapture check(m_strTemporary.toStdString(), cv::CAP_FFMPEG);
            while (check.isOpened() && check.grab())
                ++readable;
        } catch (const cv::Exception&) {
            readable = -1;
        }
    }
    if (readable != m_nWritten)
        return incomplete(QStringLiteral("only %1 of the %2 frames written can be read back")
                              .arg(std::max(readable, 0L))
                              .arg(m_nWritten));
    if (!CommitWholeFile(*m_pFile, &m_strError)) {
        Discard();
        return Result::CannotRename;
    }
    m_pFile.reset();
    m_strTemporary.clear();
    return Result::Ok;
}

void CSafeVideoWriter::Discard()
{
    if (m_pWriter) {
        m_pWriter->release();
        m_pWriter.reset();
    }
    if (m_pFile)
        DiscardWholeFile(*m_pFile);
    m_pFile.reset();
    m_strTemporary.clear();
}
