#include "capture/SafeVideoWriter.h"

#include "capture/AviFrameCount.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <QFile>

#include <cstdio>

#include <sys/stat.h>

namespace {

// The mode bits a new file of this process gets: 0666 less the umask (read
// from /proc, which leaves the process's umask alone for other threads).
mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode_t(0666 & ~mask);
}

// The temporary file was made private; the video takes the permissions the
// file it replaces had, or those of any new file of the user.
void GiveUsualPermissions(const QString& temporary, const QString& target)
{
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &old) == 0 ? mode_t(old.st_mode & 07777)
                                                                                 : NewFileMode();
    ::chmod(QFile::encodeName(temporary).constData(), mode);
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
    const QFileInfo info(target);
    // A unique name in the target's folder (so the rename stays on one file
    // system), ending in the target's extension, which picks the container.
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                           QStringLiteral("-XXXXXX.") + info.suffix());
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return Result::CannotCreate;
    m_strTemporary = reserve.fileName();
    reserve.close();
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
    // An AVI is checked by its chunks; any other container is read back.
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
    if (readable != m_nWritten) {
        Discard();
        return Result::Incomplete;
    }
    GiveUsualPermissions(m_strTemporary, m_strTarget);
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(m_strTemporary).constData(), QFile::encodeName(m_strTarget).constData()) != 0) {
        Discard();
        return Result::CannotRename;
    }
    m_strTemporary.clear();
    return Result::Ok;
}

void CSafeVideoWriter::Discard()
{
    if (m_pWriter) {
        m_pWriter->release();
        m_pWriter.reset();
    }
    if (!m_strTemporary.isEmpty())
        QFile::remove(m_strTemporary);
    m_strTemporary.clear();
}
